#ifndef VEXA_INTERPOLANTS_CADICAL_TRACER_H_INCLUDED
#define VEXA_INTERPOLANTS_CADICAL_TRACER_H_INCLUDED

#include <cstdint>
#include <ostream>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bitblast/aig_node.h"
#include "interpolants/tracer.h"

namespace vexa::sat::interpolants {

/**
 * Records the resolution proof of the interpolating CaDiCaL back end, one
 * record per clause id, and builds McMillan or Pudlak interpolants from the
 * proof core of an unsat conclusion.
 */
class CadicalTracer : public Tracer {
 public:
  enum class ClauseType : int32_t {
    NONE = 0,
    ORIGINAL = 1,
    DERIVED = 2,
    ASSUMPTION = 3,
  };

  struct Clause {
    std::vector<int32_t> literals;
    ClauseType type = ClauseType::NONE;
    /** For an original clause: the label it was added with. */
    int64_t label = 0;
    /** For a derived clause: its resolution chain, in resolution order. */
    std::vector<uint64_t> antecedents;
  };

  /** The partial interpolant of a proof clause. */
  struct Interpolant {
    bitblast::AigNode aig;
  };

  /** Reads "interpolants-algo" and "interpolants-lift" once. */
  CadicalTracer(Env &env, bv::AigBitblaster &bitblaster);
  ~CadicalTracer() override;

  void set_clause_label(int64_t label) override { d_label = label; }
  void add_original_clause(uint64_t id,
                           bool redundant,
                           const std::vector<int32_t> &clause,
                           bool restored) override;
  void add_derived_clause(uint64_t id,
                          bool redundant,
                          const std::vector<int32_t> &clause,
                          const std::vector<uint64_t> &antecedents) override;
  void delete_clause(uint64_t id,
                     bool redundant,
                     const std::vector<int32_t> &clause) override;
  void add_assumption(int32_t lit) override;
  void add_constraint(const std::vector<int32_t> &clause) override;
  void reset_assumptions() override;
  void add_assumption_clause(uint64_t id,
                             const std::vector<int32_t> &clause,
                             const std::vector<uint64_t> &antecedents) override;
  void conclude_unsat(ConclusionType type,
                      const std::vector<uint64_t> &ids) override;

  Node get_interpolant(const VariableLabels &var_labels,
                       const ClauseLabels &clause_labels,
                       const TermLabels &term_labels) override;

  const std::vector<Clause> &clauses() const { return d_clauses; }
  const std::vector<uint64_t> &proof_core() const { return d_proof_core; }

 private:
  /** The leaf interpolant of a clause of kind `kind`. */
  Interpolant get_interpolant(const VariableLabels &var_labels,
                              const std::vector<int32_t> &clause,
                              ClauseKind kind);
  /** `i1` becomes the interpolant of its resolvent with the clause of `i2`
   * on `pivot` (the literal in the clause of `i2`). */
  void extend_interpolant(Interpolant &i1,
                          const Interpolant &i2,
                          int32_t pivot,
                          VariableKind kind);
  bitblast::AigNode mk_or(const bitblast::AigNode &a,
                          const bitblast::AigNode &b);
  bitblast::AigNode mk_or(const std::vector<bitblast::AigNode> &nodes);
  /** Marks `lit` and returns the mark of its negation before. */
  static uint8_t mark_var(std::unordered_map<uint32_t, uint8_t> &marks,
                          int32_t lit);
  /** The term of an AIG interpolant over the GLOBAL terms. */
  Node get_interpolant_node(const Interpolant &interpolant,
                            const TermLabels &term_labels);
  /** The kind of an original clause by its label or the negated label. */
  ClauseKind clause_kind(const ClauseLabels &clause_labels,
                         const Clause &clause) const;
  VariableKind var_kind(const VariableLabels &var_labels, int32_t lit) const;
  bitblast::AigNode node(int32_t lit) const;
  void log_proof(const VariableLabels &var_labels,
                 const ClauseLabels &clause_labels);

  int64_t d_label = 0;
  std::vector<Clause> d_clauses{Clause()};
  std::unordered_set<int32_t> d_assumptions;
  std::vector<uint64_t> d_assumption_clauses;
  std::unordered_map<uint64_t, Interpolant> d_interpolants;
  std::vector<uint64_t> d_conclusion;
  std::vector<uint64_t> d_proof_core;
  int32_t d_conclusion_type = 0;
  /** 0 McMillan, 1 Pudlak. */
  uint32_t d_algo;
};

std::ostream &operator<<(std::ostream &out,
                         const CadicalTracer::ClauseType &type);
std::ostream &operator<<(std::ostream &out,
                         const CadicalTracer::Interpolant &interpolant);

}  // namespace vexa::sat::interpolants

#endif
