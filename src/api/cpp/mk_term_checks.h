#ifndef ORVANE_API_CPP_MK_TERM_CHECKS_H_INCLUDED
#define ORVANE_API_CPP_MK_TERM_CHECKS_H_INCLUDED

#include <cstddef>
#include <cstdint>
#include <vector>

#include "node/kind_info.h"
#include "node/node.h"
#include "node/node_manager.h"
#include "orvane/kind.h"
#include "orvane/term.h"

namespace orvane {

/**
 * The argument checks of mk_term, in their fixed order, chosen by the sort
 * rule of the kind's table entry; the counts of arguments and indices come
 * from the table as well. Each check throws through the argument-check
 * stream; a check returns false only when it failed while it could not
 * throw.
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

  bool check(vexa::node::SortRule rule);

 private:
  enum class SortClass { ANY, BOOL, BV, FP };

  const vexa::Node &node(size_t i) const { return d_args[i].node(); }
  const vexa::Type &type(size_t i) const { return d_args[i].node().type(); }

  bool num_args(size_t expected, bool at_least);
  bool num_indices(size_t expected);
  /** The numbers of arguments and indices of the kind's table entry. */
  bool counts();
  bool non_null(size_t i);
  bool manager(size_t i);
  bool sort_class(size_t i, SortClass sc);
  bool same_sort(size_t i, size_t j);
  /** The usual tests of the arguments from `from` on: non-null, manager,
   * sort class and, from the second tested one on, the sort of the one
   * before. */
  bool args(size_t from, SortClass sc, bool same);
  /** Non-null and manager only, for every argument. */
  bool present(size_t from = 0);
  bool rm_arg0();
  /** The format indices of the to_fp kinds, as mk_fp_sort checks them. */
  bool fp_format_indices();

  bool check_ite();
  bool check_quant();
  bool check_lambda();
  bool check_apply();
  bool check_select();
  bool check_store();
  bool check_concat();
  bool check_extract();
  bool check_repeat();
  bool check_extend();
  bool check_fp_rounded();
  bool check_fp_fp();
  bool check_to_fp_from_bv();
  bool check_to_fp(SortClass arg1);
  bool check_to_bv();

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
