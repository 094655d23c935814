#include "solver/quant/linear_instantiator.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "node/node_manager.h"
#include "node/node_utils.h"

namespace vexa::test {

using node::Kind;

namespace {

constexpr uint64_t s_width = 4;
constexpr uint64_t s_mask = (1u << s_width) - 1;
constexpr uint64_t s_wide = 5;

using Assignment = std::unordered_map<Node, uint64_t>;

int64_t to_signed(uint64_t v, uint64_t w) {
  return (v >> (w - 1)) & 1 ? static_cast<int64_t>(v) - (int64_t{1} << w)
                            : static_cast<int64_t>(v);
}

/** The value of a quantifier-free `n` by machine arithmetic of its own. */
uint64_t eval(const Node &n, const Assignment &a) {
  Kind k = n.kind();
  if (k == Kind::CONSTANT || k == Kind::VARIABLE) {
    return a.at(n);
  }
  if (k == Kind::VALUE) {
    return n.type().is_bool() ? n.value<bool>()
                              : n.value<BitVector>().to_uint64();
  }
  std::vector<uint64_t> v;
  for (const Node &c : n) {
    v.push_back(eval(c, a));
  }
  uint64_t w = n[0].type().is_bv() ? n[0].type().bv_size() : 1;
  uint64_t m = (uint64_t{1} << w) - 1;
  switch (k) {
    case Kind::AND:
      return v[0] && v[1];
    case Kind::OR:
      return v[0] || v[1];
    case Kind::NOT:
      return !v[0];
    case Kind::EQUAL:
      return v[0] == v[1];
    case Kind::BV_ULT:
      return v[0] < v[1];
    case Kind::BV_ULE:
      return v[0] <= v[1];
    case Kind::BV_UGT:
      return v[0] > v[1];
    case Kind::BV_UGE:
      return v[0] >= v[1];
    case Kind::BV_SLT:
      return to_signed(v[0], w) < to_signed(v[1], w);
    case Kind::BV_SLE:
      return to_signed(v[0], w) <= to_signed(v[1], w);
    case Kind::BV_SGT:
      return to_signed(v[0], w) > to_signed(v[1], w);
    case Kind::BV_SGE:
      return to_signed(v[0], w) >= to_signed(v[1], w);
    case Kind::BV_ADD:
      return (v[0] + v[1]) & m;
    case Kind::BV_SUB:
      return (v[0] - v[1]) & m;
    case Kind::BV_MUL:
      return (v[0] * v[1]) & m;
    case Kind::BV_AND:
      return v[0] & v[1];
    case Kind::BV_NOT:
      return ~v[0] & m;
    case Kind::BV_NEG:
      return (0 - v[0]) & m;
    case Kind::BV_SHR:
      return v[1] >= w ? 0 : v[0] >> v[1];
    case Kind::BV_EXTRACT:
      return (v[0] >> n.index(1)) &
             ((uint64_t{1} << (n.index(0) - n.index(1) + 1)) - 1);
    case Kind::BV_CONCAT:
      return (v[0] << n[1].type().bv_size()) | v[1];
    default:
      throw std::logic_error("unexpected kind in eval");
  }
}

class LinearInstantiatorTest : public ::testing::Test {
 protected:
  LinearInstantiatorTest()
      : d_bv(d_nm.mk_bv_type(s_width)),
        d_c(d_nm.mk_const(d_bv, "c")),
        d_d(d_nm.mk_const(d_bv, "d")),
        d_x(d_nm.mk_var(d_bv, "x")),
        d_y(d_nm.mk_var(d_bv, "y")),
        d_rng(20261228),
        d_li(d_nm) {}

  uint32_t pick(uint32_t n) {
    return std::uniform_int_distribution<uint32_t>(0, n - 1)(d_rng);
  }
  Node val(uint64_t v, uint64_t w = s_width) {
    return d_nm.mk_value(BitVector::from_ui(w, v));
  }

  /** A random term over `leaves`: mostly linear, with the shapes that
   * products by powers of two take, and a few operators that are not. */
  Node term(const std::vector<Node> &leaves, uint32_t depth) {
    if (d_mixed && depth > 0 && pick(4) == 0) {
      return d_nm.mk_node(Kind::BV_EXTRACT, {wide(leaves, depth - 1)},
                          {s_width - 1, 0});
    }
    if (depth == 0 || pick(4) == 0) {
      return pick(4) == 0 ? val(pick(16)) : leaves[pick(leaves.size())];
    }
    switch (pick(d_linear_only ? 6 : 9)) {
      case 0:
      case 1:
        return d_nm.mk_node(Kind::BV_ADD,
                            {term(leaves, depth - 1), term(leaves, depth - 1)});
      case 2:
        return d_nm.mk_node(Kind::BV_MUL,
                            {val(pick(16)), term(leaves, depth - 1)});
      case 3:
        return d_nm.mk_node(Kind::BV_SUB,
                            {term(leaves, depth - 1), term(leaves, depth - 1)});
      case 4:
        return d_nm.mk_node(pick(2) ? Kind::BV_NEG : Kind::BV_NOT,
                            {term(leaves, depth - 1)});
      case 5: {
        // (concat (extract t) 0...) is t shifted left.
        uint64_t k = 1 + pick(s_width - 1);
        Node low = d_nm.mk_node(Kind::BV_EXTRACT, {term(leaves, depth - 1)},
                                {s_width - 1 - k, 0});
        return d_nm.mk_node(Kind::BV_CONCAT, {low, val(pick(1u << k), k)});
      }
      case 6: {
        // Not of the low bits: linear only as a whole word with its low
        // bits cleared (lo = 1), else no linear term.
        uint64_t lo = pick(2);
        Node part = d_nm.mk_node(Kind::BV_EXTRACT, {term(leaves, depth - 1)},
                                 {s_width - 2 + lo, lo});
        return d_nm.mk_node(Kind::BV_CONCAT, {part, val(pick(2), 1)});
      }
      case 7:
        return d_nm.mk_node(Kind::BV_MUL,
                            {term(leaves, depth - 1), term(leaves, depth - 1)});
      default:
        return d_nm.mk_node(pick(2) ? Kind::BV_AND : Kind::BV_SHR,
                            {term(leaves, depth - 1), term(leaves, depth - 1)});
    }
  }

  /** A random term of width s_wide over `d_e` and terms over `leaves`:
   * its low bits are linear over the low bits of its leaves. */
  Node wide(const std::vector<Node> &leaves, uint32_t depth) {
    if (depth == 0) {
      return d_e;
    }
    switch (pick(5)) {
      case 0:
        return d_e;
      case 1:
        return d_nm.mk_node(Kind::BV_MUL, {val(pick(1u << s_wide), s_wide),
                                           wide(leaves, depth - 1)});
      case 2:
        return d_nm.mk_node(Kind::BV_ADD,
                            {wide(leaves, depth - 1), wide(leaves, depth - 1)});
      case 3:
        return d_nm.mk_node(Kind::BV_NEG, {wide(leaves, depth - 1)});
      default:
        return d_nm.mk_node(Kind::BV_CONCAT, {term(leaves, depth - 1),
                                              val(pick(4), s_wide - s_width)});
    }
  }

  Node literal(const std::vector<Node> &leaves) {
    static const Kind kinds[] = {Kind::EQUAL,  Kind::BV_SLT, Kind::BV_SLE,
                                 Kind::BV_SGT, Kind::BV_SGE, Kind::BV_ULT,
                                 Kind::BV_ULE, Kind::BV_UGT, Kind::BV_UGE};
    return d_nm.mk_node(kinds[pick(9)],
                        {term(leaves, 3), term(leaves, 1 + pick(2))});
  }

  Node formula(const std::vector<Node> &leaves, std::vector<Node> &lits) {
    Node f;
    for (uint32_t i = 0, n = 1 + pick(4); i < n; ++i) {
      Node l = literal(leaves);
      lits.push_back(l);
      if (pick(3) == 0) {
        l = d_nm.mk_node(Kind::NOT, {l});
      }
      f = f.is_null() ? l
                      : d_nm.mk_node(pick(2) ? Kind::AND : Kind::OR, {f, l});
    }
    return f;
  }

  /** Normalizes `count` random formulas, each checked to keep its truth at
   * every value of c and d (and of e, with d_mixed); how many changed. */
  uint32_t check_normalize(uint32_t count) {
    uint32_t changed = 0;
    uint64_t bits = 2 * s_width + (d_mixed ? s_wide : 0);
    for (uint32_t i = 0; i < count; ++i) {
      std::vector<Node> lits;
      Node f = formula({d_c, d_d}, lits);
      Node g = d_li.normalize(f);
      changed += g != f;
      for (uint64_t v = 0; v < (uint64_t{1} << bits); ++v) {
        Assignment a{{d_c, v & s_mask},
                     {d_d, (v >> s_width) & s_mask},
                     {d_e, v >> (2 * s_width)}};
        if (eval(f, a) != eval(g, a)) {
          ADD_FAILURE() << f << "\n  normalized: " << g << "\n  at c=" << a[d_c]
                        << " d=" << a[d_d] << " e=" << a[d_e];
          return changed;
        }
      }
    }
    return changed;
  }

  NodeManager d_nm;
  Type d_bv;
  Node d_c, d_d, d_x, d_y;
  /** A constant of width s_wide. */
  Node d_e = d_nm.mk_const(d_nm.mk_bv_type(s_wide), "e");
  std::mt19937 d_rng;
  quant::LinearInstantiator d_li;
  /** Only the shapes of linear terms. */
  bool d_linear_only = false;
  /** Low extracts of wider terms as well. */
  bool d_mixed = false;
};

}  // namespace

// Normalizing rebuilds the sides of literals from their linear forms: over
// every value of the constants, the result has the formula's truth.
TEST_F(LinearInstantiatorTest, normalize_is_equivalent) {
  EXPECT_GT(check_normalize(300), 200u);
}

// Below a low extract the leaves are wider than the literal: the rebuilt
// sides multiply their low bits, of the literal's width.
TEST_F(LinearInstantiatorTest, normalize_is_equivalent_over_wider_leaves) {
  d_mixed = true;
  EXPECT_GT(check_normalize(60), 40u);
}

// A literal between low extracts has narrower sides than the leaves below
// them: the sides are rebuilt over the leaves' low bits, of the sides'
// width.
TEST_F(LinearInstantiatorTest, normalize_literals_over_low_extracts) {
  auto low = [&](const Node &t, uint64_t w) {
    return d_nm.mk_node(Kind::BV_EXTRACT, {t}, {w - 1, 0});
  };
  Node sum = d_nm.mk_node(Kind::BV_ADD, {d_c, d_d});
  Node triple = d_nm.mk_node(Kind::BV_MUL, {val(3), d_d});
  const Node lits[] = {
      d_nm.mk_node(Kind::EQUAL, {low(d_c, 2), val(3, 2)}),
      d_nm.mk_node(Kind::BV_ULT, {low(sum, 3), low(d_d, 3)}),
      d_nm.mk_node(Kind::EQUAL,
                   {d_nm.mk_node(Kind::BV_ADD, {low(d_c, 2), val(1, 2)}),
                    low(triple, 2)}),
      d_nm.mk_node(Kind::BV_SLE,
                   {low(d_nm.mk_node(Kind::BV_NEG, {d_c}), 1), low(d_d, 1)}),
  };
  for (const Node &f : lits) {
    Node g = d_li.normalize(f);
    SCOPED_TRACE(f.str() + "\n  normalized: " + g.str());
    ASSERT_EQ(g[0].type(), f[0].type());
    ASSERT_EQ(g[1].type(), f[1].type());
    for (uint64_t v = 0; v <= s_mask * (s_mask + 2); ++v) {
      Assignment a{{d_c, v & s_mask}, {d_d, v >> s_width}};
      ASSERT_EQ(eval(f, a), eval(g, a)) << "c=" << a[d_c] << " d=" << a[d_d];
    }
  }
}

// Over linear literals, the solved terms take values at which every literal
// has the truth it has at the counterexample's values, so the instance is
// false in the model where the counterexample is; and they are terms over
// the constants and the values of the unsolved variables.
TEST_F(LinearInstantiatorTest, solved_terms_keep_the_literals) {
  d_linear_only = true;
  uint32_t solved = 0, cases = 0;
  for (uint32_t i = 0; i < 300; ++i) {
    std::vector<Node> lits;
    Node body = formula({d_c, d_d, d_x, d_y, d_x, d_y}, lits);
    Node q = d_nm.mk_node(Kind::FORALL,
                          {d_x, d_nm.mk_node(Kind::FORALL, {d_y, body})});
    SCOPED_TRACE(q.str());
    for (uint32_t j = 0; j < 8; ++j) {
      Assignment a{
          {d_c, pick(16)}, {d_d, pick(16)}, {d_x, pick(16)}, {d_y, pick(16)}};
      std::unordered_map<Node, BitVector> values{
          {d_x, BitVector::from_ui(s_width, a[d_x])},
          {d_y, BitVector::from_ui(s_width, a[d_y])}};
      std::unordered_map<Node, Node> terms = d_li.solve(
          q, values,
          [&](const Node &c) { return BitVector::from_ui(s_width, a.at(c)); });
      ++cases;
      if (terms.empty()) {
        continue;
      }
      ++solved;
      Assignment moved = a;
      for (const auto &[var, t] : terms) {
        ASSERT_TRUE(var == d_x || var == d_y);
        Assignment consts{{d_c, a[d_c]}, {d_d, a[d_d]}};
        // Over the constants and the values of unsolved variables only.
        for (const Node &v : {d_x, d_y}) {
          if (terms.count(v) == 0) {
            consts[v] = a[v];
          }
        }
        moved[var] = eval(t, consts);
      }
      for (const Node &l : lits) {
        ASSERT_EQ(eval(l, a), eval(l, moved))
            << l << "\n  at x=" << a[d_x] << " y=" << a[d_y] << " c=" << a[d_c]
            << " d=" << a[d_d] << ", moved to x=" << moved[d_x]
            << " y=" << moved[d_y] << [&]() {
                 std::string r;
                 for (const auto &[var, t] : terms) {
                   r += "\n  " + var.str() + " := " + t.str();
                 }
                 return r;
               }();
      }
    }
  }
  // Many counterexamples give terms.
  EXPECT_GT(solved, cases / 4);
}

namespace {

/** Whether `c` occurs in `n` only below extracts of its low bits. */
bool only_low_bits(const Node &n, const Node &c) {
  if (n == c) {
    return false;
  }
  if (n.kind() == Kind::BV_EXTRACT && n.index(1) == 0 &&
      n.index(0) + 1 < n[0].type().bv_size()) {
    return true;
  }
  for (const Node &child : n) {
    if (!only_low_bits(child, c)) {
      return false;
    }
  }
  return true;
}

}  // namespace

// A product of a constant with a right shift by k, when 2^k divides the
// constant, is the shifted word with its low k bits cleared, times the
// rest of the constant; so is the rewritten shape (concat (extract e) v).
// Normalizing keeps the truth of such literals at every value.
TEST_F(LinearInstantiatorTest, normalize_expands_products_of_shifts) {
  d_linear_only = true;
  uint32_t expanded = 0;
  for (uint32_t i = 0; i < 400; ++i) {
    Node e = term({d_c, d_d}, 2);
    uint64_t k = 1 + pick(s_width - 1);
    Node t;
    switch (pick(4)) {
      case 0:
        // Divisible: expanded.
        t = d_nm.mk_node(Kind::BV_MUL,
                         {val((pick(16) << k) & s_mask),
                          d_nm.mk_node(Kind::BV_SHR, {e, val(k)})});
        break;
      case 1:
        // Not divisible (k - 1 trailing zeros): a leaf.
        t = d_nm.mk_node(Kind::BV_MUL,
                         {val(((2 * pick(8) + 1) << (k - 1)) & s_mask),
                          d_nm.mk_node(Kind::BV_SHR, {e, val(k)})});
        break;
      case 2:
        // Nested products, as in solved terms.
        t = d_nm.mk_node(
            Kind::BV_MUL,
            {val(pick(16)),
             d_nm.mk_node(
                 Kind::BV_MUL,
                 {val(pick(16)), d_nm.mk_node(Kind::BV_SHR, {e, val(k)})})});
        break;
      default:
        t = d_nm.mk_node(Kind::BV_CONCAT,
                         {d_nm.mk_node(Kind::BV_EXTRACT, {e}, {s_width - 1, k}),
                          val(pick(1u << k), k)});
    }
    Node lhs = d_nm.mk_node(Kind::BV_ADD, {t, term({d_c, d_d}, 2)});
    Node f = d_nm.mk_node(pick(2) ? Kind::EQUAL : Kind::BV_SLT,
                          {lhs, term({d_c, d_d}, 1)});
    Node g = d_li.normalize(f);
    expanded += !only_low_bits(f, d_nm.mk_node(Kind::BV_SHR, {e, val(k)})) &&
                only_low_bits(g, d_nm.mk_node(Kind::BV_SHR, {e, val(k)}));
    for (uint64_t v = 0; v < (uint64_t{1} << (2 * s_width)); ++v) {
      Assignment a{{d_c, v & s_mask}, {d_d, v >> s_width}};
      ASSERT_EQ(eval(f, a), eval(g, a))
          << f << "\n  normalized: " << g << "\n  at c=" << a[d_c]
          << " d=" << a[d_d];
    }
  }
  EXPECT_GT(expanded, 80u);
}

// In its own literal, the instance over a variable solved at an even
// coefficient, a * x = 2^k * a' * x, is 2^k * (e >> k) with e the rest of
// the literal moved over: normalized, the constants of e cancel, but for
// e's low k bits. Left as products, their cancelling was the SAT solver's
// to find (minutes at 32 bits on one such instance).
TEST_F(LinearInstantiatorTest, even_coefficient_instance_cancels) {
  const Kind kinds[] = {Kind::EQUAL,  Kind::BV_SLT, Kind::BV_SLE,
                        Kind::BV_SGT, Kind::BV_SGE, Kind::BV_ULT,
                        Kind::BV_ULE, Kind::BV_UGT, Kind::BV_UGE};
  uint32_t solved = 0;
  for (uint32_t i = 0; i < 200; ++i) {
    // a*x + p*c + q*d + r ~ s, a even and nonzero.
    uint64_t a = (1 + pick(7)) * 2 & s_mask;
    auto add = [&](const Node &l, const Node &r) {
      return d_nm.mk_node(Kind::BV_ADD, {l, r});
    };
    Node lhs = add(add(d_nm.mk_node(Kind::BV_MUL, {val(a), d_x}),
                       d_nm.mk_node(Kind::BV_MUL, {val(1 + pick(15)), d_c})),
                   add(d_nm.mk_node(Kind::BV_MUL, {val(1 + pick(15)), d_d}),
                       val(pick(16))));
    Node lit = d_nm.mk_node(kinds[pick(9)], {lhs, val(pick(16))});
    Node q = d_nm.mk_node(Kind::FORALL, {d_x, lit});
    Assignment m{{d_c, pick(16)}, {d_d, pick(16)}};
    std::unordered_map<Node, Node> terms = d_li.solve(
        q, {{d_x, BitVector::from_ui(s_width, pick(16))}},
        [&](const Node &c) { return BitVector::from_ui(s_width, m.at(c)); });
    if (terms.empty()) {
      continue;
    }
    ++solved;
    std::unordered_map<Node, Node> cache;
    Node inst = node::utils::substitute(d_nm, lit, terms, cache);
    Node g = d_li.normalize(inst);
    SCOPED_TRACE(lit.str() + "\n  x := " + terms.at(d_x).str() +
                 "\n  normalized: " + g.str());
    EXPECT_TRUE(only_low_bits(g, d_c));
    EXPECT_TRUE(only_low_bits(g, d_d));
    for (uint64_t v = 0; v < (uint64_t{1} << (2 * s_width)); ++v) {
      Assignment at{{d_c, v & s_mask}, {d_d, v >> s_width}};
      ASSERT_EQ(eval(inst, at), eval(g, at))
          << "c=" << at[d_c] << " d=" << at[d_d];
    }
  }
  EXPECT_GT(solved, 100u);
}

namespace {

/** Whether the operands of every operator in `n` have their widths. */
bool well_typed(const Node &n) {
  Kind k = n.kind();
  if (k == Kind::BV_ADD || k == Kind::BV_SUB || k == Kind::BV_MUL ||
      k == Kind::EQUAL || k == Kind::BV_ULT || k == Kind::BV_SLT) {
    for (const Node &child : n) {
      if (child.type() != n[0].type()) {
        return false;
      }
    }
  }
  for (const Node &child : n) {
    if (!well_typed(child)) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Below a low extract, a product with a wider right shift is over the low
// bits of the shifted word: it stays a product with the shift, of the
// extract's width (a word of the shift's width in a narrower sum was an
// ill-typed product for the bit-blaster).
TEST_F(LinearInstantiatorTest, products_of_wider_shifts_keep_their_width) {
  for (uint64_t w : {s_wide, uint64_t{128}}) {
    Node e = w == s_wide ? d_e : d_nm.mk_const(d_nm.mk_bv_type(w), "e128");
    for (uint64_t k = 1; k < s_width; ++k) {
      for (uint64_t c = 1; c <= s_mask; ++c) {
        Node shr = d_nm.mk_node(Kind::BV_SHR,
                                {e, d_nm.mk_value(BitVector::from_ui(w, k))});
        Node t = d_nm.mk_node(
            Kind::BV_MUL,
            {val(c), d_nm.mk_node(Kind::BV_EXTRACT, {shr}, {s_width - 1, 0})});
        Node f = d_nm.mk_node(Kind::EQUAL, {t, d_c});
        Node g = d_li.normalize(f);
        SCOPED_TRACE(f.str() + "\n  normalized: " + g.str());
        ASSERT_TRUE(well_typed(g));
        if (w != s_wide) {
          continue;
        }
        for (uint64_t v = 0; v < (uint64_t{1} << (s_width + s_wide)); ++v) {
          Assignment a{{d_c, v & s_mask}, {d_e, v >> s_width}};
          ASSERT_EQ(eval(f, a), eval(g, a))
              << "c=" << a[d_c] << " e=" << a[d_e];
        }
      }
    }
  }
}

}  // namespace vexa::test
