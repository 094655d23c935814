/*
 * Builds the sorts and plain values of the public API, together with constants, variables and
 * constant arrays. A method typically checks its arguments, asks the node manager in d_nm for the
 * type or node, and wraps the answer with d_nm in a Sort or Term. Sorts and terms passed in must
 * belong to that same node manager, which the ORVANE_CHECK_OWNS macros compare. Floating-point
 * values are created while a SymFpuNM::Scope on the manager is alive. The methods ending in _c
 * take a C string, refuse a null pointer and forward to the std::optional form.
 */
#include "orvane/term_manager.h"

#include "api/cpp/checks.h"
#include "api/cpp/enum_tables.h"
#include "api/cpp/node_manager_registry.h"
#include "api/cpp/term_manager_checks.h"
#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "fp/rounding_mode.h"
#include "node/node.h"
#include "node/node_manager.h"
#include "solver/fp/symfpu_nm.h"
#include "util/number_string.h"

// Sorts and values; term construction is in term_manager_terms.cpp,
// floating-point values from text in term_manager_fp_text.cpp.

namespace orvane {

using vexa::BitVector;
using vexa::FloatingPoint;
using vexa::Node;
using vexa::Type;

namespace {

bool is_valid_value_base(uint8_t base) {
  return base == 2 || base == 10 || base == 16;
}

// Expects a base that passed is_valid_value_base, so the default branch can only mean 16. A base
// added there needs a case here, or its errors would speak of hexadecimal.
const char *invalid_bv_str_detail(uint8_t base) {
  switch (base) {
    case 2:
      return "invalid binary string";
    case 10:
      return "invalid decimal string";
    default:
      return "invalid hexadecimal string";
  }
}

}  // namespace

// The base is widened for the message because a uint8_t is streamed as a character: base 65 would
// print as 'A'.
#define ORVANE_CHECK_VALUE_BASE(base)                                        \
  ORVANE_CHECK(is_valid_value_base(base),                                    \
               "invalid base for string representations of values (must be " \
               "2 for binary, 10 for decimalor 16 for hexadecimal), is '"    \
                   << static_cast<uint32_t>(base) << "'")

// The ownership checks compare against d_nm, so a sort or term made with a different node manager
// is refused even if it looks the same.
TermManager::TermManager() : d_nm(NodeManagerRegistry::create()) {}

TermManager::~TermManager() {}

/* --- Sorts --------------------------------------------------------------- */

Sort TermManager::mk_bool_sort() {
  return Sort(d_nm->mk_bool_type(), d_nm);
}

Sort TermManager::mk_rm_sort() {
  return Sort(d_nm->mk_rm_type(), d_nm);
}

// Widths from 1 to s_max_width are accepted; the upper end is BitVector's own limit, so no sort is
// wider than its values can be.
Sort TermManager::mk_bv_sort(uint64_t size) {
  ORVANE_CHECK(size > 0, "argument 'size' must be > 0");
  ORVANE_CHECK(size <= s_max_width,
               "expected bit-vector size <= " << s_max_width << ", got '"
                                              << size << "'");
  return Sort(d_nm->mk_bv_type(size), d_nm);
}

// Both sizes start at 2. The exponent may have up to 62 bits where GMP's limbs have 64 bits and up
// to 30 otherwise, the significand up to 2^31 - 1 = 2147483647.
Sort TermManager::mk_fp_sort(uint64_t exp_size, uint64_t sig_size) {
  ORVANE_CHECK(exp_size > 1, "argument 'exp_size' must be > 1");
  ORVANE_CHECK(sig_size > 1, "argument 'sig_size' must be > 1");
  ORVANE_CHECK(exp_size <= max_exp_size(),
               "expected floating-point exponent size <= "
                   << max_exp_size() << ", got '" << exp_size << "'");
  ORVANE_CHECK(sig_size <= max_sig_size(),
               "expected floating-point significand size <= "
                   << max_sig_size() << ", got '" << sig_size << "'");
  return Sort(d_nm->mk_fp_type(exp_size, sig_size), d_nm);
}

// Only the index is barred from being an array, so nesting goes on the element side: an array from
// 8-bit vectors to arrays is accepted, one indexed by arrays is not.
Sort TermManager::mk_array_sort(const Sort &index, const Sort &element) {
  ORVANE_CHECK(!index.is_null(), "expected non-null sort");
  ORVANE_CHECK(!element.is_null(), "expected non-null sort");
  ORVANE_CHECK(!index.is_array(),
               "array sorts not supported as index sort of array");
  ORVANE_CHECK_OWNS_SORT(index, "index sort");
  ORVANE_CHECK_OWNS_SORT(element, "element sort");
  return Sort(d_nm->mk_array_type(index.type(), element.type()), d_nm);
}

// The node manager takes one flat list with the codomain last: domain (BV8, Bool) and codomain BV4
// become {BV8, Bool, BV4}.
Sort TermManager::mk_fun_sort(const std::vector<Sort> &domain,
                              const Sort &codomain) {
  ORVANE_CHECK(!domain.empty(), "function arity must be > 0");
  ORVANE_CHECK(!codomain.is_null(), "expected non-null sort");
  std::vector<Type> types = Sort::sort_vector_to_types(domain);
  // Reached with fewer sorts only when the conversion could not throw.
  if (types.size() != domain.size()) {
    return Sort();
  }
  // This loop waits until the conversion is known to be complete, since the ownership check reads
  // type() of each domain sort.
  for (size_t i = 0, n = domain.size(); i < n; ++i) {
    ORVANE_CHECK_OWNS_SORT(domain[i], "domain sort at index " << i);
  }
  ORVANE_CHECK_OWNS_SORT(codomain, "codomain sort");
  types.push_back(codomain.type());
  return Sort(d_nm->mk_fun_type(types), d_nm);
}

Sort TermManager::mk_uninterpreted_sort(
    const std::optional<std::string> &symbol) {
  return Sort(d_nm->mk_uninterpreted_type(symbol), d_nm);
}

// Making a std::string from a null pointer is undefined behaviour, so the check has to precede the
// conversion. The signature handed to the check is that of the overload without the _c suffix.
Sort TermManager::mk_uninterpreted_sort_c(const char *symbol) {
  ORVANE_CHECK_SIG(
      "orvane::Sort orvane::TermManager::mk_uninterpreted_sort(const char*)",
      symbol != nullptr, "argument 'symbol' must not be a null pointer");
  return mk_uninterpreted_sort(std::optional<std::string>(symbol));
}

/* --- Boolean and bit-vector values ---------------------------------------- */

Term TermManager::mk_true() {
  return Term(d_nm->mk_value(true), d_nm);
}

Term TermManager::mk_false() {
  return Term(d_nm->mk_value(false), d_nm);
}

// The order is null, kind, owner, so that kind and owner are asked only of a real sort. The
// ownership check names d_nm, which ties the macro to methods of TermManager.
#define ORVANE_CHECK_BV_SORT(sort)                           \
  ORVANE_CHECK(!(sort).is_null(), "expected non-null sort"); \
  ORVANE_CHECK((sort).is_bv(), "expected bit-vector sort");  \
  ORVANE_CHECK_OWNS_SORT(sort, "bit-vector sort")

Term TermManager::mk_bv_zero(const Sort &sort) {
  ORVANE_CHECK_BV_SORT(sort);
  return Term(d_nm->mk_value(BitVector::mk_zero(sort.bv_size())), d_nm);
}

Term TermManager::mk_bv_one(const Sort &sort) {
  ORVANE_CHECK_BV_SORT(sort);
  return Term(d_nm->mk_value(BitVector::mk_one(sort.bv_size())), d_nm);
}

// All bits are set: size 4 gives 1111, which is 15 unsigned and -1 signed.
Term TermManager::mk_bv_ones(const Sort &sort) {
  ORVANE_CHECK_BV_SORT(sort);
  return Term(d_nm->mk_value(BitVector::mk_ones(sort.bv_size())), d_nm);
}

// Only the sign bit is set: size 4 gives 1000, which reads as -8. At size 1 this is the same value
// as mk_bv_one.
Term TermManager::mk_bv_min_signed(const Sort &sort) {
  ORVANE_CHECK_BV_SORT(sort);
  return Term(d_nm->mk_value(BitVector::mk_min_signed(sort.bv_size())), d_nm);
}

// All bits but the sign bit are set: size 4 gives 0111, which is 7, and size 1 gives 0.
Term TermManager::mk_bv_max_signed(const Sort &sort) {
  ORVANE_CHECK_BV_SORT(sort);
  return Term(d_nm->mk_value(BitVector::mk_max_signed(sort.bv_size())), d_nm);
}

// Each check prepares the next: the base decides which digits are valid, and the digits must be
// valid before their magnitude can be compared with the width. In base 10, "255" fits 8 bits while
// "256" needs 9 and is refused. Ownership comes last, so a bad string is reported even when the
// sort is foreign too.
Term TermManager::mk_bv_value(const Sort &sort,
                              const std::string &value,
                              uint8_t base) {
  ORVANE_CHECK(!sort.is_null(), "expected non-null sort");
  ORVANE_CHECK(sort.is_bv(), "expected bit-vector sort");
  ORVANE_CHECK(!value.empty(), "argument 'value' must not be an empty string");
  ORVANE_CHECK_VALUE_BASE(base);
  ORVANE_CHECK(vexa::util::is_valid_bv_str(value, base),
               invalid_bv_str_detail(base));
  uint64_t size = sort.bv_size();
  ORVANE_CHECK(BitVector::fits_in_size(size, value, base),
               "value '" << value
                         << "' does not fit into a bit-vector of size '" << size
                         << "'");
  ORVANE_CHECK_OWNS_SORT(sort, "bit-vector sort");
  return Term(d_nm->mk_value(BitVector(size, value, base)), d_nm);
}

// The false flag has the value read as unsigned, so size 8 takes 255 but not 256.
Term TermManager::mk_bv_value_uint64(const Sort &sort, uint64_t value) {
  ORVANE_CHECK(!sort.is_null(), "expected non-null sort");
  ORVANE_CHECK(sort.is_bv(), "expected bit-vector sort");
  uint64_t size = sort.bv_size();
  ORVANE_CHECK(BitVector::fits_in_size(size, value, false),
               "value '" << value
                         << "' does not fit into a bit-vector of size '" << size
                         << "'");
  ORVANE_CHECK_OWNS_SORT(sort, "bit-vector sort");
  return Term(d_nm->mk_value(BitVector::from_ui(size, value)), d_nm);
}

// The fit test takes unsigned bits, so the value is passed in two's complement, -1 as 2^64 - 1,
// and the true flag marks it as signed. Read as unsigned, a small negative number would look too
// large for any width below 64. The message prints the signed original.
Term TermManager::mk_bv_value_int64(const Sort &sort, int64_t value) {
  ORVANE_CHECK(!sort.is_null(), "expected non-null sort");
  ORVANE_CHECK(sort.is_bv(), "expected bit-vector sort");
  uint64_t size = sort.bv_size();
  ORVANE_CHECK(
      BitVector::fits_in_size(size, static_cast<uint64_t>(value), true),
      "value '" << value << "' does not fit into a bit-vector of size '" << size
                << "'");
  ORVANE_CHECK_OWNS_SORT(sort, "bit-vector sort");
  return Term(d_nm->mk_value(BitVector::from_si(size, value)), d_nm);
}

/* --- Floating-point and rounding-mode values ------------------------------ */

namespace {

// NAN alone would collide with the macro of that name in <cmath>.
enum class FpSpecial { POS_ZERO, NEG_ZERO, POS_INF, NEG_INF, NAN_VALUE };

}  // namespace

// The exponent limit is tested again although mk_fp_sort enforces it, so building a value does not
// depend on how the sort came about.
#define ORVANE_CHECK_FP_SPECIAL_SORT(sort)                                \
  ORVANE_CHECK(!(sort).is_null(), "expected non-null sort");              \
  ORVANE_CHECK((sort).is_fp(), "expected floating-point sort");           \
  ORVANE_CHECK_OWNS_SORT(sort, "floating-point sort");                    \
  ORVANE_CHECK((sort).fp_exp_size() <= max_exp_size(),                    \
               "expected floating-point exponent size <= "                \
                   << max_exp_size() << ", got sort with exponent size '" \
                   << (sort).fp_exp_size() << "'")

// Checks nothing itself: the caller must have run ORVANE_CHECK_FP_SPECIAL_SORT on the sort. The
// bool given to fpzero and fpinf is the sign, true for negative. NaN is served by the default
// branch, so a new enumerator without its own case would yield NaN.
static Term mk_fp_special(const std::shared_ptr<vexa::NodeManager> &nm,
                          const Sort &sort,
                          FpSpecial which) {
  uint64_t e = sort.fp_exp_size(), s = sort.fp_sig_size();
  // Has to be alive while the FloatingPoint is made; it ends only after the returned Term has been
  // built.
  vexa::fp::SymFpuNM::Scope scope(*nm);
  switch (which) {
    case FpSpecial::POS_ZERO:
      return Term(nm->mk_value(FloatingPoint::fpzero(e, s, false)), nm);
    case FpSpecial::NEG_ZERO:
      return Term(nm->mk_value(FloatingPoint::fpzero(e, s, true)), nm);
    case FpSpecial::POS_INF:
      return Term(nm->mk_value(FloatingPoint::fpinf(e, s, false)), nm);
    case FpSpecial::NEG_INF:
      return Term(nm->mk_value(FloatingPoint::fpinf(e, s, true)), nm);
    default:
      return Term(nm->mk_value(FloatingPoint::fpnan(e, s)), nm);
  }
}

Term TermManager::mk_fp_pos_zero(const Sort &sort) {
  ORVANE_CHECK_FP_SPECIAL_SORT(sort);
  return mk_fp_special(d_nm, sort, FpSpecial::POS_ZERO);
}

Term TermManager::mk_fp_neg_zero(const Sort &sort) {
  ORVANE_CHECK_FP_SPECIAL_SORT(sort);
  return mk_fp_special(d_nm, sort, FpSpecial::NEG_ZERO);
}

Term TermManager::mk_fp_pos_inf(const Sort &sort) {
  ORVANE_CHECK_FP_SPECIAL_SORT(sort);
  return mk_fp_special(d_nm, sort, FpSpecial::POS_INF);
}

Term TermManager::mk_fp_neg_inf(const Sort &sort) {
  ORVANE_CHECK_FP_SPECIAL_SORT(sort);
  return mk_fp_special(d_nm, sort, FpSpecial::NEG_INF);
}

Term TermManager::mk_fp_nan(const Sort &sort) {
  ORVANE_CHECK_FP_SPECIAL_SORT(sort);
  return mk_fp_special(d_nm, sort, FpSpecial::NAN_VALUE);
}

// The three arguments must be literal values: a bit-vector constant from mk_const has a fitting
// type but fails is_value(). The sign has exactly 1 bit and the exponent from 2 to max_exp_size();
// IEEE single precision, for example, is split into 1, 8 and 23 bits.
Term TermManager::mk_fp_value(const Term &bv_sign,
                              const Term &bv_exponent,
                              const Term &bv_significand) {
  ORVANE_CHECK(!bv_sign.is_null(), "expected non-null term");
  ORVANE_CHECK(!bv_exponent.is_null(), "expected non-null term");
  ORVANE_CHECK(!bv_significand.is_null(), "expected non-null term");
  const Node &sign = bv_sign.node();
  const Node &exp = bv_exponent.node();
  const Node &sig = bv_significand.node();
  ORVANE_CHECK(sign.is_value() && sign.type().is_bv(),
               "expected bit-vector value");
  ORVANE_CHECK(exp.is_value() && exp.type().is_bv(),
               "expected bit-vector value");
  // The width may be read only now that exp is known to be a bit-vector.
  uint64_t exp_size = exp.type().bv_size();
  ORVANE_CHECK(exp_size <= max_exp_size(),
               "expected floating-point exponent size <= "
                   << max_exp_size() << ", got '" << exp_size << "'");
  ORVANE_CHECK(sig.is_value() && sig.type().is_bv(),
               "expected bit-vector value");
  ORVANE_CHECK(sign.type().bv_size() == 1,
               "invalid bit-vector size for argument 'bv_sign', expected size "
               "1");
  ORVANE_CHECK(exp_size > 1,
               "invalid bit-vector size for argument 'bv_exponent', expected "
               "size > 1");
  ORVANE_CHECK_OWNS_TERM(bv_sign, "bv_sign");
  ORVANE_CHECK_OWNS_TERM(bv_exponent, "bv_exponent");
  ORVANE_CHECK_OWNS_TERM(bv_significand, "bv_significand");
  vexa::fp::SymFpuNM::Scope scope(*d_nm);
  return Term(d_nm->mk_value(FloatingPoint::fpfp(sign.value<BitVector>(),
                                                 exp.value<BitVector>(),
                                                 sig.value<BitVector>())),
              d_nm);
}

// An enum can hold a number that names no enumerator, for instance after a cast from an integer,
// so the mode must be found in the table before it is converted.
Term TermManager::mk_rm_value(RoundingMode rm) {
  const auto &modes = public_to_internal_rounding_mode_table();
  ORVANE_CHECK(modes.find(rm) != modes.end(),
               "invalid rounding mode number '" << static_cast<int>(rm) << "'");
  return Term(d_nm->mk_value(public_to_internal_rounding_mode(rm)), d_nm);
}

/* --- Constants, variables and constant arrays ----------------------------- */

Term TermManager::mk_const(const Sort &sort,
                           const std::optional<std::string> &symbol) {
  // Function sorts are let through here, unlike in mk_var: a constant of function sort is an
  // uninterpreted function.
  ORVANE_CHECK(!sort.is_null(), "expected non-null sort");
  ORVANE_CHECK_OWNS_SORT(sort, "sort");
  return Term(d_nm->mk_const(sort.type(), symbol), d_nm);
}

Term TermManager::mk_const_c(const Sort &sort, const char *symbol) {
  ORVANE_CHECK_SIG(
      "orvane::Term orvane::TermManager::mk_const(const orvane::Sort&, const "
      "char*)",
      symbol != nullptr, "argument 'symbol' must not be a null pointer");
  return mk_const(sort, std::optional<std::string>(symbol));
}

Term TermManager::mk_var(const Sort &sort,
                         const std::optional<std::string> &symbol) {
  ORVANE_CHECK(!sort.is_null(), "expected non-null sort");
  // A variable standing for a function would make quantification higher-order.
  ORVANE_CHECK(!sort.is_fun(), "expected non-function sort");
  ORVANE_CHECK_OWNS_SORT(sort, "sort");
  return Term(d_nm->mk_var(sort.type(), symbol), d_nm);
}

Term TermManager::mk_var_c(const Sort &sort, const char *symbol) {
  ORVANE_CHECK_SIG(
      "orvane::Term orvane::TermManager::mk_var(const orvane::Sort&, const "
      "char*)",
      symbol != nullptr, "argument 'symbol' must not be a null pointer");
  return mk_var(sort, std::optional<std::string>(symbol));
}

// Any term of the element type will do, since is_value() is not asked for. The types must be
// equal: an array with 4-bit elements takes no 8-bit term, and nothing is extended or cut to fit.
Term TermManager::mk_const_array(const Sort &sort, const Term &value) {
  ORVANE_CHECK(!sort.is_null(), "expected non-null sort");
  ORVANE_CHECK(!value.is_null(), "expected non-null term");
  ORVANE_CHECK(sort.is_array(), "sort of constant array is not an array sort");
  ORVANE_CHECK(value.node().type() == sort.type().array_element(),
               "sort of constant array element does not match given array "
               "sort");
  ORVANE_CHECK_OWNS_SORT(sort, "array sort");
  ORVANE_CHECK_OWNS_TERM(value, "constant array element");
  return Term(d_nm->mk_const_array(sort.type(), value.node()), d_nm);
}

}  // namespace orvane
