#include "sat/cadical_interpol.h"

#include <new>
#include <stdexcept>

#include "util/unsupported.h"

namespace vexa::sat {

CadicalInterpol::CadicalInterpol() {
  // Elimination and equivalent-literal substitution write resolvents and
  // substituted clauses that unit propagation confirms, so they stay on.
  // Instantiation writes clauses that it does not; blocked-clause,
  // covered-clause and conditioning steps only delete, but their clauses
  // come back on later additions without any proof line.
  for (const char *opt :
       {"block", "cover", "condition", "instantiate", "checkproof"}) {
    d_solver->set(opt, 0);
  }
  d_solver->set("binary", 1);
  cookie_io_functions_t io{nullptr, &CadicalInterpol::write_proof, nullptr,
                           nullptr};
  d_proof = fopencookie(this, "w", io);
  if (d_proof == nullptr || !d_solver->trace_proof(d_proof, "<proof>")) {
    if (d_proof != nullptr)
      fclose(d_proof);
    throw std::runtime_error("interpolating SAT solver: cannot trace proofs");
  }
}

CadicalInterpol::~CadicalInterpol() {
  d_closing = true;
  d_replay.set_tracer(nullptr);
  if (d_solver->state() & CaDiCaL::VALID) {
    d_solver->close_proof_trace();
    fclose(d_proof);
  }
  // Otherwise the solver may still write to the stream: leave it open.
}

ssize_t CadicalInterpol::write_proof(void *cookie,
                                     const char *data,
                                     size_t size) {
  auto *self = static_cast<CadicalInterpol *>(cookie);
  if (self->d_closing)
    return static_cast<ssize_t>(size);
  // Called from within the solver: nothing may escape.
  try {
    self->d_replay.parse(data, size);
  } catch (const std::bad_alloc &) {
    self->d_replay.fail("proof replay: out of memory");
  } catch (const std::exception &e) {
    self->d_replay.fail(std::string("proof replay: ") + e.what());
  }
  return static_cast<ssize_t>(size);
}

void CadicalInterpol::reset_assumptions() {
  if (d_solved) {
    d_solved = false;
    d_replay.reset_assumptions();
  }
}

void CadicalInterpol::connect_tracer(std::unique_ptr<ProofTracer> tracer) {
  if (d_replay.num_clauses() > 0) {
    throw std::logic_error(
        "interpolating SAT solver: a proof tracer must be connected before "
        "the first clause");
  }
  d_tracer = std::move(tracer);
  d_replay.set_tracer(d_tracer.get());
}

void CadicalInterpol::add(int32_t lit, int64_t id) {
  if (d_tracer == nullptr) {
    throw std::logic_error(
        "interpolating SAT solver: no proof tracer connected, clauses "
        "cannot be labelled");
  }
  check_not_solving("add");
  reset_assumptions();
  d_tracer->set_clause_label(id);
  if (lit != 0) {
    // Recorded first: a clause recorded with a literal fewer than the
    // solver has would be stronger than the solver's.
    try {
      d_clause.push_back(lit);
    } catch (const std::bad_alloc &) {
      d_replay.fail("proof replay: out of memory");
    }
    Cadical::add(lit, id);
    return;
  }
  // Known before the solver sees it: it may write proof lines about it
  // right away.
  d_replay.add_original(d_clause);
  d_clause.clear();
  Cadical::add(0, id);
}

void CadicalInterpol::assume(int32_t lit) {
  reset_assumptions();
  Cadical::assume(lit);
  d_replay.assume(lit);
}

orvane::Result CadicalInterpol::solve() {
  reset_assumptions();
  orvane::Result res;
  try {
    res = Cadical::solve();
  } catch (...) {
    d_solved = true;
    if (d_solver->state() & CaDiCaL::VALID)
      d_solver->flush_proof_trace();
    throw;
  }
  d_solved = true;
  d_solver->flush_proof_trace();
  if (res == orvane::Result::UNSAT)
    d_replay.conclude_unsat();
  return res;
}

void CadicalInterpol::configure_terminator(orvane::Terminator *terminator) {
  Cadical::configure_terminator(terminator);
  d_replay.set_terminator(terminator);
}

void CadicalInterpol::check_proof() {
  if (!d_replay.replay()) {
    throw Unsupported("interpolants not supported: " + d_replay.error());
  }
}

}  // namespace vexa::sat
