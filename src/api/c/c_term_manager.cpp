// Sorts, values, constants, variables and operator terms of a term
// manager, and substitution.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "api/c/checks.h"
#include "api/c/orvane_term_manager.h"

namespace {

// Null means no symbol, while "" yields a present but empty string, so the two reach the term
// manager as different requests. The test must come first, because building a std::string from a
// null pointer is undefined.
std::optional<std::string> optional_symbol(const char *symbol) {
  if (symbol == nullptr) {
    return std::nullopt;
  }
  return std::string(symbol);
}

// The cast keeps the number and checks nothing, so the C and C++ enums must number their kinds
// alike; a kind added to one side alone would shift or break the mapping. Callers run
// ORVANE_C_CHECK_KIND before coming here.
orvane::Kind to_kind(OrvaneKind kind) {
  return static_cast<orvane::Kind>(kind);
}

/** The substitution `keys[i]` to `values[i]`; a null handle is refused by
 * its index. */
std::unordered_map<orvane::Term, orvane::Term> checked_map(
    const char *sig,
    size_t n,
    orvane_term_t *const keys[],
    orvane_term_t *const values[]) {
  // `sig` is the signature of the calling API function, passed in because the checks here are made
  // on its behalf.
  std::unordered_map<orvane::Term, orvane::Term> map;
  for (size_t i = 0; i < n; ++i) {
    // Both handles of a pair are checked before either is dereferenced.
    ORVANE_C_CHECK_TERM_AT(keys[i], i);
    ORVANE_C_CHECK_TERM_AT(values[i], i);
    // emplace does not replace an entry, so for a repeated key the first pair wins: keys {x, x}
    // with values {a, b} give only x to a. The map may thus hold fewer than `n` entries.
    map.emplace(keys[i]->d_term, values[i]->d_term);
  }
  return map;
}

}  // namespace

using vexa::capi::checked_terms;

extern "C" {
// The index sort comes first and the element sort second. Both have the same handle type, so the
// compiler does not notice a swap.
orvane_sort_t *orvane_mk_array_sort(OrvaneTermManager *tm,
                                    OrvaneSort index,
                                    OrvaneSort element) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_sort_t* orvane_mk_array_sort(OrvaneTermManager*, OrvaneSort, "
      "OrvaneSort)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_SORT(index);
  ORVANE_C_CHECK_SORT(element);
  // The term manager's C++ call returns a sort object; export_sort turns it into the pointer
  // handed to C. The other constructors follow the same path, with export_term for terms.
  return tm->export_sort(
      tm->d_tm.mk_array_sort(index->d_sort, element->d_sort));
  ORVANE_C_CATCH
  return nullptr;
}
orvane_sort_t *orvane_mk_bool_sort(OrvaneTermManager *tm) {
  ORVANE_C_TRY
  const char *sig = "orvane_sort_t* orvane_mk_bool_sort(OrvaneTermManager*)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  return tm->export_sort(tm->d_tm.mk_bool_sort());
  ORVANE_C_CATCH
  return nullptr;
}
orvane_sort_t *orvane_mk_rm_sort(OrvaneTermManager *tm) {
  ORVANE_C_TRY
  const char *sig = "orvane_sort_t* orvane_mk_rm_sort(OrvaneTermManager*)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  return tm->export_sort(tm->d_tm.mk_rm_sort());
  ORVANE_C_CATCH
  return nullptr;
}
// The width is passed on as given, so any limit on it is up to the C++ call.
orvane_sort_t *orvane_mk_bv_sort(OrvaneTermManager *tm, uint64_t size) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_sort_t* orvane_mk_bv_sort(OrvaneTermManager*, uint64_t)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  return tm->export_sort(tm->d_tm.mk_bv_sort(size));
  ORVANE_C_CATCH
  return nullptr;
}
// Exponent size first, significand size second. Both are plain integers, so 8 and 24 given as 24
// and 8 would compile and ask for another format.
orvane_sort_t *orvane_mk_fp_sort(OrvaneTermManager *tm,
                                 uint64_t exp_size,
                                 uint64_t sig_size) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_sort_t* orvane_mk_fp_sort(OrvaneTermManager*, uint64_t, "
      "uint64_t)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  return tm->export_sort(tm->d_tm.mk_fp_sort(exp_size, sig_size));
  ORVANE_C_CATCH
  return nullptr;
}
// A null `symbol` is allowed here and asks for an unnamed sort.
orvane_sort_t *orvane_mk_uninterpreted_sort(OrvaneTermManager *tm,
                                            const char *symbol) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_sort_t* orvane_mk_uninterpreted_sort(OrvaneTermManager*, const "
      "char*)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  return tm->export_sort(
      tm->d_tm.mk_uninterpreted_sort(optional_symbol(symbol)));
  ORVANE_C_CATCH
  return nullptr;
}
// `domain` lists the argument sorts in order, so {s, t} with `arity` 2 describes a function taking
// an s and then a t. The array itself must be non-null even for `arity` 0, in which case the loop
// adds nothing and mk_fun_sort receives an empty list.
orvane_sort_t *orvane_mk_fun_sort(OrvaneTermManager *tm,
                                  uint64_t arity,
                                  orvane_sort_t *domain[],
                                  OrvaneSort codomain) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_sort_t* orvane_mk_fun_sort(OrvaneTermManager*, uint64_t, "
      "orvane_sort_t**, OrvaneSort)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_NOT_NULL(domain);
  std::vector<orvane::Sort> sorts;
  for (uint64_t i = 0; i < arity; ++i) {
    // The index goes into the check so that a null entry can be reported by its position. The
    // codomain is checked only after the loop, so a bad domain entry is reported first.
    ORVANE_C_CHECK_SORT_AT(domain[i], i);
    sorts.push_back(domain[i]->d_sort);
  }
  ORVANE_C_CHECK_SORT(codomain);
  return tm->export_sort(tm->d_tm.mk_fun_sort(sorts, codomain->d_sort));
  ORVANE_C_CATCH
  return nullptr;
}
orvane_term_t *orvane_mk_true(OrvaneTermManager *tm) {
  ORVANE_C_TRY
  const char *sig = "orvane_term_t* orvane_mk_true(OrvaneTermManager*)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  return tm->export_term(tm->d_tm.mk_true());
  ORVANE_C_CATCH
  return nullptr;
}
orvane_term_t *orvane_mk_false(OrvaneTermManager *tm) {
  ORVANE_C_TRY
  const char *sig = "orvane_term_t* orvane_mk_false(OrvaneTermManager*)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  return tm->export_term(tm->d_tm.mk_false());
  ORVANE_C_CATCH
  return nullptr;
}
// `sort` is the sort of the value to build, which fixes its width. Only a null handle is refused
// here; whether it is a bit-vector sort is left to the C++ call, as in the other special-value
// constructors below.
orvane_term_t *orvane_mk_bv_zero(OrvaneTermManager *tm, OrvaneSort sort) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_bv_zero(OrvaneTermManager*, OrvaneSort)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_SORT(sort);
  return tm->export_term(tm->d_tm.mk_bv_zero(sort->d_sort));
  ORVANE_C_CATCH
  return nullptr;
}
orvane_term_t *orvane_mk_bv_one(OrvaneTermManager *tm, OrvaneSort sort) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_bv_one(OrvaneTermManager*, OrvaneSort)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_SORT(sort);
  return tm->export_term(tm->d_tm.mk_bv_one(sort->d_sort));
  ORVANE_C_CATCH
  return nullptr;
}
// The value with each bit set, so it depends on the width: 1111 for four bits, which is 15
// unsigned and -1 in two's complement.
orvane_term_t *orvane_mk_bv_ones(OrvaneTermManager *tm, OrvaneSort sort) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_bv_ones(OrvaneTermManager*, OrvaneSort)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_SORT(sort);
  return tm->export_term(tm->d_tm.mk_bv_ones(sort->d_sort));
  ORVANE_C_CATCH
  return nullptr;
}
// In two's complement this is the sign bit alone: for four bits 1000, or -8.
orvane_term_t *orvane_mk_bv_min_signed(OrvaneTermManager *tm, OrvaneSort sort) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_bv_min_signed(OrvaneTermManager*, OrvaneSort)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_SORT(sort);
  return tm->export_term(tm->d_tm.mk_bv_min_signed(sort->d_sort));
  ORVANE_C_CATCH
  return nullptr;
}
// The counterpart of orvane_mk_bv_min_signed: for four bits 0111, or 7, one less in magnitude than
// the minimum.
orvane_term_t *orvane_mk_bv_max_signed(OrvaneTermManager *tm, OrvaneSort sort) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_bv_max_signed(OrvaneTermManager*, OrvaneSort)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_SORT(sort);
  return tm->export_term(tm->d_tm.mk_bv_max_signed(sort->d_sort));
  ORVANE_C_CATCH
  return nullptr;
}
// Floating-point sorts have two zeros with different sign bits. They compare equal under IEEE 754
// equality but are different values, hence a separate function for each.
orvane_term_t *orvane_mk_fp_pos_zero(OrvaneTermManager *tm, OrvaneSort sort) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_fp_pos_zero(OrvaneTermManager*, OrvaneSort)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_SORT(sort);
  return tm->export_term(tm->d_tm.mk_fp_pos_zero(sort->d_sort));
  ORVANE_C_CATCH
  return nullptr;
}
orvane_term_t *orvane_mk_fp_neg_zero(OrvaneTermManager *tm, OrvaneSort sort) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_fp_neg_zero(OrvaneTermManager*, OrvaneSort)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_SORT(sort);
  return tm->export_term(tm->d_tm.mk_fp_neg_zero(sort->d_sort));
  ORVANE_C_CATCH
  return nullptr;
}
orvane_term_t *orvane_mk_fp_pos_inf(OrvaneTermManager *tm, OrvaneSort sort) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_fp_pos_inf(OrvaneTermManager*, OrvaneSort)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_SORT(sort);
  return tm->export_term(tm->d_tm.mk_fp_pos_inf(sort->d_sort));
  ORVANE_C_CATCH
  return nullptr;
}
orvane_term_t *orvane_mk_fp_neg_inf(OrvaneTermManager *tm, OrvaneSort sort) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_fp_neg_inf(OrvaneTermManager*, OrvaneSort)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_SORT(sort);
  return tm->export_term(tm->d_tm.mk_fp_neg_inf(sort->d_sort));
  ORVANE_C_CATCH
  return nullptr;
}
// There is no sign or payload to choose; the sort alone determines the request.
orvane_term_t *orvane_mk_fp_nan(OrvaneTermManager *tm, OrvaneSort sort) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_fp_nan(OrvaneTermManager*, OrvaneSort)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_SORT(sort);
  return tm->export_term(tm->d_tm.mk_fp_nan(sort->d_sort));
  ORVANE_C_CATCH
  return nullptr;
}
// `value` is a numeral read in `base`, so "1010" with base 2 and "10" with base 10 both mean ten.
// The text must be non-null; its digits and the base are passed on for the C++ call to judge.
orvane_term_t *orvane_mk_bv_value(OrvaneTermManager *tm,
                                  OrvaneSort sort,
                                  const char *value,
                                  uint8_t base) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_bv_value(OrvaneTermManager*, OrvaneSort, const "
      "char*, uint8_t)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_SORT(sort);
  ORVANE_C_CHECK_NOT_NULL(value);
  return tm->export_term(tm->d_tm.mk_bv_value(sort->d_sort, value, base));
  ORVANE_C_CATCH
  return nullptr;
}
// For values that fit an unsigned 64-bit integer. A negative number passed here is converted
// first: -1 arrives as 18446744073709551615, which is not -1 in a sort wider than 64 bits. Use
// orvane_mk_bv_value_int64 for those.
orvane_term_t *orvane_mk_bv_value_uint64(OrvaneTermManager *tm,
                                         OrvaneSort sort,
                                         uint64_t value) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_bv_value_uint64(OrvaneTermManager*, "
      "OrvaneSort, uint64_t)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_SORT(sort);
  return tm->export_term(tm->d_tm.mk_bv_value_uint64(sort->d_sort, value));
  ORVANE_C_CATCH
  return nullptr;
}
// Keeps the sign up to the C++ call, which a trip through uint64_t would lose.
orvane_term_t *orvane_mk_bv_value_int64(OrvaneTermManager *tm,
                                        OrvaneSort sort,
                                        int64_t value) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_bv_value_int64(OrvaneTermManager*, OrvaneSort, "
      "int64_t)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_SORT(sort);
  return tm->export_term(tm->d_tm.mk_bv_value_int64(sort->d_sort, value));
  ORVANE_C_CATCH
  return nullptr;
}
// No sort is passed, so the format can come only from the three bit-vector terms. They go in the
// order sign, exponent, significand; widths of 1, 8 and 23 make up the 32-bit IEEE 754 layout. All
// three share one handle type, so a mix-up is not caught by the compiler.
orvane_term_t *orvane_mk_fp_value(OrvaneTermManager *tm,
                                  OrvaneTerm bv_sign,
                                  OrvaneTerm bv_exponent,
                                  OrvaneTerm bv_significand) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_fp_value(OrvaneTermManager*, OrvaneTerm, "
      "OrvaneTerm, OrvaneTerm)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_TERM(bv_sign);
  ORVANE_C_CHECK_TERM(bv_exponent);
  ORVANE_C_CHECK_TERM(bv_significand);
  return tm->export_term(tm->d_tm.mk_fp_value(
      bv_sign->d_term, bv_exponent->d_term, bv_significand->d_term));
  ORVANE_C_CATCH
  return nullptr;
}
// A rounding mode is needed because many decimals have no exact binary form, 0.1 among them. `rm`
// is a term here, not the enum; orvane_mk_rm_value makes one from the enum.
orvane_term_t *orvane_mk_fp_from_real(OrvaneTermManager *tm,
                                      OrvaneSort sort,
                                      OrvaneTerm rm,
                                      const char *real) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_fp_from_real(OrvaneTermManager*, OrvaneSort, "
      "OrvaneTerm, const char*)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_SORT(sort);
  ORVANE_C_CHECK_TERM(rm);
  ORVANE_C_CHECK_NOT_NULL(real);
  // Shares the name mk_fp_value with the bit-vector and rational forms; the argument list picks
  // the overload.
  return tm->export_term(
      tm->d_tm.mk_fp_value(sort->d_sort, rm->d_term, std::string(real)));
  ORVANE_C_CATCH
  return nullptr;
}
// The number is given as numerator and denominator, which can state values that no finite decimal
// can, such as "1" over "3". Both strings must be non-null, and no check for a zero denominator is
// made at this level.
orvane_term_t *orvane_mk_fp_from_rational(OrvaneTermManager *tm,
                                          OrvaneSort sort,
                                          OrvaneTerm rm,
                                          const char *num,
                                          const char *den) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_fp_from_rational(OrvaneTermManager*, "
      "OrvaneSort, OrvaneTerm, const char*, const char*)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_SORT(sort);
  ORVANE_C_CHECK_TERM(rm);
  ORVANE_C_CHECK_NOT_NULL(num);
  ORVANE_C_CHECK_NOT_NULL(den);
  return tm->export_term(tm->d_tm.mk_fp_value(
      sort->d_sort, rm->d_term, std::string(num), std::string(den)));
  ORVANE_C_CATCH
  return nullptr;
}
orvane_term_t *orvane_mk_rm_value(OrvaneTermManager *tm,
                                  OrvaneRoundingMode rm) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_rm_value(OrvaneTermManager*, "
      "OrvaneRoundingMode)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  // A C caller can pass any integer as an enum, so the range is checked before the cast; the cast
  // itself would let an unknown mode through. As with kinds, the C and C++ enums must use the same
  // numbers.
  ORVANE_C_CHECK_RM_RANGE(rm);
  return tm->export_term(
      tm->d_tm.mk_rm_value(static_cast<orvane::RoundingMode>(rm)));
  ORVANE_C_CATCH
  return nullptr;
}
// `symbol` may be null, which optional_symbol turns into an absent name, while `sort` is required.
orvane_term_t *orvane_mk_const(OrvaneTermManager *tm,
                               OrvaneSort sort,
                               const char *symbol) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_const(OrvaneTermManager*, OrvaneSort, const "
      "char*)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_SORT(sort);
  return tm->export_term(
      tm->d_tm.mk_const(sort->d_sort, optional_symbol(symbol)));
  ORVANE_C_CATCH
  return nullptr;
}
// Takes the same arguments and treats a null `symbol` as orvane_mk_const does, but creates a
// variable instead of a constant. A change to how symbols are read belongs in optional_symbol, so
// that both stay alike.
orvane_term_t *orvane_mk_var(OrvaneTermManager *tm,
                             OrvaneSort sort,
                             const char *symbol) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_var(OrvaneTermManager*, OrvaneSort, const "
      "char*)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_SORT(sort);
  return tm->export_term(
      tm->d_tm.mk_var(sort->d_sort, optional_symbol(symbol)));
  ORVANE_C_CATCH
  return nullptr;
}
// `sort` describes the array, not its element: `value` already brings its own sort, but nothing
// else here would give the index sort.
orvane_term_t *orvane_mk_const_array(OrvaneTermManager *tm,
                                     OrvaneSort sort,
                                     OrvaneTerm value) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_const_array(OrvaneTermManager*, OrvaneSort, "
      "OrvaneTerm)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_SORT(sort);
  ORVANE_C_CHECK_TERM(value);
  return tm->export_term(tm->d_tm.mk_const_array(sort->d_sort, value->d_term));
  ORVANE_C_CATCH
  return nullptr;
}
// The fixed-arity forms spare the caller an argument array. Each wraps its operands in a braced
// list and hands it to the same mk_term that orvane_mk_term uses.
orvane_term_t *orvane_mk_term1(OrvaneTermManager *tm,
                               OrvaneKind kind,
                               OrvaneTerm arg) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_term1(OrvaneTermManager*, OrvaneKind, "
      "OrvaneTerm)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_KIND(kind);
  ORVANE_C_CHECK_TERM(arg);
  // The last, empty list means the operator takes no indices.
  return tm->export_term(tm->d_tm.mk_term(to_kind(kind), {arg->d_term}, {}));
  ORVANE_C_CATCH
  return nullptr;
}
// The operands keep their order, which matters for operators such as subtraction, where swapping
// them changes the result.
orvane_term_t *orvane_mk_term2(OrvaneTermManager *tm,
                               OrvaneKind kind,
                               OrvaneTerm arg0,
                               OrvaneTerm arg1) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_term2(OrvaneTermManager*, OrvaneKind, "
      "OrvaneTerm, OrvaneTerm)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_KIND(kind);
  ORVANE_C_CHECK_TERM(arg0);
  ORVANE_C_CHECK_TERM(arg1);
  return tm->export_term(
      tm->d_tm.mk_term(to_kind(kind), {arg0->d_term, arg1->d_term}, {}));
  ORVANE_C_CATCH
  return nullptr;
}
// The three operands are checked in turn, so the first null one is the one refused. Whether `kind`
// accepts three operands is not tested here but left to mk_term.
orvane_term_t *orvane_mk_term3(OrvaneTermManager *tm,
                               OrvaneKind kind,
                               OrvaneTerm arg0,
                               OrvaneTerm arg1,
                               OrvaneTerm arg2) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_term3(OrvaneTermManager*, OrvaneKind, "
      "OrvaneTerm, OrvaneTerm, OrvaneTerm)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_KIND(kind);
  ORVANE_C_CHECK_TERM(arg0);
  ORVANE_C_CHECK_TERM(arg1);
  ORVANE_C_CHECK_TERM(arg2);
  return tm->export_term(tm->d_tm.mk_term(
      to_kind(kind), {arg0->d_term, arg1->d_term, arg2->d_term}, {}));
  ORVANE_C_CATCH
  return nullptr;
}
// `idx` is a plain number that parametrizes the operator, not a term, so it needs no handle and no
// null check.
orvane_term_t *orvane_mk_term1_indexed1(OrvaneTermManager *tm,
                                        OrvaneKind kind,
                                        OrvaneTerm arg,
                                        uint64_t idx) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_term1_indexed1(OrvaneTermManager*, OrvaneKind, "
      "OrvaneTerm, uint64_t)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_KIND(kind);
  ORVANE_C_CHECK_TERM(arg);
  // The braces build a list holding `idx` itself: 5 becomes the single index 5, not five entries.
  return tm->export_term(tm->d_tm.mk_term(to_kind(kind), {arg->d_term}, {idx}));
  ORVANE_C_CATCH
  return nullptr;
}
// The two indices are passed on in the order given, so 7 and 4 are not the same request as 4 and
// 7. Their meaning depends on `kind`, and their range is not checked here.
orvane_term_t *orvane_mk_term1_indexed2(OrvaneTermManager *tm,
                                        OrvaneKind kind,
                                        OrvaneTerm arg,
                                        uint64_t idx0,
                                        uint64_t idx1) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_term1_indexed2(OrvaneTermManager*, OrvaneKind, "
      "OrvaneTerm, uint64_t, uint64_t)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_KIND(kind);
  ORVANE_C_CHECK_TERM(arg);
  return tm->export_term(
      tm->d_tm.mk_term(to_kind(kind), {arg->d_term}, {idx0, idx1}));
  ORVANE_C_CATCH
  return nullptr;
}
// Operands and the index travel in separate lists, so `kind` sees two terms and one number.
// orvane_mk_term_indexed covers combinations that have no fixed form.
orvane_term_t *orvane_mk_term2_indexed1(OrvaneTermManager *tm,
                                        OrvaneKind kind,
                                        OrvaneTerm arg0,
                                        OrvaneTerm arg1,
                                        uint64_t idx) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_term2_indexed1(OrvaneTermManager*, OrvaneKind, "
      "OrvaneTerm, OrvaneTerm, uint64_t)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_KIND(kind);
  ORVANE_C_CHECK_TERM(arg0);
  ORVANE_C_CHECK_TERM(arg1);
  return tm->export_term(
      tm->d_tm.mk_term(to_kind(kind), {arg0->d_term, arg1->d_term}, {idx}));
  ORVANE_C_CATCH
  return nullptr;
}
// The largest of the fixed forms: two operands and two indices, each pair kept in the order of the
// parameters.
orvane_term_t *orvane_mk_term2_indexed2(OrvaneTermManager *tm,
                                        OrvaneKind kind,
                                        OrvaneTerm arg0,
                                        OrvaneTerm arg1,
                                        uint64_t idx0,
                                        uint64_t idx1) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_term2_indexed2(OrvaneTermManager*, OrvaneKind, "
      "OrvaneTerm, OrvaneTerm, uint64_t, uint64_t)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_KIND(kind);
  ORVANE_C_CHECK_TERM(arg0);
  ORVANE_C_CHECK_TERM(arg1);
  return tm->export_term(tm->d_tm.mk_term(
      to_kind(kind), {arg0->d_term, arg1->d_term}, {idx0, idx1}));
  ORVANE_C_CATCH
  return nullptr;
}
// The general form, for a number of operands known only at run time. `argc` must match the length
// of `args`, as nothing here can measure the array.
orvane_term_t *orvane_mk_term(OrvaneTermManager *tm,
                              OrvaneKind kind,
                              uint32_t argc,
                              orvane_term_t *args[]) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_term(OrvaneTermManager*, OrvaneKind, uint32_t, "
      "orvane_term_t**)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_KIND(kind);
  // A null array is fine as long as `argc` is 0, since no entry is read then. A count above 0 with
  // a null array is refused before checked_terms would index it.
  ORVANE_C_CHECK(argc == 0 || args != nullptr, "expected non-null object");
  std::vector<orvane::Term> terms = checked_terms(sig, argc, args);
  // No index list is passed, so this form suits only operators without indices;
  // orvane_mk_term_indexed takes them.
  return tm->export_term(tm->d_tm.mk_term(to_kind(kind), terms));
  ORVANE_C_CATCH
  return nullptr;
}
// Terms and indices each come as a count with an array, and either array may be null if its count
// is 0. The operands are checked and converted before the index array is looked at, so a bad
// operand is reported first.
orvane_term_t *orvane_mk_term_indexed(OrvaneTermManager *tm,
                                      OrvaneKind kind,
                                      uint32_t argc,
                                      orvane_term_t *args[],
                                      uint32_t idxc,
                                      const uint64_t idxs[]) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_mk_term_indexed(OrvaneTermManager*, OrvaneKind, "
      "uint32_t, orvane_term_t**, uint32_t, const uint64_t*)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_KIND(kind);
  ORVANE_C_CHECK(argc == 0 || args != nullptr, "expected non-null object");
  std::vector<orvane::Term> terms = checked_terms(sig, argc, args);
  ORVANE_C_CHECK(idxc == 0 || idxs != nullptr, "expected non-null object");
  // Copies the half-open range, so `idxc` 2 takes idxs[0] and idxs[1]. With a null `idxs` the
  // check above guarantees `idxc` 0, and adding 0 to a null pointer is allowed in C++, giving an
  // empty list.
  std::vector<uint64_t> indices(idxs, idxs + idxc);
  return tm->export_term(tm->d_tm.mk_term(to_kind(kind), terms, indices));
  ORVANE_C_CATCH
  return nullptr;
}
// Returns the result as a handle and leaves the caller's arrays alone, unlike
// orvane_substitute_terms, which writes into its input. `map_keys` and `map_values` are parallel
// arrays of `map_size` entries, and an empty map is refused.
orvane_term_t *orvane_substitute_term(OrvaneTerm term,
                                      size_t map_size,
                                      orvane_term_t *map_keys[],
                                      orvane_term_t *map_values[]) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_substitute_term(OrvaneTerm, size_t, "
      "orvane_term_t**, orvane_term_t**)";
  ORVANE_C_CHECK_TERM(term);
  ORVANE_C_CHECK_NOT_ZERO(map_size, "map_size");
  ORVANE_C_CHECK_NOT_NULL(map_keys);
  ORVANE_C_CHECK_NOT_NULL(map_values);
  std::unordered_map<orvane::Term, orvane::Term> map =
      checked_map(sig, map_size, map_keys, map_values);
  // There is no manager parameter, so the one that made `term` is used. The keys and values should
  // come from that same manager, as they are substituted into its term.
  OrvaneTermManager *tm = term->d_tm;
  return tm->export_term(tm->d_tm.substitute_term(term->d_term, map));
  ORVANE_C_CATCH
  return nullptr;
}
// Replaces the entries of `terms` in place, under one substitution built once for the whole array.
// The old handles are overwritten, so a caller that still needs them must keep its own copy.
void orvane_substitute_terms(size_t terms_size,
                             orvane_term_t *terms[],
                             size_t map_size,
                             orvane_term_t *map_keys[],
                             orvane_term_t *map_values[]) {
  ORVANE_C_TRY
  const char *sig =
      "void orvane_substitute_terms(size_t, orvane_term_t**, size_t, "
      "orvane_term_t**, orvane_term_t**)";
  ORVANE_C_CHECK_NOT_NULL(terms);
  // Besides refusing an empty request, this makes the later read of terms[0] valid.
  ORVANE_C_CHECK_NOT_ZERO(terms_size, "terms_size");
  ORVANE_C_CHECK_NOT_ZERO(map_size, "map_size");
  ORVANE_C_CHECK_NOT_NULL(map_keys);
  ORVANE_C_CHECK_NOT_NULL(map_values);
  std::vector<orvane::Term> ts = checked_terms(sig, terms_size, terms);
  std::unordered_map<orvane::Term, orvane::Term> map =
      checked_map(sig, map_size, map_keys, map_values);
  // The manager of the first term serves the whole array, so the terms must share one manager.
  OrvaneTermManager *tm = terms[0]->d_tm;
  // Returns nothing and changes `ts` itself, which is why the loop below exports from `ts`. Its
  // entries have to stay in step with `terms`, as results are written back by position.
  tm->d_tm.substitute_terms(ts, map);
  // Export all before writing any, so that a failure leaves the array as
  // it was.
  std::vector<orvane_term_t *> res;
  for (const orvane::Term &t : ts) {
    res.push_back(tm->export_term(t));
  }
  // Only plain pointer copies happen from here on, and these cannot throw, so the array is either
  // fully updated or untouched.
  for (size_t i = 0; i < terms_size; ++i) {
    terms[i] = res[i];
  }
  ORVANE_C_CATCH
}
}
