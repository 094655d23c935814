/*
 * Pins the numeric values, names and classes of the SMT-LIB tokens. The first test checks chosen
 * values and their spelling through both std::to_string and the stream operator, the second walks
 * the value range for repeated or lost names, and the third checks class membership. All three
 * rest on the numbering, in which the classes start at powers of two from 256 to 65536.
 */
#include "printer/smt2/token.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>

namespace vexa::parser::smt2 {

TEST(Smt2TokenTest, printable_names) {
  struct Case {
    Token token;
    uint32_t value;
    const char *name;
  };
  // The first and last value of each range are listed, so adding or removing a token inside a
  // range shifts a number here.
  const Case cases[] = {
      {Token::INVALID, 0, "<invalid token>"},
      {Token::ENDOFFILE, 1, "<eof token>"},
      {Token::PARENT, 2, "<parent token>"},
      {Token::LPAR, 3, "("},
      {Token::RPAR, 4, ")"},
      {Token::SYMBOL, 5, "<symbol token>"},
      {Token::ATTRIBUTE, 6, "<attribute token>"},
      {Token::OPEN, 7, "<open item token>"},
      {Token::BINDER_BODY, 14, "<binder_body token>"},
      {Token::DECIMAL_VALUE, 256, "<decimal value token>"},
      {Token::REAL_VALUE, 260, "<real value token>"},
      {Token::BANG, 512, "!"},
      {Token::UNDERSCORE, 513, "_"},
      {Token::RESERVED_STRING, 523, "STRING"},
      {Token::CMD_ASSERT, 1024, "assert"},
      {Token::CMD_ECHO, 1033, "echo"},
      {Token::CMD_SET_OPTION, 1052, "set-option"},
      {Token::KW_ALL_STATISTICS, 2048, ":all-statistics"},
      {Token::KW_NAMED, 2065, ":named"},
      {Token::KW_VERSION, 2087, ":version"},
      {Token::CORE_AND, 4096, "and"},
      {Token::CORE_IMPLIES, 4101, "=>"},
      {Token::CORE_XOR, 4106, "xor"},
      {Token::ARRAY_SORT, 8192, "Array"},
      {Token::ARRAY_STORE, 8194, "store"},
      {Token::BV_BITVEC, 16384, "BitVec"},
      {Token::BV_VALUE, 16385, "<bvX token>"},
      {Token::BV_ZERO_EXTEND, 16422, "zero_extend"},
      {Token::BV_USUBO, 16435, "bvusubo"},
      {Token::FP_FLOATINGPOINT, 32768, "FloatingPoint"},
      {Token::FP_FP, 32789, "fp"},
      {Token::FP_NAN_VALUE, 32804, "NaN"},
      {Token::FP_POS_ZERO, 32809, "+zero"},
      {Token::FP_TO_UBV, 32817, "fp.to_ubv"},
      {Token::REAL_DIV, 65536, "/"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(static_cast<uint32_t>(c.token), c.value) << c.name;
    EXPECT_EQ(std::to_string(c.token), c.name);
    std::ostringstream out;
    out << c.token;
    EXPECT_EQ(out.str(), c.name);
  }
  // Most of these lie just before or just after a range, such as 255 and 261 around 256 to 260.
  // 0x300 is 256 plus 512, which combines the starts of two classes.
  for (uint32_t v : {15u, 255u, 261u, 511u, 524u, 1053u, 2088u, 4107u, 8195u,
                     16436u, 32818u, 65537u, 0x300u, 0xffffffffu}) {
    EXPECT_EQ(std::to_string(static_cast<Token>(v)), "<unsupported token>")
        << v;
  }
}

TEST(Smt2TokenTest, names_are_unique_and_complete) {
  // The symbol table binds every name of a class to its token, so two tokens
  // with one name would shadow each other.
  std::set<std::string> names;
  size_t count = 0;
  // The bound is twice 65536, the highest class start, so the walk covers that class's whole span.
  for (uint32_t v = 0; v <= 0x20000; ++v) {
    std::string name = std::to_string(static_cast<Token>(v));
    if (name != "<unsupported token>") {
      ++count;
      EXPECT_TRUE(names.insert(name).second) << name;
    }
  }
  // One summand per range, in numeric order: 15 is the values 0 to 14, 5 is 256 to 260, and so on,
  // 218 names in all. A new token must be added to its summand.
  EXPECT_EQ(count, 15u + 5 + 12 + 29 + 40 + 11 + 3 + 52 + 50 + 1);
}

TEST(Smt2TokenTest, token_classes) {
  const TokenClass all[] = {
      TokenClass::LITERAL, TokenClass::RESERVED, TokenClass::COMMAND,
      TokenClass::KEYWORD, TokenClass::CORE,     TokenClass::ARRAY,
      TokenClass::BV,      TokenClass::FP,       TokenClass::REALS};
  struct Case {
    Token token;
    int tclass;  // index into all, -1 for none
  };
  const Case cases[] = {
      {Token::INVALID, -1},
      {Token::SYMBOL, -1},
      {Token::BINDER_BODY, -1},
      {Token::STRING_VALUE, 0},
      {Token::LET, 1},
      {Token::CMD_GET_MODEL, 2},
      {Token::KW_STATUS, 3},
      {Token::CORE_ITE, 4},
      {Token::ARRAY_SELECT, 5},
      {Token::BV_VALUE, 6},
      {Token::FP_RM_RTZ_LONG, 7},
      {Token::REAL_DIV, 8},
  };
  for (const Case &c : cases) {
    // Each token is tried against all nine classes, so it must match its own and no other. An
    // index of -1 equals no i and demands false throughout.
    for (int i = 0; i < 9; ++i) {
      EXPECT_EQ(is_token_class(c.token, all[i]), i == c.tclass)
          << std::to_string(c.token) << " class " << i;
    }
  }
}

}  // namespace vexa::parser::smt2
