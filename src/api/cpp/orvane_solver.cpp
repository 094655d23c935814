/*
 * Checks public solver calls and carries them out on one internal solving context. Pushing,
 * popping, asserting, checking and simplifying go through change_state(), which closes the level
 * left open for the last assumptions and forgets the last result. check_sat() stores a new result,
 * on which values, cores and interpolants depend, so those queries must come after it and before
 * the next change of state. Nodes are unwrapped from terms on the way in and wrapped again with
 * the shared node manager on the way out.
 */
#include "orvane/orvane_solver.h"

#include <iostream>
#include <unordered_set>

#include "api/cpp/checks.h"
#include "api/cpp/sat_solver_factory_internal.h"
#include "node/assertion_stack.h"
#include "node/node.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "option/options.h"
#include "orvane/exception.h"
#include "printer/btor2_printer.h"
#include "printer/exception.h"
#include "printer/smt2_printer.h"
#include "sat/sat_solver_factory.h"
#include "solver/error.h"
#include "solver/solving_context.h"
#include "util/unsupported.h"

namespace orvane {

using vexa::Node;

namespace {

/** Runs `fun`, handing the internal errors of a check on as public ones
 * with the same message. */
template <class F>
auto rethrow(F &&fun) -> decltype(fun()) {
  // Exceptions of types not caught here pass through unchanged. The result of `fun`, if it has
  // one, is returned as is.
  try {
    return fun();
  } catch (const vexa::Error &e) {
    throw Exception(e.what());
  } catch (const vexa::Unsupported &e) {
    throw Exception(e.what());
  }
}

/** As rethrow, for printing. */
template <class F>
void rethrow_print(F &&fun) {
  // Differs from rethrow() in also translating the printers' own exception type, and in returning
  // nothing.
  try {
    fun();
  } catch (const vexa::Error &e) {
    throw Exception(e.what());
  } catch (const vexa::printer::Exception &e) {
    throw Exception(e.what());
  } catch (const vexa::Unsupported &e) {
    throw Exception(e.what());
  }
}

}  // namespace

// Compares managers by address: a node of another manager means nothing to this context. Callers
// rule out a null term first.
#define ORVANE_CHECK_OWNS_TERM(term, what)       \
  ORVANE_CHECK((term).node().nm() == d_nm.get(), \
               "mismatching term manager for " << what)

/* --- Construction ----------------------------------------------------------
 */

Orvane::Orvane(TermManager &tm, const Options &options)
    : d_tm(tm),
      d_nm(tm.nm_ptr()),
      d_sat_factory(
          std::make_unique<vexa::sat::SatSolverFactory>(options.internal())) {
  // The context is built in the body rather than in the initializer list, so that an internal
  // error raised while building it also leaves as a public exception. It takes the factory by
  // reference, so d_sat_factory has to exist by now.
  rethrow([&]() {
    d_ctx = std::make_unique<vexa::SolvingContext>(
        *d_nm, options.internal(), *d_sat_factory, "main", false);
  });
}

// Same set-up with the caller's SAT solvers. The adapter keeps only a reference to `sat_factory`,
// which therefore has to outlive this object.
Orvane::Orvane(TermManager &tm,
               SatSolverFactory &sat_factory,
               const Options &options)
    : d_tm(tm),
      d_nm(tm.nm_ptr()),
      d_sat_factory(std::make_unique<SatSolverFactoryInternal>(
          options.internal(), sat_factory)) {
  rethrow([&]() {
    d_ctx = std::make_unique<vexa::SolvingContext>(
        *d_nm, options.internal(), *d_sat_factory, "main", false);
  });
}

Orvane::~Orvane() {}

/* --- State -----------------------------------------------------------------
 */

void Orvane::change_state() {
  // The level that check_sat() opened for its assumptions is closed only here, so that queries
  // made after the check still see them. The flag is cleared before the pop, so one level is never
  // popped twice.
  if (d_pending_pop) {
    d_pending_pop = false;
    d_ctx->pop();
  }
  // Values, cores and interpolants belong to the state that was solved. Resetting the result makes
  // those queries fail until the next check_sat(), which is also why the cached core need not be
  // cleared here.
  d_last_result = Result::UNKNOWN;
}

// Does not go through change_state(), so the last result stays available for queries.
void Orvane::configure_terminator(Terminator *terminator) {
  rethrow([&]() { d_ctx->configure_terminator(terminator); });
}

void Orvane::push(uint32_t nlevels) {
  rethrow([&]() {
    // Must precede the push: a pending assumption level would otherwise end up beneath the new
    // one. This also happens for push(0), which opens no level but still discards the last result.
    change_state();
    if (nlevels > 0) {
      // However large nlevels is, the context gets one real level, and the number is recorded in
      // d_push_levels. The sum of the entries equals d_num_levels, which pop() relies on. For
      // example, push(2) and push(3) give entries {2, 3}, a count of 5 and two real levels.
      d_ctx->push();
      d_push_levels.push_back(nlevels);
      d_num_levels += nlevels;
    }
  });
}

void Orvane::pop(uint32_t nlevels) {
  ORVANE_CHECK_VOID(nlevels <= d_num_levels,
                    "number of context levels to pop ("
                        << nlevels
                        << ") greater than number of pushed context levels ("
                        << d_num_levels << ")");
  rethrow([&]() {
    // Removes a pending assumption level first. That level is not recorded in d_push_levels, so
    // the loop would otherwise pop it in place of the caller's level.
    change_state();
    uint64_t n = nlevels;
    // With entries {2, 3}, pop(4) takes the whole 3, leaving n = 1, then reduces the 2 to 1 and
    // reopens a real level for it. One entry {1} and a count of 1 remain. The check above ensures
    // that the entries do not run out before n reaches 0.
    while (n > 0) {
      uint64_t &top = d_push_levels.back();
      // Whatever was asserted since that push is in its innermost level,
      // which goes in any case; the levels left of it start empty again.
      d_ctx->pop();
      if (top <= n) {
        // `top` refers into the vector, so both subtractions have to come before pop_back().
        n -= top;
        d_num_levels -= top;
        d_push_levels.pop_back();
      } else {
        // Only part of this entry goes. Its real level was popped above, so an empty one is pushed
        // to stand for the levels that remain.
        top -= n;
        d_num_levels -= n;
        n = 0;
        d_ctx->push();
      }
    }
  });
}

void Orvane::assert_formula(const Term &term) {
  // The null check comes first because the later ones look into the node. All of them precede
  // change_state(), so an exception from a check leaves the last result and its assumptions in
  // place.
  ORVANE_CHECK_VOID(!term.is_null(), "expected non-null term");
  ORVANE_CHECK_VOID(term.node().type().is_bool(), "expected Boolean term");
  ORVANE_CHECK_VOID(!term.node().is_variable(), "expected non-variable term");
  ORVANE_CHECK_VOID(term.node().nm() == d_nm.get(),
                    "mismatching term manager for asserted formula");
  ORVANE_CHECK_VOID(!vexa::node::utils::has_free_variable(term.node()),
                    "expected term without free variables");
  rethrow([&]() {
    change_state();
    d_ctx->assert_formula(term.node());
  });
}

Result Orvane::check_sat(const std::vector<Term> &assumptions) {
  // The whole vector is checked before anything changes, so a bad assumption at a later position
  // cannot leave earlier ones asserted.
  for (size_t i = 0, n = assumptions.size(); i < n; ++i) {
    const Term &a = assumptions[i];
    ORVANE_CHECK(!a.is_null(), "expected non-null term");
    ORVANE_CHECK(a.node().type().is_bool(), "expected Boolean term");
    // A bound variable is no formula, whether asserted or assumed.
    ORVANE_CHECK(!a.node().is_variable(), "expected non-variable term");
    ORVANE_CHECK(a.node().nm() == d_nm.get(),
                 "mismatching term manager for assumption at position " << i);
    ORVANE_CHECK(!vexa::node::utils::has_free_variable(a.node()),
                 "expected term without free variables");
  }
  return rethrow([&]() {
    // Closes the level of the previous check, so its assumptions do not carry over into this one.
    change_state();
    // The core and the assumption set describe one particular check. They are dropped together
    // before solving, and the core is fetched again only on demand.
    d_assumptions.clear();
    d_unsat_core.clear();
    d_unsat_core_cached = false;
    if (!assumptions.empty()) {
      d_ctx->push();
      // Marked at once: if anything below throws, the next change of state
      // still closes the level, so the assumptions cannot stay asserted.
      d_pending_pop = true;
      for (const Term &a : assumptions) {
        d_ctx->assert_formula(a.node());
        // Recorded as a public term, so that the core, which is also kept as terms, can be
        // compared with it directly.
        d_assumptions.insert(a);
      }
    }
    // change_state() has set the result to UNKNOWN, so if solving throws, no earlier result is
    // left to be queried.
    d_last_result = d_ctx->solve();
    return d_last_result;
  });
}

void Orvane::simplify() {
  rethrow([&]() {
    // Closes the assumption level before preprocessing, so that assumptions of the last check are
    // not treated as assertions.
    change_state();
    d_ctx->preprocess();
  });
}

Term Orvane::simplify(const Term &term) {
  ORVANE_CHECK(!term.is_null(), "expected non-null term");
  ORVANE_CHECK_OWNS_TERM(term, "term");
  return rethrow([&]() {
    // Although only a term is rewritten, this too ends the last check: get_value() needs a new
    // check_sat() afterwards.
    change_state();
    return mk_term(d_ctx->rewrite(term.node()));
  });
}

/* --- Queries ---------------------------------------------------------------
 */

Term Orvane::get_value(const Term &term) {
  // Leaves the state alone, so any number of values can be read after one satisfiable check, with
  // its assumptions still in force.
  ORVANE_CHECK(!term.is_null(), "expected non-null term");
  ORVANE_CHECK(d_ctx->options().produce_models(),
               "model production not enabled");
  ORVANE_CHECK(d_last_result == Result::SAT,
               "cannot get value if input formula is not sat");
  ORVANE_CHECK_OWNS_TERM(term, "term");
  return rethrow([&]() { return mk_term(d_ctx->get_value(term.node())); });
}

std::vector<Term> Orvane::get_assertions() {
  return rethrow([&]() {
    // The view comes back rewound to the first assertion, and it is read by index, so it is not
    // advanced here.
    vexa::backtrack::AssertionView &view = assertion_view();
    std::vector<Term> res;
    res.reserve(view.end());
    for (uint64_t i = 0, n = view.end(); i < n; ++i) {
      res.push_back(mk_term(view[i]));
    }
    return res;
  });
}

void Orvane::ensure_unsat_core() {
  // Fetches the core once per check. The flag is set last, so if fetching throws, the next query
  // tries again. Callers have to make sure that the last result is UNSAT.
  if (!d_unsat_core_cached) {
    d_unsat_core = mk_terms(d_ctx->get_unsat_core());
    d_unsat_core_cached = true;
  }
}

std::vector<Term> Orvane::get_unsat_core() {
  ORVANE_CHECK(d_ctx->options().produce_unsat_cores(),
               "unsat core production not enabled");
  ORVANE_CHECK(d_last_result == Result::UNSAT,
               "cannot get unsat core if input formula is not unsat");
  ensure_unsat_core();
  return d_unsat_core;
}

std::vector<Term> Orvane::get_unsat_assumptions() {
  ORVANE_CHECK(d_ctx->options().produce_unsat_assumptions(),
               "unsat assumptions production not enabled");
  ORVANE_CHECK(d_last_result == Result::UNSAT,
               "cannot get unsat assumptions if input formula is not unsat");
  ensure_unsat_core();
  std::vector<Term> res;
  // The core can mix asserted formulas with assumptions; only terms passed to the last check_sat()
  // are kept, in core order. If the assertions alone are unsatisfiable, the result may be empty.
  for (const Term &t : d_unsat_core) {
    if (d_assumptions.find(t) != d_assumptions.end()) {
      res.push_back(t);
    }
  }
  return res;
}

bool Orvane::is_unsat_assumption(const Term &term) {
  ORVANE_CHECK(d_ctx->options().produce_unsat_assumptions(),
               "unsat assumptions production not enabled");
  ORVANE_CHECK(d_last_result == Result::UNSAT,
               "cannot query for unsat assumptions if input formula is not "
               "unsat");
  ORVANE_CHECK(!term.is_null(), "expected non-null term");
  ORVANE_CHECK(term.node().type().is_bool(), "expected Boolean term");
  ORVANE_CHECK_OWNS_TERM(term, "assumption");
  // A term that was not assumed is answered without fetching the core. It is no error to ask about
  // one.
  if (d_assumptions.find(term) == d_assumptions.end()) {
    return false;
  }
  ensure_unsat_core();
  for (const Term &t : d_unsat_core) {
    if (t == term) {
      return true;
    }
  }
  return false;
}

Term Orvane::get_interpolant(const std::vector<Term> &A) {
  ORVANE_CHECK(d_ctx->options().produce_interpolants(),
               "interpolants production not enabled");
  ORVANE_CHECK(d_last_result == Result::UNSAT,
               "cannot get interpolant if input formula is not unsat");
  ORVANE_CHECK(!A.empty(),
               "expected non-empty set of A formulas as argument to "
               "get-interpolant");
  // Copied into a set, so that each formula of A is looked up by hash instead of by a scan of all
  // assertions.
  const auto &originals = d_ctx->original_assertions();
  std::unordered_set<Node> asserted(originals.begin(), originals.end());
  std::unordered_set<Node> a;
  for (size_t i = 0, n = A.size(); i < n; ++i) {
    const Term &t = A[i];
    ORVANE_CHECK(!t.is_null(), "expected non-null term");
    ORVANE_CHECK(t.node().nm() == d_nm.get(),
                 "mismatching term manager for assertion at position " << i);
    ORVANE_CHECK(
        asserted.find(t.node()) != asserted.end(),
        " assertion at position " << i << " is not currently asserted");
    // A set, so a formula listed twice in A counts once.
    a.insert(t.node());
  }
  Term res = rethrow([&]() { return mk_term(d_ctx->get_interpolant(a)); });
  // Printed after the interpolant is computed, so the figures include that work.
  print_statistics();
  return res;
}

std::vector<Term> Orvane::get_interpolants(
    const std::vector<std::vector<Term>> &partitions) {
  ORVANE_CHECK(d_ctx->options().produce_interpolants(),
               "interpolants production not enabled");
  ORVANE_CHECK(d_last_result == Result::UNSAT,
               "cannot get interpolants if input formula is not unsat");
  ORVANE_CHECK(!partitions.empty(),
               "expected non-empty set of partitions as argument to "
               "get-interpolants");
  const auto &originals = d_ctx->original_assertions();
  std::unordered_set<Node> asserted(originals.begin(), originals.end());
  std::vector<std::unordered_set<Node>> parts;
  // Only the outer list has to be non-empty; an empty partition is passed on as an empty set.
  // Positions in messages count from 0, within the partition and among the partitions.
  for (size_t j = 0, m = partitions.size(); j < m; ++j) {
    // The reference stays valid while the partition is filled, since `parts` grows only at the
    // start of the next round.
    std::unordered_set<Node> &part = parts.emplace_back();
    for (size_t i = 0, n = partitions[j].size(); i < n; ++i) {
      const Term &t = partitions[j][i];
      ORVANE_CHECK(!t.is_null(), "expected non-null term");
      ORVANE_CHECK(t.node().nm() == d_nm.get(),
                   "mismatching term manager for assertion at position "
                       << i << " in partition " << j);
      ORVANE_CHECK(asserted.find(t.node()) != asserted.end(),
                   " assertion at position " << i << " in partition " << j
                                             << " is not currently asserted");
      part.insert(t.node());
    }
  }
  std::vector<Term> res =
      rethrow([&]() { return mk_terms(d_ctx->get_interpolants(parts)); });
  print_statistics();
  return res;
}

void Orvane::print_statistics() const {
  // Called after every interpolation query; silent unless the option asks for statistics.
  if (!d_ctx->options().interpolants_print_stats()) {
    return;
  }
  for (const auto &[name, value] : statistics()) {
    std::cout << name << ": " << value << std::endl;
  }
}

/* --- Printing --------------------------------------------------------------
 */

vexa::backtrack::AssertionView &Orvane::assertion_view() const {
  // The view is requested once and then shared by get_assertions() and print_formula(), so a
  // caller must not rely on its position across calls.
  if (d_view == nullptr) {
    d_view = &d_ctx->assertions();
  }
  // Every print starts from the first assertion; the stack pulls a view
  // back on pop, but never moves it forward.
  d_view->set_index(0);
  return *d_view;
}

void Orvane::print_formula(std::ostream &out, const std::string &format) const {
  ORVANE_CHECK_VOID(!format.empty(),
                    "argument 'format' must not be an empty string");
  ORVANE_CHECK_VOID(format == "smt2" || format == "btor2",
                    "invalid format, expected 'smt2' or 'btor2'");
  rethrow_print([&]() {
    vexa::backtrack::AssertionView &view = assertion_view();
    if (format == "smt2") {
      // Only the SMT-LIB printer receives the sizes of the open pushes; the BTOR2 printer gets
      // just the assertions.
      vexa::Smt2Printer::print_formula(out, view, d_push_levels);
    } else {
      vexa::Btor2Printer::print_formula(out, view);
    }
  });
}

void Orvane::print_unsat_core(std::ostream &out,
                              const std::string &format) const {
  ORVANE_CHECK_VOID(!format.empty(),
                    "argument 'format' must not be an empty string");
  ORVANE_CHECK_VOID(format == "smt2", "invalid format, expected 'smt2'");
  ORVANE_CHECK_VOID(d_ctx->options().produce_unsat_cores(),
                    "unsat core production not enabled");
  // Prints nothing when there is no core, whereas get_unsat_core() treats that case as a failed
  // check.
  if (d_last_result != Result::UNSAT) {
    return;
  }
  rethrow_print([&]() {
    // Asks the context directly instead of using ensure_unsat_core(), which fills the cache and so
    // cannot be called from a const method.
    vexa::Smt2Printer::print_formula(out, d_ctx->get_unsat_core());
  });
}

std::map<std::string, std::string> Orvane::statistics() const {
  return d_ctx->env().statistics().get();
}

/* --- Helpers ---------------------------------------------------------------
 */

Term Orvane::mk_term(const Node &node) const {
  // Hands over the shared manager, which spares the registry lookup of the one-argument Term
  // constructor and keeps the manager alive as long as the term.
  return Term(node, d_nm);
}

std::vector<Term> Orvane::mk_terms(const std::vector<Node> &nodes) const {
  std::vector<Term> res;
  res.reserve(nodes.size());
  for (const Node &n : nodes) {
    res.push_back(mk_term(n));
  }
  return res;
}

}  // namespace orvane
