#ifndef ORVANE_TERM_MANAGER_H_INCLUDED
#define ORVANE_TERM_MANAGER_H_INCLUDED

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "orvane/kind.h"
#include "orvane/rounding_mode.h"
#include "orvane/sort.h"
#include "orvane/term.h"

namespace vexa {
class NodeManager;
}

namespace orvane {

namespace detail {
/** C strings, which may be null, as opposed to std::string. */
template <class T>
inline constexpr bool is_c_string_v =
    std::is_same_v<T, const char *> || std::is_same_v<T, char *> ||
    std::is_same_v<T, std::nullptr_t>;
}  // namespace detail

/**
 * Creates every sort and term. Sorts and terms of different term managers
 * are never combined. Sorts and terms keep the internal data they share
 * alive, so they stay usable after their term manager is destroyed.
 */
class TermManager {
 public:
  TermManager();
  ~TermManager();

  TermManager(const TermManager &) = delete;
  TermManager &operator=(const TermManager &) = delete;

  /* --- Sorts ------------------------------------------------------------ */

  Sort mk_bool_sort();
  Sort mk_rm_sort();
  Sort mk_bv_sort(uint64_t size);
  /** `sig_size` counts the hidden bit (single precision is 8, 24). */
  Sort mk_fp_sort(uint64_t exp_size, uint64_t sig_size);
  Sort mk_array_sort(const Sort &index, const Sort &element);
  Sort mk_fun_sort(const std::vector<Sort> &domain, const Sort &codomain);
  /** A new sort on every call, whatever the symbol. */
  Sort mk_uninterpreted_sort(const std::optional<std::string> &symbol = {});
  /** A null C string is refused like any other invalid argument. */
  template <class T, std::enable_if_t<detail::is_c_string_v<T>, int> = 0>
  Sort mk_uninterpreted_sort(T symbol) {
    return mk_uninterpreted_sort_c(symbol);
  }

  /* --- Values ----------------------------------------------------------- */

  Term mk_true();
  Term mk_false();

  Term mk_bv_zero(const Sort &sort);
  Term mk_bv_one(const Sort &sort);
  Term mk_bv_ones(const Sort &sort);
  Term mk_bv_min_signed(const Sort &sort);
  Term mk_bv_max_signed(const Sort &sort);
  /** The number `value` in `base` (2, 10 or 16; in base 10 a leading '-'
   * gives the two's complement). */
  Term mk_bv_value(const Sort &sort,
                   const std::string &value,
                   uint8_t base = 2);
  Term mk_bv_value_uint64(const Sort &sort, uint64_t value);
  Term mk_bv_value_int64(const Sort &sort, int64_t value);

  Term mk_fp_pos_zero(const Sort &sort);
  Term mk_fp_neg_zero(const Sort &sort);
  Term mk_fp_pos_inf(const Sort &sort);
  Term mk_fp_neg_inf(const Sort &sort);
  Term mk_fp_nan(const Sort &sort);
  /** The value of the IEEE 754 fields: a 1-bit sign, the exponent and the
   * trailing significand. */
  Term mk_fp_value(const Term &bv_sign,
                   const Term &bv_exponent,
                   const Term &bv_significand);
  /**
   * The decimal number `real` (digits with an optional leading '-' and at
   * most one '.') rounded under `rm`. For a rounding mode that is not a
   * value, the result selects among the five rounded values by `rm`.
   */
  Term mk_fp_value(const Sort &sort, const Term &rm, const std::string &real);
  /** As above for the fraction `num` / `den`, both decimal numbers. */
  Term mk_fp_value(const Sort &sort,
                   const Term &rm,
                   const std::string &num,
                   const std::string &den);

  Term mk_rm_value(RoundingMode rm);

  /* --- Constants, variables and operators -------------------------------- */

  /** A new free constant; of a function sort it is an uninterpreted
   * function. */
  Term mk_const(const Sort &sort,
                const std::optional<std::string> &symbol = {});
  /** A null C string is refused like any other invalid argument. */
  template <class T, std::enable_if_t<detail::is_c_string_v<T>, int> = 0>
  Term mk_const(const Sort &sort, T symbol) {
    return mk_const_c(sort, symbol);
  }
  /** A new variable, to be bound by a quantifier or lambda. */
  Term mk_var(const Sort &sort, const std::optional<std::string> &symbol = {});
  /** A null C string is refused like any other invalid argument. */
  template <class T, std::enable_if_t<detail::is_c_string_v<T>, int> = 0>
  Term mk_var(const Sort &sort, T symbol) {
    return mk_var_c(sort, symbol);
  }
  /** The array of sort `sort` whose every element is `value`. */
  Term mk_const_array(const Sort &sort, const Term &value);

  /** The operator term of `kind` over `args` and `indices`; n-ary kinds
   * take all their arguments at once. */
  Term mk_term(Kind kind,
               const std::vector<Term> &args,
               const std::vector<uint64_t> &indices = {});

  /* --- Substitution ------------------------------------------------------ */

  /** `term` with every occurrence of a key of `map` replaced by its value,
   * all at once. */
  Term substitute_term(const Term &term,
                       const std::unordered_map<Term, Term> &map);
  /** As substitute_term, for each element of `terms` in place. */
  void substitute_terms(std::vector<Term> &terms,
                        const std::unordered_map<Term, Term> &map);

  /* --- For the library itself -------------------------------------------- */

  vexa::NodeManager &nm() { return *d_nm; }
  const std::shared_ptr<vexa::NodeManager> &nm_ptr() const { return d_nm; }

 private:
  Sort mk_uninterpreted_sort_c(const char *symbol);
  Term mk_const_c(const Sort &sort, const char *symbol);
  Term mk_var_c(const Sort &sort, const char *symbol);

  /** Shared with every sort and term made here. */
  std::shared_ptr<vexa::NodeManager> d_nm;
};

}  // namespace orvane

#endif
