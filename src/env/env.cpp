/*
 * Sets up what one solving context works with and relays stop requests from the terminator, which
 * is asked only if one is installed.
 */
#include "env/env.h"

#include "orvane/terminator.h"
#include "util/unsupported.h"

namespace vexa {

Env::Env(NodeManager &nm,
         SatFactoryInterface &sat_factory,
         const option::Options &options,
         const std::string &name)
    : d_nm(nm),
      d_options(options),
      d_rewriter(*this, static_cast<uint8_t>(options.rewrite_level())),
      d_sat_factory(sat_factory),
      d_logger(options.log_level(),
               options.verbosity(),
               options.diagnostic_output_stream(),
               name.empty() ? "" : "(" + name + ")") {
  // Completes the private copy only; the caller's options stay as they were passed.
  d_options.finalize();
}

void Env::configure_terminator(orvane::Terminator *terminator) {
  if (!d_sat_factory.has_terminator_support()) {
    throw Unsupported("terminator not supported in configured SAT solver");
  }
  d_terminator = terminator;
}

bool Env::terminate() const {
  return d_terminator != nullptr && d_terminator->terminate();
}

}  // namespace vexa
