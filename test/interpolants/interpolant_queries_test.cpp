#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "interpolants/interpolant_test_util.h"
#include "interpolants/interpolator.h"
#include "node/node_manager.h"
#include "option/options.h"
#include "printer/smt2_printer.h"
#include "sat/sat_solver_factory.h"
#include "solver/error.h"
#include "solver/random_bv_formula.h"
#include "solver/result_str.h"
#include "solver/solver_fixture.h"
#include "solver/solving_context.h"
#include "solver/z3_oracle.h"
#include "util/unsupported.h"

namespace vexa::test {

namespace {

using node::Kind;

struct Config {
  const char *name;
  bool pudlak;
  bool subst;
};

/** What a run of random queries did. */
struct QueryCounts {
  uint32_t queries = 0;
  uint32_t sequences = 0;
  uint32_t unsupported = 0;
  size_t formulas = 0;
  /** Assertions that the normalization pass replaced in the contexts. */
  uint64_t normalized = 0;
};

/**
 * One random query: formulas from `next` until their conjunction is unsat
 * (decided under `plain`), partitioned at random into a sequence of one to
 * three partitions and the rest, some asserted at a deeper scope level,
 * then checked under `options` with the self-check on. The z3 queries that
 * must answer unsat go to `queries`. A refusal (Unsupported) is counted,
 * never an answer.
 */
template <class Next>
void random_query(NodeManager &nm,
                  sat::SatSolverFactory &factory,
                  const option::Options &plain,
                  const option::Options &options,
                  RandomBvFormula &rng,
                  Next next,
                  const std::string &trace,
                  std::vector<std::string> &queries,
                  std::vector<std::string> &what,
                  QueryCounts &counts) {
  SCOPED_TRACE(trace);
  // Formulas until their conjunction is unsat.
  std::vector<Node> formulas;
  {
    SolvingContext ref(nm, plain, factory, "ref");
    for (uint32_t i = 0; i < 24; ++i) {
      Node f = next();
      ref.push();
      ref.assert_formula(f);
      orvane::Result res = ref.solve();
      // A formula that is unsat on its own makes a trivial query.
      ref.pop();
      if (res == orvane::Result::UNKNOWN ||
          (formulas.size() < 3 && res == orvane::Result::UNSAT)) {
        continue;
      }
      formulas.push_back(f);
      ref.assert_formula(f);
      if (ref.solve() == orvane::Result::UNSAT) {
        break;
      }
    }
    if (ref.solve() != orvane::Result::UNSAT) {
      return;
    }
  }
  // Every partition and B get at least one formula.
  uint32_t num_parts = 1 + rng.pick(std::min<uint32_t>(
                               3, static_cast<uint32_t>(formulas.size()) - 1));
  // Partition of each formula; num_parts stands for B.
  std::vector<std::unordered_set<Node>> parts(num_parts);
  std::vector<uint32_t> part_of;
  for (size_t i = 0; i < formulas.size(); ++i) {
    uint32_t p =
        i <= num_parts ? static_cast<uint32_t>(i) : rng.pick(num_parts + 1);
    part_of.push_back(p);
    if (p < num_parts) {
      parts[p].insert(formulas[i]);
    }
  }

  SolvingContext ctx(nm, options, factory, "main");
  if (rng.pick(3) == 0) {
    // A check on a scope that is gone again: the SAT solver starts
    // afresh for the query's check.
    ctx.push();
    ctx.assert_formula(next());
    ctx.solve();
    ctx.pop();
  }
  // Some formulas at a deeper scope level.
  size_t split = rng.pick(2) == 0 ? formulas.size() : formulas.size() / 2;
  for (size_t i = 0; i < formulas.size(); ++i) {
    if (i == split) {
      ctx.push();
    }
    ctx.assert_formula(formulas[i]);
  }
  ASSERT_EQ(ctx.solve(), orvane::Result::UNSAT);
  {
    std::string n =
        ctx.env()
            .statistics()
            .get()["preprocess::normalize::num_normalized_assertions"];
    counts.normalized += n.empty() ? 0 : std::stoull(n);
  }
  std::vector<Node> interpolants;
  try {
    interpolants = ctx.get_interpolants(parts);
  } catch (const Error &e) {
    FAIL() << e.what();
  } catch (const Unsupported &e) {
    ++counts.unsupported;
    return;
  }
  ASSERT_EQ(interpolants.size(), parts.size());
  ++counts.queries;
  counts.sequences += num_parts > 1;
  counts.formulas += formulas.size();

  for (uint32_t i = 0; i < num_parts; ++i) {
    const Node &itp = interpolants[i];
    ASSERT_TRUE(itp.type().is_bool());
    check_sequence_interpolant(formulas, part_of, i, itp, trace, queries, what);
    std::string si = itp.str();
    if (i > 0) {
      std::vector<std::string> sp{interpolants[i - 1].str(),
                                  "(not " + si + ")"};
      for (const Node &t : parts[i]) {
        sp.push_back(t.str());
      }
      queries.push_back(conj(sp));
      what.push_back(trace + ": I" + std::to_string(i - 1) + " and P" +
                     std::to_string(i) + " and not I" + std::to_string(i));
    }
  }
}

/**
 * Random formulas over constants of 16, 32 and 64 bits with wide
 * multiplication, division and remainder, an array of 16-bit elements
 * and a 16-bit function: comparisons of terms with constants and small
 * values, most of them equalities, so that a few formulas are already
 * inconsistent.
 */
class WideFormula {
 public:
  WideFormula(NodeManager &nm, RandomBvFormula &rng) : d_nm(nm), d_rng(rng) {
    for (uint64_t w : {16, 32, 64}) {
      std::vector<Node> consts;
      for (uint32_t i = 0; i < 3; ++i) {
        consts.push_back(
            nm.mk_const(nm.mk_bv_type(w),
                        "w" + std::to_string(w) + "_" + std::to_string(i)));
      }
      d_consts.push_back(consts);
    }
    Type t16 = nm.mk_bv_type(16);
    d_array = nm.mk_const(nm.mk_array_type(t16, t16), "m");
    d_fun = nm.mk_const(nm.mk_fun_type({t16, t16}), "f");
  }

  /** Leaves arrays and functions out from now on. */
  void set_bv_only(bool bv_only) { d_bv_only = bv_only; }

  std::string smt2_preamble() const {
    std::string res;
    for (const auto &consts : d_consts) {
      for (const Node &c : consts) {
        res += "(declare-const " + c.str() + " " + c.type().str() + ")\n";
      }
    }
    return res + "(declare-const m (Array (_ BitVec 16) (_ BitVec 16)))\n" +
           "(declare-fun f ((_ BitVec 16)) (_ BitVec 16))\n";
  }

  Node formula() {
    Node a = atom();
    switch (d_rng.pick(6)) {
      case 0:
        return d_nm.mk_node(Kind::NOT, {a});
      case 1:
        return d_nm.mk_node(Kind::OR, {a, atom()});
      default:
        return a;
    }
  }

 private:
  Node atom() {
    // Mostly 16 bits; 64-bit products of unknowns are hard to refute.
    uint32_t p = d_rng.pick(10);
    uint32_t wi = p < 5 ? 0 : p < 8 ? 1 : 2;
    Node c = d_consts[wi][d_rng.pick(3)];
    Node t = d_rng.pick(3) == 0 ? value(wi) : term(wi, wi == 0 ? 2 : 1);
    switch (d_rng.pick(4)) {
      case 0:
        return d_nm.mk_node(Kind::BV_ULT, {c, t});
      case 1:
        return d_nm.mk_node(Kind::BV_ULE, {t, c});
      default:
        return d_nm.mk_node(Kind::EQUAL, {c, t});
    }
  }

  Node value(uint32_t wi) {
    uint64_t w = 16u << wi;
    uint64_t v = d_rng.pick(4) == 0 ? d_rng.rng()() : d_rng.pick(10);
    return d_nm.mk_value(BitVector::from_ui(w, w < 64 ? v % (1ull << w) : v));
  }

  Node term(uint32_t wi, uint32_t depth) {
    if (depth == 0 || d_rng.pick(4) == 0) {
      return d_rng.pick(5) == 0 ? value(wi) : d_consts[wi][d_rng.pick(3)];
    }
    static const Kind ops[] = {Kind::BV_MUL, Kind::BV_UDIV, Kind::BV_UREM,
                               Kind::BV_MUL, Kind::BV_UDIV, Kind::BV_UREM,
                               Kind::BV_ADD, Kind::BV_SUB,  Kind::BV_XOR};
    uint32_t choice = d_rng.pick(d_bv_only ? 10 : 12);
    if (choice < 9) {
      return d_nm.mk_node(ops[choice],
                          {term(wi, depth - 1), term(wi, depth - 1)});
    }
    if (choice == 9) {
      // A term of another width, cut or extended to this one.
      uint32_t other = d_rng.pick(3);
      uint64_t w = 16u << wi, ow = 16u << other;
      Node t = term(other, depth - 1);
      if (ow > w) {
        return d_nm.mk_node(Kind::BV_EXTRACT, {t}, {w - 1, 0});
      }
      if (ow < w) {
        return d_nm.mk_node(Kind::BV_ZERO_EXTEND, {t}, {w - ow});
      }
      return t;
    }
    Node t16 = term(0, depth - 1);
    Node res = choice == 10 ? d_nm.mk_node(Kind::SELECT, {d_array, t16})
                            : d_nm.mk_node(Kind::APPLY, {d_fun, t16});
    return wi == 0
               ? res
               : d_nm.mk_node(Kind::BV_ZERO_EXTEND, {res}, {(16u << wi) - 16});
  }

  NodeManager &d_nm;
  RandomBvFormula &d_rng;
  std::vector<std::vector<Node>> d_consts;
  Node d_array, d_fun;
  bool d_bv_only = false;
};

bool interpolation_available(NodeManager &nm, sat::SatSolverFactory &factory) {
  try {
    option::Options options;
    options.produce_interpolants.set(true, true);
    SolvingContext ctx(nm, options, factory);
  } catch (const Unsupported &) {
    return false;
  }
  return true;
}

option::Options interpolation_options(bool pudlak, bool subst) {
  option::Options options;
  options.produce_interpolants.set(true, true);
  options.check_interpolant.set(true, true);
  options.interpolants_algo.set(pudlak ? option::InterpolantsAlgo::PUDLAK
                                       : option::InterpolantsAlgo::MCMILLAN,
                                true);
  options.interpolants_subst.set(subst, true);
  return options;
}

}  // namespace

/**
 * Random unsat sets of QF_BV formulas, partitioned at random into a
 * sequence of one to three partitions and the rest, under each algorithm,
 * with and without substitution. Every interpolant passes the self-check
 * (on here), and z3 confirms independently that A implies it, that it
 * contradicts B, that each follows from its predecessor and its partition;
 * the test itself checks that it names shared constants only.
 */
TEST(InterpolantQueries, RandomPartitionsAgainstZ3) {
  constexpr uint32_t rounds_per_config = 30;
  const Config configs[] = {{"mcmillan", false, false},
                            {"pudlak", true, false},
                            {"mcmillan+subst", false, true},
                            {"pudlak+subst", true, true}};
  NodeManager nm;
  RandomBvFormula gen(nm, 20261227);
  option::Options plain;
  sat::SatSolverFactory factory(plain);
  {
    SolvingContext ctx(nm, plain, factory);
    gen.exclude_uneliminated(ctx.rewriter());
  }
  if (!interpolation_available(nm, factory)) {
    GTEST_SKIP() << "no interpolating SAT solver";
  }

  // z3 queries that must all answer unsat, with what they stand for.
  std::vector<std::string> queries, what;
  QueryCounts counts;
  for (const Config &config : configs) {
    option::Options options =
        interpolation_options(config.pudlak, config.subst);
    for (uint32_t round = 0; round < rounds_per_config; ++round) {
      random_query(
          nm, factory, plain, options, gen,
          [&] { return gen.formula(2 + gen.pick(3)); },
          std::string(config.name) + " round " + std::to_string(round), queries,
          what, counts);
      if (::testing::Test::HasFatalFailure()) {
        return;
      }
    }
  }
  EXPECT_EQ(counts.unsupported, 0u);
  EXPECT_GT(counts.queries, 60u);
  EXPECT_GT(counts.sequences, 20u);
  std::cout << counts.queries << " queries, " << counts.sequences
            << " of them sequences, " << counts.formulas << " formulas, "
            << queries.size() << " z3 checks" << std::endl;

  expect_unsat_on_z3("(set-logic QF_BV)\n" + gen.smt2_preamble(), queries,
                     what);
}

/**
 * The same queries under random combinations of the preprocessing options
 * (every pass on or off, each rewrite level) and of the interpolation
 * options. Passes that introduce symbols of their own (division
 * elimination, extract elimination) must stay out of the way: no
 * interpolant may name a symbol that is not in both sides.
 */
TEST(InterpolantQueries, PreprocessingOptionsAgainstZ3) {
  constexpr uint32_t rounds = 100;
  NodeManager nm;
  RandomBvFormula gen(nm, 4242);
  option::Options plain;
  sat::SatSolverFactory factory(plain);
  {
    SolvingContext ctx(nm, plain, factory);
    gen.exclude_uneliminated(ctx.rewriter());
  }
  if (!interpolation_available(nm, factory)) {
    GTEST_SKIP() << "no interpolating SAT solver";
  }
  const char *flags[] = {"preprocess",
                         "pp-contr-ands",
                         "pp-elim-extracts",
                         "pp-elim-bvudiv",
                         "pp-embedded",
                         "pp-flatten-and",
                         "pp-normalize",
                         "pp-skeleton-preproc",
                         "pp-variable-subst",
                         "pp-variable-subst-norm-eq",
                         "pp-variable-subst-norm-diseq",
                         "pp-variable-subst-norm-bv-ineq",
                         "interpolants-simp",
                         "interpolants-lift"};
  std::vector<std::string> queries, what;
  QueryCounts counts;
  uint32_t with_udiv_elim = 0;
  for (uint32_t round = 0; round < rounds; ++round) {
    option::Options options =
        interpolation_options(gen.pick(2) == 1, gen.pick(3) == 0);
    std::string trace = "round " + std::to_string(round) + ":";
    for (const char *flag : flags) {
      bool on = gen.pick(2) == 1;
      options.set(flag, on ? "true" : "false", true);
      trace += std::string(" --") + (on ? "" : "no-") + flag;
    }
    // Division elimination in most rounds, on formulas that divide.
    if (gen.pick(4) != 0) {
      options.set("pp-elim-bvudiv", "true", true);
      trace += " --pp-elim-bvudiv";
    }
    uint64_t level = gen.pick(3);
    options.rewrite_level.set(level, true);
    trace += " -rwl " + std::to_string(level);
    with_udiv_elim += options.pp_elim_bvudiv();
    // A few divisions that several formulas share, over constants of one
    // width, related to constants of that width.
    std::vector<Node> pool = gen.consts();
    // Three Booleans, then three constants of each width.
    size_t w = 3 * (3 + gen.pick(6));
    std::vector<Node> divs;
    for (uint32_t i = 0; i < 2; ++i) {
      Node x = pool[w + gen.pick(3)], y = pool[w + gen.pick(3)];
      divs.push_back(nm.mk_node(Kind::BV_UDIV, {x, y}));
      divs.push_back(nm.mk_node(Kind::BV_UREM, {x, y}));
    }
    random_query(
        nm, factory, plain, options, gen,
        [&] {
          if (gen.pick(3) == 0) {
            return gen.formula(2 + gen.pick(3));
          }
          Node d = divs[gen.pick(4)];
          Node c = pool[w + gen.pick(3)];
          switch (gen.pick(4)) {
            case 0:
              return nm.mk_node(Kind::EQUAL, {c, d});
            case 1:
              return nm.mk_node(Kind::BV_ULT, {c, d});
            case 2:
              return nm.mk_node(Kind::BV_ULE, {d, c});
            default:
              return nm.mk_node(
                  Kind::NOT, {nm.mk_node(Kind::EQUAL, {d, divs[gen.pick(4)]})});
          }
        },
        trace, queries, what, counts);
    if (::testing::Test::HasFatalFailure()) {
      return;
    }
  }
  EXPECT_EQ(counts.unsupported, 0u);
  EXPECT_GT(counts.queries, 60u);
  EXPECT_GT(with_udiv_elim, 50u);
  std::cout << counts.queries << " queries, " << counts.sequences
            << " of them sequences, " << queries.size() << " z3 checks"
            << std::endl;
  expect_unsat_on_z3("(set-logic QF_BV)\n" + gen.smt2_preamble(), queries,
                     what);
}

/**
 * Sums and products over 8-bit constants in the shapes that the
 * normalization pass rewrites: equalities and bounds of sums with common
 * summands written in other orders and with negations, products with common
 * factors, masks of sums. The pass replaces assertions one by one, so that
 * each preprocessed form stays over the symbols of its own assertion; with
 * random partitions every interpolant must name symbols of both original
 * sides only, and z3 and the self-check confirm it against the original
 * formulas.
 */
class NormalizedShape {
 public:
  NormalizedShape(NodeManager &nm, RandomBvFormula &rng)
      : d_nm(nm), d_rng(rng) {
    for (uint32_t i = 0; i < 6; ++i) {
      d_consts.push_back(
          nm.mk_const(nm.mk_bv_type(8), "s" + std::to_string(i)));
    }
  }

  std::string smt2_preamble() const {
    std::string res;
    for (const Node &c : d_consts) {
      res += "(declare-const " + c.str() + " (_ BitVec 8))\n";
    }
    return res;
  }

  Node formula() {
    std::vector<Node> common = summands(1 + d_rng.pick(2));
    std::vector<Node> l = summands(d_rng.pick(3)), r = summands(d_rng.pick(2));
    l.insert(l.end(), common.begin(), common.end());
    r.insert(r.begin(), common.rbegin(), common.rend());
    switch (d_rng.pick(7)) {
      case 0:
        return d_nm.mk_node(Kind::BV_ULT, {sum(l), sum(r)});
      case 1:
        return d_nm.mk_node(Kind::NOT, {eq(sum(l), sum(r))});
      case 2: {
        Node mask = value();
        return eq(d_nm.mk_node(Kind::BV_AND, {sum(l), mask}),
                  d_nm.mk_node(Kind::BV_AND, {sum(r), mask}));
      }
      case 3:
        return eq(d_nm.mk_node(Kind::BV_EXTRACT, {sum(l)}, {3, 0}),
                  d_nm.mk_node(Kind::BV_EXTRACT, {sum(r)}, {3, 0}));
      case 4: {
        // The same product in another order on both sides, which cancels:
        // a refutation over products is hard, one over sums is not.
        Node f = var(), g = var(), h = var();
        return eq(add(mul(mul(f, g), h), var()), add(var(), mul(mul(h, f), g)));
      }
      default:
        return eq(sum(l), sum(r));
    }
  }

 private:
  Node var() { return d_consts[d_rng.pick(6)]; }
  Node value() { return d_nm.mk_value(BitVector::from_ui(8, d_rng.pick(256))); }
  Node eq(const Node &a, const Node &b) {
    return d_nm.mk_node(Kind::EQUAL, {a, b});
  }
  Node mul(const Node &a, const Node &b) {
    return d_nm.mk_node(Kind::BV_MUL, {a, b});
  }
  Node add(const Node &a, const Node &b) {
    return d_nm.mk_node(Kind::BV_ADD, {a, b});
  }

  std::vector<Node> summands(uint32_t n) {
    std::vector<Node> res;
    for (uint32_t i = 0; i < n; ++i) {
      switch (d_rng.pick(6)) {
        case 0:
          res.push_back(mul(value(), var()));
          break;
        case 1:
          res.push_back(d_nm.mk_node(
              Kind::BV_NOT, {d_nm.mk_node(Kind::BV_ADD, {var(), var()})}));
          break;
        case 2:
          res.push_back(value());
          break;
        default:
          res.push_back(var());
      }
    }
    return res;
  }

  Node sum(const std::vector<Node> &ts) {
    if (ts.empty()) {
      return value();
    }
    Node res = ts[0];
    for (size_t i = 1; i < ts.size(); ++i) {
      res = d_nm.mk_node(Kind::BV_ADD, {res, ts[i]});
    }
    return res;
  }

  NodeManager &d_nm;
  RandomBvFormula &d_rng;
  std::vector<Node> d_consts;
};

TEST(InterpolantQueries, NormalizedShapesAgainstZ3) {
  constexpr uint32_t rounds = 60;
  NodeManager nm;
  RandomBvFormula rng(nm, 5150);
  NormalizedShape gen(nm, rng);
  option::Options plain;
  plain.time_limit_per.set(2000, true);
  sat::SatSolverFactory factory(plain);
  if (!interpolation_available(nm, factory)) {
    GTEST_SKIP() << "no interpolating SAT solver";
  }
  std::vector<std::string> queries, what;
  QueryCounts counts;
  for (uint32_t round = 0; round < rounds; ++round) {
    bool pudlak = round % 2 == 1;
    option::Options options = interpolation_options(pudlak, round % 4 == 3);
    // Ten times the limit under which the reference found the set unsat.
    options.time_limit_per.set(20000, true);
    std::string trace = std::string(pudlak ? "pudlak" : "mcmillan") +
                        " round " + std::to_string(round);
    random_query(
        nm, factory, plain, options, rng, [&] { return gen.formula(); }, trace,
        queries, what, counts);
    if (::testing::Test::HasFatalFailure()) {
      return;
    }
  }
  EXPECT_EQ(counts.unsupported, 0u);
  EXPECT_GT(counts.queries, 40u);
  EXPECT_GT(counts.normalized, 20u);
  std::cout << counts.queries << " queries, " << counts.sequences
            << " of them sequences, " << counts.normalized
            << " normalized assertions, " << queries.size() << " z3 checks"
            << std::endl;
  expect_unsat_on_z3("(set-logic QF_BV)\n" + gen.smt2_preamble(), queries,
                     what);
}

/**
 * Queries over 16 to 64 bits with wide multiplication and division,
 * arrays and functions, under both algorithms and the non-default
 * preprocessing options. A lemma of the array or function solver that
 * mixes both sides is refused; every answer is an interpolant.
 */
TEST(InterpolantQueries, WideArithmeticArraysAndFunctionsAgainstZ3) {
  constexpr uint32_t rounds = 16;
  NodeManager nm;
  RandomBvFormula rng(nm, 777);
  WideFormula gen(nm, rng);
  option::Options plain;
  // Formula sets that take long to refute are left out.
  plain.time_limit_per.set(2000, true);
  sat::SatSolverFactory factory(plain);
  if (!interpolation_available(nm, factory)) {
    GTEST_SKIP() << "no interpolating SAT solver";
  }
  std::vector<std::string> queries, what;
  QueryCounts counts;
  for (uint32_t round = 0; round < rounds; ++round) {
    bool pudlak = round % 2 == 1;
    option::Options options = interpolation_options(pudlak, round % 5 == 4);
    std::string trace = std::string(pudlak ? "pudlak" : "mcmillan") +
                        " round " + std::to_string(round) + ":";
    for (const char *flag : {"pp-elim-bvudiv", "pp-elim-extracts",
                             "pp-contr-ands", "interpolants-simp"}) {
      if (rng.pick(2) == 1) {
        options.set(flag, "true", true);
        trace += std::string(" --") + flag;
      }
    }
    gen.set_bv_only(round % 3 != 0);
    random_query(
        nm, factory, plain, options, rng, [&] { return gen.formula(); }, trace,
        queries, what, counts);
    if (::testing::Test::HasFatalFailure()) {
      return;
    }
  }
  EXPECT_GT(counts.queries, 10u);
  std::cout << counts.queries << " queries, " << counts.sequences
            << " of them sequences, " << counts.unsupported << " refused, "
            << queries.size() << " z3 checks" << std::endl;
  expect_unsat_on_z3("(set-logic QF_AUFBV)\n" + gen.smt2_preamble(), queries,
                     what);
}

}  // namespace vexa::test

namespace vexa::test {

/** Queries on hand-made partitions, with the self-check on. */
class InterpolantQueryCases : public SolverFixture {
 protected:
  void SetUp() override {
    d_opts.produce_interpolants.set(true, true);
    d_opts.check_interpolant.set(true, true);
    try {
      mk_context(d_opts);
    } catch (const Unsupported &e) {
      GTEST_SKIP() << e.what();
    }
  }

  /** A context with `formulas` asserted, after an unsat check. */
  std::unique_ptr<SolvingContext> unsat_context(
      const std::vector<Node> &formulas, const option::Options &opts) {
    auto ctx = mk_context(opts);
    for (const Node &f : formulas) {
      ctx->assert_formula(f);
    }
    EXPECT_EQ(ctx->solve(), Result::UNSAT);
    return ctx;
  }

  std::string stat(SolvingContext &ctx, const std::string &name) {
    return ctx.env().statistics().get()["interpolator::" + name];
  }

  option::Options d_opts;
};

TEST_F(InterpolantQueryCases, EmptyListComputesNothing) {
  Node x = cst(8, "x");
  auto ctx = unsat_context({eq(x, bv(8, 1)), eq(x, bv(8, 2))}, d_opts);
  EXPECT_TRUE(ctx->get_interpolants({}).empty());
  EXPECT_EQ(stat(*ctx, "interpolant_bitlevel"), "0");
}

TEST_F(InterpolantQueryCases, PreprocessingShortcut) {
  Node x = cst(8, "x"), y = cst(8, "y");
  Node lt = mk(Kind::BV_ULT, {x, y});
  Node a_false = mk(Kind::AND, {lt, mk(Kind::NOT, {lt})});
  Node b_false = mk(Kind::DISTINCT, {y, y});
  Node other = mk(Kind::BV_ULT, {x, y});
  {
    auto ctx = unsat_context({a_false, other}, d_opts);
    ASSERT_EQ(ctx->pp_result(), Result::UNSAT);
    EXPECT_EQ(ctx->get_interpolant({a_false}), fls());
    EXPECT_EQ(ctx->get_interpolant({other}), tru());
  }
  {
    // Both sides inconsistent: B's false wins.
    auto ctx = unsat_context({a_false, b_false}, d_opts);
    EXPECT_EQ(ctx->get_interpolant({a_false}), tru());
    EXPECT_EQ(stat(*ctx, "interpolant_bitlevel"), "0");
  }
}

TEST_F(InterpolantQueryCases, SubstitutionSides) {
  option::Options opts(d_opts);
  opts.interpolants_subst.set(true, true);
  opts.interpolants_stats.set(true, true);
  Node x = cst(8, "x"), y = cst(8, "y"), z = cst(8, "z"), w = cst(8, "w");
  // A defines its local y and gives z <= x; B's local w is not defined,
  // and B gives x < (z & w) <= z.
  Node a0 = eq(y, mk(Kind::BV_ADD, {x, bv(8, 1)}));
  Node a1 = mk(Kind::BV_ULT, {z, y});
  Node b0 = mk(Kind::BV_ULT, {x, mk(Kind::BV_AND, {z, w})});
  Node b1 = mk(Kind::BV_ULT, {w, bv(8, 255)});
  Node b2 = eq(x, bv(8, 7));
  auto ctx = unsat_context({a0, a1, b0, b1, b2}, opts);
  EXPECT_EQ(ctx->pp_result(), Result::UNKNOWN);
  Node itp = ctx->get_interpolant({a0, a1});
  EXPECT_EQ(stat(*ctx, "interpolant_substA"), "1");
  EXPECT_NE(stat(*ctx, "size::node::eq_subst"), "0");
  EXPECT_EQ(stat(*ctx, "size::node::0_bit_level"), "0");
  // From B's side: its local w stays, so A's side (now the B formulas) is
  // tried and, for a single interpolant, the negation of the other side.
  itp = ctx->get_interpolant({b0, b1, b2});
  EXPECT_EQ(stat(*ctx, "interpolant_substA"), "0");
  EXPECT_EQ(stat(*ctx, "interpolant_substB"), "1");
  EXPECT_EQ(itp.kind(), Kind::NOT) << itp;
  // In a sequence the negated side is never tried: the bit level answers.
  std::vector<Node> itps = ctx->get_interpolants({{b0, b1, b2}, {a0}});
  ASSERT_EQ(itps.size(), 2u);
  EXPECT_EQ(stat(*ctx, "interpolant_substB"), "0");
  EXPECT_GE(std::stoull(stat(*ctx, "interpolant_bitlevel")), 1u);
}

TEST_F(InterpolantQueryCases, SizeStatisticsOnlyWhenAsked) {
  Node x = cst(8, "x"), y = cst(8, "y");
  std::vector<Node> fs = {mk(Kind::BV_ULT, {x, y}), mk(Kind::BV_ULT, {y, x})};
  for (bool on : {false, true}) {
    option::Options opts(d_opts);
    opts.interpolants_stats.set(on, true);
    auto ctx = unsat_context(fs, opts);
    ctx->get_interpolant({fs[0]});
    EXPECT_EQ(stat(*ctx, "interpolant_bitlevel"), "1");
    EXPECT_EQ(stat(*ctx, "size::aig::0_bit_level") != "0", on);
  }
}

}  // namespace vexa::test

namespace vexa::test {

/**
 * Wide multiplications and divisions stay abstracted with interpolants:
 * the refutation rests on the module's lemmas, which the bit level labels
 * by side, and the interpolant names the operators, not their
 * abstractions. The self-check is on.
 */
TEST_F(InterpolantQueryCases, AbstractionStaysOn) {
  Node x = cst(64, "x"), y = cst(64, "y"), z = cst(64, "z"), q = cst(64, "q");
  std::vector<Node> a = {eq(z, mk(Kind::BV_MUL, {x, y})), eq(x, bv(64, 3)),
                         eq(q, mk(Kind::BV_UDIV, {z, y}))};
  std::vector<Node> b = {
      eq(y, bv(64, 5)),
      mk(Kind::NOT, {eq(mk(Kind::BV_ADD, {z, q}), bv(64, 18))})};
  for (bool pudlak : {false, true}) {
    option::Options opts(d_opts);
    opts.interpolants_algo.set(pudlak ? option::InterpolantsAlgo::PUDLAK
                                      : option::InterpolantsAlgo::MCMILLAN,
                               true);
    std::vector<Node> all(a);
    all.insert(all.end(), b.begin(), b.end());
    auto ctx = unsat_context(all, opts);
    const auto stats = ctx->env().statistics().get();
    EXPECT_NE(stats.at("solver::abstract::terms::total"), "0");
    Node itp = ctx->get_interpolant({a.begin(), a.end()});
    std::vector<Node> stack{itp};
    std::unordered_set<Node> seen;
    while (!stack.empty()) {
      Node cur = stack.back();
      stack.pop_back();
      if (!seen.insert(cur).second)
        continue;
      EXPECT_NE(cur.kind(), Kind::AM_ABSTRACT) << itp;
      stack.insert(stack.end(), cur.begin(), cur.end());
    }
    EXPECT_EQ(consts_of({itp}).count(x), 0u) << itp;
  }
}

}  // namespace vexa::test
