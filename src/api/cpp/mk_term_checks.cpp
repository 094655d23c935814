/*
 * Checks the arguments and indices of a term before it is built and raises the message of one
 * fault, chosen by a fixed order. check() reduces the arguments to their sorts, has
 * vexa::node::check_args list the violations, and then raises count faults, faults of single
 * arguments and postponed faults, in that order. Function applications branch off to
 * check_apply(). Helpers return true to continue; a failed check throws, or yields false while
 * another exception is propagating, and callers must pass that false up at once.
 */
#include "api/cpp/mk_term_checks.h"

#include <optional>
#include <string>
#include <unordered_set>

#include "api/cpp/checks.h"
#include "api/cpp/term_manager_checks.h"
#include "node/check_args.h"

namespace orvane {

using vexa::Node;
using vexa::Type;
using vexa::node::ArgFault;
using vexa::node::ArgViolation;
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

// Words a count fault from the kind's table entry. s_nary is a marker and not a count, so it is
// replaced by a minimum of 2. Arguments are reported before indices, as && stops at the first
// failure.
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

// Callers rule out a null argument first, since this reads the node.
bool MkTermChecks::manager(size_t i) {
  ORVANE_CHECK_SIG(d_sig, node(i).nm() == d_nm,
                   "mismatching term manager for term at index " << i);
  return true;
}

// Finishes one argument before the next: a foreign manager at index 0 is reported ahead of a null
// term at index 1.
bool MkTermChecks::present() {
  for (size_t i = 0; i < d_n; ++i) {
    if (!non_null(i) || !manager(i)) {
      return false;
    }
  }
  return true;
}

// Reads two indices without testing how many there are, so it may run only after the count faults
// were dealt with in check(). Both lower bounds come before the upper ones: with an oversized
// first index and a second index of 1, the second is reported.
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

// The order of the steps decides which message a caller sees when a term has several faults. It
// also protects later steps, which index arguments and indices without testing the counts again.
bool MkTermChecks::check() {
  using vexa::node::ArgCount;
  const SortRule rule = vexa::node::s_info[d_ikind].sort_rule;
  // On the stack for the usual few arguments: mk_term is called often.
  constexpr size_t s_small = 8;
  vexa::node::ArgSort small[s_small];
  std::vector<vexa::node::ArgSort> large;
  vexa::node::ArgSort *sorts = small;
  // 8 arguments still fit the array, 9 go to the vector. The pointer is taken after the resize,
  // which may move the buffer.
  if (d_n > s_small) {
    large.resize(d_n);
    sorts = large.data();
  }
  for (size_t i = 0; i < d_n; ++i) {
    // A null argument is passed on as a null sort, without asking for its type. The other sorts
    // are passed by address and must stay in place during check_args.
    sorts[i] = d_args[i].is_null()
                   ? vexa::node::ArgSort{nullptr, false}
                   : vexa::node::ArgSort{&type(i), node(i).is_variable()};
  }
  // How many arguments an application needs depends on the arity of its function, so check_args is
  // told not to count and check_apply() does it.
  if (rule == SortRule::APPLY) {
    return check_apply(
        vexa::node::check_args(d_ikind, sorts, d_n, d_indices, ArgCount::NONE));
  }
  // `at` will hold pointers into this vector, so it must not be changed before arguments()
  // returns.
  std::vector<ArgViolation> faults =
      vexa::node::check_args(d_ikind, sorts, d_n, d_indices, ArgCount::TERM);
  // The first early fault of each argument, and the variables of a
  // binder, kept here for `arguments`.
  const ArgViolation *small_at[s_small] = {};
  std::vector<const ArgViolation *> large_at;
  const ArgViolation **at = small_at;
  // The table is indexed by argument, so 20 arguments need 20 entries. Without faults nothing is
  // recorded and the allocation is spared.
  if (!faults.empty() && d_n > s_small) {
    large_at.resize(d_n, nullptr);
    at = large_at.data();
  }
  std::optional<std::unordered_set<Node>> vars;
  if (rule == SortRule::QUANT || rule == SortRule::LAMBDA) {
    vars.emplace();
  }
  // Looks only at the first entry, so it relies on check_args listing a count fault ahead of the
  // others. counts() then repeats the test to word the message.
  if (!faults.empty() && (faults[0].fault == ArgFault::NUM_ARGS ||
                          faults[0].fault == ArgFault::NUM_INDICES)) {
    return counts();
  }
  // The format indices of to_fp: first when no bit-vector gives the
  // format's width, after the bit-vector otherwise.
  bool conversion =
      rule == SortRule::FP_FROM_FP || rule == SortRule::FP_FROM_INT;
  if ((conversion && !fp_format_indices()) ||
      !arguments(rule, faults, at, vars ? &*vars : nullptr) ||
      (rule == SortRule::FP_FROM_BV && !fp_format_indices())) {
    return false;
  }
  // Reached only when no argument was refused by itself; the first postponed fault decides the
  // message.
  for (const ArgViolation &v : faults) {
    if (late(rule, v.fault)) {
      return report(rule, v);
    }
  }
  if (rule == SortRule::FP_FP) {
    // The format (width of 1, width of 2 + 1) must be one that mk_fp_sort
    // accepts.
    uint64_t exp_size = type(1).bv_size();
    ORVANE_CHECK_SIG(d_sig, exp_size <= max_exp_size(),
                     "expected floating-point exponent size <= "
                         << max_exp_size() << ", got '" << exp_size << "'");
    // The significand gets one bit more than this width: s_max_width - 1 gives exactly
    // s_max_width, so the comparison is strict.
    ORVANE_CHECK_SIG(
        d_sig, type(2).bv_size() < s_max_width,
        "expected bit-vector term of size < " << s_max_width << " at index 2");
  } else if (rule == SortRule::FP_TO_BV) {
    // A bit-vector sort has at least one bit.
    ORVANE_CHECK_SIG(d_sig, d_indices[0] > 0,
                     "argument 'indices[0]' must be > 0");
    ORVANE_CHECK_SIG(d_sig, d_indices[0] <= s_max_width,
                     "expected bit-vector size <= " << s_max_width << ", got '"
                                                    << d_indices[0] << "'");
  }
  return true;
}

// Tells which faults wait until every argument has had its turn. For an ite with NOT_BOOL at index
// 0 and MISMATCH at index 2, the first is postponed, so the mismatch is the one reported.
bool MkTermChecks::late(SortRule rule, ArgFault fault) {
  switch (fault) {
    case ArgFault::NOT_RM:
    case ArgFault::WIDTH_MAX:
    case ArgFault::BV_SIZE_1:
    case ArgFault::EXP_SIZE:
    case ArgFault::EXTRACT_HIGH:
    case ArgFault::EXTRACT_ORDER:
    case ArgFault::INDEX_ZERO:
    case ArgFault::FORMAT_MISMATCH:
      return true;
    case ArgFault::NOT_BOOL:
      // The branches of an ite first, then its condition.
      return rule == SortRule::ITE;
    // A fault not listed above is raised at its argument's turn; this also holds for enumerators
    // added later.
    default:
      return false;
  }
}

// Works in two passes: the first notes one early fault per argument in `at`, the second visits the
// arguments in the order of the rule and raises the first problem. If there are faults, `at` needs
// d_n null entries; for binders, `vars` must point to an empty set.
bool MkTermChecks::arguments(SortRule rule,
                             const std::vector<ArgViolation> &faults,
                             const ArgViolation **at,
                             std::unordered_set<Node> *vars) {
  // The first early fault of each argument (none, mostly).
  if (faults.empty()) {
    // `at` may have just 8 entries here although d_n is larger, so the lookup below must not index
    // it.
    at = nullptr;
  }
  // Captures the pointer by value and so has to follow the assignment above.
  auto early = [at](size_t i) { return at ? at[i] : nullptr; };
  for (const ArgViolation &v : faults) {
    // The bound keeps an index that names no argument out of the table; the last test lets the
    // first fault of an argument win.
    if (!late(rule, v.fault) && v.index < d_n && !at[v.index]) {
      at[v.index] = &v;
    }
  }
  // Some kinds look at their arguments only once all are there.
  bool present_first =
      rule == SortRule::ITE || rule == SortRule::SELECT ||
      rule == SortRule::STORE || rule == SortRule::FP_FROM_FP ||
      rule == SortRule::FP_FROM_INT || rule == SortRule::FP_TO_BV;
  if (present_first && !present()) {
    return false;
  }
  bool binder = rule == SortRule::QUANT || rule == SortRule::LAMBDA;
  // The last argument. With no arguments this wraps around, but the loop below then does not run.
  size_t body = d_n - 1;
  // A quantifier's body comes first.
  for (size_t k = 0; k < d_n; ++k) {
    // With three arguments a quantifier visits 2, 0, 1 and other rules visit 0, 1, 2.
    size_t i = rule == SortRule::QUANT ? (k == 0 ? body : k - 1) : k;
    // A variable and a quantifier's body are refused for being null as
    // for their sort, before their manager.
    bool var = binder && i < body;
    bool quant_body = rule == SortRule::QUANT && i == body;
    if (!present_first) {
      if (var || quant_body) {
        const ArgViolation *v = early(i);
        if (d_args[i].is_null() || (v && (v->fault == ArgFault::NOT_VAR ||
                                          v->fault == ArgFault::NOT_BOOL))) {
          // Builds a fresh violation because `v` can be null when the argument itself is null.
          return report(rule,
                        {var ? ArgFault::NOT_VAR : ArgFault::NOT_BOOL, i, 0});
        }
      } else if (!non_null(i)) {
        return false;
      }
      if (!manager(i)) {
        return false;
      }
    }
    // Raises what is still open after the manager check, for example FUN_VAR on a bound variable.
    if (early(i) && !report(rule, *early(i))) {
      return false;
    }
    // The insertion is part of the condition and runs only for variables, so `vars` is not touched
    // for other rules. For the arguments x, y, x, body it fails at index 2.
    ORVANE_CHECK_SIG(d_sig, !var || vars->insert(node(i)).second,
                     "expected set of distinct variables");
  }
  return true;
}

// Raises the message for one violation. Its checks have the constant condition false, so they
// throw or return false; true comes back just for faults without a message here, such as the
// counts.
bool MkTermChecks::report(SortRule rule, const ArgViolation &v) {
  size_t i = v.index;
  switch (v.fault) {
    case ArgFault::NOT_BOOL:
      // These two rules have their own wording; for others the fault shares the general message
      // below.
      if (rule == SortRule::ITE || rule == SortRule::QUANT) {
        ORVANE_CHECK_SIG(d_sig, false, "expected Boolean term at index " << i);
      }
      [[fallthrough]];
    case ArgFault::NOT_BV:
    case ArgFault::NOT_FP:
      ORVANE_CHECK_SIG(d_sig, false,
                       "term with unexpected sort at index " << i);
      break;
    case ArgFault::MISMATCH:
      ORVANE_CHECK_SIG(
          d_sig, false,
          "terms with mismatching sort at indices " << v.other << " and " << i);
      break;
    case ArgFault::NOT_RM:
      ORVANE_CHECK_SIG(d_sig, false, "expected rounding-mode term at index 0");
      break;
    case ArgFault::NOT_ARRAY:
      ORVANE_CHECK_SIG(
          d_sig, false,
          (rule == SortRule::SELECT ? "expected array term"
                                    : "expected array term at index 0"));
      break;
    case ArgFault::ARRAY_INDEX:
      ORVANE_CHECK_SIG(d_sig, false,
                       "sort of index term does not match index sort of array");
      break;
    case ArgFault::ARRAY_ELEMENT:
      ORVANE_CHECK_SIG(d_sig, false,
                       "sort of element term does not match element sort of "
                       "array");
      break;
    case ArgFault::NOT_VAR:
      ORVANE_CHECK_SIG(d_sig, false, "expected variable at index " << i);
      break;
    case ArgFault::FUN_VAR:
      ORVANE_CHECK_SIG(d_sig, false,
                       "quantified variable of function sort not supported");
      break;
    case ArgFault::NOT_FUN:
      ORVANE_CHECK_SIG(d_sig, false, "expected function term at index 0");
      break;
    case ArgFault::FUN_ARG:
      ORVANE_CHECK_SIG(d_sig, false,
                       "expected non-function term at index " << i);
      break;
    case ArgFault::DOMAIN_SORT:
      ORVANE_CHECK_SIG(d_sig, false,
                       "sort of argument at index "
                           << i << " does not match sort in function domain");
      break;
    case ArgFault::BV_SIZE_1:
      ORVANE_CHECK_SIG(d_sig, false,
                       "expected bit-vector term of size 1 at index 0");
      break;
    case ArgFault::EXP_SIZE:
      ORVANE_CHECK_SIG(d_sig, false,
                       "expected bit-vector term of size > 1 at index 1");
      break;
    case ArgFault::EXTRACT_HIGH:
      ORVANE_CHECK_SIG(d_sig, false,
                       "upper index must be less than the bit-vector size of "
                       "given term");
      break;
    case ArgFault::EXTRACT_ORDER:
      ORVANE_CHECK_SIG(d_sig, false,
                       "upper index must be greater or equal to lower index");
      break;
    case ArgFault::INDEX_ZERO:
      // A bit-vector sort has at least one bit.
      ORVANE_CHECK_SIG(d_sig, false, "argument 'indices[0]' must be > 0");
      break;
    case ArgFault::WIDTH_MAX:
      // An extension can name the term's size and the added bits. Other rules skip this block and
      // get the general text.
      if (rule == SortRule::BV_EXTEND) {
        ORVANE_CHECK_SIG(d_sig, false,
                         "extending term of bit-vector size "
                             << type(0).bv_size() << " with " << d_indices[0]
                             << " bits exceeds maximum bit-vector size of "
                             << s_max_width);
      }
      ORVANE_CHECK_SIG(d_sig, false,
                       "resulting bit-vector size exceeds maximum bit-vector "
                       "size of "
                           << s_max_width);
      break;
    case ArgFault::FORMAT_MISMATCH:
      ORVANE_CHECK_SIG(d_sig, false,
                       "size of bit-vector does not match given floating-point "
                       "format");
      break;
    case ArgFault::NUM_ARGS:
    case ArgFault::NUM_INDICES:
    case ArgFault::DOMAIN_ARITY:
      // Counted by the caller.
      break;
  }
  return true;
}

// Establishes that argument 0 is a function before reading its arity, and the arity before looking
// at the other arguments.
bool MkTermChecks::check_apply(const std::vector<ArgViolation> &faults) {
  ORVANE_CHECK_SIG(d_sig, d_n >= 2, "expected at least two arguments");
  // Null is tested here directly, so the result does not depend on how check_args reports a null
  // function.
  bool not_fun = d_args[0].is_null();
  for (const ArgViolation &v : faults) {
    not_fun = not_fun || v.fault == ArgFault::NOT_FUN;
  }
  ORVANE_CHECK_SIG(d_sig, !not_fun, "expected function term at index 0");
  if (!manager(0)) {
    return false;
  }
  // The function sort lists one type beyond its domain: 3 types mean arity 2 and so 3 arguments
  // with the function.
  size_t arity = type(0).fun_types().size() - 1;
  // Catches too few arguments, and the exact comparison below catches too many: for arity 2, d_n
  // of 2 fails here and d_n of 4 fails there.
  if (!num_args(arity + 1, true) || !num_indices(0)) {
    return false;
  }
  ORVANE_CHECK_SIG(d_sig, d_n - 1 == arity,
                   "number of function arguments does not match function "
                   "arity, expected '"
                       << arity << "' but got '" << d_n - 1 << "'");
  // The faults of each argument, in order.
  auto next = faults.begin();
  for (size_t i = 1; i < d_n; ++i) {
    if (!non_null(i) || !manager(i)) {
      return false;
    }
    // `next` only moves forward, so the faults must be sorted by index. Entries below `i`, such as
    // those of index 0, are passed over without a report.
    for (; next != faults.end() && next->index <= i; ++next) {
      if (next->index == i && !report(SortRule::APPLY, *next)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace orvane
