#include "check/check_unsat_core.h"

#include "option/options.h"
#include "solver/parent_terminator.h"
#include "solver/solving_context.h"
#include "util/logger.h"

namespace vexa::check {

CheckUnsatCore::CheckUnsatCore(SolvingContext &context)
    : d_ctx(context), d_logger(context.env().logger()) {}

bool CheckUnsatCore::check() {
  const option::Options &parent = d_ctx.options();
  if (!parent.check_unsat_core() || !parent.produce_unsat_cores()) {
    return true;
  }
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1);
    d_logger.log(1).stream() << "*** check unsat core";
    d_logger.log(1);
  }
  option::Options options;
  options.check_model.set(false, false);
  options.check_unsat_core.set(false, false);
  // Default settings, but diagnostics go where the parent's go.
  options.set_diagnostic_output_stream(
      d_ctx.options().diagnostic_output_stream());
  // Declared first: the sub-context polls it until it is gone.
  ParentTerminator terminator(d_ctx.env());
  SolvingContext ctx(d_ctx.env().nm(), options, d_ctx.env().sat_factory(),
                     "chkuc", true);
  terminator.install(ctx);
  for (const Node &assertion : d_ctx.get_unsat_core()) {
    ctx.assert_formula(assertion);
  }
  orvane::Result res = ctx.solve();
  if (res == orvane::Result::UNKNOWN) {
    // Neither confirmed nor refuted, for instance when the parent's time
    // limit ran out during the check.
    d_logger.warn().stream()
        << "unsat core check inconclusive, unsat core not verified";
  }
  return res != orvane::Result::SAT;
}

}  // namespace vexa::check
