#ifndef VEXA_TEST_REWRITE_RULE_TEST_H_INCLUDED
#define VEXA_TEST_REWRITE_RULE_TEST_H_INCLUDED

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "node/kind.h"
#include "node/node.h"
#include "rewrite/rewrite_rule_kind.h"
#include "rewrite/rewrite_soundness.h"

namespace vexa::test {

/**
 * The fixture of the rewrite tests: an environment with a rewriter of every
 * level and the builders the tests share. Every node it builds is made by
 * the node manager and left unrewritten.
 */
class RuleTest : public ::testing::Test {
 protected:
  /** `level` is the level apply() uses when none is given. */
  explicit RuleTest(uint8_t level = 2) : d_level(level) {}

  NodeManager &nm() { return d_env.nm(); }

  /** The bit-vector constant `name` of width `w`. */
  Node var(uint64_t w, const std::string &name);
  /** The Boolean constant `name`. */
  Node boolean(const std::string &name);
  /** The bit-vector value `v` of width `w`. */
  Node val(uint64_t w, uint64_t v);

  Node mk(node::Kind kind,
          const std::vector<Node> &children,
          const std::vector<uint64_t> &indices = {});
  /** (not n). */
  Node neg(const Node &n) { return mk(node::Kind::NOT, {n}); }
  Node bvnot(const Node &n) { return mk(node::Kind::BV_NOT, {n}); }
  Node ite(const Node &c, const Node &t, const Node &e) {
    return mk(node::Kind::ITE, {c, t, e});
  }
  Node add(const Node &a, const Node &b) {
    return mk(node::Kind::BV_ADD, {a, b});
  }
  Node mul(const Node &a, const Node &b) {
    return mk(node::Kind::BV_MUL, {a, b});
  }
  Node concat(const Node &hi, const Node &lo) {
    return mk(node::Kind::BV_CONCAT, {hi, lo});
  }
  Node extract(const Node &n, uint64_t hi, uint64_t lo) {
    return mk(node::Kind::BV_EXTRACT, {n}, {hi, lo});
  }

  /** The rule of `kind` alone on `n`, through the rewriter of `level`
   * (the fixture's level when none is given), whose cache it then
   * empties. */
  Node apply(RewriteRuleKind kind, const Node &n);
  Node apply(RewriteRuleKind kind, const Node &n, uint8_t level);
  /** `n` rewritten by the rewriter of `level`. */
  Node rw(const Node &n, uint8_t level = 2);
  /** The rules a fresh rewriter of `level` applies to `n`, by name, with
   * their counts. */
  std::map<std::string, uint64_t> rules_applied(const Node &n, uint8_t level);

  RewriteTestEnv d_env;

 private:
  uint8_t d_level;
};

}  // namespace vexa::test

#endif
