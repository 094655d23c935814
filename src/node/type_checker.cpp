/*
 * Turns the findings of the argument check into one error message for a term request. `check_type`
 * describes each child by its sort and whether it is a variable, lets `check_args` list the
 * violations, and words the one to report. Wrong counts come first, then null children, then sort
 * and index faults in the order listed. Success is true with an empty string; inside, an empty
 * text from `message` means that a fault is not reported here.
 */
#include "node/type_checker.h"

#include "node/check_args.h"
#include "node/kind_info.h"

namespace vexa::node {

namespace {

using Result = std::pair<bool, std::string>;

Result fail(Kind kind, const std::string &msg) {
  return {false, std::string(s_info[kind].enum_name) + msg};
}

std::string at(size_t i) {
  return " at position " + std::to_string(i);
}

/** The text of `v` under `rule`, empty for the rules not checked here (the
 * limits of the term manager). */
std::string message(SortRule rule,
                    const ArgViolation &v,
                    const std::vector<Node> &children) {
  size_t i = v.index;
  size_t n = children.size();
  switch (v.fault) {
    // The two count faults are worded in `check_type`; the other three have no text, so a request
    // with no further fault passes.
    case ArgFault::NUM_ARGS:
    case ArgFault::NUM_INDICES:
    case ArgFault::FUN_ARG:
    case ArgFault::EXP_SIZE:
    case ArgFault::WIDTH_MAX:
      return "";
    case ArgFault::NOT_BOOL:
      return ": Expected Boolean term" + at(i);
    case ArgFault::NOT_BV:
      // The first child must be a single bit, so the size is named even when the child is no
      // bit-vector.
      if (rule == SortRule::FP_FP && i == 0) {
        return ": Expected bit-vector term of size 1" + at(0);
      }
      // A later child is worded against the first: a Boolean reported at position 1 reads as a
      // sort mismatch.
      if (rule == SortRule::BV && i > 0) {
        return ": Expected terms of the same bit-vector type.";
      }
      return ": Expected bit-vector term" + at(i);
    case ArgFault::BV_SIZE_1:
      return ": Expected bit-vector term of size 1" + at(0);
    case ArgFault::NOT_FP:
      if (i == 0) {
        // The unary kinds have always spelled it without the hyphen.
        return std::string(n == 1 ? ": Expected floating point term"
                                  : ": Expected floating-point term") +
               at(0);
      }
      // Outside the `FP` rule position 1 is named on its own; otherwise the fault reads as a
      // mismatch between operands.
      if (i == 1 && rule != SortRule::FP) {
        return ": Expected floating-point term" + at(1);
      }
      return ": Expected terms of the same floating-point type.";
    case ArgFault::MISMATCH:
      switch (rule) {
        case SortRule::SAME:
          return ": Expected terms with same type.";
        case SortRule::ITE:
          return ": Expected terms of the type at position 1 and 2.";
        case SortRule::BV:
        case SortRule::BV_EXTEND:
          return ": Expected terms of the same bit-vector type.";
        default:
          return ": Expected terms of the same floating-point type.";
      }
    case ArgFault::NOT_RM:
      return ": Expected rounding mode term" + at(0);
    case ArgFault::NOT_ARRAY:
      return ": Expected array term" + at(0);
    case ArgFault::ARRAY_INDEX:
      return rule == SortRule::SELECT
                 ? ": Index term does not match array index type"
                 : ": Index term does not match index type of array";
    case ArgFault::ARRAY_ELEMENT:
      return ": Element term does not match element type of array";
    case ArgFault::NOT_VAR:
      return ": Expected variable" + at(i);
    case ArgFault::FUN_VAR:
      return ": Function type not supported for variables";
    case ArgFault::NOT_FUN:
      return ": Expected function term" + at(0);
    // Child 0 is the function and the last of its sorts the codomain, so neither counts: one
    // argument for two domain sorts prints 1 != 2.
    case ArgFault::DOMAIN_ARITY:
      return ": Number of arguments does not match function domain: " +
             std::to_string(n - 1) +
             " != " + std::to_string(children[0].type().fun_types().size() - 1);
    case ArgFault::DOMAIN_SORT:
      return ": Term" + at(i) + " does not match function domain type";
    case ArgFault::EXTRACT_HIGH:
      return ": Upper index must be less than the bit-width";
    case ArgFault::EXTRACT_ORDER:
      return ": Upper index must be greater equal lower index";
    case ArgFault::INDEX_ZERO:
      return ": Index must be greater than 0";
    case ArgFault::FORMAT_MISMATCH:
      return ": Floating-point format does not match size of bit-vector "
             "term at position 0";
  }
  // A fault without a case gets no text and so is passed over.
  return "";
}

}  // namespace

std::pair<bool, std::string> TypeChecker::check_type(
    Kind kind,
    const std::vector<Node> &children,
    const std::vector<uint64_t> &indices) {
  const KindInfo &info = s_info[kind];
  size_t n = children.size();
  std::vector<ArgSort> sorts;
  for (const Node &child : children) {
    // A null child has no sort to point at. The other entries point at sorts reached through
    // `children`, which must stay unchanged until the check is done.
    sorts.push_back(child.is_null()
                        ? ArgSort{nullptr, false}
                        : ArgSort{&child.type(), child.is_variable()});
  }
  std::vector<ArgViolation> faults =
      check_args(kind, sorts, indices, ArgCount::NODE);
  // Only the first entry is looked at, so this relies on a count fault leading the list.
  if (!faults.empty() && faults[0].fault == ArgFault::NUM_ARGS) {
    return fail(kind, ": Invalid number of children. Expected " +
                          std::to_string(info.num_children) + ", got " +
                          std::to_string(n));
  }
  if (!faults.empty() && faults[0].fault == ArgFault::NUM_INDICES) {
    return fail(kind, ": Invalid number of indices. Expected " +
                          std::to_string(info.num_indices) + ", got " +
                          std::to_string(indices.size()));
  }
  // Comes before the sort faults, whose wording may read a child's sort, and names the null child
  // itself.
  for (size_t i = 0; i < n; ++i) {
    if (children[i].is_null()) {
      return fail(kind, ": Expected non-null term" + at(i));
    }
  }
  SortRule rule = info.sort_rule;
  // The first fault that has a text is reported; silent ones are skipped and later ones dropped.
  for (const ArgViolation &v : faults) {
    std::string msg = message(rule, v, children);
    if (!msg.empty()) {
      return fail(kind, msg);
    }
  }
  return {true, ""};
}

}  // namespace vexa::node
