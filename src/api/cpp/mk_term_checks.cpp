#include "api/cpp/mk_term_checks.h"

#include <string>
#include <unordered_set>

#include "api/cpp/checks.h"
#include "api/cpp/term_manager_checks.h"

namespace orvane {

using vexa::Node;
using vexa::Type;
using vexa::node::SortRule;

bool MkTermChecks::num_args(size_t expected, bool at_least) {
  ORVANE_CHECK_SIG(d_sig, at_least ? d_n >= expected : d_n == expected,
                   "invalid number of arguments for kind '"
                       << std::to_string(d_kind) << "', expected "
                       << (at_least ? "(at least)" : "") << " '" << expected
                       << "' but got '" << d_n << "'");
  return true;
}

bool MkTermChecks::num_indices(size_t expected) {
  ORVANE_CHECK_SIG(d_sig, d_indices.size() == expected,
                   "invalid number of indices for kind '"
                       << std::to_string(d_kind) << "', expected '" << expected
                       << "' but got '" << d_indices.size() << "'");
  return true;
}

bool MkTermChecks::counts() {
  const vexa::node::KindInfo &info = vexa::node::s_info[d_ikind];
  size_t min = info.num_children == vexa::node::s_nary ? 2 : info.num_children;
  return num_args(min, vexa::node::takes_two_or_more(d_ikind)) &&
         num_indices(info.num_indices);
}

bool MkTermChecks::non_null(size_t i) {
  ORVANE_CHECK_SIG(d_sig, !d_args[i].is_null(),
                   "expected non-null object at index " << i);
  return true;
}

bool MkTermChecks::manager(size_t i) {
  ORVANE_CHECK_SIG(d_sig, node(i).nm() == d_nm,
                   "mismatching term manager for term at index " << i);
  return true;
}

bool MkTermChecks::sort_class(size_t i, SortClass sc) {
  const Type &t = type(i);
  bool ok = sc == SortClass::ANY || (sc == SortClass::BOOL && t.is_bool()) ||
            (sc == SortClass::BV && t.is_bv()) ||
            (sc == SortClass::FP && t.is_fp());
  ORVANE_CHECK_SIG(d_sig, ok, "term with unexpected sort at index " << i);
  return true;
}

bool MkTermChecks::same_sort(size_t i, size_t j) {
  ORVANE_CHECK_SIG(
      d_sig, type(i) == type(j),
      "terms with mismatching sort at indices " << i << " and " << j);
  return true;
}

bool MkTermChecks::args(size_t from, SortClass sc, bool same) {
  for (size_t i = from; i < d_n; ++i) {
    if (!non_null(i) || !manager(i) || !sort_class(i, sc) ||
        (same && i > from && !same_sort(i - 1, i))) {
      return false;
    }
  }
  return true;
}

bool MkTermChecks::present(size_t from) {
  return args(from, SortClass::ANY, false);
}

bool MkTermChecks::rm_arg0() {
  ORVANE_CHECK_SIG(d_sig, type(0).is_rm(),
                   "expected rounding-mode term at index 0");
  return true;
}

bool MkTermChecks::fp_format_indices() {
  ORVANE_CHECK_SIG(d_sig, d_indices[0] > 1,
                   "argument 'indices[0]' must be > 1");
  ORVANE_CHECK_SIG(d_sig, d_indices[1] > 1,
                   "argument 'indices[1]' must be > 1");
  ORVANE_CHECK_SIG(d_sig, d_indices[0] <= max_exp_size(),
                   "expected floating-point exponent size <= "
                       << max_exp_size() << ", got '" << d_indices[0] << "'");
  ORVANE_CHECK_SIG(d_sig, d_indices[1] <= max_sig_size(),
                   "expected floating-point significand size <= "
                       << max_sig_size() << ", got '" << d_indices[1] << "'");
  return true;
}

bool MkTermChecks::check(SortRule rule) {
  switch (rule) {
    case SortRule::NONE:
      break;
    case SortRule::SAME:
      return counts() && args(0, SortClass::ANY, true);
    case SortRule::ITE:
      return check_ite();
    case SortRule::BOOL:
      return counts() && args(0, SortClass::BOOL, true);
    case SortRule::BV:
      return counts() && args(0, SortClass::BV, true);
    case SortRule::BV_CONCAT:
      return check_concat();
    case SortRule::BV_EXTRACT:
      return check_extract();
    case SortRule::BV_REPEAT:
      return check_repeat();
    case SortRule::BV_EXTEND:
      return check_extend();
    case SortRule::FP:
      return counts() && args(0, SortClass::FP, true);
    case SortRule::FP_RM:
      return check_fp_rounded();
    case SortRule::FP_FP:
      return check_fp_fp();
    case SortRule::FP_FROM_BV:
      return check_to_fp_from_bv();
    case SortRule::FP_FROM_FP:
      return check_to_fp(SortClass::FP);
    case SortRule::FP_FROM_INT:
      return check_to_fp(SortClass::BV);
    case SortRule::FP_TO_BV:
      return check_to_bv();
    case SortRule::SELECT:
      return check_select();
    case SortRule::STORE:
      return check_store();
    case SortRule::QUANT:
      return check_quant();
    case SortRule::LAMBDA:
      return check_lambda();
    case SortRule::APPLY:
      return check_apply();
  }
  return false;
}

bool MkTermChecks::check_ite() {
  if (!counts() || !present()) {
    return false;
  }
  ORVANE_CHECK_SIG(d_sig, type(1) == type(2),
                   "terms with mismatching sort at indices 1 and 2");
  ORVANE_CHECK_SIG(d_sig, type(0).is_bool(),
                   "expected Boolean term at index 0");
  return true;
}

bool MkTermChecks::check_quant() {
  if (!counts()) {
    return false;
  }
  size_t body = d_n - 1;
  ORVANE_CHECK_SIG(d_sig, !d_args[body].is_null() && type(body).is_bool(),
                   "expected Boolean term at index " << body);
  if (!manager(body)) {
    return false;
  }
  std::unordered_set<Node> vars;
  for (size_t i = 0; i < body; ++i) {
    ORVANE_CHECK_SIG(d_sig, !d_args[i].is_null() && node(i).is_variable(),
                     "expected variable at index " << i);
    if (!manager(i)) {
      return false;
    }
    ORVANE_CHECK_SIG(d_sig, !type(i).is_fun(),
                     "quantified variable of function sort not supported");
    ORVANE_CHECK_SIG(d_sig, vars.insert(node(i)).second,
                     "expected set of distinct variables");
  }
  return true;
}

bool MkTermChecks::check_lambda() {
  if (!counts()) {
    return false;
  }
  size_t body = d_n - 1;
  std::unordered_set<Node> vars;
  for (size_t i = 0; i < body; ++i) {
    ORVANE_CHECK_SIG(d_sig, !d_args[i].is_null() && node(i).is_variable(),
                     "expected variable at index " << i);
    if (!manager(i)) {
      return false;
    }
    ORVANE_CHECK_SIG(d_sig, vars.insert(node(i)).second,
                     "expected set of distinct variables");
  }
  return non_null(body) && manager(body);
}

bool MkTermChecks::check_apply() {
  ORVANE_CHECK_SIG(d_sig, d_n >= 2, "expected at least two arguments");
  ORVANE_CHECK_SIG(d_sig, !d_args[0].is_null() && type(0).is_fun(),
                   "expected function term at index 0");
  if (!manager(0)) {
    return false;
  }
  const std::vector<Type> &fun_types = type(0).fun_types();
  size_t arity = fun_types.size() - 1;
  if (!num_args(arity + 1, true) || !num_indices(0)) {
    return false;
  }
  ORVANE_CHECK_SIG(d_sig, d_n - 1 == arity,
                   "number of function arguments does not match function "
                   "arity, expected '"
                       << arity << "' but got '" << d_n - 1 << "'");
  for (size_t i = 1; i < d_n; ++i) {
    if (!non_null(i) || !manager(i)) {
      return false;
    }
    ORVANE_CHECK_SIG(d_sig, !type(i).is_fun(),
                     "expected non-function term at index " << i);
    ORVANE_CHECK_SIG(d_sig, type(i) == fun_types[i - 1],
                     "sort of argument at index "
                         << i << " does not match sort in function domain");
  }
  return true;
}

bool MkTermChecks::check_select() {
  if (!counts() || !present()) {
    return false;
  }
  ORVANE_CHECK_SIG(d_sig, type(0).is_array(), "expected array term");
  ORVANE_CHECK_SIG(d_sig, type(1) == type(0).array_index(),
                   "sort of index term does not match index sort of array");
  return true;
}

bool MkTermChecks::check_store() {
  if (!counts() || !present()) {
    return false;
  }
  ORVANE_CHECK_SIG(d_sig, type(0).is_array(), "expected array term at index 0");
  ORVANE_CHECK_SIG(d_sig, type(1) == type(0).array_index(),
                   "sort of index term does not match index sort of array");
  ORVANE_CHECK_SIG(d_sig, type(2) == type(0).array_element(),
                   "sort of element term does not match element sort of "
                   "array");
  return true;
}

bool MkTermChecks::check_concat() {
  if (!counts() || !args(0, SortClass::BV, false)) {
    return false;
  }
  // The widths add up; they must not wrap around.
  uint64_t width = 0;
  bool fits = true;
  for (size_t i = 0; i < d_n && fits; ++i) {
    uint64_t w = type(i).bv_size();
    fits = w <= s_max_width - width;
    width += fits ? w : 0;
  }
  ORVANE_CHECK_SIG(d_sig, fits,
                   "resulting bit-vector size exceeds maximum bit-vector "
                   "size of "
                       << s_max_width);
  return true;
}

bool MkTermChecks::check_extract() {
  if (!counts() || !args(0, SortClass::BV, false)) {
    return false;
  }
  ORVANE_CHECK_SIG(d_sig, d_indices[0] < type(0).bv_size(),
                   "upper index must be less than the bit-vector size of "
                   "given term");
  ORVANE_CHECK_SIG(d_sig, d_indices[0] >= d_indices[1],
                   "upper index must be greater or equal to lower index");
  return true;
}

bool MkTermChecks::check_repeat() {
  if (!counts() || !args(0, SortClass::BV, false)) {
    return false;
  }
  // A bit-vector sort has at least one bit.
  ORVANE_CHECK_SIG(d_sig, d_indices[0] > 0,
                   "argument 'indices[0]' must be > 0");
  ORVANE_CHECK_SIG(d_sig, d_indices[0] <= s_max_width / type(0).bv_size(),
                   "resulting bit-vector size exceeds maximum bit-vector "
                   "size of "
                       << s_max_width);
  return true;
}

bool MkTermChecks::check_extend() {
  if (!counts() || !args(0, SortClass::BV, false)) {
    return false;
  }
  uint64_t w = type(0).bv_size();
  ORVANE_CHECK_SIG(d_sig, d_indices[0] <= s_max_width - w,
                   "extending term of bit-vector size "
                       << w << " with " << d_indices[0]
                       << " bits exceeds maximum bit-vector size of "
                       << s_max_width);
  return true;
}

bool MkTermChecks::check_fp_rounded() {
  if (!counts()) {
    return false;
  }
  for (size_t i = 0; i < d_n; ++i) {
    if (!non_null(i) || !manager(i) ||
        (i >= 1 && !sort_class(i, SortClass::FP)) ||
        (i >= 2 && !same_sort(i - 1, i))) {
      return false;
    }
  }
  return rm_arg0();
}

bool MkTermChecks::check_fp_fp() {
  if (!counts() || !args(0, SortClass::BV, false)) {
    return false;
  }
  ORVANE_CHECK_SIG(d_sig, type(0).bv_size() == 1,
                   "expected bit-vector term of size 1 at index 0");
  // The format (width of 1, width of 2 + 1) must be one that mk_fp_sort
  // accepts.
  uint64_t exp_size = type(1).bv_size();
  ORVANE_CHECK_SIG(d_sig, exp_size > 1,
                   "expected bit-vector term of size > 1 at index 1");
  ORVANE_CHECK_SIG(d_sig, exp_size <= max_exp_size(),
                   "expected floating-point exponent size <= "
                       << max_exp_size() << ", got '" << exp_size << "'");
  ORVANE_CHECK_SIG(
      d_sig, type(2).bv_size() < s_max_width,
      "expected bit-vector term of size < " << s_max_width << " at index 2");
  return true;
}

bool MkTermChecks::check_to_fp_from_bv() {
  if (!counts() || !args(0, SortClass::BV, false) || !fp_format_indices()) {
    return false;
  }
  uint64_t w = type(0).bv_size();
  ORVANE_CHECK_SIG(d_sig, d_indices[0] <= w && w - d_indices[0] == d_indices[1],
                   "size of bit-vector does not match given floating-point "
                   "format");
  return true;
}

bool MkTermChecks::check_to_fp(SortClass arg1) {
  if (!counts() || !fp_format_indices() || !present() || !sort_class(1, arg1)) {
    return false;
  }
  return rm_arg0();
}

bool MkTermChecks::check_to_bv() {
  if (!counts() || !present() || !sort_class(1, SortClass::FP) || !rm_arg0()) {
    return false;
  }
  // A bit-vector sort has at least one bit.
  ORVANE_CHECK_SIG(d_sig, d_indices[0] > 0,
                   "argument 'indices[0]' must be > 0");
  ORVANE_CHECK_SIG(d_sig, d_indices[0] <= s_max_width,
                   "expected bit-vector size <= " << s_max_width << ", got '"
                                                  << d_indices[0] << "'");
  return true;
}

}  // namespace orvane
