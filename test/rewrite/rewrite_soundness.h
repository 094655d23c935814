#ifndef VEXA_TEST_REWRITE_REWRITE_SOUNDNESS_H_INCLUDED
#define VEXA_TEST_REWRITE_REWRITE_SOUNDNESS_H_INCLUDED

// A reusable soundness harness for rewrite rules. A row of a rule table
// names a rule kind and builds terms of the rule's shape directly with the
// node manager; the harness applies that one rule, and separately the whole
// rewriter, at every level, and checks each result against its input with
// an evaluator of its own (masked 64-bit arithmetic, and the BitVector value
// class above 64 bits), never with the rewriter's evaluation rules.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "env/env.h"
#include "node/node.h"
#include "node/node_manager.h"
#include "option/options.h"
#include "rewrite/rewrite_rule_kind.h"
#include "rewrite/rewriter.h"
#include "sat/sat_solver_factory.h"

namespace vexa::test {

/** A node manager, an environment and one rewriter per level 0 to 3. */
class RewriteTestEnv {
 public:
  explicit RewriteTestEnv(uint64_t env_level = 2);

  NodeManager &nm() { return d_nm; }
  Env &env() { return *d_env; }
  /** The rewriter of `level`, with its own statistics id "l<level>". */
  Rewriter &rewriter(uint8_t level) { return *d_rewriters[level]; }

 private:
  option::Options d_options;
  NodeManager d_nm;
  sat::SatSolverFactory d_factory;
  std::unique_ptr<Env> d_env;
  std::vector<std::unique_ptr<Rewriter>> d_rewriters;
};

/**
 * Compares terms by evaluation over all assignments of their free
 * constants, or over biased samples when those constants have more than
 * `max_exhaustive_bits` bits together. Boolean and bit-vector terms only.
 */
class EquivalenceChecker {
 public:
  explicit EquivalenceChecker(uint64_t seed = 42,
                              uint64_t max_exhaustive_bits = 12,
                              uint64_t num_samples = 48);

  /** Whether `result` has the sort of `input`, uses no constant that
   * `input` lacks, and agrees with it under every assignment tried. */
  ::testing::AssertionResult equivalent(const Node &input, const Node &result);

 private:
  std::mt19937_64 d_rng;
  uint64_t d_max_exhaustive_bits;
  uint64_t d_num_samples;
};

/**
 * Whether `node` holds only the operators that remain after rewriting:
 * values, constants, =, ite, and, not and the bit-vector operators bvadd,
 * bvand, bvashr, concat, extract, bvmul, bvnot, bvshl, bvlshr, bvslt,
 * bvudiv, bvult, bvurem and bvxor. From level 1 on, no ite is Boolean.
 */
::testing::AssertionResult only_core_operators(const Node &node, uint8_t level);

using RuleFunction = Node (*)(Rewriter &, const Node &);

/** The `_apply` of the rule of `kind`; null for kinds without a rule. */
RuleFunction rule_function(RewriteRuleKind kind);

/** What a row builds its terms from, for one width and one child mode. */
class ShapeContext {
 public:
  ShapeContext(NodeManager &nm,
               Rewriter &rewriter,
               uint64_t width,
               bool rewritten_children);

  NodeManager &nm;
  /** The level-2 rewriter that prepares rewritten children. */
  Rewriter &rewriter;
  uint64_t width;
  /** Children are rewritten before the shape is built on them. */
  bool rewritten_children;

  /** Bit-vector constants of `width`. */
  Node x, y, z;
  /** Boolean constants. */
  Node p, q, r;

  /** The node, built by the node manager and never rewritten. */
  Node raw(node::Kind kind,
           const std::vector<Node> &children,
           const std::vector<uint64_t> &indices = {});
  /** A compound operand: raw, or rewritten when the mode says so. */
  Node operand(node::Kind kind,
               const std::vector<Node> &children,
               const std::vector<uint64_t> &indices = {});
  /** The value `value` (truncated) of `width`, or of `w` when given. */
  Node bv(uint64_t value, uint64_t w = 0);
  Node ones(uint64_t w = 0);
  Node min_signed(uint64_t w = 0);
  Node t() { return nm.mk_value(true); }
  Node f() { return nm.mk_value(false); }
  Node inv(const Node &n) { return nm.invert_node(n); }

  /** x, y, a value and a few compound terms of `width`. */
  std::vector<Node> bv_operands();
  /** p, q, a negation, an atom over x and y and a compound formula. */
  std::vector<Node> bool_operands();

  /* Builders the rule tables share. */

  /** operand(kind, {a, b}). */
  Node op(node::Kind kind, const Node &a, const Node &b);
  /** operand(BV_NOT, {a}). */
  Node bvnot(const Node &a);
  /** (bvadd (bvnot a) 1), the core form of a negation. */
  Node bv_neg_core(const Node &a);
  /** The negations of a in the forms the matcher accepts. */
  std::vector<Node> bv_negations(const Node &a);
  /** (or a b) in the core form the eliminations leave, built raw. */
  Node core_or(const Node &a, const Node &b);
  /** (bvor a b) in the core form the eliminations leave. */
  Node bv_core_or(const Node &a, const Node &b);
  /** Each shape, and each two-operand shape with its operands swapped. */
  std::vector<Node> with_swapped(std::vector<Node> shapes);
  /** (kind a b) for every pair of bv_operands() and `values`. */
  std::vector<Node> all_pairs(const std::vector<Node> &values, node::Kind kind);
};

/** One row of a rule table. */
struct RuleRow {
  RewriteRuleKind kind;
  /** The terms of the rule's shape. */
  std::function<std::vector<Node>(ShapeContext &)> shapes;
  /** Run at every width; false: once (Boolean rules). */
  bool over_widths = true;
  /** The rule must change at least one of the shapes. */
  bool must_fire = true;
};

/** Rows print as their rule kind. */
void PrintTo(const RuleRow &row, std::ostream *out);

/** The printed name of a rule kind, for test names. */
std::string rule_name(RewriteRuleKind kind);

/** Runs one row: the rule alone and the whole rewriter at every level, over
 * every width, on shapes with raw and with rewritten children. */
void check_rule_row(const RuleRow &row);

/**
 * The soundness test of a rule table: each rule file instantiates it over
 * its rows, with rule_row_name naming the cases.
 */
class RuleSoundness : public ::testing::TestWithParam<RuleRow> {};

/** The name of a RuleSoundness case: its rule kind. */
std::string rule_row_name(const ::testing::TestParamInfo<RuleRow> &info);

/** Widths of the rows that run over widths. */
const std::vector<uint64_t> &row_widths();

}  // namespace vexa::test

#endif
