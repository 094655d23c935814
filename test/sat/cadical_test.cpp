/*
 * Exercises the CaDiCaL back end through the SatSolver interface: clauses go in literal by
 * literal, solve answers, and value, failed and fixed query the outcome. The order of calls is
 * itself under test, since value needs a satisfiable answer, failed an unsatisfiable one, and
 * neither assume nor solve is accepted while a clause is open. Terminators cut a search short or
 * throw out of it, and the solver must stay usable afterwards. The last tests cover the
 * interpolating variant and the factory that picks between the two.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <cadical.hpp>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>

#include "option/options.h"
#include "sat/cadical.h"
#include "sat/cadical_interpol.h"
#include "sat/sat_solver_factory.h"

namespace vexa::sat {

using orvane::Result;

namespace {

void add_clause(orvane::SatSolver &s, std::initializer_list<int32_t> lits) {
  for (int32_t l : lits)
    s.add(l, 0);
  s.add(0, 0);
}

/** Pigeonhole: n + 1 pigeons into n holes, hard for CDCL search. */
void add_pigeonhole(orvane::SatSolver &s, int32_t n) {
  // Variables start at 1 because 0 ends a clause. With n = 12, pigeon 0 in hole 0 is variable 1
  // and pigeon 12 in hole 11 is 12 * 12 + 11 + 1 = 156, so no two pairs collide.
  auto var = [n](int32_t p, int32_t h) { return p * n + h + 1; };
  for (int32_t p = 0; p <= n; ++p) {
    for (int32_t h = 0; h < n; ++h)
      s.add(var(p, h), 0);
    s.add(0, 0);
  }
  // No hole holds two pigeons. q starts at p + 1 so that each pair is listed once: n = 12 gives 12
  // * 78 = 936 binary clauses.
  for (int32_t h = 0; h < n; ++h) {
    for (int32_t p = 0; p <= n; ++p) {
      for (int32_t q = p + 1; q <= n; ++q) {
        add_clause(s, {-var(p, h), -var(q, h)});
      }
    }
  }
}

class Always : public orvane::Terminator {
 public:
  bool terminate() override { return true; }
};

class AfterCalls : public orvane::Terminator {
 public:
  explicit AfterCalls(uint64_t limit) : d_limit(limit) {}
  // Counts before comparing, so with a limit of 50 the first 50 calls return false and the 51st
  // asks to stop. The count is not reset between solves.
  bool terminate() override { return ++d_calls > d_limit; }
  uint64_t calls() const { return d_calls; }

 private:
  uint64_t d_limit;
  uint64_t d_calls = 0;
};

class Throwing : public orvane::Terminator {
 public:
  bool terminate() override { throw std::runtime_error("out of budget"); }
};

}  // namespace

TEST(TestCadical, names) {
  Cadical s;
  EXPECT_STREQ(s.get_name(), "CaDiCaL");
  EXPECT_STREQ(s.get_version(), CaDiCaL::Solver::version());
  EXPECT_STREQ(s.get_version(), "sc2021");
}

TEST(TestCadical, basic_answers) {
  Cadical unsat;
  add_clause(unsat, {1});
  add_clause(unsat, {-1});
  EXPECT_EQ(unsat.solve(), Result::UNSAT);

  Cadical sat;
  add_clause(sat, {1, 2});
  EXPECT_EQ(sat.solve(), Result::SAT);
  EXPECT_TRUE(sat.value(1) == 1 || sat.value(2) == 1);
  EXPECT_EQ(sat.value(1), -sat.value(-1));
}

TEST(TestCadical, value_maps_by_sign) {
  Cadical s;
  add_clause(s, {7});
  add_clause(s, {-3});
  ASSERT_EQ(s.solve(), Result::SAT);
  EXPECT_EQ(s.value(7), 1);
  EXPECT_EQ(s.value(-7), -1);
  EXPECT_EQ(s.value(3), -1);
  EXPECT_EQ(s.value(-3), 1);
}

// A phase is the value a decision tries first, whatever the default.
// Without the search for lucky assignments, whose all-true or all-false
// assignment would answer first, a free variable takes it.
TEST(TestCadical, phase_first_value_tried) {
  for (int32_t lit : {-5, 5}) {
    Cadical s;
    // Has to come before the first clause, since CaDiCaL takes such an option only while it is
    // being configured.
    s.solver().set("lucky", 0);
    add_clause(s, {5, 6});
    s.phase(lit);
    ASSERT_EQ(s.solve(), Result::SAT);
    EXPECT_EQ(s.value(5), lit > 0 ? 1 : -1);
  }
  Cadical s;
  EXPECT_THROW(s.phase(0), std::invalid_argument);
}

TEST(TestCadical, assumptions_and_failed) {
  Cadical s;
  add_clause(s, {-1, -2});
  add_clause(s, {2, 3});
  s.assume(1);
  s.assume(2);
  s.assume(4);
  ASSERT_EQ(s.solve(), Result::UNSAT);
  // Assumptions 1 and 2 clash with the first clause. Variable 4 occurs in no clause, so it has no
  // part in the conflict.
  EXPECT_TRUE(s.failed(1) || s.failed(2));
  EXPECT_FALSE(s.failed(4));
  // assumptions last for one solve only
  ASSERT_EQ(s.solve(), Result::SAT);
  s.assume(1);
  ASSERT_EQ(s.solve(), Result::SAT);
  // With 1 assumed, the first clause forces 2 to false, and the second then forces 3 to true.
  EXPECT_EQ(s.value(1), 1);
  EXPECT_EQ(s.value(2), -1);
  EXPECT_EQ(s.value(3), 1);
}

TEST(TestCadical, fixed_literals) {
  Cadical s;
  add_clause(s, {5});
  add_clause(s, {-5, 6});
  add_clause(s, {7, 8});
  s.assume(-7);
  ASSERT_EQ(s.solve(), Result::SAT);
  EXPECT_EQ(s.fixed(5), 1);
  EXPECT_EQ(s.fixed(-5), -1);
  EXPECT_EQ(s.fixed(6), 1);
  EXPECT_EQ(s.fixed(7), 0);  // assumptions fix nothing
  EXPECT_EQ(s.fixed(8), 0);
  EXPECT_EQ(s.fixed(100), 0);
}

TEST(TestCadical, terminator) {
  Cadical s;
  add_clause(s, {1, 2});
  Always always;
  s.configure_terminator(&always);
  EXPECT_EQ(s.solve(), Result::UNKNOWN);
  s.configure_terminator(nullptr);
  EXPECT_EQ(s.solve(), Result::SAT);
}

TEST(TestCadical, terminator_stops_a_hard_search) {
  Cadical s;
  add_pigeonhole(s, 12);
  AfterCalls stop(50);
  s.configure_terminator(&stop);
  EXPECT_EQ(s.solve(), Result::UNKNOWN);
  EXPECT_GT(stop.calls(), 50u);
  // the solver stays usable
  s.configure_terminator(nullptr);
  add_clause(s, {-1});
  // stop has already counted past 50, so it asks for termination at its first call in this solve.
  s.configure_terminator(&stop);
  EXPECT_EQ(s.solve(), Result::UNKNOWN);
}

TEST(TestCadical, throwing_terminator_leaves_solver_usable) {
  Cadical s;
  add_pigeonhole(s, 10);
  Throwing thrower;
  s.configure_terminator(&thrower);
  EXPECT_THROW(s.solve(), std::runtime_error);
  s.configure_terminator(nullptr);
  add_clause(s, {1, 2});
  Always always;
  s.configure_terminator(&always);
  EXPECT_EQ(s.solve(), Result::UNKNOWN);
}

// Out of memory inside CaDiCaL while a clause is added: the clause may be
// cut short and would join the next one, so every later solve answers
// unknown (the formula below is unsat). Runs in a child process, under an
// address-space limit.
TEST(TestCadicalDeathTest, out_of_memory_in_a_clause_answers_unknown_after) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space limit breaks AddressSanitizer";
#endif
  // The child exits with 0 only if an allocation failed and the later solve was unknown. The
  // terminator cannot cause that answer, as no count exceeds UINT64_MAX. The old limit is restored
  // before the last two clauses so that they and the solve have memory again.
  EXPECT_EXIT(
      {
        auto s = std::make_unique<Cadical>();
        AfterCalls never(UINT64_MAX);
        s->configure_terminator(&never);
        long pages = 0;
        if (FILE *f = std::fopen("/proc/self/statm", "r")) {
          // The first number in statm is the total virtual size in pages. The limit set below adds
          // 256 MiB to that size, so new growth runs into it and not the memory already mapped.
          if (std::fscanf(f, "%ld", &pages) != 1)
            pages = 0;
          std::fclose(f);
        }
        rlimit old{};
        getrlimit(RLIMIT_AS, &old);
        rlimit low = old;
        low.rlim_cur = static_cast<rlim_t>(pages) * 4096 + (256u << 20);
        setrlimit(RLIMIT_AS, &low);
        bool thrown = false;
        try {
          // Clause i = 0 covers variables 1 to 1000, i = 199 covers 199001 to 200000, and i = 200
          // starts again at 1. The number of variables stays bounded while clauses pile up until
          // an allocation fails.
          for (int32_t i = 0; i < 10000000; ++i) {
            for (int32_t j = 0; j < 1000; ++j)
              s->add((i * 1000 + j) % 200000 + 1, 0);
            s->add(0, 0);
          }
        } catch (const std::bad_alloc &) {
          thrown = true;
        }
        setrlimit(RLIMIT_AS, &old);
        add_clause(*s, {-1});
        add_clause(*s, {1});
        bool unknown = s->solve() == Result::UNKNOWN;
        s.reset();
        std::exit(thrown && unknown ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// CaDiCaL aborts the process on these; the back end refuses them instead
// and stays usable.
TEST(TestCadical, misuse_is_refused) {
  Cadical s;
  EXPECT_THROW(s.value(1), std::logic_error);
  EXPECT_THROW(s.failed(1), std::logic_error);
  EXPECT_THROW(s.fixed(0), std::invalid_argument);
  EXPECT_THROW(s.assume(0), std::invalid_argument);
  // INT32_MIN has no positive counterpart in 32 bits, so negating it would overflow.
  EXPECT_THROW(s.assume(INT32_MIN), std::invalid_argument);
  EXPECT_THROW(s.add(INT32_MIN, 0), std::invalid_argument);

  add_clause(s, {1, 2});
  ASSERT_EQ(s.solve(), Result::SAT);
  EXPECT_THROW(s.value(0), std::invalid_argument);
  EXPECT_THROW(s.failed(1), std::logic_error);
  EXPECT_EQ(s.value(1) == 1 || s.value(2) == 1, true);

  // a clause under construction: no values, no assumptions, no solving
  s.add(3, 0);
  EXPECT_THROW(s.value(1), std::logic_error);
  EXPECT_THROW(s.assume(1), std::logic_error);
  EXPECT_THROW(s.solve(), std::logic_error);
  s.add(0, 0);

  // an added clause invalidates the model
  ASSERT_EQ(s.solve(), Result::SAT);
  add_clause(s, {4});
  EXPECT_THROW(s.value(1), std::logic_error);

  add_clause(s, {-1});
  add_clause(s, {-2});
  ASSERT_EQ(s.solve(), Result::UNSAT);
  EXPECT_THROW(s.value(1), std::logic_error);
  // The clauses are unsatisfiable by themselves, so failed may be asked here, but no assumption is
  // to blame.
  EXPECT_FALSE(s.failed(1));
  EXPECT_EQ(s.fixed(1), -1);
}

TEST(TestCadical, direct_access_to_cadical) {
  Cadical s;
  add_clause(s, {1});
  // CaDiCaL answers 10 for satisfiable and 20 for unsatisfiable; 0 means that simplification alone
  // left the formula undecided.
  EXPECT_EQ(s.solver().simplify(), 0);
  EXPECT_EQ(s.fixed(1), 1);
}

TEST(TestCadicalInterpol, refuses_clauses_without_tracer) {
  CadicalInterpol s;
  EXPECT_STREQ(s.get_name(), "CaDiCaL");
  EXPECT_FALSE(s.has_tracer());
  EXPECT_THROW(s.add(1, 5), std::logic_error);
  EXPECT_EQ(s.solve(), Result::SAT);  // nothing was added
}

TEST(TestSatSolverFactory, solvers) {
  option::Options options;
  SatSolverFactory factory(options);
  EXPECT_TRUE(factory.has_terminator_support());
  auto plain = factory.new_sat_solver(false);
  ASSERT_NE(plain, nullptr);
  EXPECT_STREQ(plain->get_name(), "CaDiCaL");
  // Both solvers report the same name, so the dynamic type is what tells them apart.
  EXPECT_EQ(dynamic_cast<CadicalInterpol *>(plain.get()), nullptr);
  auto interpol = factory.new_sat_solver(true);
  ASSERT_NE(dynamic_cast<CadicalInterpol *>(interpol.get()), nullptr);
  EXPECT_STREQ(interpol->get_name(), "CaDiCaL");
}

}  // namespace vexa::sat
