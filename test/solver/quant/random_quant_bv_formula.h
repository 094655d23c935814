#ifndef VEXA_TEST_SOLVER_QUANT_RANDOM_QUANT_BV_FORMULA_H_INCLUDED
#define VEXA_TEST_SOLVER_QUANT_RANDOM_QUANT_BV_FORMULA_H_INCLUDED

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "bv/bitvector.h"
#include "node/kind.h"
#include "node/node.h"
#include "node/node_manager.h"

namespace vexa::test {

/**
 * Random quantified bit-vector formulas at widths 2 and 3: a prefix of up
 * to three quantifiers with up to two alternations over a body of
 * comparisons, arithmetic, bit-wise operators, shifts and if-then-else,
 * over two free constants of each width.
 *
 * `eval` computes the truth of a formula under an assignment of the
 * constants with plain integer arithmetic, quantifiers by enumerating
 * every value of their variable; `satisfiable` enumerates every assignment
 * of the constants. Both follow SMT-LIB semantics, division by zero
 * included, independently of the library's value classes.
 */
class RandomQuantBvFormula {
 public:
  using Model = std::unordered_map<Node, uint64_t>;

  RandomQuantBvFormula(NodeManager &nm, uint32_t seed) : d_nm(nm), d_rng(seed) {
    for (uint64_t w = 2; w <= 3; ++w) {
      for (uint64_t i = 0; i < 2; ++i) {
        d_consts.push_back(
            nm.mk_const(nm.mk_bv_type(w),
                        "c" + std::to_string(w) + "_" + std::to_string(i)));
      }
    }
  }

  const std::vector<Node> &consts() const { return d_consts; }

  /**
   * A formula whose prefix has `num_vars` quantifiers (1 to 3) and
   * `alternations` changes between forall and exists (less than
   * `num_vars`); the body has at most `depth` Boolean levels.
   */
  Node formula(uint32_t num_vars, uint32_t alternations, uint32_t depth) {
    std::vector<bool> forall(num_vars);
    forall[0] = pick(2) == 0;
    std::vector<uint32_t> pos;
    for (uint32_t i = 1; i < num_vars; ++i) {
      pos.push_back(i);
    }
    std::shuffle(pos.begin(), pos.end(), d_rng);
    pos.resize(alternations);
    for (uint32_t i = 1; i < num_vars; ++i) {
      bool alt = std::find(pos.begin(), pos.end(), i) != pos.end();
      forall[i] = alt ? !forall[i - 1] : forall[i - 1];
    }
    d_vars.clear();
    for (uint32_t i = 0; i < num_vars; ++i) {
      d_vars.push_back(d_nm.mk_var(d_nm.mk_bv_type(2 + pick(2)),
                                   "x" + std::to_string(++d_num_vars)));
    }
    Node body = mk_bool(depth);
    for (uint32_t i = num_vars; i-- > 0;) {
      body = d_nm.mk_node(forall[i] ? node::Kind::FORALL : node::Kind::EXISTS,
                          {d_vars[i], body});
    }
    // Sometimes a ground side condition on the constants as well.
    if (pick(3) == 0) {
      d_vars.clear();
      body = d_nm.mk_node(node::Kind::AND, {body, mk_bool(1)});
    }
    return body;
  }

  /**
   * An and/or tree of atoms with an exists or forall below it, alternating
   * down `levels` nested quantifiers, sometimes a second one beside; the
   * variables are drawn from three (two of width 2, one of width 3), so an
   * inner binder often shadows an outer one of the same variable.
   */
  Node tree_formula(uint32_t levels) {
    if (d_pool.empty()) {
      for (uint64_t w : {2, 2, 3}) {
        d_pool.push_back(d_nm.mk_var(d_nm.mk_bv_type(w),
                                     "t" + std::to_string(d_pool.size())));
      }
    }
    d_vars.clear();
    return tree(levels, pick(2) == 0);
  }

  /**
   * A formula whose variables are mostly fixed by equalities: a prefix of
   * foralls and then exists, or the other way round (at most 3 variables),
   * and a body that implies (forall) or conjoins (exists)
   * an equality of each variable with a term over the constants and the
   * variables bound before it. Some equalities are left out, written the
   * other way round, or mention their own variable; the exists sometimes
   * stand inside the implication, sometimes outside it.
   */
  Node fixed_formula() {
    using node::Kind;
    d_vars.clear();
    bool forall_first = pick(4) != 0;
    uint32_t num_outer = 1 + pick(2), num_inner = pick(4 - num_outer);
    std::vector<Node> outer, inner;
    for (uint32_t i = 0; i < num_outer + num_inner; ++i) {
      Node v = d_nm.mk_var(d_nm.mk_bv_type(2 + pick(2)),
                           "x" + std::to_string(++d_num_vars));
      (i < num_outer ? outer : inner).push_back(v);
    }
    auto fixes = [&](const std::vector<Node> &vars) {
      std::vector<Node> eqs;
      for (const Node &v : vars) {
        uint32_t r = pick(8);
        if (r == 0) {
          d_vars.push_back(v);
          continue;
        }
        if (r == 1) {
          d_vars.push_back(v);
        }
        Node t = mk_bv(v.type().bv_size(), pick(3));
        eqs.push_back(pick(2) == 0 ? d_nm.mk_node(Kind::EQUAL, {v, t})
                                   : d_nm.mk_node(Kind::EQUAL, {t, v}));
        if (r != 1) {
          d_vars.push_back(v);
        }
      }
      return eqs;
    };
    auto conj = [&](std::vector<Node> parts) {
      Node res = parts[0];
      for (size_t i = 1; i < parts.size(); ++i) {
        res = d_nm.mk_node(Kind::AND, {res, parts[i]});
      }
      return res;
    };
    Kind outer_kind = forall_first ? Kind::FORALL : Kind::EXISTS;
    Kind inner_kind = forall_first ? Kind::EXISTS : Kind::FORALL;
    std::vector<Node> outer_eqs = fixes(outer);
    std::vector<Node> inner_eqs = fixes(inner);
    // The part of the inner variables: their equalities and a condition.
    inner_eqs.push_back(mk_bool(1 + pick(2)));
    Node inner_part = conj(inner_eqs);
    // forall x. (eqs(x) -> P) and exists x. (eqs(x) and P).
    auto wrap = [&](Kind k, const std::vector<Node> &eqs, const Node &p) {
      if (eqs.empty()) {
        return p;
      }
      return k == Kind::FORALL ? d_nm.mk_node(Kind::IMPLIES, {conj(eqs), p})
                               : d_nm.mk_node(Kind::AND, {conj(eqs), p});
    };
    auto bind = [&](Kind k, const std::vector<Node> &vars, Node body) {
      for (size_t i = vars.size(); i-- > 0;) {
        body = d_nm.mk_node(k, {vars[i], body});
      }
      return body;
    };
    Node body;
    if (num_inner > 0 && pick(2) == 0) {
      // The inner binders outside the outer equalities.
      body = bind(inner_kind, inner, wrap(outer_kind, outer_eqs, inner_part));
    } else {
      Node in = num_inner > 0 ? bind(inner_kind, inner,
                                     inner_kind == Kind::FORALL
                                         ? d_nm.mk_node(Kind::NOT, {inner_part})
                                         : inner_part)
                              : inner_part;
      body = wrap(outer_kind, outer_eqs, in);
    }
    return bind(outer_kind, outer, body);
  }

  /* --- Evaluation ------------------------------------------------------ */

  static uint64_t mask(uint64_t w) { return (uint64_t{1} << w) - 1; }
  static uint64_t width(const Node &n) {
    return n.type().is_bool() ? 1 : n.type().bv_size();
  }
  static int64_t to_signed(uint64_t v, uint64_t w) {
    return (v >> (w - 1)) & 1 ? static_cast<int64_t>(v) - (int64_t{1} << w)
                              : static_cast<int64_t>(v);
  }

  /** The value of `n` under `model` (which also binds variables). */
  static uint64_t eval(const Node &n, Model &model) {
    using node::Kind;
    Kind k = n.kind();
    if (k == Kind::CONSTANT || k == Kind::VARIABLE) {
      return model.at(n);
    }
    if (k == Kind::VALUE) {
      return n.type().is_bool() ? n.value<bool>()
                                : n.value<BitVector>().to_uint64();
    }
    if (k == Kind::FORALL || k == Kind::EXISTS) {
      const Node &x = n[0];
      bool want = k == Kind::EXISTS;
      bool res = !want;
      // An inner binder of the same variable shadows the outer one.
      auto outer = model.find(x);
      uint64_t saved = outer == model.end() ? 0 : outer->second;
      for (uint64_t v = 0; v <= mask(x.type().bv_size()); ++v) {
        model[x] = v;
        if ((eval(n[1], model) == 1) == want) {
          res = want;
          break;
        }
      }
      if (outer == model.end()) {
        model.erase(x);
      } else {
        model[x] = saved;
      }
      return res;
    }
    if (k == Kind::AND) {
      return eval(n[0], model) && eval(n[1], model);
    }
    if (k == Kind::OR) {
      return eval(n[0], model) || eval(n[1], model);
    }
    if (k == Kind::NOT) {
      return !eval(n[0], model);
    }
    if (k == Kind::IMPLIES) {
      return !eval(n[0], model) || eval(n[1], model);
    }
    if (k == Kind::ITE) {
      return eval(n[0], model) ? eval(n[1], model) : eval(n[2], model);
    }
    uint64_t w = width(n[0]);
    uint64_t a = eval(n[0], model);
    uint64_t b = n.num_children() > 1 ? eval(n[1], model) : 0;
    uint64_t m = mask(w);
    switch (k) {
      case Kind::EQUAL:
        return a == b;
      case Kind::BV_ULT:
        return a < b;
      case Kind::BV_ULE:
        return a <= b;
      case Kind::BV_SLT:
        return to_signed(a, w) < to_signed(b, w);
      case Kind::BV_SLE:
        return to_signed(a, w) <= to_signed(b, w);
      case Kind::BV_ADD:
        return (a + b) & m;
      case Kind::BV_SUB:
        return (a - b) & m;
      case Kind::BV_MUL:
        return (a * b) & m;
      case Kind::BV_AND:
        return a & b;
      case Kind::BV_OR:
        return a | b;
      case Kind::BV_XOR:
        return a ^ b;
      case Kind::BV_NOT:
        return ~a & m;
      case Kind::BV_NEG:
        return (0 - a) & m;
      case Kind::BV_UDIV:
        return b == 0 ? m : a / b;
      case Kind::BV_UREM:
        return b == 0 ? a : a % b;
      case Kind::BV_SHL:
        return b >= w ? 0 : (a << b) & m;
      case Kind::BV_SHR:
        return b >= w ? 0 : a >> b;
      default:
        throw std::logic_error("unexpected kind in eval");
    }
  }

  /** Whether some assignment of the constants satisfies `f`. */
  bool satisfiable(const Node &f) const {
    Model model;
    return satisfiable(f, model, 0);
  }

  uint32_t pick(uint32_t n) {
    return std::uniform_int_distribution<uint32_t>(0, n - 1)(d_rng);
  }

 private:
  bool satisfiable(const Node &f, Model &model, size_t i) const {
    if (i == d_consts.size()) {
      return eval(f, model) == 1;
    }
    for (uint64_t v = 0; v <= mask(d_consts[i].type().bv_size()); ++v) {
      model[d_consts[i]] = v;
      if (satisfiable(f, model, i + 1)) {
        return true;
      }
    }
    return false;
  }

  /** A leaf of width `w`: a variable or constant of that width, or a
   * value. */
  Node mk_leaf(uint64_t w) {
    std::vector<Node> cands;
    for (const Node &v : d_vars) {
      if (v.type().bv_size() == w) {
        cands.push_back(v);
        cands.push_back(v);
      }
    }
    for (const Node &c : d_consts) {
      if (c.type().bv_size() == w) {
        cands.push_back(c);
      }
    }
    if (cands.empty() || pick(5) == 0) {
      return d_nm.mk_value(BitVector::from_ui(w, pick(1u << w)));
    }
    return cands[pick(cands.size())];
  }

  Node mk_bv(uint64_t w, uint32_t depth) {
    using node::Kind;
    if (depth == 0 || pick(4) == 0) {
      return mk_leaf(w);
    }
    static const Kind binary[] = {
        Kind::BV_ADD, Kind::BV_SUB,  Kind::BV_MUL,  Kind::BV_AND, Kind::BV_OR,
        Kind::BV_XOR, Kind::BV_UDIV, Kind::BV_UREM, Kind::BV_SHL, Kind::BV_SHR};
    uint32_t r = pick(14);
    if (r < 10) {
      return d_nm.mk_node(binary[r],
                          {mk_bv(w, depth - 1), mk_bv(w, depth - 1)});
    }
    if (r == 10) {
      return d_nm.mk_node(Kind::BV_NOT, {mk_bv(w, depth - 1)});
    }
    if (r == 11) {
      return d_nm.mk_node(Kind::BV_NEG, {mk_bv(w, depth - 1)});
    }
    return d_nm.mk_node(Kind::ITE, {mk_atom(depth - 1), mk_bv(w, depth - 1),
                                    mk_bv(w, depth - 1)});
  }

  Node mk_atom(uint32_t depth) {
    using node::Kind;
    static const Kind cmp[] = {Kind::EQUAL, Kind::BV_ULT, Kind::BV_ULE,
                               Kind::BV_SLT, Kind::BV_SLE};
    uint64_t w = 2 + pick(2);
    return d_nm.mk_node(cmp[pick(5)],
                        {mk_bv(w, depth > 0 ? depth : 1), mk_bv(w, 1)});
  }

  Node tree(uint32_t levels, bool forall) {
    using node::Kind;
    std::vector<Node> parts{mk_bool(1)};
    for (uint32_t i = 0; levels > 0 && i < 1 + (pick(4) == 0); ++i) {
      Node v = d_pool[pick(d_pool.size())];
      d_vars.push_back(v);
      Node body = tree(i == 0 ? levels - 1 : 0, !forall);
      d_vars.pop_back();
      parts.push_back(
          d_nm.mk_node(forall ? Kind::FORALL : Kind::EXISTS, {v, body}));
    }
    if (pick(2) == 0) {
      parts.push_back(mk_bool(1));
    }
    std::shuffle(parts.begin(), parts.end(), d_rng);
    Node res = parts[0];
    for (size_t i = 1; i < parts.size(); ++i) {
      res = d_nm.mk_node(pick(2) == 0 ? Kind::AND : Kind::OR, {res, parts[i]});
    }
    return res;
  }

  Node mk_bool(uint32_t depth) {
    using node::Kind;
    if (depth == 0 || pick(3) == 0) {
      return mk_atom(2);
    }
    uint32_t r = pick(3);
    if (r == 0) {
      return d_nm.mk_node(Kind::NOT, {mk_bool(depth - 1)});
    }
    return d_nm.mk_node(r == 1 ? Kind::AND : Kind::OR,
                        {mk_bool(depth - 1), mk_bool(depth - 1)});
  }

  NodeManager &d_nm;
  std::mt19937 d_rng;
  std::vector<Node> d_consts;
  std::vector<Node> d_vars;
  /** The variables of tree_formula. */
  std::vector<Node> d_pool;
  uint64_t d_num_vars = 0;
};

}  // namespace vexa::test

#endif
