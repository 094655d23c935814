#ifndef VEXA_ENV_ENV_H_INCLUDED
#define VEXA_ENV_ENV_H_INCLUDED

#include <string>

#include "option/options.h"
#include "rewrite/rewriter.h"
#include "util/logger.h"
#include "util/sat_factory_interface.h"
#include "util/statistics.h"

namespace orvane {
class Terminator;
}

namespace vexa {

class NodeManager;

/**
 * The environment of one solving context: its own completed copy of the
 * options, its statistics, rewriter and logger, and the node manager,
 * terminator and SAT solver factory it works with.
 */
class Env {
 public:
  /** `name` prefixes log lines as "(name)"; it may be empty. */
  Env(NodeManager &nm,
      SatFactoryInterface &sat_factory,
      const option::Options &options,
      const std::string &name = "");
  Env(const Env &) = delete;
  Env &operator=(const Env &) = delete;

  /** The environment's own options, dependent defaults applied. */
  const option::Options &options() const { return d_options; }
  util::Statistics &statistics() { return d_statistics; }
  Rewriter &rewriter() { return d_rewriter; }
  util::Logger &logger() { return d_logger; }
  NodeManager &nm() { return d_nm; }
  SatFactoryInterface &sat_factory() { return d_sat_factory; }

  /**
   * Installs, replaces or (null) removes the terminator; it is not owned.
   * Throws Unsupported when the factory's solvers cannot be terminated, and
   * then keeps the terminator installed before.
   */
  void configure_terminator(orvane::Terminator *terminator);
  /** Asks the terminator afresh; false without one. */
  bool terminate() const;
  /** The terminator installed now, if any. */
  orvane::Terminator *terminator() const { return d_terminator; }

 private:
  // Declaration order is construction order: the rewriter reads the options
  // and registers its statistics when it is built.
  NodeManager &d_nm;
  option::Options d_options;
  util::Statistics d_statistics;
  Rewriter d_rewriter;
  orvane::Terminator *d_terminator = nullptr;
  SatFactoryInterface &d_sat_factory;
  util::Logger d_logger;
};

}  // namespace vexa

#endif
