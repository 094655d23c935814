/*
 * Simplifies a bit-level interpolant through a fixed sequence of passes. post_process_bit_level
 * first runs the preprocessor on it, then lowers its Boolean structure to one-bit vectors,
 * extracts gates on that form and lifts the outcome back to a Boolean term. Lowering has to
 * precede gate extraction, which looks for one-bit ANDs, and lifting has to follow it, since the
 * lowered term is a bit and not a formula. Both conversions walk the term with an explicit stack
 * and a map in which a null entry marks a term whose children are pending.
 */
#include <memory>
#include <unordered_map>
#include <vector>

#include "bv/bitvector.h"
#include "env/env.h"
#include "interpolants/interpolator.h"
#include "node/kind_info.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "option/options.h"
#include "solver/parent_terminator.h"
#include "solver/solving_context.h"
#include "util/timer.h"

namespace vexa {

using node::Kind;

Node Interpolator::post_process_bit_level(const Node &interpolant) {
  util::Timer timer(d_stats.post_time_total);
  Node res = simplify(interpolant);
  if (d_env.terminate()) {
    // The query's limit is reached: the bit-level interpolant is valid as
    // it stands, and the later steps would run unbounded.
    return interpolant;
  }
  record_sizes(res, d_stats.size_aig_post_simplify,
               d_stats.size_node_post_simplify);
  res = lower_bv1(res);
  res = extract_gates(res);
  record_sizes(res, d_stats.size_aig_post_extract_gates,
               d_stats.size_node_post_extract_gates);
  return lift_bv1_bool(res);
}

Node Interpolator::simplify(const Node &term) {
  util::Timer timer(d_stats.post_time_simplify);
  NodeManager &nm = d_env.nm();

  auto options = std::make_unique<option::Options>();
  // Splitting constants into fresh slices would leave symbols that the
  // interpolant must not mention.
  options->pp_elim_extracts.set(false, false);
  // The query's limits bound this preprocessing too. Declared first: the
  // sub-context polls it until it is gone.
  ParentTerminator terminator(d_env);
  SolvingContext ctx(nm, *options, d_env.sat_factory(), "", true);
  terminator.install(ctx);

  // An inverted term is asserted without its negation, so that not (a and b) can be taken apart as
  // the assertions a and b. NOT is put back at the end, which keeps the meaning only if the
  // conjunction built below is equivalent to the body: a stronger body would give a weaker result.
  bool negated = term.is_inverted();
  ctx.assert_formula(negated ? term[0] : term);
  ctx.preprocess();
  if (d_env.terminate()) {
    // Stopped: the input is returned as it is rather than rebuilt from a
    // preprocessing that did not reach its fixed point.
    return term;
  }

  // What preprocessing left, plus a definition of every variable it
  // substituted away: together as strong as the input.
  std::vector<Node> conjuncts;
  for (const Node &a : current_assertions(ctx)) {
    if (!(a.is_value() && a.type().is_bool() && a.value<bool>())) {
      conjuncts.push_back(a);
    }
  }
  preprocess::Preprocessor &pp = ctx.preprocessor();
  // If x = t was substituted away and no other assertion is left, the assertions alone would
  // collapse to true and lose the constraint on x. Adding the equality restores it.
  for (const auto &[var, subst] : pp.substitutions()) {
    conjuncts.push_back(nm.mk_node(Kind::EQUAL, {var, pp.process(subst)}));
  }

  // No conjuncts means true; for an inverted input the NOT below then makes it false.
  Node res = conjuncts.empty() ? nm.mk_value(true)
                               : node::utils::mk_nary(nm, Kind::AND, conjuncts);
  if (negated) {
    res = nm.mk_node(Kind::NOT, {res});
  }
  return d_env.rewriter().rewrite(res);
}

namespace {

bool is_bool_or_bv1(const Node &n) {
  return n.type().is_bool() || (n.type().is_bv() && n.type().bv_size() == 1);
}

/** Whether one-bit lowering descends into `n`. */
bool is_lowered_inner(const Node &n) {
  Kind k = n.kind();
  if (n.type().is_bv()) {
    // A one-bit leaf of another theory (a select, a function application,
    // a floating-point conversion) keeps its children untouched.
    return n.type().bv_size() == 1 &&
           ((node::s_info[k].theory == node::Theory::BV &&
             node::s_info[k].kind_class == node::KindClass::OPERATOR) ||
            k == Kind::ITE);
  }
  if (!n.type().is_bool()) {
    return false;
  }
  switch (k) {
    case Kind::NOT:
    case Kind::XOR:
    case Kind::AND:
      return true;
    // An equality of bits can be lowered because it becomes an XOR of them. An equality of wider
    // words stays a border term and is turned into a bit as a whole.
    case Kind::EQUAL:
      return is_bool_or_bv1(n[0]);
    case Kind::ITE:
      return is_bool_or_bv1(n[1]);
    default:
      return false;
  }
}

}  // namespace

// Returns a one-bit term that is 1 exactly when a Boolean input holds. A lowered operator may have
// word operands, as an extraction does; these map to themselves, so the operator is rebuilt over
// the same words.
Node Interpolator::lower_bv1(const Node &term) {
  util::Timer timer(d_stats.post_time_lower_bv1);
  NodeManager &nm = d_env.nm();
  vexa::Rewriter &rw = d_env.rewriter();
  Node one = nm.mk_value(BitVector::mk_true());
  Node zero = nm.mk_value(BitVector::mk_false());

  Node t0 = rw.rewrite(term);
  std::unordered_map<Node, Node> map;
  std::vector<Node> visit{t0};
  while (!visit.empty()) {
    Node cur = visit.back();
    auto [it, inserted] = map.emplace(cur, Node());
    if (inserted) {
      if (is_lowered_inner(cur)) {
        visit.insert(visit.end(), cur.begin(), cur.end());
        continue;
      }
      // Border terms: words and non-Boolean leaves stand for themselves,
      // Boolean ones become a bit.
      it->second =
          cur.type().is_bool() ? nm.mk_node(Kind::ITE, {cur, one, zero}) : cur;
    } else if (it->second.is_null()) {
      std::vector<Node> children;
      for (const Node &c : cur) {
        children.push_back(map.at(c));
      }
      Node res;
      switch (cur.kind()) {
        case Kind::EQUAL:
          // The result is 1 when the bits agree: for 1 and 0 the XOR is 1 and its negation 0, for
          // 0 and 0 the XOR is 0 and its negation 1.
          res = nm.mk_node(
              Kind::BV_NOT,
              {nm.mk_node(Kind::BV_XOR, {children[0], children[1]})});
          break;
        case Kind::ITE:
          // With constant branches the ITE is just the bit of its condition, or the negation of
          // that bit when the constants are swapped.
          if (children[1] == one && children[2] == zero) {
            res = children[0];
          } else if (children[1] == zero && children[2] == one) {
            res = nm.mk_node(Kind::BV_NOT, {children[0]});
          } else {
            // The condition has become a bit while ITE needs a Boolean one, hence the comparison
            // with one.
            res = nm.mk_node(Kind::ITE,
                             {nm.mk_node(Kind::EQUAL, {children[0], one}),
                              children[1], children[2]});
          }
          break;
        default:
          if (children.empty()) {
            res = cur;
          } else {
            // Boolean connectives switch to their one-bit counterparts; bit-vector operators keep
            // their kind and indices.
            Kind k = cur.kind();
            if (k == Kind::NOT) {
              k = Kind::BV_NOT;
            } else if (k == Kind::AND) {
              k = Kind::BV_AND;
            } else if (k == Kind::XOR) {
              k = Kind::BV_XOR;
            }
            res = nm.mk_node(k, children, cur.indices());
          }
      }
      it->second = rw.rewrite(res);
    }
    visit.pop_back();
  }
  return map.at(t0);
}

// Replaces one-bit operators from the root downwards by Boolean ones and stops at the first term
// that is none of them. Entries of map may therefore be Boolean or still one-bit vectors, and a
// parent converts the latter when it uses them.
Node Interpolator::lift_bv1_bool(const Node &term) {
  util::Timer timer(d_stats.post_time_bv1_bool);
  NodeManager &nm = d_env.nm();

  std::unordered_map<Node, Node> map;
  std::vector<Node> visit{term};
  while (!visit.empty()) {
    Node cur = visit.back();
    auto [it, inserted] = map.emplace(cur, Node());
    if (inserted) {
      Kind k = cur.kind();
      bool op = cur.type().is_bv() && cur.type().bv_size() == 1 &&
                (k == Kind::BV_AND || k == Kind::BV_COMP || k == Kind::BV_NOT ||
                 k == Kind::BV_XOR);
      if (!op) {
        it->second = cur;
      } else if (k == Kind::BV_COMP && cur[0].type().bv_size() > 1) {
        // A comparison of words becomes an equality at once. Its operands are not pushed, so the
        // words stay as they are.
        it->second = nm.mk_node(Kind::EQUAL, {cur[0], cur[1]});
      } else {
        visit.insert(visit.end(), cur.begin(), cur.end());
        continue;
      }
    } else if (it->second.is_null()) {
      std::vector<Node> children;
      for (const Node &c : cur) {
        Node l = map.at(c);
        children.push_back(
            l.type().is_bool() ? l : node::utils::bv1_to_bool(nm, l));
      }
      Node res;
      switch (cur.kind()) {
        case Kind::BV_NOT: {
          const Node &c = children[0];
          res = nm.mk_node(Kind::NOT, {c});
          // not (x = v) over one bit is x = ~v.
          if (c.kind() == Kind::EQUAL && c[0].type().is_bv() &&
              c[0].type().bv_size() == 1) {
            // For example, not (x = 1) becomes x = 0, which works because a bit has just two
            // values. With no constant on either side the NOT stays.
            if (c[0].is_value()) {
              res = nm.mk_node(
                  Kind::EQUAL,
                  {nm.mk_value(c[0].value<BitVector>().bvnot()), c[1]});
            } else if (c[1].is_value()) {
              res = nm.mk_node(
                  Kind::EQUAL,
                  {c[0], nm.mk_value(c[1].value<BitVector>().bvnot())});
            }
          }
          break;
        }
        case Kind::BV_AND:
          res = nm.mk_node(Kind::AND, {children[0], children[1]});
          break;
        case Kind::BV_COMP:
          res = nm.mk_node(Kind::EQUAL, {children[0], children[1]});
          break;
        default:
          // The one operator admitted above that has no case of its own is BV_XOR.
          res = nm.mk_node(Kind::XOR, {children[0], children[1]});
          break;
      }
      it->second = res;
    }
    visit.pop_back();
  }
  Node res = map.at(term);
  // A root that is none of the lifted operators maps to itself and is still a bit here.
  if (res.type().is_bv()) {
    res = node::utils::bv1_to_bool(nm, res);
  }
  return d_env.rewriter().rewrite(res);
}

}  // namespace vexa
