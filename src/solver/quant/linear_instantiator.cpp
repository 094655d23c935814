#include "solver/quant/linear_instantiator.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "node/node_manager.h"
#include "node/node_utils.h"

namespace vexa::quant {

using node::Kind;
using Linear = LinearInstantiator::Linear;

namespace {

/** Leaves of one linear form, at most: past that a literal is no guide. */
constexpr size_t s_max_leaves = 32;
/** Linear literals kept per chain of foralls, at most. */
constexpr size_t s_max_literals = 256;
/**
 * Literals of more bits, at most: their queries often fold to values, and
 * then the arithmetic on coefficients and values of the width (products
 * included), done for each literal and boundary, costs far more than the
 * check it should help, where no time limit is polled.
 */
constexpr uint64_t s_max_width = 1024;

/** `dst` plus `factor` times `src`; false when it has too many leaves. */
bool add_scaled(Linear &dst, const Linear &src, const BitVector &factor) {
  dst.constant.ibvadd(src.constant.bvmul(factor));
  for (const auto &[leaf, coeff] : src.terms) {
    BitVector c = coeff.bvmul(factor);
    bool found = false;
    for (auto &term : dst.terms) {
      if (term.first == leaf) {
        term.second.ibvadd(c);
        found = true;
        break;
      }
    }
    if (!found && !c.is_zero()) {
      dst.terms.emplace_back(leaf, std::move(c));
    }
  }
  dst.terms.erase(
      std::remove_if(dst.terms.begin(), dst.terms.end(),
                     [](const auto &t) { return t.second.is_zero(); }),
      dst.terms.end());
  return dst.terms.size() <= s_max_leaves;
}

Linear zero_form(uint64_t width) {
  Linear res;
  res.constant = BitVector::mk_zero(width);
  return res;
}

/**
 * `t` as a linear form; a subterm that is not linear (a product of two
 * non-constant terms, any other operator) is a leaf, like constants and
 * variables. So `t` is linear over the constants and variables exactly
 * when those are its only leaves.
 */
Linear linear_form(NodeManager &nm, const Node &t) {
  std::unordered_map<Node, Linear> cache;
  auto leaf = [](const Node &n) {
    Linear res = zero_form(n.type().bv_size());
    res.terms.emplace_back(n, BitVector::mk_one(n.type().bv_size()));
    return res;
  };
  // e - e's low k bits, zero-extended: e with its low k bits cleared.
  auto cleared = [&](const Node &e, uint64_t k, Linear &res) {
    uint64_t width = e.type().bv_size();
    Node low = nm.mk_node(Kind::BV_CONCAT,
                          {nm.mk_value(BitVector::mk_zero(width - k)),
                           nm.mk_node(Kind::BV_EXTRACT, {e}, {k - 1, 0})});
    res = cache.at(e);
    return add_scaled(res, leaf(low), BitVector::mk_ones(width));
  };
  std::vector<std::pair<Node, bool>> visit{{t, false}};
  while (!visit.empty()) {
    auto [cur, expanded] = visit.back();
    if (cache.find(cur) != cache.end()) {
      visit.pop_back();
      continue;
    }
    Kind k = cur.kind();
    uint64_t width = cur.type().bv_size();
    // The low bits of a linear term are linear over the leaves' low bits,
    // which covers the shifts that products by powers of two become.
    bool low_extract = k == Kind::BV_EXTRACT && cur.index(1) == 0;
    bool shifted =
        k == Kind::BV_CONCAT && cur.num_children() == 2 && cur[1].is_value();
    // (concat ((_ extract n-1 k) e) v) is e with its low k bits cleared,
    // plus v: the rewritten form of 2^k * (e >> k).
    if (shifted && cur[0].kind() == Kind::BV_EXTRACT &&
        cur[0][0].type().bv_size() == width && cur[0].index(0) == width - 1) {
      const Node &e = cur[0][0];
      if (cache.find(e) == cache.end()) {
        visit.emplace_back(e, false);
        continue;
      }
      visit.pop_back();
      Linear res;
      if (cleared(e, cur[1].type().bv_size(), res)) {
        res.constant.ibvadd(
            cur[1].value<BitVector>().bvzext(width - cur[1].type().bv_size()));
      } else {
        res = leaf(cur);
      }
      cache.emplace(cur, std::move(res));
      continue;
    }
    // A right shift by a value is a leaf, but not in every product with it
    // (below), which needs the form of its operand.
    bool shr = k == Kind::BV_SHR && cur[1].is_value();
    if (shr && expanded) {
      visit.pop_back();
      cache.emplace(cur, leaf(cur));
      continue;
    }
    if (k != Kind::BV_ADD && k != Kind::BV_SUB && k != Kind::BV_NEG &&
        k != Kind::BV_NOT && k != Kind::BV_MUL && !low_extract && !shifted &&
        !shr) {
      visit.pop_back();
      Linear res = leaf(cur);
      if (cur.is_value()) {
        res = zero_form(width);
        res.constant = cur.value<BitVector>();
      }
      cache.emplace(cur, std::move(res));
      continue;
    }
    if (!expanded) {
      visit.back().second = true;
      for (const Node &child : cur) {
        visit.emplace_back(child, false);
      }
      continue;
    }
    visit.pop_back();
    std::optional<Linear> res = zero_form(width);
    BitVector one = BitVector::mk_one(width);
    BitVector minus_one = BitVector::mk_ones(width);
    switch (k) {
      case Kind::BV_ADD:
        for (const Node &child : cur) {
          if (!add_scaled(*res, cache.at(child), one)) {
            res.reset();
            break;
          }
        }
        break;
      case Kind::BV_SUB:
        if (!add_scaled(*res, cache.at(cur[0]), one) ||
            !add_scaled(*res, cache.at(cur[1]), minus_one)) {
          res.reset();
        }
        break;
      case Kind::BV_NEG:
        add_scaled(*res, cache.at(cur[0]), minus_one);
        break;
      case Kind::BV_NOT:
        // ~a = -a - 1
        add_scaled(*res, cache.at(cur[0]), minus_one);
        res->constant.ibvadd(minus_one);
        break;
      case Kind::BV_EXTRACT: {
        const Linear &c = cache.at(cur[0]);
        res->constant = c.constant.bvextract(width - 1, 0);
        for (const auto &[l, coeff] : c.terms) {
          BitVector low = coeff.bvextract(width - 1, 0);
          if (!low.is_zero()) {
            res->terms.emplace_back(l, std::move(low));
          }
        }
        break;
      }
      case Kind::BV_CONCAT: {
        // (concat a b) = a * 2^k + b for a value b of k bits; the leaves
        // of a must have the full width.
        const Linear &c = cache.at(cur[0]);
        uint64_t k_low = cur[1].type().bv_size();
        res->constant = c.constant.bvzext(k_low).bvshl(k_low);
        res->constant.ibvadd(cur[1].value<BitVector>().bvzext(width - k_low));
        for (const auto &[l, coeff] : c.terms) {
          if (l.type().bv_size() != width) {
            res.reset();
            break;
          }
          res->terms.emplace_back(l, coeff.bvzext(k_low).bvshl(k_low));
        }
        break;
      }
      default: {
        // A product is linear when all factors but one are constants.
        BitVector factor = one;
        const Linear *var_factor = nullptr;
        for (const Node &child : cur) {
          const Linear &c = cache.at(child);
          if (c.terms.empty()) {
            factor.ibvmul(c.constant);
          } else if (var_factor == nullptr) {
            var_factor = &c;
          } else {
            res.reset();
            break;
          }
        }
        if (res) {
          if (var_factor == nullptr) {
            res->constant = factor;
          } else if (!add_scaled(*res, *var_factor, factor)) {
            res.reset();
          }
        }
      }
    }
    if (res) {
      // c * (e >> k) with 2^k dividing c is (c >> k) * (e with its low k
      // bits cleared). A solved term of an even coefficient is such a
      // product in its own literal, whose sum e then cancels against the
      // literal's other terms; as a leaf, it left the SAT solver to find
      // that two multipliers by the same constants cancel.
      struct Shift {
        Node leaf;
        BitVector coeff;
        uint64_t amount;
      };
      std::vector<Shift> shifts;
      for (const auto &[l, coeff] : res->terms) {
        // Not a wider shift below a low extract: its operand's form has
        // the shift's width, not this one's.
        uint64_t amount;
        if (l.kind() == Kind::BV_SHR && l[1].is_value() &&
            l.type().bv_size() == width && cache.find(l[0]) != cache.end() &&
            l[1].value<BitVector>().shift_is_uint64(&amount) && amount > 0 &&
            amount < width && coeff.count_trailing_zeros() >= amount) {
          shifts.push_back({l, coeff, amount});
        }
      }
      for (const auto &[l, coeff, shift] : shifts) {
        Linear operand, next = *res;
        if (cleared(l[0], shift, operand) &&
            add_scaled(next, leaf(l), coeff.bvneg()) &&
            add_scaled(next, operand, coeff.bvshr(shift))) {
          *res = std::move(next);
        }
      }
    }
    cache.emplace(cur, res ? std::move(*res) : leaf(cur));
  }
  return cache.at(t);
}

/** A bit-vector literal of at most s_max_width bits. */
bool is_bv_literal(const Node &n) {
  if (n.num_children() == 0 || !n[0].type().is_bv() ||
      n[0].type().bv_size() > s_max_width) {
    return false;
  }
  switch (n.kind()) {
    case Kind::EQUAL:
    case Kind::BV_SLT:
    case Kind::BV_SLE:
    case Kind::BV_SGT:
    case Kind::BV_SGE:
    case Kind::BV_ULT:
    case Kind::BV_ULE:
    case Kind::BV_UGT:
    case Kind::BV_UGE:
      return true;
    default:
      return false;
  }
}

/** The Boolean connectives the literals are looked for below. */
bool is_connective(const Node &n) {
  switch (n.kind()) {
    case Kind::AND:
    case Kind::OR:
    case Kind::NOT:
    case Kind::IMPLIES:
    case Kind::XOR:
      return true;
    case Kind::ITE:
    case Kind::EQUAL:
      return n[1].type().is_bool();
    default:
      return false;
  }
}

}  // namespace

const std::vector<LinearInstantiator::Literal> &LinearInstantiator::literals(
    const Node &q) {
  auto it = d_literals.find(q);
  if (it != d_literals.end()) {
    return it->second;
  }
  std::unordered_set<Node> vars;
  Node body = q;
  for (; body.kind() == Kind::FORALL; body = body[1]) {
    vars.insert(body[0]);
  }
  std::vector<Literal> res;
  std::unordered_set<Node> seen;
  std::vector<Node> visit{body};
  while (!visit.empty() && res.size() < s_max_literals) {
    Node cur = visit.back();
    visit.pop_back();
    if (!seen.insert(cur).second) {
      continue;
    }
    if (is_connective(cur)) {
      visit.insert(visit.end(), cur.begin(), cur.end());
      continue;
    }
    if (!is_bv_literal(cur)) {
      continue;
    }
    Linear lhs = linear_form(d_nm, cur[0]);
    Linear rhs = linear_form(d_nm, cur[1]);
    // Over the chain's variables and constants only: a variable of an outer
    // binder would have no value, one of an inner binder is not in scope.
    // The sides count, not only their difference: an inequality between
    // sides over x that cancels in lhs - rhs still depends on x.
    uint64_t width = cur[0].type().bv_size();
    bool closed = true, mentions = false;
    for (const Linear *side : {&lhs, &rhs}) {
      for (const auto &term : side->terms) {
        bool var = vars.count(term.first) != 0;
        mentions = mentions || var;
        // Only the low bits of a wider leaf count.
        closed = closed && term.first.type().bv_size() == width &&
                 (var || term.first.kind() == Kind::CONSTANT);
      }
    }
    Linear diff = lhs;
    if (!closed || !add_scaled(diff, rhs, BitVector::mk_ones(width))) {
      continue;
    }
    if (mentions) {
      res.push_back(
          {cur.kind(), std::move(lhs), std::move(rhs), std::move(diff)});
    }
  }
  return d_literals.emplace(q, std::move(res)).first->second;
}

std::unordered_map<Node, Node> LinearInstantiator::solve(
    const Node &q,
    const std::unordered_map<Node, BitVector> &values,
    const ValueOf &value_of) {
  std::unordered_map<Node, Node> res;
  const std::vector<Literal> &lits = literals(q);
  if (lits.empty()) {
    return res;
  }
  // The values of the variables, moved to their solved terms' values.
  std::unordered_map<Node, BitVector> current = values;
  std::unordered_map<Node, BitVector> const_values;
  auto leaf_value = [&](const Node &leaf) -> const BitVector & {
    auto vit = current.find(leaf);
    if (vit != current.end()) {
      return vit->second;
    }
    auto cit = const_values.find(leaf);
    if (cit == const_values.end()) {
      cit = const_values.emplace(leaf, value_of(leaf)).first;
    }
    return cit->second;
  };
  auto eval = [&](const Linear &l) {
    BitVector v = l.constant;
    for (const auto &[leaf, coeff] : l.terms) {
      v.ibvadd(coeff.bvmul(leaf_value(leaf)));
    }
    return v;
  };
  auto holds = [&](const Literal &l) {
    BitVector a = eval(l.lhs);
    BitVector b = eval(l.rhs);
    switch (l.kind) {
      case Kind::EQUAL:
        return a == b;
      case Kind::BV_SLT:
        return a.signed_compare(b) < 0;
      case Kind::BV_SLE:
        return a.signed_compare(b) <= 0;
      case Kind::BV_SGT:
        return a.signed_compare(b) > 0;
      case Kind::BV_SGE:
        return a.signed_compare(b) >= 0;
      case Kind::BV_ULT:
        return a.compare(b) < 0;
      case Kind::BV_ULE:
        return a.compare(b) <= 0;
      case Kind::BV_UGT:
        return a.compare(b) > 0;
      default:
        return a.compare(b) >= 0;
    }
  };
  auto coeff_of = [](const Linear &l, const Node &x) -> const BitVector * {
    for (const auto &term : l.terms) {
      if (term.first == x) {
        return &term.second;
      }
    }
    return nullptr;
  };
  for (Node f = q; f.kind() == Kind::FORALL; f = f[1]) {
    const Node &x = f[0];
    auto vit = current.find(x);
    if (vit == current.end()) {
      continue;
    }
    BitVector value = vit->second;
    std::vector<const Literal *> with_x;
    std::vector<bool> truth;
    for (const Literal &l : lits) {
      if (coeff_of(l.lhs, x) != nullptr || coeff_of(l.rhs, x) != nullptr) {
        with_x.push_back(&l);
        truth.push_back(holds(l));
      }
    }
    // The boundary a*x + rest = 0 of one literal, where x can move to
    // without changing the truth of any literal over x: the instance is
    // then false in the model like the one over the value. Exact
    // solutions (odd coefficients) and few leaves first.
    const Literal *best = nullptr;
    BitVector best_value, best_eps, best_inv;
    uint64_t best_k = 0;
    size_t best_score = SIZE_MAX;
    uint64_t width = x.type().bv_size();
    // Off the boundary by one as well: a strict inequality is false on it.
    const BitVector eps[3] = {BitVector::mk_zero(width),
                              BitVector::mk_ones(width),
                              BitVector::mk_one(width)};
    for (const Literal *l : with_x) {
      const BitVector *coeff = coeff_of(l->diff, x);
      if (coeff == nullptr) {
        continue;
      }
      const BitVector &a = *coeff;
      uint64_t k = a.count_trailing_zeros();
      BitVector neg_rest = a.bvmul(value).ibvsub(eval(l->diff));
      BitVector inv = a.bvshr(k).bvmodinv();
      for (size_t e = 0; e < 3; ++e) {
        size_t score = (k == 0 ? 0 : 1000) + 10 * l->diff.terms.size() + e;
        if (score >= best_score) {
          break;
        }
        BitVector t_value = neg_rest.bvadd(eps[e]).ibvshr(k).ibvmul(inv);
        current[x] = t_value;
        bool same = true;
        for (size_t i = 0; i < with_x.size() && same; ++i) {
          same = holds(*with_x[i]) == truth[i];
        }
        current[x] = value;
        if (same) {
          best = l;
          best_value = std::move(t_value);
          best_eps = eps[e];
          best_inv = inv;
          best_k = k;
          best_score = score;
        }
      }
    }
    if (best == nullptr) {
      continue;
    }
    // a*x + rest = e gives x = a'^-1 * ((e - rest) >> k), a = 2^k * a';
    // e - rest over the constants and the terms solved before x.
    Linear e_minus_rest = zero_form(width);
    e_minus_rest.constant = best_eps.bvsub(best->diff.constant);
    bool symbolic = false;
    for (const auto &[leaf, coeff] : best->diff.terms) {
      if (leaf == x) {
        continue;
      }
      BitVector c = coeff.bvneg();
      auto rit = res.find(leaf);
      if (rit != res.end()) {
        e_minus_rest.terms.emplace_back(rit->second, std::move(c));
        symbolic = true;
      } else if (values.count(leaf) != 0) {
        e_minus_rest.constant.ibvadd(c.bvmul(leaf_value(leaf)));
      } else {
        e_minus_rest.terms.emplace_back(leaf, std::move(c));
        symbolic = true;
      }
    }
    if (!symbolic) {
      continue;
    }
    Node term = this->term(e_minus_rest);
    if (best_k > 0) {
      term = d_nm.mk_node(
          Kind::BV_SHR,
          {term, d_nm.mk_value(BitVector::from_ui(width, best_k))});
    }
    if (!best_inv.is_one()) {
      term = d_nm.mk_node(Kind::BV_MUL, {d_nm.mk_value(best_inv), term});
    }
    current[x] = best_value;
    res.emplace(x, term);
  }
  return res;
}

Node LinearInstantiator::term(const Linear &form) {
  std::vector<Node> summands;
  uint64_t width = form.constant.size();
  for (const auto &[leaf, coeff] : form.terms) {
    // A leaf below a low extract is wider than the form: its low bits are
    // what the coefficient multiplies.
    Node low = leaf.type().bv_size() == width
                   ? leaf
                   : d_nm.mk_node(Kind::BV_EXTRACT, {leaf}, {width - 1, 0});
    summands.push_back(
        coeff.is_one()
            ? low
            : d_nm.mk_node(Kind::BV_MUL, {d_nm.mk_value(coeff), low}));
  }
  if (!form.constant.is_zero() || summands.empty()) {
    summands.push_back(d_nm.mk_value(form.constant));
  }
  return node::utils::mk_nary(d_nm, Kind::BV_ADD, summands);
}

Node LinearInstantiator::normalize(const Node &formula) {
  std::unordered_map<Node, Node> cache;
  std::vector<Node> visit{formula};
  while (!visit.empty()) {
    Node cur = visit.back();
    auto [it, inserted] = cache.emplace(cur, Node());
    if (inserted) {
      if (cur.type().is_bool()) {
        visit.insert(visit.end(), cur.begin(), cur.end());
      }
      continue;
    }
    visit.pop_back();
    if (!it->second.is_null()) {
      continue;
    }
    if (!cur.type().is_bool()) {
      it->second = cur;
    } else if (is_bv_literal(cur)) {
      it->second = d_nm.mk_node(cur.kind(), {term(linear_form(d_nm, cur[0])),
                                             term(linear_form(d_nm, cur[1]))});
    } else {
      it->second = node::utils::rebuild_node(d_nm, cur, cache);
    }
  }
  return cache.at(formula);
}

}  // namespace vexa::quant
