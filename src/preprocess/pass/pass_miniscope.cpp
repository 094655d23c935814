/*
 * Narrows the scope of universal quantifiers by pushing them towards the subformulas that use
 * their variables. `process` works bottom-up, so that inner quantifiers are already narrowed when
 * `push` distributes an outer prefix of foralls over the image of its body. `push` drops unused
 * variables, splits conjunctions and negated conjunctions into independent groups, and recurses
 * into each group with one more level of depth. Both the term cache and the free-variable cache
 * are reset at the end of `apply`.
 */
#include "preprocess/pass/pass_miniscope.h"

#include <numeric>

#include "env/env.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "preprocess/assertion_vector.h"
#include "rewrite/rewriter.h"

namespace vexa::preprocess::pass {

using node::Kind;

namespace {

/** Connectives a forall is moved through, at most along one path: deeper
 * parts stay under it. */
constexpr uint64_t s_max_depth = 64;

/** The class of `i` among the disjuncts, by union-find. */
size_t find(std::vector<size_t> &parent, size_t i) {
  while (parent[i] != i) {
    // Points the node at its grandparent, which shortens later walks.
    parent[i] = parent[parent[i]];
    i = parent[i];
  }
  return i;
}

}  // namespace

PassMiniscope::Statistics::Statistics(util::Statistics &stats,
                                      const std::string &prefix)
    : num_moved(stats.new_stat<uint64_t>(prefix + "num_moved")) {}

PassMiniscope::PassMiniscope(Env &env, backtrack::BacktrackManager *mgr)
    : PreprocessingPass(env, mgr, "ms", "miniscope"),
      d_ms_stats(env.statistics(), "preprocess::miniscope::") {}

void PassMiniscope::apply(AssertionVector &assertions) {
  util::Timer timer(d_stats.time_apply);
  for (uint64_t i = 0, size = assertions.size(); i < size; ++i) {
    Node assertion = assertions[i];
    if (processed(assertion)) {
      continue;
    }
    if (node::utils::has_quantifier(assertion)) {
      // Rewriting comes before the comparison, so an assertion is replaced only if the normalized
      // result differs from it.
      Node res = d_env.rewriter().rewrite(process(assertion));
      if (res != assertion) {
        assertions.replace(i, res);
      }
    }
    cache_assertion(assertions[i]);
  }
  d_cache.clear();
  d_free_vars = node::FreeVariables();
}

Node PassMiniscope::process(const Node &term) {
  NodeManager &nm = d_env.nm();
  std::vector<Node> visit{term};
  while (!visit.empty()) {
    Node cur = visit.back();
    // Terms without quantifiers are their own images and are not descended into.
    if (!node::utils::has_quantifier(cur)) {
      d_cache.emplace(cur, cur);
      visit.pop_back();
      continue;
    }
    auto [it, inserted] = d_cache.emplace(cur, Node());
    if (inserted) {
      // A chain of foralls is handled as one prefix: only its outermost node gets an entry, and
      // the body below the chain is what has to be ready first.
      if (cur.kind() == Kind::FORALL) {
        Node body = cur;
        while (body.kind() == Kind::FORALL) {
          Node next = body[1];
          body = next;
        }
        visit.push_back(body);
      } else {
        visit.insert(visit.end(), cur.begin(), cur.end());
      }
      continue;
    }
    visit.pop_back();
    if (!it->second.is_null()) {
      continue;
    }
    Node res;
    if (cur.kind() == Kind::FORALL) {
      std::vector<Node> vars;
      Node body = cur;
      while (body.kind() == Kind::FORALL) {
        vars.push_back(body[0]);
        Node next = body[1];
        body = next;
      }
      res = push(vars, d_cache.at(body), 0);
    } else {
      res = node::utils::rebuild_node(nm, cur, d_cache);
    }
    d_cache[cur] = res;
  }
  return d_cache.at(term);
}

Node PassMiniscope::push(const std::vector<Node> &vars,
                         const Node &body,
                         uint64_t depth) {
  NodeManager &nm = d_env.nm();
  // Filtering again on each call is what shrinks the prefix on the way down, since a group seldom
  // uses all the variables that reach it.
  std::vector<Node> vs = used(vars, body);
  if (vs.size() < vars.size()) {
    ++d_ms_stats.num_moved;
  }
  if (vs.empty()) {
    return body;
  }
  bool disj = body.kind() == Kind::NOT && body[0].kind() == Kind::AND;
  if (depth < s_max_depth && body.kind() == Kind::NOT &&
      body[0].kind() == Kind::NOT) {
    // Strips a double negation, which can arise when a disjunct is negated further down, to expose
    // a conjunction beneath it.
    return push(vs, body[0][0], depth + 1);
  }
  if (depth < s_max_depth && (body.kind() == Kind::AND || disj)) {
    // The parts are the conjuncts, or the disjuncts as negated children of
    // an and. Parts without the variables go out; those that share a
    // variable stay under one forall, since copies of a forall over the
    // same variables would each need their own instances.
    const Node &conj = disj ? body[0] : body;
    size_t n = conj.num_children();
    std::vector<size_t> parent(n);
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<bool> uses_any(n, false);
    // Maps each variable to the first part that uses it; later users are merged into that part's
    // class. For forall x, y over p(x), q(y), r(x) and s, part 2 joins part 0 through x, part 1
    // stays alone and part 3 uses nothing. The result is s and (forall x. p(x) and r(x)) and
    // (forall y. q(y)).
    std::unordered_map<Node, size_t> first_user;
    for (size_t i = 0; i < n; ++i) {
      for (const Node &v : used(vs, conj[i])) {
        uses_any[i] = true;
        auto [uit, fresh] = first_user.emplace(v, i);
        if (!fresh) {
          parent[find(parent, i)] = find(parent, uit->second);
        }
      }
    }
    std::vector<Node> children;
    std::unordered_map<size_t, std::vector<Node>> groups;
    // Keeps the groups in order of first appearance, so that the result does not depend on hash
    // order.
    std::vector<size_t> order;
    for (size_t i = 0; i < n; ++i) {
      if (!uses_any[i]) {
        children.push_back(conj[i]);
        continue;
      }
      size_t root = find(parent, i);
      auto [git, fresh] = groups.emplace(root, std::vector<Node>());
      if (fresh) {
        order.push_back(root);
      }
      git->second.push_back(conj[i]);
    }
    // With a single group and no free-standing part, splitting would rebuild the same body, so the
    // foralls are placed around it below.
    if (!children.empty() || groups.size() > 1) {
      ++d_ms_stats.num_moved;
      for (size_t root : order) {
        Node part = node::utils::mk_nary(nm, Kind::AND, groups.at(root));
        if (disj) {
          // For p(x) or q(y), stored as not (not p(x) and not q(y)), each group is negated back
          // into a disjunct, quantified, and negated again to fit under the outer negation: not
          // (not (forall x. p(x)) and not (forall y. q(y))).
          Node moved = push(vs, nm.mk_node(Kind::NOT, {part}), depth + 1);
          children.push_back(nm.mk_node(Kind::NOT, {moved}));
        } else {
          children.push_back(push(vs, part, depth + 1));
        }
      }
      Node res = node::utils::mk_nary(nm, Kind::AND, children);
      return disj ? nm.mk_node(Kind::NOT, {res}) : res;
    }
  }
  Node res = body;
  // Wrapping from the last variable to the first leaves the first one outermost, as in the
  // original prefix.
  for (size_t i = vs.size(); i-- > 0;) {
    res = nm.mk_node(Kind::FORALL, {vs[i], res});
  }
  return res;
}

std::vector<Node> PassMiniscope::used(const std::vector<Node> &vars,
                                      const Node &term) {
  const node::FreeVariables::Set &fv = d_free_vars(term);
  std::vector<Node> res;
  for (const Node &v : vars) {
    if (fv.contains(v)) {
      res.push_back(v);
    }
  }
  return res;
}

}  // namespace vexa::preprocess::pass
