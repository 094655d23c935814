/*
 * Removes unsigned bit-vector division and remainder from assertions by naming their results with
 * fresh constants. `process` rebuilds a term bottom-up, swaps each such node for its constant,
 * gathers the constraints that pin the constants down and conjoins them with the rebuilt term.
 * `d_cache` is emptied when `apply` starts and shared by its assertions, whereas the quotient and
 * remainder maps persist, so a later run gets the same constants for the same operands.
 */
#include "preprocess/pass/pass_elim_udiv.h"

#include <vector>

#include "bv/bitvector.h"
#include "env/env.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "option/options.h"
#include "preprocess/assertion_vector.h"

namespace vexa::preprocess::pass {

using node::Kind;

PassElimUdiv::Statistics::Statistics(util::Statistics &stats,
                                     const std::string &prefix)
    : num_eliminated(stats.new_stat<uint64_t>(prefix + "num_eliminated")) {}

PassElimUdiv::PassElimUdiv(Env &env, backtrack::BacktrackManager *mgr)
    : PreprocessingPass(env, mgr, "eud", "elim_udiv"),
      d_eud_stats(env.statistics(), "preprocess::elim_udiv::") {}

void PassElimUdiv::apply(AssertionVector &assertions) {
  // Both sides of an interpolation query would share the fresh quotients
  // and remainders, and an interpolant could name them.
  if (d_env.options().produce_interpolants()) {
    return;
  }
  util::Timer timer(d_stats.time_apply);
  d_cache.clear();
  for (uint64_t i = 0, size = assertions.size(); i < size; ++i) {
    Node assertion = assertions[i];
    if (processed(assertion)) {
      continue;
    }
    cache_assertion(assertion);
    Node res = process(assertion);
    assertions.replace(i, res);
    // The constraints hold no division of their own; the result needs no
    // second look in a later iteration.
    cache_assertion(res);
  }
}

Node PassElimUdiv::quotient(const Node &n) {
  NodeManager &nm = d_env.nm();
  // The key is a division even if `n` is a remainder, so that both kinds find the same entry. It
  // is built from the original operands, not from their images.
  Node key = nm.mk_node(Kind::BV_UDIV, {n[0], n[1]});
  auto [it, inserted] = d_quotients.emplace(key, Node());
  if (inserted) {
    it->second = nm.mk_const(key.type());
  }
  return it->second;
}

Node PassElimUdiv::remainder(const Node &n) {
  NodeManager &nm = d_env.nm();
  Node key = nm.mk_node(Kind::BV_UREM, {n[0], n[1]});
  auto [it, inserted] = d_remainders.emplace(key, Node());
  if (inserted) {
    it->second = nm.mk_const(key.type());
  }
  return it->second;
}

Node PassElimUdiv::process(const Node &term) {
  NodeManager &nm = d_env.nm();
  std::vector<Node> constraints;
  std::vector<Node> visit{term};
  while (!visit.empty()) {
    Node cur = visit.back();
    auto [it, inserted] = d_cache.emplace(cur, Node());
    if (inserted) {
      if (node::is_binder(cur.kind())) {
        // A binder is its own image, so divisions below it stay in the result.
        it->second = cur;
        visit.pop_back();
      } else {
        visit.insert(visit.end(), cur.begin(), cur.end());
      }
      continue;
    }
    if (it->second.is_null()) {
      if (cur.num_children() == 0) {
        it->second = cur;
      } else if (cur.kind() == Kind::BV_UDIV || cur.kind() == Kind::BV_UREM) {
        const Node &a = d_cache.at(cur[0]);
        const Node &b = d_cache.at(cur[1]);
        uint64_t w = cur.type().bv_size();
        Node q = quotient(cur);
        Node r = remainder(cur);
        Node zero = nm.mk_value(BitVector::mk_zero(w));
        Node ones = nm.mk_value(BitVector::mk_ones(w));
        // The two cases on b together fix q and r for every divisor: for b = 0 the quotient is all
        // ones and the remainder is a, as in SMT-LIB.
        Node b_nz = nm.mk_node(Kind::DISTINCT, {b, zero});
        Node b_z = nm.mk_node(Kind::EQUAL, {b, zero});
        Node qb = nm.mk_node(Kind::BV_MUL, {q, b});
        constraints.push_back(nm.mk_node(
            Kind::IMPLIES,
            {b_nz,
             nm.mk_node(Kind::EQUAL, {nm.mk_node(Kind::BV_ADD, {qb, r}), a})}));
        constraints.push_back(nm.mk_node(
            Kind::IMPLIES, {b_nz, nm.mk_node(Kind::BV_ULT, {r, b})}));
        constraints.push_back(nm.mk_node(
            Kind::IMPLIES, {b_z, nm.mk_node(Kind::EQUAL, {q, ones})}));
        constraints.push_back(
            nm.mk_node(Kind::IMPLIES, {b_z, nm.mk_node(Kind::EQUAL, {r, a})}));
        // Bit-vector arithmetic wraps, so the equation alone admits wrong results. At width 4 with
        // a = 13 and b = 3, q = 15 and r = 0 would pass, as 45 mod 16 is 13; without overflow in
        // the product only q = 4 and r = 1 remain.
        constraints.push_back(
            nm.mk_node(Kind::NOT, {nm.mk_node(Kind::BV_UMULO, {q, b})}));
        // The sum can wrap as well: at width 4 with a = 0 and b = 3, q = 5 and r = 1 add up to 16,
        // which is 0. Neither overflow constraint needs a guard on b, since for b = 0 the product
        // is 0 and adding r cannot wrap.
        constraints.push_back(
            nm.mk_node(Kind::NOT, {nm.mk_node(Kind::BV_UADDO, {qb, r})}));
        ++d_eud_stats.num_eliminated;
        d_cache[cur] = cur.kind() == Kind::BV_UDIV ? q : r;
      } else {
        Node res = node::utils::rebuild_node(nm, cur, d_cache);
        d_cache[cur] = res;
      }
    }
    visit.pop_back();
  }
  Node res = d_cache.at(term);
  if (constraints.empty()) {
    return res;
  }
  constraints.push_back(res);
  return node::utils::mk_nary(nm, Kind::AND, constraints);
}

}  // namespace vexa::preprocess::pass
