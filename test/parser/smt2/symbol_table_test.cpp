/*
 * Exercises the SMT-LIB symbol table directly, without a parser in front of it. The table maps a
 * name to a chain of nodes: an insertion puts its node in front, lookup returns the front node,
 * and a removal or level pop brings the older one back. Nodes inserted as pending are held aside
 * and stay invisible until a later call binds them, which is how the names of a binding list can
 * be read before they take effect. Hashing and equality ignore a surrounding pair of bars, so
 * quoted and plain spellings meet in one chain.
 */
#include "parser/smt2/symbol_table.h"

#include <gtest/gtest.h>

#include <string>

namespace vexa::parser::smt2 {

using Node = SymbolTable::Node;

TEST(Smt2SymbolTableTest, built_in_words) {
  SymbolTable table;
  struct Case {
    const char *text;
    Token token;
  };
  const Case bound[] = {
      {"!", Token::BANG},
      {"STRING", Token::RESERVED_STRING},
      {"assert", Token::CMD_ASSERT},
      {"set-option", Token::CMD_SET_OPTION},
      {":all-statistics", Token::KW_ALL_STATISTICS},
      {":named", Token::KW_NAMED},
      {":version", Token::KW_VERSION},
      {"and", Token::CORE_AND},
      {"xor", Token::CORE_XOR},
      // The quoted form is the same symbol.
      {"|check-sat|", Token::CMD_CHECK_SAT},
  };
  for (const Case &c : bound) {
    Node *n = table.find(c.text);
    ASSERT_NE(n, nullptr) << c.text;
    EXPECT_EQ(n->d_token, c.token) << c.text;
    EXPECT_EQ(n->d_assertion_level, 0u);
    EXPECT_EQ(n->d_coo.line, 0u);
  }
  // Theory symbols come with the logic; "_" is the lexer's own token.
  for (const char *text : {"Array", "select", "BitVec", "bvadd", "fp.add", "/",
                           "RNE", "bv5", "<bvX token>"}) {
    // A numbered value such as "bv5" and the printed name of its token are not table entries, so
    // they stay unbound even after the bit-vector symbols are added below.
    EXPECT_EQ(table.find(text), nullptr) << text;
  }

  table.init_array_symbols();
  table.init_bv_symbols();
  table.init_fp_symbols();
  EXPECT_EQ(table.find("store")->d_token, Token::ARRAY_STORE);
  EXPECT_EQ(table.find("BitVec")->d_token, Token::BV_BITVEC);
  EXPECT_EQ(table.find("bvusubo")->d_token, Token::BV_USUBO);
  EXPECT_EQ(table.find("fp.to_ubv")->d_token, Token::FP_TO_UBV);
  EXPECT_EQ(table.find("/")->d_token, Token::REAL_DIV);
  EXPECT_EQ(table.find("<bvX token>"), nullptr);
  EXPECT_EQ(table.find("bv5"), nullptr);

  // Reset drops the theory symbols but leaves the commands and core operators bound, so a table
  // can be reused for another logic.
  table.reset();
  EXPECT_EQ(table.find("bvadd"), nullptr);
  EXPECT_EQ(table.find("Array"), nullptr);
  EXPECT_EQ(table.find("check-sat")->d_token, Token::CMD_CHECK_SAT);
  EXPECT_EQ(table.find("=>")->d_token, Token::CORE_IMPLIES);
}

TEST(Smt2SymbolTableTest, hash_and_equality) {
  SymbolTable::SymbolHash hash;
  SymbolTable::SymbolEqual eq;
  // h = (h + c) * P[i mod 4], wrapping.
  auto expected = [](const std::string &s) {
    const uint64_t p[4] = {1000000007u, 2000000011u, 3000000019u, 4000000007u};
    uint64_t h = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      // Going through signed char gives the same sign extension whether or not plain char is
      // signed on the platform.
      h = (h + static_cast<uint64_t>(
                   static_cast<int64_t>(static_cast<signed char>(s[i])))) *
          p[i % 4];
    }
    return h;
  };
  // "abcde" is longer than the four multipliers, so its fifth character uses the first one again.
  for (std::string s : {"a", "abcde", "check-sat", "x\x80y", "\xff\xfe"}) {
    EXPECT_EQ(hash(s), expected(s)) << s;
    EXPECT_EQ(hash("|" + s + "|"), hash(s)) << s;
    EXPECT_TRUE(eq("|" + s + "|", s));
    EXPECT_TRUE(eq(s, "|" + s + "|"));
  }
  EXPECT_EQ(hash("a"), uint64_t{97} * 1000000007u);
  EXPECT_EQ(hash(""), 0u);
  EXPECT_EQ(hash("||"), 0u);
  // A lone bar is not a quoted pair, yet it hashes like the empty symbol. Equality below still
  // tells the two apart, as a collision is allowed but unequal hashes for equal symbols are not.
  EXPECT_EQ(hash("|"), 0u);
  // A byte of 0x80 or more counts negative.
  EXPECT_EQ(hash("\x80"), static_cast<uint64_t>(-128) * uint64_t{1000000007});
  EXPECT_FALSE(eq("x\x80", "x\x81"));
  EXPECT_FALSE(eq("|a|", "|b|"));
  EXPECT_FALSE(eq("|a|", "b"));
  EXPECT_FALSE(eq("||", "|"));
  EXPECT_TRUE(eq("||", ""));
  EXPECT_FALSE(eq("|a", "a"));
}

TEST(Smt2SymbolTableTest, shadowing_and_levels) {
  SymbolTable table;
  Node *x0 = table.insert(Token::SYMBOL, "x", false, 0);
  Node *x1 = table.insert(Token::SYMBOL, "|x|", false, 1);
  EXPECT_EQ(table.find("x"), x1);
  EXPECT_EQ(x1->d_next.get(), x0);
  Node *y1 = table.insert(Token::SYMBOL, "y", false, 1);
  EXPECT_EQ(table.find("|y|"), y1);

  table.pop_level(1);
  EXPECT_EQ(table.find("x"), x0);
  EXPECT_EQ(table.find("y"), nullptr);

  // A binding of a lower level protects the ones below it.
  Node *z2 = table.insert(Token::SYMBOL, "z", false, 2);
  Node *z0 = table.insert(Token::SYMBOL, "z", false, 0);
  // Insertion order, not level, decides which node is in front: z0 of level 0 hides z2 of level 2,
  // and the pop stops there.
  table.pop_level(1);
  EXPECT_EQ(table.find("z"), z0);
  EXPECT_EQ(z0->d_next.get(), z2);

  table.remove("z");
  EXPECT_EQ(table.find("z"), z2);
  table.remove(z2);
  EXPECT_EQ(table.find("z"), nullptr);
  // Removing what is not bound does nothing.
  table.remove("z");

  // Removing a node below the innermost unlinks just that node.
  Node *w0 = table.insert(Token::SYMBOL, "w", false, 0);
  Node *w1 = table.insert(Token::SYMBOL, "w", false, 0);
  Node *w2 = table.insert(Token::SYMBOL, "w", false, 0);
  table.remove(w1);
  EXPECT_EQ(table.find("w"), w2);
  EXPECT_EQ(w2->d_next.get(), w0);
}

TEST(Smt2SymbolTableTest, pending_bindings) {
  SymbolTable table;
  Node *outer = table.insert(Token::SYMBOL, "x", false, 0);
  Node *a = table.insert(Token::SYMBOL, "x", true, 0);
  EXPECT_EQ(table.find("x"), outer);
  // The mark is 1 here, the index of the first node added after a.
  size_t mark = table.num_pending();
  Node *b = table.insert(Token::SYMBOL, "y", true, 0);
  Node *c = table.insert(Token::SYMBOL, "y", true, 0);
  EXPECT_EQ(table.num_pending(), 3u);

  // Binding from a mark leaves the earlier pending nodes aside.
  table.insert_pending_symbols(mark);
  // Nodes bind in the order they were added, so c ends up in front of b, while a is still waiting.
  EXPECT_EQ(table.num_pending(), 1u);
  EXPECT_EQ(table.find("x"), outer);
  EXPECT_EQ(table.find("y"), c);
  EXPECT_EQ(c->d_next.get(), b);

  table.insert_pending_symbols();
  EXPECT_EQ(table.num_pending(), 0u);
  EXPECT_EQ(table.find("x"), a);
  table.remove(a);
  EXPECT_EQ(table.find("x"), outer);

  table.insert(Token::SYMBOL, "p", true, 0);
  table.clear_pending_symbols();
  EXPECT_EQ(table.num_pending(), 0u);
  EXPECT_EQ(table.find("p"), nullptr);
}

TEST(Smt2SymbolTableTest, long_shadow_chain) {
  // Destroying a deep chain must not recurse.
  SymbolTable table;
  for (int i = 0; i < 1000000; ++i) {
    table.insert(Token::SYMBOL, "x", false, 0);
  }
  table.reset();
  EXPECT_EQ(table.find("x"), nullptr);
  for (int i = 0; i < 1000000; ++i) {
    // Level 1 makes the whole chain subject to the pop, which frees nodes by another route than
    // the reset above.
    table.insert(Token::SYMBOL, "x", false, 1);
  }
  table.pop_level(1);
  EXPECT_EQ(table.find("x"), nullptr);
}

}  // namespace vexa::parser::smt2
