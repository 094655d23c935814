#ifndef VEXA_SAT_PROOF_TRACER_H_INCLUDED
#define VEXA_SAT_PROOF_TRACER_H_INCLUDED

#include <cstdint>
#include <vector>

namespace vexa::sat {

/**
 * Listens to the resolution proof of an interpolating SAT back end. CaDiCaL
 * only writes a clausal proof, so the back end replays it and reports every
 * clause under an id of its own: ids count 1, 2, 3, ... in the order of
 * reporting, each id is reported once, and the antecedents of a derived
 * clause have smaller ids and are listed in trail order with the falsified
 * clause last. Every callback does nothing by default.
 */
class ProofTracer {
 public:
  /** How an unsat proof ends. */
  enum ConclusionType : int32_t {
    /** In the empty clause. */
    CONFLICT = 1,
    /** In a clause over negated assumptions. */
    ASSUMPTIONS = 2,
    /** In a falsified constraint (never reported here). */
    CONSTRAINT = 4,
  };

  virtual ~ProofTracer() {}

  /** The label of the original clauses added from now on. */
  virtual void set_clause_label(int64_t label) { (void)label; }

  virtual void add_original_clause(uint64_t id,
                                   bool redundant,
                                   const std::vector<int32_t> &clause,
                                   bool restored) {
    (void)id, (void)redundant, (void)clause, (void)restored;
  }
  virtual void add_derived_clause(uint64_t id,
                                  bool redundant,
                                  const std::vector<int32_t> &clause,
                                  const std::vector<uint64_t> &antecedents) {
    (void)id, (void)redundant, (void)clause, (void)antecedents;
  }
  virtual void delete_clause(uint64_t id,
                             bool redundant,
                             const std::vector<int32_t> &clause) {
    (void)id, (void)redundant, (void)clause;
  }
  virtual void add_assumption(int32_t lit) { (void)lit; }
  virtual void add_constraint(const std::vector<int32_t> &clause) {
    (void)clause;
  }
  virtual void reset_assumptions() {}
  /**
   * The clause that refutes the assumptions: derived from `antecedents`, or
   * without antecedents for two clashing assumptions.
   */
  virtual void add_assumption_clause(uint64_t id,
                                     const std::vector<int32_t> &clause,
                                     const std::vector<uint64_t> &antecedents) {
    (void)id, (void)clause, (void)antecedents;
  }
  virtual void conclude_unsat(ConclusionType type,
                              const std::vector<uint64_t> &ids) {
    (void)type, (void)ids;
  }
  virtual void conclude_sat(const std::vector<int32_t> &model) { (void)model; }
};

}  // namespace vexa::sat

#endif
