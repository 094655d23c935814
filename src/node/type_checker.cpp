#include "node/type_checker.h"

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

}  // namespace

std::pair<bool, std::string> TypeChecker::check_type(
    Kind kind,
    const std::vector<Node> &children,
    const std::vector<uint64_t> &indices) {
  const KindInfo &info = s_info[kind];
  size_t n = children.size();
  if (info.num_children != KindInfo::s_nary && info.num_children != n) {
    return fail(kind, ": Invalid number of children. Expected " +
                          std::to_string(info.num_children) + ", got " +
                          std::to_string(n));
  }
  if (info.num_indices != indices.size()) {
    return fail(kind, ": Invalid number of indices. Expected " +
                          std::to_string(info.num_indices) + ", got " +
                          std::to_string(indices.size()));
  }
  for (size_t i = 0; i < n; ++i) {
    if (children[i].is_null()) {
      return fail(kind, ": Expected non-null term" + at(i));
    }
  }
  auto type = [&children](size_t i) -> const Type & {
    return children[i].type();
  };
  auto expect_bv = [&](size_t i) { return type(i).is_bv(); };
  const Result ok{true, ""};

  switch (info.sort_rule) {
    case SortRule::NONE:
      return ok;

    case SortRule::SAME:
      for (size_t i = 1; i < n; ++i) {
        if (type(i) != type(0)) {
          return fail(kind, ": Expected terms with same type.");
        }
      }
      return ok;

    case SortRule::ITE:
      if (!type(0).is_bool()) {
        return fail(kind, ": Expected Boolean term" + at(0));
      }
      if (type(1) != type(2)) {
        return fail(kind, ": Expected terms of the type at position 1 and 2.");
      }
      return ok;

    case SortRule::BOOL:
      for (size_t i = 0; i < n; ++i) {
        if (!type(i).is_bool()) {
          return fail(kind, ": Expected Boolean term" + at(i));
        }
      }
      return ok;

    case SortRule::BV:
    case SortRule::BV_EXTEND:
      if (!expect_bv(0)) {
        return fail(kind, ": Expected bit-vector term" + at(0));
      }
      for (size_t i = 1; i < n; ++i) {
        if (type(i) != type(0)) {
          return fail(kind, ": Expected terms of the same bit-vector type.");
        }
      }
      return ok;

    case SortRule::BV_CONCAT:
      for (size_t i = 0; i < n; ++i) {
        if (!expect_bv(i)) {
          return fail(kind, ": Expected bit-vector term" + at(i));
        }
      }
      return ok;

    case SortRule::BV_EXTRACT:
      if (!expect_bv(0)) {
        return fail(kind, ": Expected bit-vector term" + at(0));
      }
      if (indices[0] >= type(0).bv_size()) {
        return fail(kind, ": Upper index must be less than the bit-width");
      }
      if (indices[0] < indices[1]) {
        return fail(kind, ": Upper index must be greater equal lower index");
      }
      return ok;

    case SortRule::BV_REPEAT:
      if (!expect_bv(0)) {
        return fail(kind, ": Expected bit-vector term" + at(0));
      }
      if (indices[0] == 0) {
        return fail(kind, ": Index must be greater than 0");
      }
      return ok;

    case SortRule::FP:
      if (!type(0).is_fp()) {
        // The unary kinds have always spelled it without the hyphen.
        return fail(kind,
                    std::string(n == 1 ? ": Expected floating point term"
                                       : ": Expected floating-point term") +
                        at(0));
      }
      for (size_t i = 1; i < n; ++i) {
        if (type(i) != type(0)) {
          return fail(kind,
                      ": Expected terms of the same floating-point type.");
        }
      }
      return ok;

    case SortRule::FP_RM:
    case SortRule::FP_FROM_FP:
    case SortRule::FP_TO_BV:
      if (!type(0).is_rm()) {
        return fail(kind, ": Expected rounding mode term" + at(0));
      }
      if (!type(1).is_fp()) {
        return fail(kind, ": Expected floating-point term" + at(1));
      }
      for (size_t i = 2; i < n; ++i) {
        if (type(i) != type(1)) {
          return fail(kind,
                      ": Expected terms of the same floating-point type.");
        }
      }
      return ok;

    case SortRule::FP_FP:
      if (!expect_bv(0) || type(0).bv_size() != 1) {
        return fail(kind, ": Expected bit-vector term of size 1" + at(0));
      }
      for (size_t i = 1; i < 3; ++i) {
        if (!expect_bv(i)) {
          return fail(kind, ": Expected bit-vector term" + at(i));
        }
      }
      return ok;

    case SortRule::FP_FROM_BV:
      if (!expect_bv(0)) {
        return fail(kind, ": Expected bit-vector term" + at(0));
      }
      // Without overflow: the sum of the indices may wrap around.
      if (!(indices[0] <= type(0).bv_size() &&
            type(0).bv_size() - indices[0] == indices[1])) {
        return fail(kind,
                    ": Floating-point format does not match size of "
                    "bit-vector term at position 0");
      }
      return ok;

    case SortRule::FP_FROM_INT:
      if (!type(0).is_rm()) {
        return fail(kind, ": Expected rounding mode term" + at(0));
      }
      if (!expect_bv(1)) {
        return fail(kind, ": Expected bit-vector term" + at(1));
      }
      return ok;

    case SortRule::SELECT:
      if (!type(0).is_array()) {
        return fail(kind, ": Expected array term" + at(0));
      }
      if (type(1) != type(0).array_index()) {
        return fail(kind, ": Index term does not match array index type");
      }
      return ok;

    case SortRule::STORE:
      if (!type(0).is_array()) {
        return fail(kind, ": Expected array term" + at(0));
      }
      if (type(1) != type(0).array_index()) {
        return fail(kind, ": Index term does not match index type of array");
      }
      if (type(2) != type(0).array_element()) {
        return fail(kind,
                    ": Element term does not match element type of array");
      }
      return ok;

    case SortRule::QUANT:
      if (children[0].kind() != Kind::VARIABLE) {
        return fail(kind, ": Expected variable" + at(0));
      }
      if (type(0).is_fun()) {
        return fail(kind, ": Function type not supported for variables");
      }
      if (!type(1).is_bool()) {
        return fail(kind, ": Expected Boolean term" + at(1));
      }
      return ok;

    case SortRule::LAMBDA:
      if (children[0].kind() != Kind::VARIABLE) {
        return fail(kind, ": Expected variable" + at(0));
      }
      return ok;

    case SortRule::APPLY: {
      // Without children there is no function to apply.
      if (n == 0 || !type(0).is_fun()) {
        return fail(kind, ": Expected function term" + at(0));
      }
      const std::vector<Type> &types = type(0).fun_types();
      if (types.empty()) {
        return fail(kind, ": Expected function term" + at(0));
      }
      if (n != types.size()) {
        return fail(kind,
                    ": Number of arguments does not match function domain: " +
                        std::to_string(n - 1) +
                        " != " + std::to_string(types.size() - 1));
      }
      for (size_t i = 1; i < n; ++i) {
        if (type(i) != types[i - 1]) {
          return fail(
              kind, ": Term" + at(i) + " does not match function domain type");
        }
      }
      return ok;
    }
  }
  return ok;
}

}  // namespace vexa::node
