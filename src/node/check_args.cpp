/*
 * Checks an argument list against the table entry of its kind and collects the broken rules
 * instead of stopping at the first. check_args() compares the counts first and returns at once
 * when one is wrong; otherwise it builds an ArgRules for the call and runs the sort rule of the
 * kind. The rules are composed from a few helpers that append to d_res, so the order of the calls
 * is the order of the reported violations. Arguments that are absent or have no sort are passed
 * over.
 */
#include "node/check_args.h"

#include "bv/bitvector.h"
#include "node/kind_info.h"

namespace vexa::node {

namespace {

// Works on the caller's sorts and indices without copying them, so an instance must not outlive
// the call it is made for.
class ArgRules {
 public:
  ArgRules(const ArgSort *sorts, size_t n, const std::vector<uint64_t> &indices)
      : d_sorts(sorts), d_indices(indices), d_n(n) {}

  std::vector<ArgViolation> check(SortRule rule);

 private:
  // The bounds test lets rules name fixed positions even when the caller has skipped the counting
  // and passed fewer arguments.
  bool known(size_t i) const {
    return i < d_n && d_sorts[i].type && !d_sorts[i].type->is_null();
  }
  const Type &type(size_t i) const { return *d_sorts[i].type; }

  void add(ArgFault fault, size_t i, size_t other = 0) {
    d_res.push_back({fault, i, other});
  }
  /** Adds `fault` at `i` unless the sort of `i` has `is`; false when the
   * sort is unknown or added. */
  bool expect(size_t i, bool (Type::*is)() const, ArgFault fault) {
    // An unknown sort yields false without a fault, so callers can chain a width test on the
    // result and never read a missing sort.
    if (!known(i)) {
      return false;
    }
    if (!(type(i).*is)()) {
      add(fault, i);
      return false;
    }
    return true;
  }
  /** MISMATCH at `i` unless it has the sort of `j`. */
  void same(size_t i, size_t j) {
    if (known(i) && known(j) && type(i) != type(j)) {
      add(ArgFault::MISMATCH, i, j);
    }
  }
  /** Arguments from `from` on of sort class `is` and, from `same_from` on,
   * of the sort of the one before. */
  void all(size_t from,
           bool (Type::*is)() const,
           ArgFault fault,
           size_t same_from) {
    for (size_t i = from; i < d_n; ++i) {
      // Only the sort class of `i` is tested before the comparison. For a bit-vector, a Boolean
      // and a bit-vector, argument 1 gets the class fault and argument 2 a MISMATCH against it.
      if (expect(i, is, fault) && i >= same_from) {
        same(i, i - 1);
      }
    }
  }
  void array(bool store);
  void binder(bool quant);
  void apply();
  void concat();

  const ArgSort *d_sorts;
  const std::vector<uint64_t> &d_indices;
  size_t d_n;
  std::vector<ArgViolation> d_res;
};

std::vector<ArgViolation> ArgRules::check(SortRule rule) {
  constexpr uint64_t max = BitVector::s_max_size;
  switch (rule) {
    case SortRule::NONE:
      break;
    case SortRule::SAME:
      for (size_t i = 1; i < d_n; ++i) {
        same(i, i - 1);
      }
      break;
    case SortRule::ITE:
      expect(0, &Type::is_bool, ArgFault::NOT_BOOL);
      same(2, 1);
      break;
    case SortRule::BOOL:
      // Passing d_n as `same_from` turns the comparison with the previous argument off.
      all(0, &Type::is_bool, ArgFault::NOT_BOOL, d_n);
      break;
    case SortRule::BV:
    case SortRule::BV_EXTEND:
    case SortRule::BV_EXTRACT:
    case SortRule::BV_REPEAT:
      all(0, &Type::is_bv, ArgFault::NOT_BV, 1);
      // The index rules below need the width of argument 0, and an index to read, which is not
      // assured under ArgCount::NONE.
      if (rule == SortRule::BV || !known(0) || !type(0).is_bv() ||
          d_indices.empty()) {
        break;
      }
      if (rule == SortRule::BV_EXTRACT && d_indices.size() > 1) {
        // The two tests are independent: width 8 with indices 9 and 10 reports both faults, while
        // 7 and 0 pass.
        if (d_indices[0] >= type(0).bv_size()) {
          add(ArgFault::EXTRACT_HIGH, 0);
        }
        if (d_indices[0] < d_indices[1]) {
          add(ArgFault::EXTRACT_ORDER, 0);
        }
      } else if (rule == SortRule::BV_REPEAT) {
        if (d_indices[0] == 0) {
          // Dividing the maximum avoids the product of count and width, which could wrap around
          // and look small.
          add(ArgFault::INDEX_ZERO, 0);
        } else if (d_indices[0] > max / type(0).bv_size()) {
          add(ArgFault::WIDTH_MAX, 0);
        }
      } else if (rule == SortRule::BV_EXTEND &&
                 d_indices[0] > max - type(0).bv_size()) {
        add(ArgFault::WIDTH_MAX, 0);
      }
      break;
    case SortRule::BV_CONCAT:
      concat();
      break;
    case SortRule::FP:
      all(0, &Type::is_fp, ArgFault::NOT_FP, 1);
      break;
    case SortRule::FP_RM:
    case SortRule::FP_FROM_FP:
    case SortRule::FP_TO_BV:
      expect(0, &Type::is_rm, ArgFault::NOT_RM);
      all(1, &Type::is_fp, ArgFault::NOT_FP, 2);
      break;
    case SortRule::FP_FP:
      if (expect(0, &Type::is_bv, ArgFault::NOT_BV) && type(0).bv_size() != 1) {
        add(ArgFault::BV_SIZE_1, 0);
      }
      if (expect(1, &Type::is_bv, ArgFault::NOT_BV) && type(1).bv_size() < 2) {
        add(ArgFault::EXP_SIZE, 1);
      }
      expect(2, &Type::is_bv, ArgFault::NOT_BV);
      break;
    case SortRule::FP_FROM_BV:
      if (expect(0, &Type::is_bv, ArgFault::NOT_BV) && d_indices.size() > 1) {
        uint64_t w = type(0).bv_size();
        // Tests that the two indices add up to the width without adding them. Width 32 with 8 and
        // 24 passes, as 32 - 8 is 24; a sum of huge indices could wrap around to 32.
        if (!(d_indices[0] <= w && w - d_indices[0] == d_indices[1])) {
          add(ArgFault::FORMAT_MISMATCH, 0);
        }
      }
      break;
    case SortRule::FP_FROM_INT:
      expect(0, &Type::is_rm, ArgFault::NOT_RM);
      expect(1, &Type::is_bv, ArgFault::NOT_BV);
      break;
    case SortRule::SELECT:
    case SortRule::STORE:
      array(rule == SortRule::STORE);
      break;
    case SortRule::QUANT:
    case SortRule::LAMBDA:
      binder(rule == SortRule::QUANT);
      break;
    case SortRule::APPLY:
      apply();
      break;
  }
  // A member is not moved implicitly on return; the explicit move empties d_res, so an instance
  // serves one check.
  return std::move(d_res);
}

void ArgRules::array(bool store) {
  // The index and element sorts can only be asked of an array sort, so nothing more is checked
  // without one.
  if (!expect(0, &Type::is_array, ArgFault::NOT_ARRAY)) {
    return;
  }
  if (known(1) && type(1) != type(0).array_index()) {
    add(ArgFault::ARRAY_INDEX, 1);
  }
  if (store && known(2) && type(2) != type(0).array_element()) {
    add(ArgFault::ARRAY_ELEMENT, 2);
  }
}

void ArgRules::binder(bool quant) {
  if (d_n == 0) {
    return;
  }
  // The body comes last and the variables before it. The return above keeps this subtraction from
  // wrapping on an empty list.
  size_t body = d_n - 1;
  for (size_t i = 0; i < body; ++i) {
    if (!known(i)) {
      continue;
    }
    if (!d_sorts[i].variable) {
      add(ArgFault::NOT_VAR, i);
    } else if (quant && type(i).is_fun()) {
      add(ArgFault::FUN_VAR, i);
    }
  }
  // A lambda may have a body of any sort and variables of function sort; a quantifier may have
  // neither.
  if (quant) {
    expect(body, &Type::is_bool, ArgFault::NOT_BOOL);
  }
}

void ArgRules::apply() {
  // Without arguments there is no function to apply.
  if (d_n == 0) {
    add(ArgFault::NOT_FUN, 0);
    return;
  }
  if (!known(0)) {
    return;
  }
  if (!type(0).is_fun() || type(0).fun_types().empty()) {
    add(ArgFault::NOT_FUN, 0);
    return;
  }
  const std::vector<Type> &types = type(0).fun_types();
  // The last entry of `types` is the result sort, and the function itself takes one argument slot,
  // so the two sizes match directly. With types {A, B, R}, a call has 3 arguments: the function,
  // then one of A and one of B.
  if (d_n != types.size()) {
    add(ArgFault::DOMAIN_ARITY, 0);
  }
  // Both bounds matter, since a wrong arity is reported above without ending the check.
  for (size_t i = 1; i < d_n && i < types.size(); ++i) {
    if (!known(i)) {
      continue;
    }
    if (type(i).is_fun()) {
      add(ArgFault::FUN_ARG, i);
    }
    if (type(i) != types[i - 1]) {
      add(ArgFault::DOMAIN_SORT, i);
    }
  }
}

void ArgRules::concat() {
  // The widths add up; they must not wrap around.
  uint64_t width = 0;
  bool adding = true;
  for (size_t i = 0; i < d_n; ++i) {
    if (!expect(i, &Type::is_bv, ArgFault::NOT_BV)) {
      // Once an argument has no usable width the total is meaningless, so summing stops while the
      // remaining sorts are still checked.
      adding = false;
      continue;
    }
    uint64_t w = type(i).bv_size();
    // `width` never exceeds the maximum, so the subtraction cannot wrap. The limit is reported
    // once, at the argument that crosses it.
    if (adding && w > BitVector::s_max_size - width) {
      add(ArgFault::WIDTH_MAX, i);
      adding = false;
    }
    width += adding ? w : 0;
  }
}

}  // namespace

std::vector<ArgViolation> check_args(Kind kind,
                                     const std::vector<ArgSort> &sorts,
                                     const std::vector<uint64_t> &indices,
                                     ArgCount count) {
  return check_args(kind, sorts.data(), sorts.size(), indices, count);
}

std::vector<ArgViolation> check_args(Kind kind,
                                     const ArgSort *sorts,
                                     size_t n,
                                     const std::vector<uint64_t> &indices,
                                     ArgCount count) {
  const KindInfo &info = s_info[kind];
  if (count == ArgCount::NODE && info.num_children != s_nary &&
      info.num_children != n) {
    return {{ArgFault::NUM_ARGS, 0, 0}};
  }
  if (count == ArgCount::TERM) {
    // An n-ary kind has no fixed number in the table, so 2 stands in. A kind that takes two or
    // more treats the number as a lower bound; for the others it is exact.
    size_t min = info.num_children == s_nary ? 2 : info.num_children;
    if (takes_two_or_more(kind) ? n < min : n != min) {
      return {{ArgFault::NUM_ARGS, 0, 0}};
    }
  }
  if (count != ArgCount::NONE && info.num_indices != indices.size()) {
    return {{ArgFault::NUM_INDICES, 0, 0}};
  }
  return ArgRules(sorts, n, indices).check(info.sort_rule);
}

}  // namespace vexa::node
