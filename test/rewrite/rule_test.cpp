/*
 * Builds terms directly through the node manager and runs either one rewrite rule or a whole
 * rewriter on them. Single rules go through a rewriter owned by d_env, which later calls share,
 * while rules_applied() makes a rewriter of its own and reads its counts back from the
 * environment's statistics.
 */
#include "rewrite/rule_test.h"

#include "bv/bitvector.h"
#include "env/env.h"
#include "node/node_manager.h"
#include "rewrite/rewriter.h"

namespace vexa::test {

Node RuleTest::var(uint64_t w, const std::string &name) {
  return nm().mk_const(nm().mk_bv_type(w), name);
}

Node RuleTest::boolean(const std::string &name) {
  return nm().mk_const(nm().mk_bool_type(), name);
}

Node RuleTest::val(uint64_t w, uint64_t v) {
  return nm().mk_value(BitVector::from_ui(w, v));
}

Node RuleTest::mk(node::Kind kind,
                  const std::vector<Node> &children,
                  const std::vector<uint64_t> &indices) {
  return nm().mk_node(kind, children, indices);
}

Node RuleTest::apply(RewriteRuleKind kind, const Node &n) {
  return apply(kind, n, d_level);
}

Node RuleTest::apply(RewriteRuleKind kind, const Node &n, uint8_t level) {
  Rewriter &rewriter = d_env.rewriter(level);
  Node res = rule_function(kind)(rewriter, n);
  // A later apply() on the same node must not meet results cached by this call.
  rewriter.clear_cache();
  return res;
}

Node RuleTest::rw(const Node &n, uint8_t level) {
  return d_env.rewriter(level).rewrite(n);
}

std::map<std::string, uint64_t> RuleTest::rules_applied(const Node &n,
                                                        uint8_t level) {
  // An id of its own: the counts start from nothing.
  static uint64_t s_count = 0;
  std::string id = "applied" + std::to_string(s_count++);
  Rewriter fresh(d_env.env(), level, id);
  fresh.rewrite(n);
  // For the id applied0, the statistic rewriter::(applied0)::rewrite::AND_EVAL ends up under the
  // key AND_EVAL.
  std::string prefix = "rewriter::(" + id + ")::rewrite::";
  std::map<std::string, uint64_t> res;
  for (const auto &[name, value] : d_env.env().statistics().get()) {
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test.
    if (name.rfind(prefix, 0) == 0) {
      res[name.substr(prefix.size())] = std::stoull(value);
    }
  }
  return res;
}

}  // namespace vexa::test
