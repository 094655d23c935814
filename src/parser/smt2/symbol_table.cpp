/*
 * Keeps a hash map from symbol text to its innermost binding, where each node owns the one it
 * shadows through d_next. Inserting puts a node at the front of that chain, while removing or
 * popping a level takes nodes off and erases the map entry once its chain is empty. New nodes may
 * first wait in d_pending, where find() does not see them. Hash and equality must agree on
 * ignoring the bars of a quoted symbol, or the two spellings would end up in separate chains.
 */
#include "parser/smt2/symbol_table.h"

#include <algorithm>

namespace vexa::parser::smt2 {

namespace {

bool is_quoted(const std::string &s) {
  return s.size() >= 2 && s.front() == '|' && s.back() == '|';
}

/** Compares the text between the bars of `quoted` with `plain`. */
bool equal_inside(const std::string &quoted, const std::string &plain) {
  return quoted.size() - 2 == plain.size() &&
         quoted.compare(1, plain.size(), plain) == 0;
}

}  // namespace

SymbolTable::Node::Node(Token token,
                        const std::string &symbol,
                        uint64_t assertion_level)
    : d_token(token), d_symbol(symbol), d_assertion_level(assertion_level) {}

SymbolTable::Node::~Node() {
  // A symbol shadowed many times (nested lets of one name) has a long chain.
  std::unique_ptr<Node> next = std::move(d_next);
  while (next) {
    // The move detaches the rest of the chain before the old node is deleted, so that node's
    // destructor finds d_next null and does not descend.
    next = std::move(next->d_next);
  }
}

size_t SymbolTable::SymbolHash::operator()(const std::string &s) const {
  static constexpr uint32_t s_primes[4] = {1000000007u, 2000000011u,
                                           3000000019u, 4000000007u};
  size_t begin = 0;
  size_t end = s.size();
  if (!s.empty() && s.front() == '|' && s.back() == '|') {
    // "||" and the empty string are equal under SymbolEqual, so both must hash to 0.
    if (s.size() <= 2) {
      return 0;
    }
    begin = 1;
    end = s.size() - 1;
  }
  uint64_t h = 0;
  for (size_t i = begin; i < end; ++i) {
    uint64_t c = static_cast<uint64_t>(
        static_cast<int64_t>(static_cast<signed char>(s[i])));
    // The prime is picked by the offset from `begin`, not by `i`: "|ab|" and "ab" both pair a with
    // the first prime and b with the second. Overflow wraps.
    h = (h + c) * s_primes[(i - begin) % 4];
  }
  return static_cast<size_t>(h);
}

bool SymbolTable::SymbolEqual::operator()(const std::string &a,
                                          const std::string &b) const {
  // Bars are ignored only when exactly one side is quoted; two quoted texts are compared whole.
  bool b_bar = !b.empty() && b.front() == '|';
  bool a_bar = !a.empty() && a.front() == '|';
  if (is_quoted(a) && !b_bar) {
    return equal_inside(a, b);
  }
  if (!a_bar && is_quoted(b)) {
    return equal_inside(b, a);
  }
  return a == b;
}

SymbolTable::SymbolTable() {
  init();
}

SymbolTable::~SymbolTable() = default;

// Array, bit-vector and floating-point symbols are not bound here; they need their own init calls,
// and need them again after reset().
void SymbolTable::init() {
  init_reserved_words();
  init_commands();
  init_keywords();
  init_core_symbols();
}

void SymbolTable::insert_range(Token first, Token last) {
  // Both ends are included, so the order of the enumerators in Token decides which words a range
  // binds.
  for (uint32_t t = static_cast<uint32_t>(first),
                e = static_cast<uint32_t>(last);
       t <= e; ++t) {
    insert(static_cast<Token>(t));
  }
}

void SymbolTable::init_reserved_words() {
  insert_range(Token::BANG, Token::RESERVED_STRING);
}

void SymbolTable::init_commands() {
  insert_range(Token::CMD_ASSERT, Token::CMD_SET_OPTION);
}

void SymbolTable::init_keywords() {
  insert_range(Token::KW_ALL_STATISTICS, Token::KW_VERSION);
}

void SymbolTable::init_core_symbols() {
  insert_range(Token::CORE_AND, Token::CORE_XOR);
}

void SymbolTable::init_array_symbols() {
  insert_range(Token::ARRAY_SORT, Token::ARRAY_STORE);
}

void SymbolTable::init_bv_symbols() {
  // "bv" followed by digits is recognised inside indexed terms only.
  insert(Token::BV_BITVEC);
  insert_range(Token::BV_ADD, Token::BV_USUBO);
}

void SymbolTable::init_fp_symbols() {
  insert_range(Token::FP_FLOATINGPOINT, Token::FP_TO_UBV);
  insert(Token::REAL_DIV);
}

SymbolTable::Node *SymbolTable::find(const std::string &symbol) const {
  auto it = d_symbols.find(symbol);
  return it == d_symbols.end() ? nullptr : it->second.get();
}

void SymbolTable::insert(Token token) {
  insert(token, std::to_string(token), false, 0);
}

SymbolTable::Node *SymbolTable::insert(Token token,
                                       const std::string &symbol,
                                       bool pending,
                                       uint64_t assertion_level) {
  auto node = std::make_unique<Node>(token, symbol, assertion_level);
  Node *res = node.get();
  if (pending) {
    d_pending.push_back(std::move(node));
  } else {
    insert(node.release());
  }
  return res;
}

void SymbolTable::insert(Node *node) {
  std::unique_ptr<Node> owned(node);
  auto it = d_symbols.find(node->d_symbol);
  if (it == d_symbols.end()) {
    d_symbols.emplace(node->d_symbol, std::move(owned));
    return;
  }
  // The old chain must move under the new node before the slot is overwritten, or the assignment
  // would delete every shadowed binding.
  node->d_next = std::move(it->second);
  it->second = std::move(owned);
}

void SymbolTable::insert_pending_symbols(size_t from) {
  for (size_t i = from; i < d_pending.size(); ++i) {
    insert(d_pending[i].release());
  }
  // A `from` beyond the end leaves the vector as it is; without min, resize would grow it with
  // null pointers.
  d_pending.resize(std::min(from, d_pending.size()));
}

void SymbolTable::clear_pending_symbols() {
  d_pending.clear();
}

void SymbolTable::remove(const std::string &symbol) {
  auto it = d_symbols.find(symbol);
  if (it == d_symbols.end()) {
    return;
  }
  // `symbol` may be the d_symbol of the node being deleted, as when remove(Node *) calls this.
  // That works because it is last read by the find() above and the node lives until return.
  std::unique_ptr<Node> top = std::move(it->second);
  if (top->d_next) {
    it->second = std::move(top->d_next);
  } else {
    d_symbols.erase(it);
  }
}

void SymbolTable::remove(Node *node) {
  auto it = d_symbols.find(node->d_symbol);
  if (it == d_symbols.end()) {
    return;
  }
  if (it->second.get() == node) {
    remove(node->d_symbol);
    return;
  }
  // Not the innermost binding: unlink it from the middle of the chain.
  for (Node *n = it->second.get(); n->d_next; n = n->d_next.get()) {
    if (n->d_next.get() == node) {
      std::unique_ptr<Node> victim = std::move(n->d_next);
      n->d_next = std::move(victim->d_next);
      return;
    }
  }
}

void SymbolTable::pop_level(uint64_t level) {
  for (auto it = d_symbols.begin(); it != d_symbols.end();) {
    std::unique_ptr<Node> &top = it->second;
    // With levels 3, 2, 0 from the inside out, pop_level(2) drops 3 and 2 and stops at 0. Built-in
    // words sit at level 0, so only pop_level(0) removes them.
    while (top && top->d_assertion_level >= level) {
      std::unique_ptr<Node> victim = std::move(top);
      top = std::move(victim->d_next);
    }
    if (!top) {
      it = d_symbols.erase(it);
    } else {
      ++it;
    }
  }
}

void SymbolTable::reset() {
  d_symbols.clear();
  init();
}

}  // namespace vexa::parser::smt2
