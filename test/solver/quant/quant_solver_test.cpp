#include "solver/quant/quant_solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "node/node_manager.h"
#include "option/options.h"
#include "orvane/terminator.h"
#include "sat/cadical.h"
#include "sat/sat_solver_factory.h"
#include "solver/bv/bv_bitblast_solver.h"
#include "solver/bv/bv_solver.h"
#include "solver/cvc5_oracle.h"
#include "solver/quant/random_quant_bv_formula.h"
#include "solver/result_str.h"
#include "solver/solver_engine.h"
#include "solver/solver_state.h"
#include "solver/solving_context.h"
#include "solver/z3_oracle.h"

namespace vexa::test {

using node::Kind;

namespace {

class QuantSolverTest : public ::testing::Test {
 protected:
  QuantSolverTest()
      : d_bv4(d_nm.mk_bv_type(4)),
        d_factory(d_options),
        d_ctx(d_nm, d_options, d_factory, "main"),
        d_state(d_ctx.solver_engine()),
        d_qs(d_ctx.env(), d_state) {}

  std::string symbol(const Node &c) { return c.symbol()->get(); }
  Node bv4(uint64_t v) { return d_nm.mk_value(BitVector::from_ui(4, v)); }

  NodeManager d_nm;
  Type d_bv4;
  option::Options d_options;
  sat::SatSolverFactory d_factory;
  SolvingContext d_ctx;
  SolverState d_state;
  quant::QuantSolver d_qs;
};

}  // namespace

TEST_F(QuantSolverTest, skolem_constants_per_forall_of_a_chain) {
  Node x = d_nm.mk_var(d_bv4, "x");
  Node y = d_nm.mk_var(d_bv4, "y");
  Node c = d_nm.mk_const(d_bv4, "c");
  Node body =
      d_nm.mk_node(Kind::BV_ULT, {d_nm.mk_node(Kind::BV_ADD, {x, y}), c});
  Node inner = d_nm.mk_node(Kind::FORALL, {y, body});
  Node q = d_nm.mk_node(Kind::FORALL, {x, inner});

  Node sk = d_qs.skolemize(q);
  const Node &skx = d_qs.skolem_const(q);
  const Node &sky = d_qs.skolem_const(inner);
  EXPECT_NE(skx, sky);
  EXPECT_EQ(symbol(skx), "sk(" + std::to_string(q.id()) + ")");
  EXPECT_EQ(symbol(sky), "sk(" + std::to_string(inner.id()) + ")");
  EXPECT_EQ(sk, d_nm.mk_node(Kind::BV_ULT,
                             {d_nm.mk_node(Kind::BV_ADD, {skx, sky}), c}));
  // Made once: the lemma asked for again names the same constants.
  EXPECT_EQ(d_qs.skolem_const(q), skx);
  EXPECT_EQ(symbol(d_qs.inst_const(q)), "ic(" + std::to_string(q.id()) + ")");
  EXPECT_EQ(d_qs.ce_const(q).type(), d_nm.mk_bool_type());

  Node lemma = d_qs.skolemization_lemma(q);
  EXPECT_EQ(lemma, d_ctx.rewrite(d_nm.mk_node(
                       Kind::IMPLIES, {d_nm.mk_node(Kind::NOT, {q}),
                                       d_nm.mk_node(Kind::NOT, {sk})})));
  EXPECT_EQ(d_qs.skolemization_lemma(q), lemma);
  EXPECT_TRUE(d_qs.value(q).is_null());
}

TEST_F(QuantSolverTest, substitute_drops_binders_of_replaced_variables) {
  Node x = d_nm.mk_var(d_bv4, "x");
  Node y = d_nm.mk_var(d_bv4, "y");
  Node z = d_nm.mk_var(d_bv4, "z");
  Node eq = d_nm.mk_node(Kind::EQUAL, {x, y});
  Node fy = d_nm.mk_node(Kind::FORALL, {y, eq});
  // y replaced by a value: its binder goes; x by another variable: kept.
  Node a = d_qs.substitute(fy, {{y, bv4(3)}, {x, z}});
  EXPECT_EQ(a, d_nm.mk_node(Kind::EQUAL, {z, bv4(3)}));
  Node b = d_qs.substitute(fy, {{x, bv4(1)}});
  EXPECT_EQ(b, d_nm.mk_node(Kind::FORALL,
                            {y, d_nm.mk_node(Kind::EQUAL, {bv4(1), y})}));
  EXPECT_EQ(d_qs.substitute(fy, {}), fy);
}

TEST_F(QuantSolverTest, substitute_keeps_shadowed_variables) {
  Node x = d_nm.mk_var(d_bv4, "x");
  Node c = d_nm.mk_const(d_bv4, "c");
  // (x < c) and forall x. x = c: the inner x is another variable.
  Node inner =
      d_nm.mk_node(Kind::FORALL, {x, d_nm.mk_node(Kind::EQUAL, {x, c})});
  Node body =
      d_nm.mk_node(Kind::AND, {d_nm.mk_node(Kind::BV_ULT, {x, c}), inner});
  EXPECT_EQ(d_qs.substitute(body, {{x, bv4(3)}}),
            d_nm.mk_node(Kind::AND,
                         {d_nm.mk_node(Kind::BV_ULT, {bv4(3), c}), inner}));
  Node q = d_nm.mk_node(Kind::FORALL, {x, body});
  EXPECT_EQ(d_qs.instantiate(q, {{x, bv4(3)}}),
            d_nm.mk_node(Kind::AND,
                         {d_nm.mk_node(Kind::BV_ULT, {bv4(3), c}), inner}));
}

namespace {

/** The conjuncts of `f` below AND. */
std::vector<Node> top_conjuncts(const Node &f) {
  std::vector<Node> res;
  std::vector<Node> visit{f};
  while (!visit.empty()) {
    Node cur = visit.back();
    visit.pop_back();
    if (cur.kind() == Kind::AND) {
      visit.insert(visit.end(), cur.rbegin(), cur.rend());
    } else {
      res.push_back(cur);
    }
  }
  return res;
}

bool occurs(const Node &t, const Node &c) {
  std::vector<Node> visit{t};
  while (!visit.empty()) {
    Node cur = visit.back();
    visit.pop_back();
    if (cur == c) {
      return true;
    }
    visit.insert(visit.end(), cur.begin(), cur.end());
  }
  return false;
}

/** Whether `c` occurs in one conjunct of `f` only, as a side of an
 * equality. */
bool defined_in(const Node &f, const Node &c) {
  size_t num = 0;
  bool side = false;
  for (const Node &conj : top_conjuncts(f)) {
    if (occurs(conj, c)) {
      ++num;
      side = conj.kind() == Kind::EQUAL && (conj[0] == c || conj[1] == c) &&
             !occurs(conj[0] == c ? conj[1] : conj[0], c);
    }
  }
  return num == 1 && side;
}

/** That `a` and `b` agree on every value of the 3-bit constants c, d, e. */
void expect_equivalent(
    const Node &a, const Node &b, const Node &c, const Node &d, const Node &e) {
  RandomQuantBvFormula::Model model;
  for (uint64_t v = 0; v < 512; ++v) {
    model[c] = v & 7;
    model[d] = (v >> 3) & 7;
    model[e] = v >> 6;
    ASSERT_EQ(RandomQuantBvFormula::eval(a, model),
              RandomQuantBvFormula::eval(b, model))
        << "c=" << model[c] << " d=" << model[d] << " e=" << model[e] << ": "
        << a;
  }
}

}  // namespace

// Each case over every value of c, d and e at 3 bits: the result has the
// input's truth value, and the constants named are left only in their
// equality (c and d may be replaced, e may not).
TEST_F(QuantSolverTest, substitute_fixed_cases) {
  Type bv3 = d_nm.mk_bv_type(3);
  auto val = [&](uint64_t v) {
    return d_nm.mk_value(BitVector::from_ui(3, v));
  };
  Node c = d_nm.mk_const(bv3, "c");
  Node d = d_nm.mk_const(bv3, "d");
  Node e = d_nm.mk_const(bv3, "e");
  Node x = d_nm.mk_var(bv3, "x");
  auto mk = [&](Kind k, std::vector<Node> children) {
    return d_nm.mk_node(k, children);
  };
  auto eq = [&](const Node &a, const Node &b) {
    return mk(Kind::EQUAL, {a, b});
  };
  auto ult = [&](const Node &a, const Node &b) {
    return mk(Kind::BV_ULT, {a, b});
  };
  auto add = [&](const Node &a, const Node &b) {
    return mk(Kind::BV_ADD, {a, b});
  };
  auto conj = [&](std::vector<Node> parts) {
    Node res = parts[0];
    for (size_t i = 1; i < parts.size(); ++i) {
      res = mk(Kind::AND, {res, parts[i]});
    }
    return res;
  };
  auto nnot = [&](const Node &a) { return mk(Kind::NOT, {a}); };
  struct Case {
    const char *name;
    Node formula;
    std::vector<Node> defined;
  };
  std::vector<Case> cases = {
      {"a chain of definitions",
       conj({eq(c, val(1)), eq(d, add(c, e)), ult(d, e)}),
       {c, d}},
      {"written the other way round",
       conj({eq(add(e, val(1)), c), nnot(eq(c, e))}),
       {c}},
      {"a constant that may not be replaced",
       conj({eq(e, val(2)), ult(e, c)}),
       {}},
      {"a constant on both sides",
       conj({eq(c, add(c, val(1))), ult(c, e)}),
       {}},
      {"a cycle keeps one definition",
       conj({eq(c, add(d, val(1))), eq(d, add(c, val(1))), ult(e, d)}),
       {c}},
      {"the first equality defines",
       conj({eq(c, val(1)), eq(c, e), ult(d, c)}),
       {c}},
      {"a fixed constant fixed by another one",
       conj({eq(c, d), eq(d, add(e, val(5))), ult(c, e)}),
       {c, d}},
      {"under double negation",
       nnot(nnot(conj({eq(c, val(3)), ult(c, e)}))),
       {c}},
      {"not under a disjunction",
       conj({mk(Kind::OR, {eq(c, val(3)), eq(d, e)}), ult(c, d)}),
       {}},
      {"an equality leaves a forall",
       mk(Kind::FORALL,
          {x, conj({eq(c, e), mk(Kind::BV_ULE, {x, add(c, x)})})}),
       {c}},
      {"an equality with the variable stays in the forall",
       mk(Kind::FORALL, {x, conj({eq(c, x), eq(d, val(2)), ult(d, e)})}),
       {d}},
      {"a forall all of whose conjuncts leave",
       conj({ult(e, c),
             mk(Kind::FORALL, {x, conj({eq(c, val(4)), ult(e, val(3))})})}),
       {c}},
      {"a forall in a forall",
       mk(Kind::FORALL,
          {x, conj({ult(x, add(x, e)),
                    mk(Kind::FORALL,
                       {d_nm.mk_var(bv3, "y"), conj({eq(d, c), eq(c, e)})})})}),
       {c, d}},
  };
  for (const Case &cs : cases) {
    SCOPED_TRACE(cs.name);
    Node res = d_qs.substitute_fixed(cs.formula, {c, d});
    if (cs.defined.empty()) {
      EXPECT_EQ(res, cs.formula);
    }
    for (const Node &k : cs.defined) {
      EXPECT_TRUE(defined_in(res, k)) << k << " in " << res;
    }
    expect_equivalent(res, cs.formula, c, d, e);
    if (HasFatalFailure())
      return;
  }
}

// Random conjunctions of equalities that fix c or d (one way round or the
// other, chains and cycles among them), other atoms, double negations and
// foralls around some of them: the result has the input's truth value
// under every value of c, d and e at 3 bits.
TEST_F(QuantSolverTest, substitute_fixed_random) {
  Type bv3 = d_nm.mk_bv_type(3);
  Node c = d_nm.mk_const(bv3, "c");
  Node d = d_nm.mk_const(bv3, "d");
  Node e = d_nm.mk_const(bv3, "e");
  Node x = d_nm.mk_var(bv3, "x");
  std::mt19937 rng(424242);
  auto pick = [&](uint32_t n) {
    return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng);
  };
  std::function<Node(uint32_t, bool)> term = [&](uint32_t depth, bool var) {
    if (depth == 0 || pick(3) == 0) {
      std::vector<Node> leaves{c, d, e, c, d};
      if (var) {
        leaves.push_back(x);
        leaves.push_back(x);
      }
      if (pick(4) == 0) {
        return d_nm.mk_value(BitVector::from_ui(3, pick(8)));
      }
      return leaves[pick(leaves.size())];
    }
    static const Kind kinds[] = {Kind::BV_ADD, Kind::BV_MUL, Kind::BV_AND,
                                 Kind::BV_XOR};
    if (pick(5) == 0) {
      return d_nm.mk_node(
          Kind::ITE, {d_nm.mk_node(Kind::BV_ULT, {term(0, var), term(0, var)}),
                      term(depth - 1, var), term(depth - 1, var)});
    }
    return d_nm.mk_node(kinds[pick(4)],
                        {term(depth - 1, var), term(depth - 1, var)});
  };
  auto part = [&](bool var) {
    uint32_t r = pick(5);
    if (r < 3) {
      Node k = pick(2) == 0 ? c : d;
      Node t = term(pick(3), var);
      return r == 0 ? d_nm.mk_node(Kind::EQUAL, {t, k})
                    : d_nm.mk_node(Kind::EQUAL, {k, t});
    }
    Node a = d_nm.mk_node(pick(2) == 0 ? Kind::BV_ULT : Kind::EQUAL,
                          {term(2, var), term(1, var)});
    return r == 3 ? a : d_nm.mk_node(Kind::NOT, {a});
  };
  auto conj = [&](std::vector<Node> parts) {
    Node res = parts[0];
    for (size_t i = 1; i < parts.size(); ++i) {
      res = d_nm.mk_node(Kind::AND, {res, parts[i]});
    }
    return res;
  };
  uint32_t num_replaced = 0;
  for (uint32_t i = 0; i < 400; ++i) {
    std::vector<Node> parts;
    for (uint32_t j = 0, n = 2 + pick(4); j < n; ++j) {
      uint32_t r = pick(6);
      if (r == 0) {
        std::vector<Node> inner;
        for (uint32_t k = 0, m = 1 + pick(3); k < m; ++k) {
          inner.push_back(part(true));
        }
        parts.push_back(d_nm.mk_node(Kind::FORALL, {x, conj(inner)}));
      } else if (r == 1) {
        Node inner = conj({part(false), part(false)});
        parts.push_back(
            d_nm.mk_node(Kind::NOT, {d_nm.mk_node(Kind::NOT, {inner})}));
      } else {
        parts.push_back(part(false));
      }
    }
    Node f = conj(parts);
    SCOPED_TRACE(f.str());
    Node res = d_qs.substitute_fixed(f, {c, d});
    num_replaced += res != f;
    expect_equivalent(res, f, c, d, e);
    if (HasFatalFailure())
      return;
  }
  // Most formulas fix something.
  EXPECT_GT(num_replaced, 200u);
}

TEST_F(QuantSolverTest, check_without_quantifiers_is_true) {
  EXPECT_TRUE(d_qs.check());
}

// Small cases with known answers through a whole context: skolemization,
// instantiation, nesting, and quantifiers under push and pop.
TEST(QuantSolverContextTest, known_answers) {
  NodeManager nm;
  Type bv4 = nm.mk_bv_type(4);
  auto val = [&](uint64_t v) { return nm.mk_value(BitVector::from_ui(4, v)); };
  Node c = nm.mk_const(bv4, "c");
  Node d = nm.mk_const(bv4, "d");
  Node x = nm.mk_var(bv4, "x");
  Node y = nm.mk_var(bv4, "y");
  auto forall = [&](const Node &v, const Node &b) {
    return nm.mk_node(Kind::FORALL, {v, b});
  };
  auto exists = [&](const Node &v, const Node &b) {
    return nm.mk_node(Kind::EXISTS, {v, b});
  };
  auto ule = [&](const Node &a, const Node &b) {
    return nm.mk_node(Kind::BV_ULE, {a, b});
  };
  auto eq = [&](const Node &a, const Node &b) {
    return nm.mk_node(Kind::EQUAL, {a, b});
  };
  auto add = [&](const Node &a, const Node &b) {
    return nm.mk_node(Kind::BV_ADD, {a, b});
  };
  struct Case {
    const char *name;
    std::vector<Node> assertions;
    orvane::Result expected;
  };
  std::vector<Case> cases = {
      {"c is the least value", {forall(x, ule(c, x))}, orvane::Result::SAT},
      {"c below and above every value",
       {forall(x, ule(c, x)), forall(x, ule(x, c))},
       orvane::Result::UNSAT},
      {"no value below every other but not zero",
       {forall(x, ule(c, x)), nm.mk_node(Kind::NOT, {eq(c, val(0))})},
       orvane::Result::UNSAT},
      {"a false forall is skolemized",
       {nm.mk_node(Kind::NOT, {forall(x, ule(x, c))}), eq(c, val(15))},
       orvane::Result::UNSAT},
      {"every x has a successor",
       {forall(x, exists(y, eq(y, add(x, c))))},
       orvane::Result::SAT},
      {"some y is above every x",
       {exists(y, forall(x, ule(x, y)))},
       orvane::Result::SAT},
      {"some y is strictly above every x",
       {exists(y, forall(x, nm.mk_node(Kind::BV_ULT, {x, y})))},
       orvane::Result::UNSAT},
      {"a chain of two foralls",
       {forall(x, forall(y, eq(add(x, y), add(y, add(x, d))))),
        nm.mk_node(Kind::NOT, {eq(d, val(0))})},
       orvane::Result::UNSAT},
      // Binders of one name at two depths, and swapped roles: a renaming
      // that confused them would flip each answer.
      {"every x has another value",
       {forall(x, exists(y, nm.mk_node(Kind::DISTINCT, {x, y})))},
       orvane::Result::SAT},
      {"an inner binder shadows the outer one",
       {forall(x, nm.mk_node(Kind::OR, {nm.mk_node(Kind::NOT, {eq(x, c)}),
                                        forall(x, eq(x, c))}))},
       orvane::Result::UNSAT},
      {"the same name bound in siblings and in a chain",
       {forall(x, nm.mk_node(Kind::AND,
                             {exists(y, eq(y, add(x, c))),
                              exists(x, nm.mk_node(Kind::NOT, {eq(x, c)}))}))},
       orvane::Result::SAT},
      {"swapped roles are another formula",
       {forall(x, exists(y, nm.mk_node(Kind::AND,
                                       {ule(x, y),
                                        nm.mk_node(Kind::NOT, {eq(y, c)})}))),
        nm.mk_node(
            Kind::NOT,
            {forall(y, exists(x, nm.mk_node(
                                     Kind::AND,
                                     {ule(x, y),
                                      nm.mk_node(Kind::NOT, {eq(y, c)})})))})},
       orvane::Result::SAT},
      {"a chain of two foralls, true",
       {forall(x, forall(y, ule(x, add(x, nm.mk_node(Kind::BV_AND, {y, d}))))),
        eq(d, val(0))},
       orvane::Result::SAT},
  };
  option::Options options;
  options.produce_models.set(true, true);
  sat::SatSolverFactory factory(options);
  // Each case alone, then all in one context under push and pop, so that
  // what one check leaves behind cannot change the next one's answer.
  SolvingContext inc(nm, options, factory, "incremental");
  for (const Case &cs : cases) {
    SCOPED_TRACE(cs.name);
    SolvingContext ctx(nm, options, factory, "main");
    for (const Node &a : cs.assertions) {
      ctx.assert_formula(a);
    }
    EXPECT_EQ(result_str(ctx.solve()), result_str(cs.expected));
    inc.push();
    for (const Node &a : cs.assertions) {
      inc.assert_formula(a);
    }
    EXPECT_EQ(result_str(inc.solve()), result_str(cs.expected));
    inc.pop();
  }
  // The first case's model: c is 0.
  SolvingContext ctx(nm, options, factory, "main");
  ctx.assert_formula(cases[0].assertions[0]);
  ASSERT_EQ(ctx.solve(), orvane::Result::SAT);
  EXPECT_EQ(ctx.get_value(c), val(0));
}

// A forall that holds under the values of its constants holds again
// under the same values, whatever else the model changed: it is tested in
// the instantiation context once, not in every round of the other one.
TEST(QuantSolverContextTest, holding_forall_is_not_tested_again) {
  NodeManager nm;
  Type bv8 = nm.mk_bv_type(8);
  auto val = [&](uint64_t v) { return nm.mk_value(BitVector::from_ui(8, v)); };
  Node b = nm.mk_const(bv8, "b");
  Node d = nm.mk_const(bv8, "d");
  Node x = nm.mk_var(bv8, "x");
  Node y = nm.mk_var(bv8, "y");
  // Needs more than one round: b is at least 16.
  Node rounds = nm.mk_node(
      Kind::FORALL,
      {y,
       nm.mk_node(Kind::OR,
                  {nm.mk_node(Kind::BV_UGE, {y, val(16)}),
                   nm.mk_node(Kind::NOT, {nm.mk_node(Kind::EQUAL, {y, b})})})});
  // Holds for every value of d (x*2 is even); d keeps its value.
  Node holds = nm.mk_node(
      Kind::FORALL,
      {x, nm.mk_node(
              Kind::NOT,
              {nm.mk_node(
                  Kind::EQUAL,
                  {nm.mk_node(Kind::BV_ADD,
                              {nm.mk_node(Kind::BV_MUL, {x, val(2)}), val(1)}),
                   nm.mk_node(Kind::BV_MUL, {d, val(2)})})})});
  option::Options options;
  sat::SatSolverFactory factory(options);
  auto checks = [&](const std::vector<Node> &assertions) {
    SolvingContext ctx(nm, options, factory, "main");
    ctx.assert_formula(nm.mk_node(Kind::EQUAL, {d, val(3)}));
    for (const Node &a : assertions) {
      ctx.assert_formula(a);
    }
    EXPECT_EQ(ctx.solve(), orvane::Result::SAT);
    return std::stoull(
        ctx.env().statistics().get().at("solver::quant::mbqi_checks"));
  };
  uint64_t alone = checks({rounds});
  ASSERT_GE(alone, 2u);
  EXPECT_EQ(checks({rounds, holds}), alone + 1);
}

// Of the true foralls of a true disjunction, the one checked is the one
// whose truth has cost the fewest instances so far, then one without
// quantifiers in its body: the other true ones need no check. "fails"
// needs one instance (b is at least 16), "holds" holds for every value of
// d < 4 (2x + 1 is odd) and "nested" holds too, with a forall inside.
TEST(QuantSolverContextTest, cheapest_true_disjunct_is_checked) {
  NodeManager nm;
  Type bv8 = nm.mk_bv_type(8);
  auto val = [&](uint64_t v) { return nm.mk_value(BitVector::from_ui(8, v)); };
  Node b = nm.mk_const(bv8, "b");
  Node d = nm.mk_const(bv8, "d");
  Node x = nm.mk_var(bv8, "x");
  Node y = nm.mk_var(bv8, "y");
  Node z = nm.mk_var(bv8, "z");
  Node w = nm.mk_var(bv8, "w");
  Node not_b = nm.mk_node(Kind::NOT, {nm.mk_node(Kind::EQUAL, {y, b})});
  Node fails = nm.mk_node(
      Kind::FORALL,
      {y,
       nm.mk_node(Kind::OR, {nm.mk_node(Kind::BV_UGE, {y, val(16)}), not_b})});
  Node odd =
      nm.mk_node(Kind::BV_ADD, {nm.mk_node(Kind::BV_MUL, {x, val(2)}), val(1)});
  Node holds = nm.mk_node(
      Kind::FORALL,
      {x,
       nm.mk_node(Kind::NOT,
                  {nm.mk_node(Kind::EQUAL,
                              {odd, nm.mk_node(Kind::BV_MUL, {d, val(2)})})})});
  // z = x + 1 has a z for every x.
  Node nested = nm.mk_node(
      Kind::FORALL,
      {w,
       nm.mk_node(
           Kind::NOT,
           {nm.mk_node(
               Kind::FORALL,
               {z, nm.mk_node(Kind::NOT,
                              {nm.mk_node(Kind::EQUAL,
                                          {z, nm.mk_node(Kind::BV_ADD,
                                                         {w, val(1)})})})})})});
  // The disjuncts in either order: the first of equal cost is taken.
  const std::vector<Node> cases[] = {
      {fails, holds}, {holds, fails}, {nested, holds}, {holds, nested}};
  for (const std::vector<Node> &disjuncts : cases) {
    std::stringstream log;
    option::Options options;
    options.set_diagnostic_output_stream(log);
    options.log_level.set(2, true);
    sat::SatSolverFactory factory(options);
    SolvingContext ctx(nm, options, factory, "main");
    ctx.assert_formula(nm.mk_node(Kind::BV_ULT, {d, val(4)}));
    ctx.assert_formula(nm.mk_node(Kind::OR, disjuncts));
    ASSERT_EQ(ctx.solve(), orvane::Result::SAT);
    // The bound variable of each forall checked, in order.
    std::vector<std::string> checked;
    std::string line;
    const std::string active = "(main)   Active forall: ";
    while (std::getline(log, line)) {
      if (line.rfind(active, 0) == 0) {
        size_t pos = line.find("(forall ((");
        ASSERT_NE(pos, std::string::npos) << line;
        pos += 10;
        checked.push_back(line.substr(pos, line.find(' ', pos) - pos));
      }
    }
    // "holds" last, "fails" at most once and "nested" never.
    ASSERT_FALSE(checked.empty());
    EXPECT_EQ(checked.back(), "x");
    EXPECT_LE(std::count(checked.begin(), checked.end(), "y"), 1);
    EXPECT_EQ(std::count(checked.begin(), checked.end(), "w"), 0);
  }
}

// A min of zeros of either sign is unspecified, so the instantiation
// context may keep finding a counterexample that the main model already
// refutes: every instantiation lemma is a duplicate. The check must still
// end (unknown is fine) and never answer unsat.
TEST(QuantSolverContextTest, duplicate_instantiations_end_under_a_time_limit) {
  NodeManager nm;
  Type f16 = nm.mk_fp_type(5, 11);
  Node a = nm.mk_const(f16, "a");
  Node x = nm.mk_var(f16, "x");
  for (Kind k : {Kind::FP_MIN, Kind::FP_MAX}) {
    Node body = nm.mk_node(
        Kind::IMPLIES, {nm.mk_node(Kind::FP_IS_ZERO, {x}),
                        nm.mk_node(Kind::FP_IS_POS, {nm.mk_node(k, {a, x})})});
    option::Options options;
    options.time_limit_per.set(3000, true);
    sat::SatSolverFactory factory(options);
    SolvingContext ctx(nm, options, factory, "main");
    ctx.assert_formula(nm.mk_node(Kind::FP_IS_ZERO, {a}));
    ctx.assert_formula(nm.mk_node(Kind::FP_IS_POS, {a}));
    ctx.assert_formula(nm.mk_node(Kind::FORALL, {x, body}));
    EXPECT_NE(ctx.solve(), orvane::Result::UNSAT);
  }
}

namespace {

/**
 * Solves `assertions` in a context that logs at level 2: the answer, the
 * value of `term` if sat and, per instantiation check, the answers of the
 * counterexample stages asked, in order (" lits:unsat vals:sat sat").
 */
orvane::Result solve_with_stages(NodeManager &nm,
                                 const std::vector<Node> &assertions,
                                 const Node &term,
                                 Node &value,
                                 std::vector<std::string> &checks) {
  std::stringstream log;
  option::Options options;
  options.set_diagnostic_output_stream(log);
  options.log_level.set(2, true);
  sat::SatSolverFactory factory(options);
  SolvingContext ctx(nm, options, factory, "main");
  for (const Node &a : assertions) {
    ctx.assert_formula(a);
  }
  orvane::Result res = ctx.solve();
  if (res == orvane::Result::SAT) {
    value = ctx.get_value(term);
  }
  std::string line;
  while (std::getline(log, line)) {
    // The nested queries log too, under their own name.
    if (line.rfind("(main)", 0) != 0) {
      continue;
    }
    size_t pos = line.find_first_not_of(' ', line.find(')') + 1);
    std::string text = pos == std::string::npos ? "" : line.substr(pos);
    if (text.rfind("mbqi check: ", 0) == 0) {
      checks.emplace_back();
    } else if (checks.empty()) {
      continue;
    } else if (text.rfind("over the formula's literals: ", 0) == 0) {
      checks.back() += " lits:" + text.substr(text.rfind(' ') + 1);
    } else if (text.rfind("over the values of the formula's terms: ", 0) == 0) {
      checks.back() += " vals:" + text.substr(text.rfind(' ') + 1);
    } else if (text.rfind("with inner variables free: ", 0) == 0) {
      checks.back() += " free:" + text.substr(text.rfind(' ') + 1);
    } else if (text == "sat" || text == "unsat" || text == "unknown") {
      checks.back() += " " + text;
    }
  }
  return res;
}

/** solve_with_stages of c > 7 and forall x. x = at implies `then`. */
orvane::Result solve_guarded_forall(NodeManager &nm,
                                    const Node &c,
                                    const Node &x,
                                    const Node &at,
                                    const Node &then,
                                    const Node &term,
                                    Node &value,
                                    std::vector<std::string> &checks) {
  Node seven = nm.mk_value(BitVector::from_ui(c.type().bv_size(), 7));
  return solve_with_stages(
      nm,
      {nm.mk_node(Kind::BV_UGT, {c, seven}),
       nm.mk_node(Kind::FORALL,
                  {x, nm.mk_node(Kind::IMPLIES,
                                 {nm.mk_node(Kind::EQUAL, {x, at}), then})})},
      term, value, checks);
}

}  // namespace

// Counterexamples are looked for over the formula's literals, then over
// those and the values of its constants, then anywhere: a stage is asked
// only when the ones before it found none. With c above 7, x = 7 is a
// literal, x = c a constant's value and x = c + c neither.
TEST(QuantSolverContextTest, counterexample_stages_in_order) {
  NodeManager nm;
  Type bv4 = nm.mk_bv_type(4);
  Type bv8 = nm.mk_bv_type(8);
  Node c = nm.mk_const(bv8, "c");
  Node x = nm.mk_var(bv8, "x");
  Node seven = nm.mk_value(BitVector::from_ui(8, 7));
  // A flag of another sort, so that its value is no candidate for x.
  Node flag = nm.mk_const(bv4, "p");
  Node six = nm.mk_value(BitVector::from_ui(4, 6));
  struct Case {
    Node at;
    const char *first;
  };
  const Case cases[] = {
      {seven, " lits:sat sat"},
      {c, " lits:unsat vals:sat sat"},
      {nm.mk_node(Kind::BV_ADD, {c, c}), " lits:unsat vals:unsat sat"},
  };
  const std::regex check(
      " (lits:sat sat|lits:unsat vals:sat sat|"
      "lits:unsat vals:unsat (sat|unsat|unknown))");
  for (const Case &cs : cases) {
    SCOPED_TRACE(cs.first);
    Node value;
    std::vector<std::string> checks;
    // p = 6 where x = at, written over x: a part of the body without x
    // would leave the forall.
    auto low = [&](const Node &t) {
      return nm.mk_node(Kind::BV_EXTRACT, {t}, {0, 0});
    };
    Node then = nm.mk_node(Kind::EQUAL,
                           {nm.mk_node(Kind::BV_CONCAT, {flag, low(x)}),
                            nm.mk_node(Kind::BV_CONCAT, {six, low(cs.at)})});
    ASSERT_EQ(solve_guarded_forall(nm, c, x, cs.at, then, flag, value, checks),
              orvane::Result::SAT);
    EXPECT_EQ(value, six);
    ASSERT_GE(checks.size(), 2u);
    EXPECT_EQ(checks[0], cs.first);
    for (const std::string &stages : checks) {
      EXPECT_TRUE(std::regex_match(stages, check)) << stages;
    }
  }
}

// When no counterexample has all of a chain's variables at the formula's
// values, the inner ones go free in turn while the outer ones stay there.
// With c above 7, forall x, y. (x = c and y = c + c) implies p = 6: a
// counterexample has x at c's value, which only the outer x can keep.
TEST(QuantSolverContextTest, counterexample_stages_free_inner_variables) {
  NodeManager nm;
  Type bv4 = nm.mk_bv_type(4);
  Type bv8 = nm.mk_bv_type(8);
  Node c = nm.mk_const(bv8, "c");
  Node x = nm.mk_var(bv8, "x");
  Node y = nm.mk_var(bv8, "y");
  Node flag = nm.mk_const(bv4, "p");
  Node six = nm.mk_value(BitVector::from_ui(4, 6));
  Node seven = nm.mk_value(BitVector::from_ui(8, 7));
  Node guard = nm.mk_node(
      Kind::AND,
      {nm.mk_node(Kind::EQUAL, {x, c}),
       nm.mk_node(Kind::EQUAL, {y, nm.mk_node(Kind::BV_ADD, {c, c})})});
  // p = 6, written over x and y so that the body stays one part.
  auto low = [&](const Node &t) {
    return nm.mk_node(Kind::BV_EXTRACT, {t}, {0, 0});
  };
  Node then = nm.mk_node(
      Kind::EQUAL,
      {nm.mk_node(Kind::BV_CONCAT,
                  {flag, nm.mk_node(Kind::BV_XOR, {low(x), low(y)})}),
       nm.mk_node(
           Kind::BV_CONCAT,
           {six, low(nm.mk_node(Kind::BV_XOR,
                                {c, nm.mk_node(Kind::BV_ADD, {c, c})}))})});
  Node body = nm.mk_node(Kind::IMPLIES, {guard, then});
  struct Case {
    Node outer, inner;
    const char *first;
  };
  // With y outermost, freeing x alone does not help: y = c + c is at no
  // value of the formula, and the query goes unrestricted.
  const Case cases[] = {
      {x, y, " lits:unsat vals:unsat free:sat sat"},
      {y, x, " lits:unsat vals:unsat free:unsat sat"},
  };
  for (const Case &cs : cases) {
    SCOPED_TRACE(cs.first);
    Node value;
    std::vector<std::string> checks;
    Node q = nm.mk_node(Kind::FORALL,
                        {cs.outer, nm.mk_node(Kind::FORALL, {cs.inner, body})});
    ASSERT_EQ(solve_with_stages(nm, {nm.mk_node(Kind::BV_UGT, {c, seven}), q},
                                flag, value, checks),
              orvane::Result::SAT);
    EXPECT_EQ(value, six);
    ASSERT_GE(checks.size(), 2u);
    EXPECT_EQ(checks[0], cs.first);
  }
}

namespace {

/** CaDiCaL without its search for lucky assignments, so that the first
 * decisions show the phases they were given. */
class NoLuckFactory : public sat::SatSolverFactory {
 public:
  using sat::SatSolverFactory::SatSolverFactory;
  std::unique_ptr<orvane::SatSolver> new_sat_solver(bool) override {
    auto solver = std::make_unique<sat::Cadical>();
    solver->solver().set("lucky", 0);
    return solver;
  }
};

}  // namespace

// A forall atom is decided false first: in b or forall x. x <= c, where
// any value will do, the SAT solver's value of the forall is false, over
// levels and over new SAT solvers of the same context too. Deciding it
// true starts counterexample queries where the skolem of its negation
// costs one lemma.
TEST(QuantSolverContextTest, forall_atoms_decided_false_first) {
  NodeManager nm;
  Type bv8 = nm.mk_bv_type(8);
  Node c = nm.mk_const(bv8, "c");
  Node b = nm.mk_const(nm.mk_bool_type(), "b");
  Node x = nm.mk_var(bv8, "x");
  Node q = nm.mk_node(Kind::FORALL, {x, nm.mk_node(Kind::BV_ULE, {x, c})});
  Node clause = nm.mk_node(Kind::OR, {b, q});
  for (bool rebuild : {false, true}) {
    SCOPED_TRACE(rebuild ? "new SAT solver at every check" : "one SAT solver");
    option::Options options;
    options.produce_models.set(true, true);
    NoLuckFactory factory(options);
    SolvingContext ctx(nm, options, factory, "main");
    bv::BvBitblastSolver &bb =
        ctx.solver_engine().bv_solver().bitblast_solver();
    if (rebuild) {
      bb.set_rebuild_limits(0, 0);
    }
    for (int round = 0; round < 3; ++round) {
      ctx.push();
      ctx.assert_formula(clause);
      ASSERT_EQ(ctx.solve(), orvane::Result::SAT);
      // The registered form of the forall is the rewritten one.
      EXPECT_EQ(bb.value(ctx.rewrite(q)), nm.mk_value(false))
          << "round " << round;
      ctx.pop();
    }
  }
}

// The hints of a popped level go with it: every solve walks the hints, so
// rounds of push, a forall of its own, check and pop must not leave the
// walk growing with the number of rounds. The forall of the level below
// and one asserted again are hinted while they are live.
TEST(QuantSolverContextTest, phase_hints_go_with_their_level) {
  NodeManager nm;
  Type bv8 = nm.mk_bv_type(8);
  Node c = nm.mk_const(bv8, "c");
  Node x = nm.mk_var(bv8, "x");
  auto forall_le = [&](uint64_t k) {
    Node bound =
        nm.mk_node(Kind::BV_ADD, {c, nm.mk_value(BitVector::from_ui(8, k))});
    return nm.mk_node(Kind::FORALL, {x, nm.mk_node(Kind::BV_ULE, {x, bound})});
  };
  Node b = nm.mk_const(nm.mk_bool_type(), "b");
  option::Options options;
  NoLuckFactory factory(options);
  SolvingContext ctx(nm, options, factory, "main");
  bv::BvBitblastSolver &bb = ctx.solver_engine().bv_solver().bitblast_solver();
  ctx.assert_formula(nm.mk_node(Kind::OR, {b, forall_le(0)}));
  ASSERT_EQ(ctx.solve(), orvane::Result::SAT);
  ASSERT_EQ(bb.num_phase_hints(), 1u);
  for (uint64_t round = 1; round <= 20; ++round) {
    SCOPED_TRACE(round);
    ctx.push();
    Node b_round = nm.mk_const(nm.mk_bool_type());
    // Round 20 asserts round 1's forall again.
    ctx.assert_formula(
        nm.mk_node(Kind::OR, {b_round, forall_le(round == 20 ? 1 : round)}));
    ASSERT_EQ(ctx.solve(), orvane::Result::SAT);
    EXPECT_EQ(bb.num_phase_hints(), 2u);
    ctx.pop();
    EXPECT_EQ(bb.num_phase_hints(), 1u);
  }
}

// A counterexample query with quantifiers inside is a nested search in
// each stage: when more than two chains of foralls are nested in it, it is
// asked once, unrestricted (over nested alternations the stages multiplied
// per level: a prenex chain of seven alternating blocks, 0.05 s -> over
// 20 s); a shallow one is still restricted (a chain of four blocks: past
// 20 s unrestricted, 0.1 s restricted).
TEST(QuantSolverContextTest, nested_query_stages_by_depth) {
  NodeManager nm;
  Type bv8 = nm.mk_bv_type(8);
  Node c = nm.mk_const(bv8, "c");
  Node x = nm.mk_var(bv8, "x");
  Node y = nm.mk_var(bv8, "y");
  Node z = nm.mk_var(bv8, "z");
  Node w = nm.mk_var(bv8, "w");
  Node doubled = nm.mk_node(Kind::EQUAL, {nm.mk_node(Kind::BV_ADD, {y, y}), x});
  // exists y. y + y = x: one chain in the query.
  Node shallow = nm.mk_node(Kind::EXISTS, {y, doubled});
  // exists y. y + y = x and forall z. exists w. w + y = z: three chains.
  Node deep = nm.mk_node(
      Kind::EXISTS,
      {y,
       nm.mk_node(
           Kind::AND,
           {doubled,
            nm.mk_node(
                Kind::FORALL,
                {z, nm.mk_node(Kind::EXISTS,
                               {w, nm.mk_node(Kind::EQUAL,
                                              {nm.mk_node(Kind::BV_ADD, {w, y}),
                                               z})})})})});
  struct Case {
    Node exists;
    bool staged;
  };
  for (const Case &cs : {Case{shallow, true}, Case{deep, false}}) {
    Node value;
    std::vector<std::string> checks;
    ASSERT_EQ(solve_guarded_forall(nm, c, x, nm.mk_node(Kind::BV_ADD, {c, c}),
                                   cs.exists, c, value, checks),
              orvane::Result::SAT);
    ASSERT_GE(checks.size(), 1u);
    for (const std::string &stages : checks) {
      bool unstaged = stages == " sat" || stages == " unsat";
      EXPECT_EQ(unstaged, !cs.staged) << stages;
    }
  }
}

namespace {

/** Stops from the 201st poll on. */
class StopAfter200 : public orvane::Terminator {
 public:
  bool terminate() override { return ++d_calls > 200; }
  uint64_t d_calls = 0;
};

/** forall x, y: x = 1 or y = 1 or x * y != n, with n the product of two
 * 32-bit primes. */
Node factoring_forall(NodeManager &nm) {
  Type bv32 = nm.mk_bv_type(32);
  Node x = nm.mk_var(bv32, "x");
  Node y = nm.mk_var(bv32, "y");
  Node one = nm.mk_value(BitVector::from_ui(32, 1));
  Node n = nm.mk_value(BitVector::from_ui(64, 0x7f07f33dd5113f65));
  Node prod =
      nm.mk_node(Kind::BV_MUL, {nm.mk_node(Kind::BV_ZERO_EXTEND, {x}, {32}),
                                nm.mk_node(Kind::BV_ZERO_EXTEND, {y}, {32})});
  Node body = nm.mk_node(
      Kind::OR,
      {nm.mk_node(Kind::EQUAL, {x, one}),
       nm.mk_node(Kind::OR, {nm.mk_node(Kind::EQUAL, {y, one}),
                             nm.mk_node(Kind::NOT, {nm.mk_node(Kind::EQUAL,
                                                               {prod, n})})})});
  return nm.mk_node(Kind::FORALL, {x, nm.mk_node(Kind::FORALL, {y, body})});
}

}  // namespace

// The caller's terminator reaches the instantiation context: the only hard
// work here is the counterexample query (factoring), so without the
// terminator the check would go on for minutes.
TEST(QuantSolverContextTest, terminator_stops_the_instantiation_check) {
  NodeManager nm;
  option::Options options;
  sat::SatSolverFactory factory(options);
  SolvingContext ctx(nm, options, factory, "main");
  StopAfter200 stop;
  ctx.configure_terminator(&stop);
  ctx.assert_formula(factoring_forall(nm));
  EXPECT_EQ(ctx.solve(), orvane::Result::UNKNOWN);
  EXPECT_GT(stop.d_calls, 200u);
}

// A forall and the negation of the same forall written out again over
// other variables are one literal once the variables are renamed: unsat
// at once, where instantiating one copy against the other would need the
// hard counterexample query (factoring, as above) that the terminator stops.
TEST(QuantSolverContextTest, forall_and_its_renamed_negation_meet) {
  class StopAfter : public orvane::Terminator {
   public:
    bool terminate() override { return ++d_calls > 200; }
    uint64_t d_calls = 0;
  };
  NodeManager nm;
  Type bv32 = nm.mk_bv_type(32);
  Node one = nm.mk_value(BitVector::from_ui(32, 1));
  Node n = nm.mk_value(BitVector::from_ui(64, 0x7f07f33dd5113f65));
  auto factoring = [&]() {
    Node x = nm.mk_var(bv32, "x");
    Node y = nm.mk_var(bv32, "y");
    Node prod =
        nm.mk_node(Kind::BV_MUL, {nm.mk_node(Kind::BV_ZERO_EXTEND, {x}, {32}),
                                  nm.mk_node(Kind::BV_ZERO_EXTEND, {y}, {32})});
    Node body = nm.mk_node(
        Kind::OR,
        {nm.mk_node(Kind::EQUAL, {x, one}),
         nm.mk_node(
             Kind::OR,
             {nm.mk_node(Kind::EQUAL, {y, one}),
              nm.mk_node(Kind::NOT, {nm.mk_node(Kind::EQUAL, {prod, n})})})});
    return nm.mk_node(Kind::FORALL, {x, nm.mk_node(Kind::FORALL, {y, body})});
  };
  Node f1 = factoring(), f2 = factoring();
  ASSERT_NE(f1, f2);
  option::Options options;
  sat::SatSolverFactory factory(options);
  SolvingContext ctx(nm, options, factory, "main");
  StopAfter stop;
  ctx.configure_terminator(&stop);
  ctx.assert_formula(f1);
  ctx.assert_formula(nm.mk_node(Kind::NOT, {f2}));
  EXPECT_EQ(ctx.solve(), orvane::Result::UNSAT);
}

namespace {

/** Answers of the differential drivers below. */
struct DifferentialCounts {
  uint32_t definite = 0;
  uint32_t sat = 0;
};

/**
 * Solves `formulas` one by one under push and pop in one context: every
 * definite answer of ours and of the oracles must match the truth found by
 * enumeration, every sat model must satisfy the formula. The oracles get a
 * reset per formula: under push and pop they fall back to incremental
 * procedures that are far slower on quantifiers.
 */
void solve_against_truth(NodeManager &nm,
                         RandomQuantBvFormula &gen,
                         const std::vector<Node> &formulas,
                         bool check_model,
                         bool with_cvc5,
                         DifferentialCounts &counts) {
  std::vector<std::string> printed;
  for (const Node &f : formulas) {
    printed.push_back(f.str());
  }
  std::string prelude = "(set-logic BV)\n";
  for (const Node &c : gen.consts()) {
    prelude += "(declare-const " + c.str() + " (_ BitVec " +
               std::to_string(c.type().bv_size()) + "))\n";
  }
  std::string script, z3_script;
  for (const std::string &f : printed) {
    std::string query = "(assert " + f + ")\n(check-sat)\n(reset)\n";
    script += prelude + query;
    z3_script += "(set-option :timeout 5000)\n" + prelude + query;
  }
  std::vector<std::string> z3;
  if (Z3Oracle::available()) {
    z3 = Z3Oracle::run(z3_script);
    ASSERT_EQ(z3.size(), formulas.size()) << (z3.empty() ? "" : z3[0]);
  } else {
    std::cout << "z3 not installed: no comparison with z3\n";
  }
  std::vector<std::string> cvc5;
  if (with_cvc5) {
    cvc5 = Cvc5Oracle::run(script, "--tlimit-per=5000");
    if (cvc5.empty()) {
      std::cout << "cvc5 not installed: no comparison with cvc5\n";
    } else {
      ASSERT_EQ(cvc5.size(), formulas.size()) << cvc5[0];
    }
  }

  option::Options options;
  options.produce_models.set(true, true);
  options.check_model.set(check_model, true);
  options.time_limit_per.set(5000, true);
  sat::SatSolverFactory factory(options);
  SolvingContext ctx(nm, options, factory, "main");
  for (size_t i = 0; i < formulas.size(); ++i) {
    const Node &f = formulas[i];
    SCOPED_TRACE(std::to_string(i) + ": " + printed[i]);
    std::string truth = gen.satisfiable(f) ? "sat" : "unsat";
    if (!z3.empty() && z3[i] != "unknown") {
      ASSERT_EQ(z3[i], truth) << "z3";
    }
    if (!cvc5.empty() && cvc5[i] != "unknown") {
      ASSERT_EQ(cvc5[i], truth) << "cvc5";
    }
    ctx.push();
    ctx.assert_formula(f);
    orvane::Result res = ctx.solve();
    if (res != orvane::Result::UNKNOWN) {
      ++counts.definite;
      ASSERT_EQ(result_str(res), truth);
    }
    if (res == orvane::Result::SAT) {
      ++counts.sat;
      RandomQuantBvFormula::Model model;
      for (const Node &c : gen.consts()) {
        model[c] = ctx.get_value(c).value<BitVector>().to_uint64();
      }
      ASSERT_EQ(RandomQuantBvFormula::eval(f, model), 1u);
    }
    ctx.pop();
  }
  std::cout << "definite: " << counts.definite << " of " << formulas.size()
            << ", sat: " << counts.sat << "\n";
}

// Both answers occur often enough for the comparison to mean something.
void expect_both_answers(const DifferentialCounts &counts,
                         uint32_t num_formulas) {
  EXPECT_GT(counts.sat, num_formulas / 10);
  EXPECT_LT(counts.sat, counts.definite - num_formulas / 10);
}

}  // namespace

// Random quantified formulas at widths 2 and 3 with up to two quantifier
// alternations, against enumeration, z3 and cvc5.
TEST(QuantSolverDifferentialTest, random_quantified_bv) {
  constexpr uint32_t num_formulas = 600;
  NodeManager nm;
  RandomQuantBvFormula gen(nm, 20261227);
  std::vector<Node> formulas;
  for (uint32_t i = 0; i < num_formulas; ++i) {
    uint32_t num_vars = 1 + i % 3;
    uint32_t alternations = std::min<uint32_t>(num_vars - 1, (i / 3) % 3);
    formulas.push_back(gen.formula(num_vars, alternations, 1 + i % 3));
  }
  DifferentialCounts counts;
  solve_against_truth(nm, gen, formulas, false, true, counts);
  ASSERT_FALSE(HasFatalFailure());
  expect_both_answers(counts, num_formulas);
}

// Random formulas whose variables are mostly fixed by equalities, foralls
// before exists and the other way round, at widths 2 and 3, against
// enumeration and z3, also with the model checked by the solver itself.
TEST(QuantSolverDifferentialTest, random_fixed_quantified_bv) {
  constexpr uint32_t num_formulas = 300;
  NodeManager nm;
  RandomQuantBvFormula gen(nm, 20261228);
  std::vector<Node> formulas;
  for (uint32_t i = 0; i < num_formulas; ++i) {
    formulas.push_back(gen.fixed_formula());
  }
  DifferentialCounts counts;
  solve_against_truth(nm, gen, formulas, true, false, counts);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_GT(counts.definite, num_formulas * 9 / 10);
  expect_both_answers(counts, num_formulas);
}

// Random and/or trees with up to four nested alternating quantifiers
// whose inner binders often shadow outer ones, at widths 2 and 3, against
// enumeration and z3, with the model checked by the solver itself. Only
// the quantifiers that the model's truth of the formula rests on are
// checked: a wrong choice of them shows here as a wrong answer or model.
TEST(QuantSolverDifferentialTest, random_nested_quantified_trees) {
  constexpr uint32_t num_formulas = 200;
  NodeManager nm;
  RandomQuantBvFormula gen(nm, 20261229);
  std::vector<Node> formulas;
  for (uint32_t i = 0; i < num_formulas; ++i) {
    formulas.push_back(gen.tree_formula(1 + i % 4));
  }
  DifferentialCounts counts;
  solve_against_truth(nm, gen, formulas, true, false, counts);
  ASSERT_FALSE(HasFatalFailure());
  // Relevant quantifiers inside instances are checked too: without them
  // the same counterexamples came back and the checks gave up.
  EXPECT_GE(counts.definite, num_formulas * 19 / 20);
  expect_both_answers(counts, num_formulas);
}

}  // namespace vexa::test
