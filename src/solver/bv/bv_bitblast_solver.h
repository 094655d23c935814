#ifndef VEXA_SOLVER_BV_BV_BITBLAST_SOLVER_H_INCLUDED
#define VEXA_SOLVER_BV_BV_BITBLAST_SOLVER_H_INCLUDED

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "backtrack/backtrackable.h"
#include "backtrack/unordered_set.h"
#include "backtrack/vector.h"
#include "bitblast/aig_cnf_encoder.h"
#include "bitblast/aig_node.h"
#include "bitblast/sat_interface.h"
#include "node/node.h"
#include "nodeblast/aig_bitblaster.h"
#include "orvane/result.h"
#include "orvane/sat_solver.h"
#include "orvane/terminator.h"
#include "solver/bv/aig_model_cache.h"
#include "solver/bv/bv_solver_interface.h"
#include "solver/interpolation_interface.h"
#include "solver/solver.h"
#include "util/statistics.h"

namespace vexa {
class Env;
}

namespace vexa::util {
class Logger;
}

namespace vexa::bv {

/**
 * Decides bit-vector assertions by bit-blasting them into an AIG, encoding
 * the AIG into CNF and solving it with a SAT solver of the environment's
 * factory.
 *
 * Assertions of scope level 0 become permanent clauses. Assertions of deeper
 * levels, and with unsat cores every assertion that is not a lemma, are
 * assumed anew in every solve, and the engine's backtrack manager drops them
 * with their level.
 *
 * Outside interpolation mode, the clauses encoded while a scope level is
 * open carry that level's selector literal, assumed false while the level
 * lives and fixed true once it is popped, so that the SAT solver drops them
 * (with every learned clause that depends on them) instead of dragging them
 * along for good. SAT variables are then handed out per definition rather
 * than taken from the AIG ids, and the variables of popped definitions are
 * given to later ones, so that neither the variable count nor the search's
 * decisions grow with the number of rounds. A pop also drops the bits of
 * the terms first bit-blasted on the popped level, which frees the AIG
 * nodes no live term uses; their ids are given to new nodes once the
 * encoder, the SAT variable map and the model cache have forgotten them.
 * The SAT variable of a freed node is given to another node only if all
 * its clauses carried a selector that was fixed; one with clauses for good
 * is never reused. In interpolation mode, the AIG survives pops.
 */
class BvBitblastSolver : public Solver,
                         public BvSolverInterface,
                         public backtrack::Backtrackable {
 public:
  BvBitblastSolver(Env &env, SolverState &state);
  ~BvBitblastSolver() override;

  /** The model value of a Boolean or bit-vector term; the default value of
   * its sort when the term was never bit-blasted. */
  Node value(const Node &term) override;

  orvane::Result solve() override;
  void register_assertion(const Node &assertion, bool top, bool lemma) override;
  /** The assumed non-lemma assertions that the last unsat solve used. */
  void unsat_core(std::vector<Node> &core) const override;

  /**
   * After an unsat solve in interpolation mode: a Craig interpolant of the
   * bit-blasted assertions `a` against `b` (the lemmas of the engine
   * included), from the SAT solver's refutation. Throws Unsupported for
   * queries that cannot be labelled by side.
   */
  Node interpolant(const std::vector<Node> &a, const std::vector<Node> &b);

  void push() override;
  void pop() override;

  /**
   * Decisions on the bit of the Boolean leaf `term` take false first, once
   * it is encoded. A hint only: SAT solvers other than the built-in one do
   * not take it.
   */
  void prefer_false(const Node &term);
  /** The terms of prefer_false that are live at the current level. */
  size_t num_phase_hints() const { return d_phase_hints.size(); }

  /** Replaces the SAT solver, its adapter and the CNF encoder. */
  void init_sat_solver();
  /** Copies the AIG and CNF totals into the statistics. */
  void update_statistics();
  /**
   * A solve starts a new SAT solver with only the live assertions once the
   * clauses of retired levels are at least `min_retired` and `factor` times
   * the others. Tests lower them to rebuild often.
   */
  void set_rebuild_limits(uint64_t min_retired, uint64_t factor) {
    d_rebuild_min = min_retired;
    d_rebuild_factor = factor;
  }

  AigBitblaster &bitblaster() { return d_bitblaster; }
  orvane::SatSolver &sat_solver() { return *d_sat_solver; }
  orvane::Result last_result() const { return d_last_result; }

  uint64_t num_consts() const { return d_stats.num_consts; }
  uint64_t num_ands() const { return d_stats.num_ands; }
  uint64_t num_vars() const { return d_stats.num_cnf_vars; }
  uint64_t num_clauses() const { return d_stats.num_cnf_clauses; }

 private:
  /** Feeds the CNF encoder's clauses to the SAT solver. */
  class BitblastSatSolver : public bitblast::SatInterface {
   public:
    explicit BitblastSatSolver(orvane::SatSolver &solver);
    void add(int64_t lit, int64_t id) override;
    void add_clause(std::initializer_list<int64_t> literals,
                    int64_t id) override;
    bool value(int64_t lit) override;

    /**
     * From now on, adds `selector` to every clause and lists the id of
     * every node whose definition is added in `defined`; a 0 selector adds
     * clauses as they are.
     */
    void set_scope(int32_t selector, std::vector<int64_t> *defined);

    /** The SAT literal of an AIG literal; a node without a variable gets a
     * fresh one. */
    int32_t sat_literal(int64_t lit);
    /** The SAT variable of the node with id |id|, 0 if it has none. */
    int32_t variable(int64_t id) const;
    /** A SAT variable of no node: a recycled one if any. */
    int32_t new_variable();
    /** Makes `var`, in no clause that is not satisfied, available again. */
    void recycle(int32_t var);
    /** Takes the variable away from the node with id |id| and returns it
     * (0 if it had none). */
    int32_t release(int64_t id);
    /** Clauses added so far. */
    uint64_t num_clauses() const { return d_num_clauses; }

   private:
    /** Ends the open clause, with the selector if one is set. */
    void end_clause(int64_t id);

    orvane::SatSolver &d_solver;
    int32_t d_selector = 0;
    std::vector<int64_t> *d_defined = nullptr;
    /** SAT variable per AIG id (index id - 1), 0 for none. */
    std::vector<int32_t> d_vars;
    int32_t d_num_vars = 0;
    std::vector<int32_t> d_free;
    uint64_t d_num_clauses = 0;
  };

  /** Feeds whole clauses to the SAT solver, each literal and the closing 0
   * with the encoder's clause id, for proof-based interpolation. */
  class InterpolationSatSolver : public bitblast::SatInterface {
   public:
    InterpolationSatSolver(util::Logger &logger, orvane::SatSolver &solver);
    void add(int64_t lit, int64_t id) override;
    void add_clause(std::initializer_list<int64_t> literals,
                    int64_t id) override;
    bool value(int64_t lit) override;

   private:
    util::Logger &d_logger;
    orvane::SatSolver &d_solver;
    std::vector<int64_t> d_clause;
  };

  /** Lets the SAT solver poll whatever terminator the environment holds at
   * that moment. */
  class EnvTerminator : public orvane::Terminator {
   public:
    explicit EnvTerminator(Env &env) : d_env(env) {}
    bool terminate() override;

   private:
    Env &d_env;
  };

  struct Statistics {
    explicit Statistics(util::Statistics &stats);
    util::TimerStatistic &time_sat;
    util::TimerStatistic &time_bitblast;
    util::TimerStatistic &time_encode;
    uint64_t &num_rebuilds;
    uint64_t &num_ands;
    uint64_t &num_consts;
    uint64_t &num_shared;
    uint64_t &num_cnf_vars;
    uint64_t &num_cnf_clauses;
    uint64_t &num_cnf_literals;
    uint64_t &num_cached_models;
  };

  /** An assumed assertion; lemmas are assumed but never reported in a
   * core. */
  struct Assumption {
    Node assertion;
    bool lemma;
  };

  /** A scope level whose clauses carry a selector. */
  struct Scope {
    /** The selector variable, 0 until the level gets clauses. */
    int32_t selector = 0;
    /** Ids of the nodes whose definitions carry the selector. */
    std::vector<int64_t> defined;
    /** Variables of definitions that carry the selector but were already
     * taken from their nodes. */
    std::vector<int32_t> released;
    /** Clauses that carry the selector. */
    uint64_t num_clauses = 0;
  };

  /** The SAT literal of the first bit of a bit-blasted term, once it was
   * encoded or assumed. */
  int32_t sat_literal(const Node &term) const;
  /** Gives the current SAT solver the hints of prefer_false it lacks. */
  void give_phase_hints();
  /** The same, giving the bit a variable if it has none. */
  int32_t assumption_literal(const Node &term);

  /** Whether clauses of open levels carry selectors. */
  bool use_selectors() const { return d_scoped_sink != nullptr; }
  /** Fixes the selectors and the variables of popped levels, so that their
   * clauses go, and forgets their definitions. */
  void retire_popped_scopes();
  /** Forgets the definitions of open levels, so that clauses encoded for
   * good next define their nodes for good. */
  void forget_scoped_definitions();
  /** Forgets that the node with id |id| is encoded and takes its SAT
   * variable away (0 if it had none), returning it. */
  int32_t forget_definition(int64_t id);
  /**
   * Drops what the encoder, the SAT variable map and the model cache keep
   * for AIG nodes freed since the last call, then lets the AIG manager
   * give their ids to new nodes.
   */
  void reclaim_freed_ids();
  /** Whether the definition of the node with id |id| was retired once. */
  bool was_retired(int64_t id) const;
  /** Whether the clauses of retired levels outweigh the others so far that
   * a new SAT solver with only the others pays for what it forgets. */
  bool retired_dominate() const;
  /**
   * Replaces the SAT solver and the CNF encoder by new ones holding only
   * the assertions encoded for good; the open levels' assertions and the
   * assumptions are encoded again by the solve as usual.
   */
  void rebuild_sat_solver();

  /** Whether checks may be answered by models of earlier checks. */
  bool use_model_cache() const { return !d_interpolation && !d_aig_output; }
  /** Selects an earlier model under which every assumption holds. */
  bool select_cached_model();
  /** Adds the SAT solver's model to the cache. */
  void cache_model();

  /** Assertions that the next solve encodes as permanent clauses. */
  backtrack::vector<Node> d_assertions;
  /** The terms of prefer_false, each with the SAT literal whose phase the
   * current SAT solver was given (0 for none yet). A pop drops those of its
   * level (a term registered again is hinted again): every solve walks
   * them. */
  backtrack::vector<std::pair<Node, int32_t>> d_phase_hints;
  backtrack::unordered_set<Node> d_phase_hint_terms;
  /** Assertions assumed in every solve. */
  backtrack::vector<Assumption> d_assumptions;
  /** Outside interpolation mode, every assertion encoded for good, in
   * order and once: what a new SAT solver must be given again. A lemma
   * sent anew after each pop is listed once. */
  std::vector<Node> d_encoded_for_good;
  std::unordered_set<Node> d_encoded_for_good_set;
  /** Clauses of retired levels in the SAT solver. */
  uint64_t d_retired_clauses = 0;
  uint64_t d_rebuild_min = 100000;
  uint64_t d_rebuild_factor = 8;
  /** Set while a rebuild is under way: a stopped one starts over at the
   * next solve. */
  bool d_rebuilding = false;
  /** CNF totals of the encoders that rebuilds replaced. */
  bitblast::AigCnfEncoder::Statistics d_cnf_base;

  AigBitblaster d_bitblaster;
  // The encoder writes to the adapter, which writes to the SAT solver:
  // destroyed encoder first, SAT solver last.
  std::unique_ptr<orvane::SatSolver> d_sat_solver;
  std::unique_ptr<bitblast::SatInterface> d_bitblast_sat_solver;
  std::unique_ptr<bitblast::AigCnfEncoder> d_cnf_encoder;
  /** The adapter when clauses of open levels carry selectors, else null. */
  BitblastSatSolver *d_scoped_sink = nullptr;
  EnvTerminator d_terminator;

  /** One entry per open scope level, innermost last. */
  std::vector<Scope> d_scopes;
  /** Levels popped since the last solve. Retired by the next solve, so
   * that the last answer's model and failed assumptions stay readable until
   * then. */
  std::vector<Scope> d_popped;
  /** Per AIG id (index id - 1): whether a retired level defined the node. */
  std::vector<bool> d_retired;

  orvane::Result d_last_result = orvane::Result::UNKNOWN;

  /**
   * Models of earlier checks. Each satisfies every assertion encoded for
   * good: a new one empties the cache.
   */
  AigModelCache d_model_cache;
  /** Whether the last answer's model is the cache's selected one. */
  bool d_cached = false;
  /** Checks in a row the cache did not answer, and checks to skip it. */
  uint32_t d_cache_misses = 0;
  uint32_t d_cache_skip = 0;

  /** Whether option "write-aiger" or "write-cnf" names a file. */
  bool d_aig_output;
  /** One output bit per registered assertion of the open scope levels. */
  backtrack::vector<bitblast::AigNode> d_outputs;

  bool d_interpolation;
  /** Set by a pop in interpolation mode: the next solve starts afresh. */
  bool d_reset_sat = false;

  Statistics d_stats;
  /** The interpolator of the last query; it refers to the members above. */
  std::unique_ptr<InterpolationInterface::BvQuery> d_interpolator;
};

}  // namespace vexa::bv

#endif
