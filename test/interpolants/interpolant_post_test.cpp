#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "env/env.h"
#include "interpolants/interpolant_test_util.h"
#include "interpolants/interpolator.h"
#include "node/evaluator.h"
#include "node/node_utils.h"
#include "node/type_checker.h"
#include "printer/smt2_printer.h"
#include "solver/error.h"
#include "solver/random_bv_formula.h"
#include "solver/solver_fixture.h"
#include "solver/z3_oracle.h"
#include "util/unsupported.h"

namespace vexa::test {

namespace {

/** Empty when every operator of `term` is applied to children of the sorts
 * it takes, else the first complaint. */
std::string sort_error(const Node &term) {
  std::unordered_set<Node> visited;
  std::vector<Node> visit{term};
  while (!visit.empty()) {
    Node cur = visit.back();
    visit.pop_back();
    if (!visited.insert(cur).second || cur.num_children() == 0) {
      continue;
    }
    auto [ok, msg] = node::TypeChecker::check_type(
        cur.kind(), {cur.begin(), cur.end()}, cur.indices());
    if (!ok) {
      return msg + " in " + cur.str();
    }
    visit.insert(visit.end(), cur.begin(), cur.end());
  }
  return "";
}

}  // namespace

/**
 * The post-processing steps of bit-level interpolants on their own. Every
 * step must give a term of the right sort, equivalent to its input and over
 * the input's constants only; the checks below enumerate every assignment
 * of the few small constants the terms are made of.
 */
class InterpolantPostTest : public SolverFixture {
 protected:
  InterpolantPostTest()
      : d_ctx(mk_context()),
        d_rng(20261227),
        d_p(cst(1, "p")),
        d_q(cst(1, "q")),
        d_b(bool_cst("b")),
        d_x(cst(3, "x")),
        d_y(cst(3, "y")),
        d_one(d_nm.mk_value(BitVector::mk_true())),
        d_zero(d_nm.mk_value(BitVector::mk_false())) {}

  Node ext(const Node &v, uint64_t hi, uint64_t lo) {
    return mk(Kind::BV_EXTRACT, {v}, {hi, lo});
  }
  Node bnot(const Node &a) { return mk(Kind::BV_NOT, {a}); }
  Node band(const Node &a, const Node &b) { return mk(Kind::BV_AND, {a, b}); }
  Node nand(const Node &a, const Node &b) { return bnot(band(a, b)); }

  uint32_t pick(uint32_t n) { return d_rng() % n; }

  /* Random terms over p, q (one bit), b (Boolean), x and y (3 bits). */

  Node bool_term(uint32_t depth) {
    if (depth == 0 || pick(5) == 0) {
      switch (pick(5)) {
        case 0:
          return d_b;
        case 1:
          return pick(2) ? tru() : fls();
        case 2:
          return mk(Kind::BV_ULT, {bv3_term(1), bv3_term(1)});
        case 3:
          return eq(bv3_term(1), bv3_term(0));
        default:
          return eq(bv1_term(1), bv1_term(0));
      }
    }
    uint32_t d = depth - 1;
    switch (pick(8)) {
      case 0:
        return mk(Kind::NOT, {bool_term(d)});
      case 1:
        return mk(Kind::AND, {bool_term(d), bool_term(d)});
      case 2:
        return mk(Kind::OR, {bool_term(d), bool_term(d)});
      case 3:
        return mk(Kind::XOR, {bool_term(d), bool_term(d)});
      case 4:
        return eq(bool_term(d), bool_term(d));
      case 5:
        return mk(Kind::ITE, {bool_term(d), bool_term(d), bool_term(d)});
      case 6:
        return mk(Kind::IMPLIES, {bool_term(d), bool_term(d)});
      default:
        return eq(bv1_term(d), bv1_term(d));
    }
  }

  Node bv1_term(uint32_t depth) {
    if (depth == 0 || pick(4) == 0) {
      switch (pick(5)) {
        case 0:
          return d_p;
        case 1:
          return d_q;
        case 2:
          return pick(2) ? d_one : d_zero;
        default: {
          uint64_t i = pick(3);
          return ext(pick(2) ? d_x : d_y, i, i);
        }
      }
    }
    uint32_t d = depth - 1;
    switch (pick(7)) {
      case 0:
        return band(bv1_term(d), bv1_term(d));
      case 1:
        return mk(Kind::BV_OR, {bv1_term(d), bv1_term(d)});
      case 2:
        return mk(Kind::BV_XOR, {bv1_term(d), bv1_term(d)});
      case 3:
        return bnot(bv1_term(d));
      case 4:
        return mk(Kind::ITE, {bool_term(d), bv1_term(d), bv1_term(d)});
      case 5:
        return mk(Kind::BV_COMP, {bv3_term(d), bv3_term(d)});
      default: {
        uint64_t i = pick(3);
        return ext(bv3_term(d), i, i);
      }
    }
  }

  Node bv3_term(uint32_t depth) {
    if (depth == 0 || pick(3) == 0) {
      switch (pick(3)) {
        case 0:
          return d_x;
        case 1:
          return d_y;
        default:
          return bv(3, pick(8));
      }
    }
    uint32_t d = depth - 1;
    switch (pick(4)) {
      case 0:
        return mk(Kind::BV_ADD, {bv3_term(d), bv3_term(d)});
      case 1:
        return mk(Kind::BV_AND, {bv3_term(d), bv3_term(d)});
      case 2:
        return mk(Kind::ITE, {bool_term(d), bv3_term(d), bv3_term(d)});
      default:
        return mk(Kind::BV_CONCAT, {bv1_term(d), ext(d_x, 1, 0)});
    }
  }

  /**
   * One-bit terms in the shape of lowered interpolants: conjunctions of
   * literals, negated conjunctions, one-bit equalities and comparisons of
   * words, with subterms reused so that some are shared.
   */
  Node gate_term(uint32_t depth, std::vector<Node> &pool) {
    if (!pool.empty() && pick(4) == 0) {
      return pool[pick(pool.size())];
    }
    Node res;
    if (depth == 0) {
      uint64_t i = pick(3), j = pick(3);
      switch (pick(6)) {
        case 0:
          res = pick(2) ? d_p : d_q;
          break;
        case 1:
          res = ext(d_x, i, i);
          break;
        case 2:
          res = ext(d_y, i, i);
          break;
        case 3:
          res = bnot(mk(Kind::BV_XOR, {ext(d_x, i, i), ext(d_y, j, j)}));
          break;
        case 4:
          res = mk(Kind::BV_COMP, {ext(d_x, i, i), ext(d_y, j, j)});
          break;
        default:
          res = mk(Kind::BV_COMP, {d_x, d_y});
          break;
      }
      if (pick(3) == 0) {
        res = bnot(res);
      }
    } else {
      uint32_t d = depth - 1;
      switch (pick(4)) {
        case 0:
        case 1:
          res = band(gate_term(d, pool), gate_term(d, pool));
          break;
        case 2:
          res = nand(gate_term(d, pool), gate_term(d, pool));
          break;
        default:
          res = mk(Kind::ITE, {eq(gate_term(d, pool), d_one),
                               gate_term(d, pool), gate_term(d, pool)});
      }
    }
    pool.push_back(res);
    return res;
  }

  /** The value of `term` with the constants as in `assignment`. */
  Node eval(const Node &term,
            const std::unordered_map<Node, Node> &assignment) {
    std::unordered_map<Node, Node> values;
    std::vector<Node> visit{term};
    while (!visit.empty()) {
      Node cur = visit.back();
      auto [it, inserted] = values.emplace(cur, Node());
      if (inserted) {
        if (cur.is_const()) {
          it->second = assignment.at(cur);
        } else if (cur.num_children() == 0) {
          it->second = cur;
        } else {
          visit.insert(visit.end(), cur.begin(), cur.end());
          continue;
        }
      } else if (it->second.is_null()) {
        std::vector<Node> children;
        for (const Node &c : cur) {
          children.push_back(values.at(c));
        }
        values[cur] =
            Evaluator::evaluate(d_nm, cur.kind(), children, cur.indices());
      }
      visit.pop_back();
    }
    return values.at(term);
  }

  /** A Boolean or a one-bit value as a truth value. */
  static bool truth(const Node &value) {
    return value.type().is_bool() ? value.value<bool>()
                                  : value.value<BitVector>().is_true();
  }

  /** Empty when `a` and `b` (Boolean or one bit, 1 standing for true) agree
   * under every assignment of p, q, b, x and y, else a counterexample. */
  std::string disagreement(const Node &a, const Node &b) {
    std::vector<Node> consts{d_p, d_q, d_b, d_x, d_y};
    std::unordered_map<Node, Node> asg;
    for (uint32_t bits = 0; bits < (1u << 9); ++bits) {
      asg[d_p] = bv(1, bits & 1);
      asg[d_q] = bv(1, (bits >> 1) & 1);
      asg[d_b] = d_nm.mk_value(((bits >> 2) & 1) != 0);
      asg[d_x] = bv(3, (bits >> 3) & 7);
      asg[d_y] = bv(3, (bits >> 6) & 7);
      if (truth(eval(a, asg)) != truth(eval(b, asg))) {
        std::stringstream ss;
        for (const Node &c : consts) {
          ss << c << "=" << asg[c] << " ";
        }
        return ss.str();
      }
    }
    return "";
  }

  /** `res`, the output of a step on `in`: equivalent, of the right sort and
   * over the constants of `in`. */
  void expect_sound(const Node &in,
                    const Node &res,
                    bool one_bit,
                    const std::string &step) {
    SCOPED_TRACE(step + " of " + in.str() + " gives " + res.str());
    ASSERT_FALSE(res.is_null());
    if (one_bit) {
      ASSERT_TRUE(res.type().is_bv() && res.type().bv_size() == 1);
    } else {
      ASSERT_TRUE(res.type().is_bool());
    }
    EXPECT_EQ(sort_error(res), "");
    EXPECT_EQ(disagreement(in, res), "");
    std::unordered_set<Node> allowed = consts_of({in});
    for (const Node &c : consts_of({res})) {
      EXPECT_TRUE(allowed.count(c)) << c;
    }
  }

  /** The conjunction of one-bit terms (#b1 for none). */
  Node conj(const std::vector<Node> &terms) {
    return terms.empty() ? d_one
                         : node::utils::mk_nary(d_nm, Kind::BV_AND, terms);
  }

  uint64_t stat(const std::string &name) { return stat(*d_ctx, name); }
  static uint64_t stat(SolvingContext &ctx, const std::string &name) {
    std::string v = ctx.env().statistics().get()["interpolator::" + name];
    return v.empty() ? 0 : std::stoull(v);
  }

  std::unique_ptr<SolvingContext> d_ctx;
  std::mt19937 d_rng;
  Node d_p, d_q, d_b, d_x, d_y, d_one, d_zero;
};

TEST_F(InterpolantPostTest, RandomFormulasThroughEveryStep) {
  Interpolator itp(*d_ctx);
  for (uint32_t round = 0; round < 120; ++round) {
    Node t = bool_term(2 + pick(3));
    SCOPED_TRACE(round);
    Node lowered = itp.lower_bv1(t);
    expect_sound(t, lowered, true, "lower_bv1");
    Node gates = itp.extract_gates(lowered);
    expect_sound(t, gates, true, "extract_gates");
    expect_sound(t, itp.lift_bv1_bool(gates), false, "lift_bv1_bool");
    expect_sound(t, itp.simplify(t), false, "simplify");
    expect_sound(t, itp.post_process_bit_level(t), false, "post-processing");
  }
}

TEST_F(InterpolantPostTest, RandomGateShapes) {
  Interpolator itp(*d_ctx);
  for (uint32_t round = 0; round < 150; ++round) {
    std::vector<Node> pool;
    Node t = gate_term(2 + pick(3), pool);
    SCOPED_TRACE(round);
    expect_sound(t, itp.extract_gates(t), true, "extract_gates");
    expect_sound(t, itp.lift_bv1_bool(t), false, "lift_bv1_bool");
    // The list functions alone, on conjuncts of the pool (none shared: the
    // parents count left by extract_gates is of other terms).
    std::vector<Node> list;
    for (size_t i = 0, n = 1 + pick(6); i < n; ++i) {
      list.push_back(pool[pick(pool.size())]);
    }
    Node c = conj(list);
    expect_sound(c, conj(itp.extract_xor(list)), true, "extract_xor");
    expect_sound(c, conj(itp.extract_cmp(list)), true, "extract_cmp");
    expect_sound(c, conj(itp.and_distrib(itp.rewriter(), list)), true,
                 "and_distrib");
    expect_sound(c, itp.mk_bv_and(itp.rewriter(), list), true, "mk_bv_and");
  }
}

TEST_F(InterpolantPostTest, ExtractXor) {
  Interpolator itp(*d_ctx);
  Node a = d_p, b = d_q, c = ext(d_x, 0, 0);
  Node na = bnot(a), nb = bnot(b);
  struct Case {
    std::vector<Node> in;
    std::vector<Node> out;  // empty: unchanged
    uint64_t xors, xnors;
  };
  Node x = itp.mk_node(itp.rewriter(), Kind::BV_XOR, {a, b});
  std::vector<Case> cases = {
      {{nand(a, b), c, nand(na, nb)}, {x, c}, 1, 0},
      {{nand(a, nb), nand(na, b)}, {bnot(x)}, 0, 1},
      // Equal and mixed polarities never merge.
      {{nand(a, b), nand(na, b)}, {}, 0, 0},
      // The same conjunct up to operand order: merging would claim a = b,
      // or a xor b, which it does not say.
      {{nand(a, nb), nand(nb, a)}, {}, 0, 0},
      {{nand(a, b), nand(b, a)}, {}, 0, 0},
      {{nand(na, b), nand(b, na)}, {}, 0, 0},
      // After a merge the pair starts afresh.
      {{nand(a, b), nand(na, nb), nand(b, a)}, {x, nand(b, a)}, 1, 0},
  };
  for (const Case &cs : cases) {
    SCOPED_TRACE(conj(cs.in).str());
    uint64_t xors = stat("post::extracted_xor");
    uint64_t xnors = stat("post::extracted_xnor");
    std::vector<Node> out = itp.extract_xor(cs.in);
    EXPECT_EQ(out, cs.out.empty() ? cs.in : cs.out);
    EXPECT_EQ(stat("post::extracted_xor") - xors, cs.xors);
    EXPECT_EQ(stat("post::extracted_xnor") - xnors, cs.xnors);
    EXPECT_EQ(disagreement(conj(cs.in), conj(out)), "");
  }
}

TEST_F(InterpolantPostTest, ExtractCmp) {
  Interpolator itp(*d_ctx);
  Interpolator::Rewriter &rw = itp.rewriter();
  Node x0 = ext(d_x, 0, 0), x1 = ext(d_x, 1, 1), x2 = ext(d_x, 2, 2);
  Node y0 = ext(d_y, 0, 0), y1 = ext(d_y, 1, 1);
  uint64_t merged = stat("post::merged_eq");
  // Three literals on adjacent bits: one comparison of the slice.
  std::vector<Node> out = itp.extract_cmp({x0, bnot(x1), x2});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], rw.rewrite(mk(Kind::BV_COMP, {d_x, bv(3, 5)})));
  EXPECT_EQ(stat("post::merged_eq") - merged, 3u);
  // Bits that are not adjacent stay apart.
  out = itp.extract_cmp({x0, x2});
  EXPECT_EQ(std::unordered_set<Node>(out.begin(), out.end()),
            (std::unordered_set<Node>{x0, x2}));
  // Bit equalities, as xnors or comparisons, become one of slices.
  Node x21 = ext(d_x, 2, 1), y10 = ext(d_y, 1, 0);
  for (bool as_comp : {false, true}) {
    auto bit_eq = [&](const Node &l, const Node &r) {
      return as_comp ? mk(Kind::BV_COMP, {l, r})
                     : bnot(mk(Kind::BV_XOR, {l, r}));
    };
    out = itp.extract_cmp({bit_eq(x1, y0), bit_eq(x2, y1), d_p});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], d_p);
    Node c = rw.rewrite(out[1]);
    EXPECT_TRUE(c == rw.rewrite(mk(Kind::BV_COMP, {x21, y10})) ||
                c == rw.rewrite(mk(Kind::BV_COMP, {y10, x21})))
        << c;
    EXPECT_EQ(
        disagreement(conj({bit_eq(x1, y0), bit_eq(x2, y1), d_p}), conj(out)),
        "");
  }
}

TEST_F(InterpolantPostTest, ConjunctionBuilder) {
  Interpolator itp(*d_ctx);
  Interpolator::Rewriter &rw = itp.rewriter();
  struct Case {
    std::vector<Node> in;
    Node out;
  };
  std::vector<Case> cases = {
      {{}, d_one},
      {{d_one}, d_one},
      {{d_p, bnot(d_p)}, d_zero},
      {{band(d_q, d_p), bnot(d_p)}, d_zero},
      {{d_p, bnot(d_q), mk(Kind::BV_COMP, {d_p, d_q})}, d_zero},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(conj(c.in).str());
    EXPECT_EQ(itp.mk_bv_and(rw, c.in), c.out);
  }
  // Nested in ascending id order, whatever the input order.
  Node r = ext(d_x, 0, 0);
  EXPECT_EQ(itp.mk_bv_and(rw, {r, d_q, d_p}), itp.mk_bv_and(rw, {d_p, r, d_q}));

  // A term next to its negation below unshared conjunctions.
  Node t = band(band(d_p, band(d_q, r)), band(r, bnot(d_p)));
  EXPECT_EQ(itp.extract_gates(t), d_zero);
}

TEST_F(InterpolantPostTest, AndDistribution) {
  Interpolator itp(*d_ctx);
  Node g = d_p, x1 = d_q, x2 = ext(d_x, 0, 0);
  Node n1 = nand(g, x1), n2 = nand(x2, g);
  std::vector<Node> out = itp.and_distrib(itp.rewriter(), {n1, n2});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(stat("post::merged_and"), 2u);
  EXPECT_EQ(disagreement(band(n1, n2), out[0]), "");
  // No common operand: unchanged, after the other conjuncts.
  Node y0 = ext(d_y, 0, 0);
  Node n3 = nand(x2, ext(d_y, 1, 1));
  EXPECT_EQ(itp.and_distrib(itp.rewriter(), {nand(g, x1), y0, n3}),
            (std::vector<Node>{y0, nand(g, x1), n3}));
  // Through extract_gates: with the second negated conjunction shared (it
  // also stands beside the conjunction), nothing merges.
  uint64_t before = stat("post::merged_and");
  Node top = mk(Kind::BV_XOR, {band(n1, n2), mk(Kind::BV_COMP, {n2, y0})});
  expect_sound(top, itp.extract_gates(top), true, "extract_gates");
  EXPECT_EQ(stat("post::merged_and"), before);
  Node alone = mk(Kind::BV_XOR, {band(n1, n2), y0});
  expect_sound(alone, itp.extract_gates(alone), true, "extract_gates");
  EXPECT_EQ(stat("post::merged_and"), before + 2);
}

TEST_F(InterpolantPostTest, LowerAndLiftShapes) {
  Interpolator itp(*d_ctx);
  Node u = cst(8, "u"), v = cst(8, "v");
  Node ult = mk(Kind::BV_ULT, {u, v});
  Node lowered = itp.lower_bv1(mk(Kind::AND, {ult, d_b}));
  // The word comparison is kept whole inside its bit.
  EXPECT_TRUE(consts_of({lowered}).count(u));
  EXPECT_EQ(sort_error(lowered), "");
  std::unordered_set<Node> subterms;
  {
    std::vector<Node> visit{lowered};
    while (!visit.empty()) {
      Node cur = visit.back();
      visit.pop_back();
      if (subterms.insert(cur).second) {
        visit.insert(visit.end(), cur.begin(), cur.end());
      }
    }
  }
  EXPECT_TRUE(subterms.count(ult));

  // Lifting: a one-bit comparison of words is their equality, and the
  // negation of a bit is its comparison with 0.
  EXPECT_EQ(itp.lift_bv1_bool(mk(Kind::BV_COMP, {u, v})),
            d_ctx->rewriter().rewrite(eq(u, v)));
  EXPECT_EQ(itp.lift_bv1_bool(bnot(d_p)),
            d_ctx->rewriter().rewrite(eq(d_p, d_zero)));
}

/**
 * One-bit leaves of other theories (a select, a function application, a
 * conversion of a float to one bit) are bits of their own: lowering keeps
 * them whole, with their arguments untouched.
 */
TEST_F(InterpolantPostTest, LowerKeepsOneBitLeaves) {
  Type bv1 = d_nm.mk_bv_type(1), bv4 = d_nm.mk_bv_type(4);
  Node arr = d_nm.mk_const(d_nm.mk_array_type(bv4, bv1), "arr");
  Node f = d_nm.mk_const(d_nm.mk_fun_type({bv4, bv1}), "f");
  Node fp = d_nm.mk_const(d_nm.mk_fp_type(3, 5), "fp");
  Node i = cst(4, "i");
  Node rne = d_nm.mk_value(RoundingMode::RNE);
  std::vector<Node> leaves = {mk(Kind::SELECT, {arr, i}),
                              mk(Kind::APPLY, {f, i}),
                              mk(Kind::FP_TO_UBV, {rne, fp}, {1})};
  for (const Node &leaf : leaves) {
    SCOPED_TRACE(leaf.str());
    Interpolator itp(*d_ctx);
    Node t = mk(Kind::AND, {eq(leaf, d_p), mk(Kind::NOT, {eq(leaf, d_q)})});
    Node lowered = itp.lower_bv1(t);
    ASSERT_TRUE(lowered.type().is_bv());
    EXPECT_EQ(sort_error(lowered), "");
    EXPECT_EQ(consts_of({lowered}), consts_of({t}));
    // Equivalent: lowered = 1 exactly when t holds.
    Node same = eq(node::utils::bv1_to_bool(d_nm, lowered), t);
    EXPECT_EQ(reference({mk(Kind::NOT, {same})}), Result::UNSAT);
    Node post = itp.post_process_bit_level(t);
    EXPECT_EQ(sort_error(post), "");
    EXPECT_EQ(reference({mk(Kind::NOT, {eq(post, t)})}), Result::UNSAT);
  }
}

/** The same leaves on the whole road: interpolants over one-bit selects and
 * applications, post-processed, pass the self-check. */
TEST_F(InterpolantPostTest, OneBitLeavesThroughTheQuery) {
  Type bv1 = d_nm.mk_bv_type(1), bv4 = d_nm.mk_bv_type(4);
  Node arr = d_nm.mk_const(d_nm.mk_array_type(bv4, bv1), "arr");
  Node f = d_nm.mk_const(d_nm.mk_fun_type({bv4, bv1}), "f");
  Node i = cst(4, "i"), j = cst(4, "j");
  Node sel = mk(Kind::SELECT, {arr, i}), app = mk(Kind::APPLY, {f, i});
  // A: arr[i] = p, f(i) = q, p and not q (p, q local); B: arr[i] = f(i) or
  // arr[i] = 0 over the shared arr, f and i, and j local.
  std::vector<Node> as = {eq(sel, d_p), eq(app, d_q), eq(d_p, d_one),
                          eq(d_q, d_zero)};
  std::vector<Node> bs = {
      mk(Kind::OR, {eq(sel, app), eq(mk(Kind::SELECT, {arr, i}), d_zero)}),
      mk(Kind::BV_ULT, {j, i})};
  for (bool lift : {true, false}) {
    for (bool pudlak : {false, true}) {
      SCOPED_TRACE(std::string(lift ? "lift" : "no lift") +
                   (pudlak ? ", pudlak" : ", mcmillan"));
      option::Options opts;
      opts.produce_interpolants.set(true, true);
      opts.check_interpolant.set(true, true);
      opts.interpolants_simp.set(true, true);
      opts.interpolants_lift.set(lift, true);
      opts.interpolants_algo.set(pudlak ? option::InterpolantsAlgo::PUDLAK
                                        : option::InterpolantsAlgo::MCMILLAN,
                                 true);
      auto ctx = mk_context(opts);
      for (const Node &t : as) {
        ctx->assert_formula(t);
      }
      for (const Node &t : bs) {
        ctx->assert_formula(t);
      }
      ASSERT_EQ(ctx->solve(), Result::UNSAT);
      Node res;
      try {
        res = ctx->get_interpolant({as.begin(), as.end()});
      } catch (const Error &e) {
        FAIL() << e.what();
      } catch (const Unsupported &e) {
        FAIL() << e.what();
      }
      ASSERT_TRUE(res.type().is_bool());
      // From the refutation, so post-processed.
      EXPECT_EQ(stat(*ctx, "interpolant_bitlevel"), 1u);
      EXPECT_EQ(sort_error(res), "");
      for (const Node &c : consts_of({res})) {
        EXPECT_TRUE(c == arr || c == f || c == i) << c;
      }
    }
  }
}

TEST_F(InterpolantPostTest, SimplifyRebuildsWhatPreprocessingTook) {
  Interpolator itp(*d_ctx);
  Node def = eq(d_x, mk(Kind::BV_ADD, {d_y, bv(3, 1)}));
  Node use = mk(Kind::BV_ULT, {d_x, bv(3, 6)});
  Node t = mk(Kind::AND, {def, use});
  for (const Node &in : {t, Node(mk(Kind::NOT, {t}))}) {
    Node res = itp.simplify(in);
    expect_sound(in, res, false, "simplify");
  }
  Node taut = mk(Kind::OR, {d_b, mk(Kind::NOT, {d_b})});
  EXPECT_EQ(itp.simplify(taut), tru());
  // The constant interpolants come back as they are.
  EXPECT_EQ(itp.post_process_bit_level(tru()), tru());
  EXPECT_EQ(itp.post_process_bit_level(fls()), fls());
  EXPECT_EQ(
      itp.post_process_bit_level(mk(Kind::AND, {d_b, mk(Kind::NOT, {d_b})})),
      fls());
}

TEST_F(InterpolantPostTest, StoppedSimplificationKeepsItsInput) {
  // Under a terminator that has fired, the preprocessing of the
  // simplification stops at once: the input comes back as it is, before
  // and after the later steps.
  class Always : public orvane::Terminator {
   public:
    bool terminate() override {
      ++d_polls;
      return true;
    }
    uint64_t d_polls = 0;
  } always;
  auto ctx = mk_context();
  ctx->configure_terminator(&always);
  Interpolator itp(*ctx);
  Node def = eq(d_x, mk(Kind::BV_ADD, {d_y, bv(3, 1)}));
  Node t = mk(Kind::AND, {def, mk(Kind::BV_ULT, {d_x, bv(3, 6)})});
  for (const Node &in : {t, Node(mk(Kind::NOT, {t}))}) {
    EXPECT_EQ(itp.simplify(in), in);
    EXPECT_EQ(itp.post_process_bit_level(in), in);
  }
  EXPECT_GT(always.d_polls, 0u);
}

TEST_F(InterpolantPostTest, SizeStatisticsOfTheLastInterpolant) {
  for (bool on : {false, true}) {
    option::Options opts(d_options);
    opts.interpolants_stats.set(on, true);
    auto ctx = mk_context(opts);
    Interpolator itp(*ctx);
    Node big = bool_term(4);
    itp.post_process_bit_level(big);
    Node small = mk(Kind::AND, {d_b, eq(d_p, d_q)});
    itp.post_process_bit_level(small);
    auto stats = ctx->env().statistics().get();
    std::string node_size = stats["interpolator::size::node::1_post_simplify"];
    if (on) {
      Node s = itp.simplify(small);
      EXPECT_EQ(node_size, std::to_string(interpolator_utils::node_size(s)));
    } else {
      EXPECT_EQ(node_size, "0");
    }
  }
}

/**
 * Interpolants of random unsat QF_BV partitions with lifting and
 * post-processing on and off, under both algorithms, with the self-check
 * on; z3 confirms each one independently, and each names shared constants
 * only.
 */
TEST(InterpolantPostQueries, RandomPartitionsLiftSimp) {
  struct Config {
    bool lift, simp, pudlak;
  };
  const Config configs[] = {{true, false, false}, {true, true, true},
                            {false, false, true}, {false, true, false},
                            {true, true, false},  {false, true, true}};
  NodeManager nm;
  RandomBvFormula gen(nm, 4711);
  option::Options plain;
  sat::SatSolverFactory factory(plain);
  {
    SolvingContext ctx(nm, plain, factory);
    gen.exclude_uneliminated(ctx.rewriter());
  }
  try {
    option::Options options;
    options.produce_interpolants.set(true, true);
    SolvingContext ctx(nm, options, factory);
  } catch (const Unsupported &e) {
    GTEST_SKIP() << e.what();
  }

  std::vector<std::string> queries, what;
  uint32_t num_queries = 0;
  for (const Config &config : configs) {
    option::Options options;
    options.produce_interpolants.set(true, true);
    options.check_interpolant.set(true, true);
    options.interpolants_lift.set(config.lift, true);
    options.interpolants_simp.set(config.simp, true);
    // The size measures bit-blast every intermediate form on their own.
    options.interpolants_stats.set(config.simp, true);
    options.interpolants_algo.set(config.pudlak
                                      ? option::InterpolantsAlgo::PUDLAK
                                      : option::InterpolantsAlgo::MCMILLAN,
                                  true);
    for (uint32_t round = 0; round < 20; ++round) {
      std::vector<Node> formulas;
      {
        SolvingContext ref(nm, plain, factory, "ref");
        for (uint32_t i = 0; i < 24; ++i) {
          Node f = gen.formula(2 + gen.pick(3));
          formulas.push_back(f);
          ref.assert_formula(f);
          if (ref.solve() == orvane::Result::UNSAT) {
            break;
          }
        }
        if (ref.solve() != orvane::Result::UNSAT) {
          continue;
        }
      }
      uint32_t num_parts = 1 + gen.pick(2);
      std::vector<std::unordered_set<Node>> parts(num_parts);
      std::vector<uint32_t> part_of;
      for (size_t i = 0; i < formulas.size(); ++i) {
        uint32_t p =
            i < num_parts ? static_cast<uint32_t>(i) : gen.pick(num_parts + 1);
        part_of.push_back(p);
        if (p < num_parts) {
          parts[p].insert(formulas[i]);
        }
      }
      std::string trace = std::string("lift ") + (config.lift ? "on" : "off") +
                          ", simp " + (config.simp ? "on" : "off") +
                          (config.pudlak ? ", pudlak" : ", mcmillan") +
                          ", round " + std::to_string(round);
      SCOPED_TRACE(trace);
      SolvingContext ctx(nm, options, factory, "main");
      for (const Node &f : formulas) {
        ctx.assert_formula(f);
      }
      ASSERT_EQ(ctx.solve(), orvane::Result::UNSAT);
      std::vector<Node> itps;
      try {
        itps = ctx.get_interpolants(parts);
      } catch (const Error &e) {
        FAIL() << e.what();
      } catch (const Unsupported &e) {
        FAIL() << e.what();
      }
      ASSERT_EQ(itps.size(), parts.size());
      ++num_queries;
      for (uint32_t i = 0; i < num_parts; ++i) {
        const Node &itp = itps[i];
        ASSERT_TRUE(itp.type().is_bool());
        EXPECT_EQ(sort_error(itp), "");
        check_sequence_interpolant(formulas, part_of, i, itp, trace, queries,
                                   what);
      }
    }
  }
  EXPECT_GT(num_queries, 50u);
  expect_unsat_on_z3("(set-logic QF_BV)\n" + gen.smt2_preamble(), queries,
                     what);
}

}  // namespace vexa::test
