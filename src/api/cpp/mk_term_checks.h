#ifndef ORVANE_API_CPP_MK_TERM_CHECKS_H_INCLUDED
#define ORVANE_API_CPP_MK_TERM_CHECKS_H_INCLUDED

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "node/check_args.h"
#include "node/kind_info.h"
#include "node/node.h"
#include "node/node_manager.h"
#include "orvane/kind.h"
#include "orvane/term.h"

namespace orvane {

/**
 * The argument checks of mk_term: the broken rules that check_args finds,
 * in this interface's order and words, with its own checks of null
 * arguments, term managers and the limits of the values. Each check throws
 * through the argument-check stream; a check returns false only when it failed
 * while it could not throw.
 */
class MkTermChecks {
 public:
  /** Checks the arguments of public `kind`, built as internal `ikind`. */
  MkTermChecks(const char *sig,
               const vexa::NodeManager *nm,
               Kind kind,
               vexa::node::Kind ikind,
               const std::vector<Term> &args,
               const std::vector<uint64_t> &indices)
      : d_sig(sig),
        d_nm(nm),
        d_kind(kind),
        d_ikind(ikind),
        d_args(args),
        d_indices(indices),
        d_n(args.size()) {}

  /** The checks of the kind's argument rule. */
  bool check();

 private:
  using ArgViolation = vexa::node::ArgViolation;
  using SortRule = vexa::node::SortRule;

  const vexa::Node &node(size_t i) const { return d_args[i].node(); }
  const vexa::Type &type(size_t i) const { return d_args[i].node().type(); }

  bool num_args(size_t expected, bool at_least);
  bool num_indices(size_t expected);
  /** The numbers of arguments and indices of the kind's table entry. */
  bool counts();
  bool non_null(size_t i);
  bool manager(size_t i);
  /** Non-null and manager, for every argument. */
  bool present();
  /** The format indices of the to_fp kinds, as mk_fp_sort checks them. */
  bool fp_format_indices();

  /** Whether `fault` is checked only once every argument has passed. */
  static bool late(SortRule rule, vexa::node::ArgFault fault);
  /** Argument by argument: non-null, manager and the early faults. */
  /** `at` has room for the first fault of each argument, `vars` is for
   * binders only: a refusal throws through no frame that frees memory. */
  bool arguments(SortRule rule,
                 const std::vector<ArgViolation> &faults,
                 const ArgViolation **at,
                 std::unordered_set<vexa::Node> *vars);
  /** Throws the text of `v`. */
  bool report(SortRule rule, const ArgViolation &v);
  bool check_apply(const std::vector<ArgViolation> &faults);

  const char *d_sig;
  const vexa::NodeManager *d_nm;
  Kind d_kind;
  vexa::node::Kind d_ikind;
  const std::vector<Term> &d_args;
  const std::vector<uint64_t> &d_indices;
  size_t d_n;
};

}  // namespace orvane

#endif
