#ifndef VEXA_TEST_SOLVER_SOLVER_FIXTURE_H_INCLUDED
#define VEXA_TEST_SOLVER_SOLVER_FIXTURE_H_INCLUDED

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bv/bitvector.h"
#include "node/node_manager.h"
#include "option/options.h"
#include "orvane/result.h"
#include "orvane/terminator.h"
#include "sat/sat_solver_factory.h"
#include "solver/solving_context.h"

namespace vexa::test {

using node::Kind;
using orvane::Result;

/** A terminator that answers true from its k-th poll on (never for k 0),
 * counting its polls. */
class CountingTerminator : public orvane::Terminator {
 public:
  explicit CountingTerminator(uint64_t k = 0) : d_k(k) {}
  bool terminate() override {
    ++d_polls;
    return d_k != 0 && d_polls >= d_k;
  }
  uint64_t polls() const { return d_polls; }

 private:
  uint64_t d_k;
  uint64_t d_polls = 0;
};

/** Term construction and contexts over one node manager. */
class SolverFixture : public ::testing::Test {
 protected:
  SolverFixture() : d_factory(d_options) {
    d_options.produce_models.set(true, true);
  }

  std::unique_ptr<SolvingContext> mk_context(const option::Options &options,
                                             bool subsolver = false) {
    return std::make_unique<SolvingContext>(d_nm, options, d_factory, "main",
                                            subsolver);
  }
  std::unique_ptr<SolvingContext> mk_context() { return mk_context(d_options); }

  /**
   * A fresh context over `assertions`, checked once with a terminator that
   * fires at its k-th poll, whose answer goes to `stopped`; the terminator
   * is removed again, so that the caller can repeat the check.
   */
  std::unique_ptr<SolvingContext> solve_stopped_at(
      const std::vector<Node> &assertions, uint64_t k, Result &stopped) {
    CountingTerminator term(k);
    auto ctx = mk_context();
    ctx->configure_terminator(&term);
    for (const Node &a : assertions) {
      ctx->assert_formula(a);
    }
    stopped = ctx->solve();
    ctx->configure_terminator(nullptr);
    return ctx;
  }

  Node bv(uint64_t width, uint64_t value) {
    return d_nm.mk_value(BitVector::from_ui(width, value));
  }
  Node cst(uint64_t width, const std::string &name) {
    return d_nm.mk_const(d_nm.mk_bv_type(width), name);
  }
  Node bool_cst(const std::string &name) {
    return d_nm.mk_const(d_nm.mk_bool_type(), name);
  }
  Node mk(Kind kind,
          const std::vector<Node> &children,
          const std::vector<uint64_t> &indices = {}) {
    return d_nm.mk_node(kind, children, indices);
  }
  Node eq(const Node &a, const Node &b) { return mk(Kind::EQUAL, {a, b}); }
  Node tru() { return d_nm.mk_value(true); }
  Node fls() { return d_nm.mk_value(false); }

  /** The value of a bit-vector term in the context's model. */
  static uint64_t bv_value(SolvingContext &ctx, const Node &term) {
    return ctx.get_value(term).value<BitVector>().to_uint64();
  }

  /** A fresh context's answer for `assertions` (no options but models). */
  Result reference(const std::vector<Node> &assertions) {
    option::Options options;
    SolvingContext ctx(d_nm, options, d_factory, "ref");
    for (const Node &a : assertions) {
      ctx.assert_formula(a);
    }
    return ctx.solve();
  }

  NodeManager d_nm;
  option::Options d_options;
  sat::SatSolverFactory d_factory;
};

}  // namespace vexa::test

#endif
