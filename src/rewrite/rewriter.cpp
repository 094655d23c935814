#include "rewrite/rewriter.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "bv/bitvector.h"
#include "env/env.h"
#include "node/kind_info.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "rewrite/rewrite_schedule.h"
#include "util/stack_probe.h"
#include "util/terminated.h"

namespace vexa {

using node::Kind;

/* --- Statistics ---------------------------------------------------------- */

Rewriter::Statistics::Statistics(util::Statistics &stats,
                                 const std::string &prefix)
    : rewrites(stats.new_stat<util::HistogramStatistic>(prefix + "rewrite")),
      evals(stats.new_stat<util::HistogramStatistic>(prefix + "eval")),
      num_rewrites(stats.new_stat<uint64_t>(prefix + "num_rewrites")),
      num_evals(stats.new_stat<uint64_t>(prefix + "num_evals")) {}

std::string Rewriter::stats_prefix(const std::string &id) {
  if (id.empty()) {
    return "rewriter::";
  }
  return "rewriter::(" + id + ")::";
}

/* --- Construction -------------------------------------------------------- */

namespace {

/** Nodes rewritten or built between two questions to the terminator, which
 * reads the clock and the memory usage. */
constexpr uint64_t s_steps_per_poll = 1 << 12;

}  // namespace

Rewriter::Rewriter(Env &env, uint8_t level, const std::string &id)
    : d_env(env),
      d_level(level),
      d_normalize(level == 3),
      d_poll_steps(s_steps_per_poll),
      d_stats(env.statistics(), stats_prefix(id)) {}

NodeManager &Rewriter::nm() {
  return d_env.nm();
}

/* --- Walks --------------------------------------------------------------- */

void Rewriter::poll() {
  if (d_terminable && d_poll_steps.step()) {
    ask_terminator();
  }
}

void Rewriter::poll(const Node &node) {
  if (!d_terminable) {
    return;
  }
  // The width of the node, or of its first child for a predicate.
  uint64_t width = 0;
  const Type &type = node.type();
  if (type.is_bv()) {
    width = type.bv_size();
  } else if (node.num_children() > 0 && node[0].type().is_bv()) {
    width = node[0].type().bv_size();
  }
  if (d_poll_steps.step(width)) {
    ask_terminator();
  }
}

void Rewriter::ask_terminator() {
  if (d_env.terminate()) {
    throw Terminated("terminated while rewriting");
  }
}

template <class Finish>
const Node &Rewriter::walk(NodeMap &cache,
                           const Node &node,
                           Finish finish,
                           bool rename) {
  auto it = cache.find(node);
  if (it != cache.end() && !it->second.is_null()) {
    return it->second;
  }
  // Post-order, with the flag telling whether the children have been
  // pushed: they are all in the cache once their parent resurfaces.
  std::vector<std::pair<const Node *, bool>> visit{{&node, false}};
  // The quantifiers that are the body of a binder: a chain of binders is
  // keyed once, at its head, not once per link.
  std::unordered_set<Node> chain_links;
  while (!visit.empty()) {
    auto &[cur, expanded] = visit.back();
    const Node *t = cur;
    auto cit = cache.find(*t);
    if (cit != cache.end() && !cit->second.is_null()) {
      visit.pop_back();
      continue;
    }
    size_t n = t->num_children();
    if (n == 0) {
      cache[*t] = *t;
      visit.pop_back();
      continue;
    }
    if (!expanded) {
      // A quantifier equal to one met before up to the names of its bound
      // variables is rewritten as that one, so that the two become one term.
      bool quant = t->kind() == Kind::FORALL || t->kind() == Kind::EXISTS;
      if (rename && quant && node::is_binder((*t)[1].kind())) {
        chain_links.insert((*t)[1]);
      }
      if (rename && quant && chain_links.find(*t) == chain_links.end()) {
        Node rep = representative(*t);
        if (rep != *t) {
          Node res = rewrite(rep);
          cache[*t] = std::move(res);
          visit.pop_back();
          continue;
        }
      }
      expanded = true;
      for (size_t i = n; i-- > 0;) {
        visit.emplace_back(&(*t)[i], false);
      }
      continue;
    }
    visit.pop_back();
    poll(*t);
    Node res = finish(node::utils::rebuild_node(nm(), *t, cache));
    if (rename && chain_links.find(*t) == chain_links.end()) {
      // The result stands for the quantifiers equal to it too (an exists
      // comes back as a negated forall). Quantifiers whose inputs differ
      // may meet only here: an exists and the forall of its negated body
      // written out again.
      bool negated = res.kind() == Kind::NOT;
      const Node &q = negated ? res[0] : res;
      if (q.kind() == Kind::FORALL) {
        representative(q);
        auto [rit, fresh] =
            d_result_representatives.emplace(rename_bound_vars(q), q);
        if (!fresh && rit->second != q) {
          res = negated ? nm().mk_node(Kind::NOT, {rit->second}) : rit->second;
        }
      }
    }
    cache[*t] = std::move(res);
  }
  return cache.find(node)->second;
}

const Node &Rewriter::rewrite(const Node &node) {
  return walk(
      d_cache, node, [this](const Node &n) -> Node { return _rewrite(n); },
      d_level > 0);
}

const Node &Rewriter::representative(const Node &node) {
  return d_representatives.emplace(rename_bound_vars(node), node).first->second;
}

Node Rewriter::rename_bound_vars(const Node &node) {
  NodeManager &nm = this->nm();
  // Bottom-up: a binder's variable becomes the bound variable whose index
  // is the height of binders in its body. The binders inside have lower
  // indices and, with no bound variable in the input, none occurs free:
  // nothing is captured. A term that holds a bound variable already (one
  // renamed, or built over a renamed one) is left as it is.
  std::vector<std::pair<Node, bool>> visit{{node, false}};
  while (!visit.empty()) {
    Node cur = visit.back().first;
    if (d_renamed.find(cur) != d_renamed.end()) {
      visit.pop_back();
      continue;
    }
    if (cur.num_children() == 0) {
      bool bound = cur.kind() == Kind::VARIABLE && nm.bound_var_index(cur);
      d_renamed.emplace(cur, std::make_pair(bound ? Node() : cur, 0));
      visit.pop_back();
      continue;
    }
    // A binder, with the binders of distinct variables directly below it, is
    // renamed in one substitution over the innermost body: the same result
    // as one binder at a time, without a copy of the body per link.
    std::vector<Node> chain;
    if (node::is_binder(cur.kind())) {
      std::unordered_set<Node> chain_vars;
      Node link = cur;
      while (node::is_binder(link.kind()) &&
             chain_vars.insert(link[0]).second) {
        chain.push_back(link);
        link = link[1];
      }
    }
    if (!chain.empty()) {
      const Node &body = chain.back()[1];
      if (!visit.back().second) {
        visit.back().second = true;
        visit.emplace_back(body, false);
        continue;
      }
      visit.pop_back();
      poll();
      const auto &[image, h] = d_renamed.at(body);
      bool bound = image.is_null();
      for (const Node &b : chain) {
        bound = bound || nm.bound_var_index(b[0]).has_value();
      }
      if (bound) {
        d_renamed.emplace(cur, std::make_pair(Node(), 0));
        continue;
      }
      uint64_t height = h;
      std::unordered_map<Node, Node> subst;
      std::vector<Node> vars(chain.size());
      for (size_t i = chain.size(); i-- > 0;) {
        vars[i] = nm.mk_bound_var(chain[i][0].type(), height++);
        subst.emplace(chain[i][0], vars[i]);
      }
      std::unordered_map<Node, Node> cache;
      Node res = node::utils::substitute(nm, image, subst, cache);
      for (size_t i = chain.size(); i-- > 0;) {
        res = nm.mk_node(chain[i].kind(), {vars[i], res});
      }
      d_renamed.emplace(cur, std::make_pair(std::move(res), height));
      continue;
    }
    if (!visit.back().second) {
      visit.back().second = true;
      for (const Node &child : cur) {
        visit.emplace_back(child, false);
      }
      continue;
    }
    visit.pop_back();
    poll();
    std::vector<Node> children;
    uint64_t height = 0;
    bool bound = false;
    for (const Node &child : cur) {
      const auto &[image, h] = d_renamed.at(child);
      if (image.is_null()) {
        bound = true;
        break;
      }
      children.push_back(image);
      height = std::max(height, h);
    }
    if (bound) {
      d_renamed.emplace(cur, std::make_pair(Node(), 0));
      continue;
    }
    d_renamed.emplace(
        cur,
        std::make_pair(node::utils::rebuild_node(nm, cur, children), height));
  }
  const Node &res = d_renamed.at(node).first;
  return res.is_null() ? node : res;
}

Node Rewriter::eval(const Node &node) {
  return walk(d_eval_cache, node,
              [this](const Node &n) -> Node { return _eval(n); });
}

void Rewriter::clear_cache() {
  d_cache.clear();
  d_eval_cache.clear();
  d_renamed.clear();
  // The representatives stay: a quantifier rewritten once keeps its image in
  // later calls, or a lemma about it would come out about another one.
}

/* --- Building ------------------------------------------------------------ */

const Node &Rewriter::mk_node(Kind kind,
                              const std::vector<Node> &children,
                              const std::vector<uint64_t> &indices) {
  Node node = nm().mk_node(kind, children, indices);
  // A rule's node counts by its width: its values are folded next.
  poll(node);
  if (d_depth == 0) {
    // The outermost call: the thread may be another one than last time.
    d_stack_limit = util::StackProbe::bottom() + s_stack_reserve;
  }
  ++d_depth;
  try {
    const Node &res = _rewrite(node);
    --d_depth;
    return res;
  } catch (...) {
    --d_depth;
    throw;
  }
}

const Node &Rewriter::invert_node(const Node &node) {
  if (node.is_inverted()) {
    return node[0];
  }
  return mk_node(node.type().is_bool() ? Kind::NOT : Kind::BV_NOT, {node});
}

const Node &Rewriter::invert_node_if(bool condition, const Node &node) {
  return condition ? invert_node(node) : node;
}

/* --- One node ------------------------------------------------------------ */

const Node &Rewriter::_rewrite(const Node &node) {
  auto [it, inserted] = d_cache.try_emplace(node);
  if (!inserted) {
    // A null result: a rule rebuilt a node whose rewriting is under way
    // further up. Rewriting it again would only recurse; it is left as it
    // is for this occurrence and finished by its own call.
    return it->second.is_null() ? it->first : it->second;
  }
  Node res;
  try {
    if (d_depth >= s_max_depth ||
        (d_depth > 0 && util::StackProbe::address() < d_stack_limit)) {
      // Too deep for the whole schedule, but derived operators must still
      // go: the eliminations nest only a few calls further.
      res = RewriteSchedule::apply(*this, node, true);
    } else {
      res = RewriteSchedule::normalize_commutative(*this, node);
      // BV_COMP through the virtual operation: a derived rewriter may keep
      // bvcomp.
      res = res.kind() == Kind::BV_COMP
                ? rewrite_bv_comp(res)
                : RewriteSchedule::apply(*this, res, false);
      res = RewriteSchedule::normalize_commutative(*this, res);
    }
  } catch (...) {
    // An entry left under way would stop this node from ever being
    // rewritten.
    d_cache.erase(node);
    throw;
  }
  // Looked up again: the rules may have added entries meanwhile.
  Node &entry = d_cache.find(node)->second;
  entry = std::move(res);
  return entry;
}

const Node &Rewriter::_eval(const Node &node) {
  auto [it, inserted] = d_eval_cache.try_emplace(node);
  if (!inserted && !it->second.is_null()) {
    return it->second;
  }
  Node res = RewriteSchedule::eval(*this, node);
  Node &entry = d_eval_cache.find(node)->second;
  if (entry.is_null()) {
    entry = std::move(res);
  }
  return entry;
}

/* --- Matchers ------------------------------------------------------------ */

namespace {

/** The kinds of one family of connectives: Boolean or bit-wise. */
struct Connectives {
  Kind or_kind;
  Kind xor_kind;
  Kind not_kind;
  Kind and_kind;
};

constexpr Connectives s_bool{Kind::OR, Kind::XOR, Kind::NOT, Kind::AND};
constexpr Connectives s_bv{Kind::BV_OR, Kind::BV_XOR, Kind::BV_NOT,
                           Kind::BV_AND};

/** (or a b), or (not (and u v)) as a = inv(u), b = inv(v). */
bool match_or(
    Rewriter &rw, const Connectives &k, const Node &node, Node &a, Node &b) {
  if (node.kind() == k.or_kind) {
    a = node[0];
    b = node[1];
    return true;
  }
  if (node.kind() == k.not_kind && node[0].kind() == k.and_kind) {
    const Node &conj = node[0];
    Node x = rw.invert_node(conj[0]);
    Node y = rw.invert_node(conj[1]);
    a = std::move(x);
    b = std::move(y);
    return true;
  }
  return false;
}

/** {s, t} = {a, b}. Each of s and t being a or b on its own would also
 * accept s = t = a, whose conjunction with a | b is no exclusive or. */
bool same_pair(const Node &s, const Node &t, const Node &a, const Node &b) {
  return (s == a && t == b) || (s == b && t == a);
}

/** (xor a b), or its core form (and (or a b) (not (and a b))). */
bool match_xor(
    Rewriter &rw, const Connectives &k, const Node &node, Node &a, Node &b) {
  if (node.kind() == k.xor_kind) {
    a = node[0];
    b = node[1];
    return true;
  }
  if (node.kind() != k.and_kind) {
    return false;
  }
  for (size_t i = 0; i < 2; ++i) {
    const Node &disj = node[i];
    const Node &other = node[1 - i];
    Node da, db;
    if (match_or(rw, k, disj, da, db) && other.kind() == k.not_kind &&
        other[0].kind() == k.and_kind &&
        same_pair(other[0][0], other[0][1], da, db)) {
      a = std::move(da);
      b = std::move(db);
      return true;
    }
  }
  return false;
}

}  // namespace

bool Rewriter::is_or(const Node &node, Node &a, Node &b) {
  return match_or(*this, s_bool, node, a, b);
}

bool Rewriter::is_bv_or(const Node &node, Node &a, Node &b) {
  return match_or(*this, s_bv, node, a, b);
}

bool Rewriter::is_xor(const Node &node, Node &a, Node &b) {
  return match_xor(*this, s_bool, node, a, b);
}

bool Rewriter::is_bv_xor(const Node &node, Node &a, Node &b) {
  return match_xor(*this, s_bv, node, a, b);
}

bool Rewriter::is_xnor(const Node &node, Node &a, Node &b) {
  return node.is_inverted() && is_xor(node[0], a, b);
}

bool Rewriter::is_bv_xnor(const Node &node, Node &a, Node &b) {
  if (node.kind() == Kind::BV_XNOR ||
      (node.kind() == Kind::BV_NOT && node[0].kind() == Kind::BV_XOR)) {
    const Node &n = node.kind() == Kind::BV_XNOR ? node : node[0];
    a = n[0];
    b = n[1];
    return true;
  }
  return false;
}

bool Rewriter::is_bv_neg(const Node &node, Node &a) {
  if (node.kind() == Kind::BV_NEG) {
    a = node[0];
    return true;
  }
  if (node.kind() != Kind::BV_ADD) {
    return false;
  }
  // y + 1 is the negation of (bvnot y), whatever y is.
  for (size_t i = 0; i < 2; ++i) {
    const Node &c = node[i];
    if (c.is_value() && c.value<BitVector>().is_one()) {
      Node x = invert_node(node[1 - i]);
      a = std::move(x);
      return true;
    }
  }
  return false;
}

bool Rewriter::is_bv_sub(const Node &node, Node &a, Node &b) {
  if (node.kind() == Kind::BV_SUB) {
    a = node[0];
    b = node[1];
    return true;
  }
  if (node.kind() != Kind::BV_ADD) {
    return false;
  }
  for (size_t i = 0; i < 2; ++i) {
    Node y;
    if (is_bv_neg(node[i], y)) {
      a = node[1 - i];
      b = std::move(y);
      return true;
    }
  }
  return false;
}

Node Rewriter::rewrite_bv_comp(const Node &node) {
  return RewriteSchedule::apply(*this, node, false);
}

}  // namespace vexa
