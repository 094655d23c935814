#ifndef VEXA_PARSER_SMT2_SYMBOL_TABLE_H_INCLUDED
#define VEXA_PARSER_SMT2_SYMBOL_TABLE_H_INCLUDED

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "orvane/sort.h"
#include "orvane/term.h"
#include "parser/smt2/lexer.h"
#include "printer/smt2/token.h"

namespace vexa::parser::smt2 {

/**
 * Maps every symbol text the SMT-LIB parser has seen to its current
 * binding. Bindings of one text form a stack, so that let, quantifier and
 * parameter bindings shadow outer ones and uncover them again when removed.
 * A quoted symbol and its unquoted form are one symbol.
 */
class SymbolTable {
 public:
  /** One binding of a symbol. */
  struct Node {
    Node(Token token, const std::string &symbol, uint64_t assertion_level);
    /** Destroys the chain of shadowed bindings below, without recursion. */
    ~Node();
    Node(const Node &) = delete;
    Node &operator=(const Node &) = delete;

    bool has_symbol() const { return !d_symbol.empty(); }

    Token d_token;
    /** As read; a quoted symbol keeps its bars. */
    std::string d_symbol;
    uint64_t d_assertion_level;
    /** Where the symbol was defined; line 0 while it is not. */
    Lexer::Coordinate d_coo{0, 0};
    orvane::Term d_term;
    orvane::Sort d_sort;
    /** The binding this one shadows. */
    std::unique_ptr<Node> d_next;
  };

  /** Hash of the symbol text, the same for its quoted and unquoted form. */
  struct SymbolHash {
    size_t operator()(const std::string &s) const;
  };
  /** Equality of symbols, a quoted form equal to its unquoted form. */
  struct SymbolEqual {
    bool operator()(const std::string &a, const std::string &b) const;
  };

  /** A table with the reserved words, commands, keywords and core symbols. */
  SymbolTable();
  ~SymbolTable();
  SymbolTable(const SymbolTable &) = delete;
  SymbolTable &operator=(const SymbolTable &) = delete;

  void init();
  void init_reserved_words();
  void init_commands();
  void init_keywords();
  void init_core_symbols();
  void init_array_symbols();
  void init_bv_symbols();
  void init_fp_symbols();

  /** The innermost binding of `symbol`, null if there is none. */
  Node *find(const std::string &symbol) const;

  /** Binds the printable name of `token` to it at level 0. */
  void insert(Token token);
  /**
   * A new binding of `symbol`. With `pending` it is kept aside, invisible to
   * find(), until the pending symbols are bound.
   */
  Node *insert(Token token,
               const std::string &symbol,
               bool pending,
               uint64_t assertion_level);
  /** Makes `node` the innermost binding of its symbol; takes ownership. */
  void insert(Node *node);

  /** The number of pending nodes. */
  size_t num_pending() const { return d_pending.size(); }
  /** Binds the pending nodes from position `from` on, in creation order. */
  void insert_pending_symbols(size_t from = 0);
  /** Deletes every pending node. */
  void clear_pending_symbols();

  /** Unbinds and deletes the innermost binding of `symbol`, if any. */
  void remove(const std::string &symbol);
  /** Unbinds and deletes `node`, which must be bound. */
  void remove(Node *node);

  /** Removes every binding made at assertion level `level` or above that is
   * not shadowed by a binding of a lower level. */
  void pop_level(uint64_t level);

  /** Deletes every binding and binds the built-in words again. */
  void reset();

 private:
  void insert_range(Token first, Token last);

  std::
      unordered_map<std::string, std::unique_ptr<Node>, SymbolHash, SymbolEqual>
          d_symbols;
  std::vector<std::unique_ptr<Node>> d_pending;
};

}  // namespace vexa::parser::smt2

#endif
