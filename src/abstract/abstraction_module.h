#ifndef VEXA_ABSTRACT_ABSTRACTION_MODULE_H_INCLUDED
#define VEXA_ABSTRACT_ABSTRACTION_MODULE_H_INCLUDED

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "abstract/abstraction_lemma.h"
#include "backtrack/unordered_set.h"
#include "backtrack/vector.h"
#include "node/node.h"
#include "util/statistics.h"

namespace vexa {
class Env;
class Rewriter;
class SolverState;
namespace util {
class Logger;
}
}  // namespace vexa

namespace vexa::abstract {

/**
 * Hides wide multiplications, divisions and remainders (and by option
 * additions, bit-vector ite terms and whole assertions) from the bit-vector
 * solver behind abstraction terms, fresh leaves of kind AM_ABSTRACT, and
 * refines them lazily: after a satisfiable answer, every abstraction whose
 * model value disagrees with its operator gets a violated lemma of the
 * catalogue, else a value instantiation, and finally its full definition.
 */
class AbstractionModule {
 public:
  AbstractionModule(Env &env, SolverState &state);
  ~AbstractionModule();

  /** `term` with every abstractable operator term replaced by its
   * abstraction; terms under binders are left alone. */
  const Node &process(const Node &term);
  /** Whether the rebuilt and rewritten `term` is to be abstracted. */
  bool abstract(const Node &term) const;
  static bool is_abstraction(const Node &term);
  /** Records an abstraction term that the engine registered. */
  void register_abstraction(const Node &term);
  /** The form in which the engine registers an assertion or a lemma. */
  const Node &process_assertion(const Node &assertion, bool is_lemma);
  /** `term` with every abstraction replaced by the term it stands for. */
  Node remove_abstractions(const Node &term) const;
  /** Whether `assertion` is the processed form of another assertion. */
  bool is_processed_assertion(const Node &assertion) const;
  /** The first original recorded for a processed assertion (the assertion
   * itself when none is); the engine checks it against what is asserted. */
  const Node &get_original_assertion(const Node &assertion) const;

  /** One refinement round; lemmas go to the solver state. */
  void check();
  /** Sends `lemma` as it is: the engine abstracts its operators like
   * those of any assertion. */
  bool lemma_abstract(const Node &lemma, LemmaKind kind);

  /* Development tools: they print to standard output. */

  /** The initial multiplication lemmas as SMT-LIB definitions over 4 bits. */
  void print_initial_lemmas() const;
  /** Per lemma of `kind`'s list, the number of triples (x, s, t) of width
   * `width` on which it holds, and how many wrong ones the list leaves. */
  void score_lemmas(node::Kind kind,
                    uint64_t width,
                    std::map<LemmaKind, uint64_t> &scores) const;
  /** Scores the multiplication, division and remainder lists at width 6
   * and prints them as a table. */
  void rank_lemmas_by_score() const;
  /** The AIG size of every lemma at width 32; reorders the lemma lists by
   * it, smallest first, scores them and prints the sizes as a table. */
  void rank_lemmas_by_circuit_size();

 private:
  struct Statistics {
    Statistics(util::Statistics &stats, const std::string &prefix);
    uint64_t &num_terms;
    uint64_t &num_checks;
    util::HistogramStatistic &terms;
    util::HistogramStatistic &lemmas;
    util::TimerStatistic &time_check;
  };
  struct BufferedLemma {
    Node term;
    Node lemma;
    LemmaKind kind;
  };
  using LemmaList = std::vector<std::unique_ptr<AbstractionLemma>>;

  void check_term_abstraction(const Node &abstr);
  void check_term_abstraction_ite(const Node &abstr, const Node &ite);
  bool check_lemma(const AbstractionLemma *lemma,
                   const Node &vx,
                   const Node &vs,
                   const Node &vt,
                   const Node &x,
                   const Node &s,
                   const Node &t);
  bool check_assertion_abstractions();
  /** Sends a rewritten lemma whose operators stay unabstracted. */
  bool lemma_no_abstract(const Node &lemma, LemmaKind kind);
  void add_lemma_list(node::Kind kind,
                      const std::vector<LemmaKind> &initial,
                      const std::vector<LemmaKind> &rest,
                      bool initial_only);

  Env &d_env;
  util::Logger &d_logger;
  SolverState &d_solver_state;
  Rewriter &d_rewriter;
  backtrack::vector<Node> d_term_abstractions;
  backtrack::vector<Node> d_assertion_abstractions;
  std::unordered_map<Node, Node> d_abstraction_cache;
  std::unordered_map<Node, Node> d_original_assertions;
  // Ordered by kind so that set-up and lookups never depend on hashing.
  std::map<node::Kind, LemmaList> d_lemma_lists;
  std::unordered_map<Node, uint64_t> d_value_insts;
  std::unordered_map<Node, uint64_t> d_square_value_insts;
  backtrack::unordered_set<Node> d_refined_assertions;
  std::vector<BufferedLemma> d_lemma_buffer;
  backtrack::unordered_set<Node> d_sent_lemmas;
  // Terms whose full definition the engine accepted; lemmas are never
  // retracted, so neither are these.
  std::unordered_set<Node> d_defined_terms;
  // Some term of the current round is fully defined: SAT calls now cost
  // about what bit-blasting costs, and every further round of value
  // instantiations would cost as much again.
  bool d_circuit_present = false;
  bool d_added_lemma = false;
  uint64_t d_min_width;
  bool d_eager_refine;
  uint64_t d_value_limit;
  bool d_value_only;
  bool d_abstract_assertions;
  uint64_t d_assertion_refs;
  bool d_inc_bitblast;
  Statistics d_stats;
};

}  // namespace vexa::abstract

#endif
