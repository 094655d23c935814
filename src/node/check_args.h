#ifndef VEXA_NODE_CHECK_ARGS_H_INCLUDED
#define VEXA_NODE_CHECK_ARGS_H_INCLUDED

#include <cstddef>
#include <cstdint>
#include <vector>

#include "node/kind.h"
#include "type/type.h"

namespace vexa::node {

/** A rule of the kind table that an argument list breaks. */
enum class ArgFault : uint8_t {
  /** Not the kind's number of arguments. */
  NUM_ARGS,
  NUM_INDICES,
  NOT_BOOL,
  NOT_BV,
  NOT_FP,
  NOT_RM,
  NOT_ARRAY,
  NOT_FUN,
  /** A binder's argument before the body is no variable. */
  NOT_VAR,
  /** A quantified variable of function sort. */
  FUN_VAR,
  /** Of another sort than the argument `other`. */
  MISMATCH,
  /** A bit-vector, but not of one bit. */
  BV_SIZE_1,
  /** The exponent of `fp` narrower than two bits. */
  EXP_SIZE,
  ARRAY_INDEX,
  ARRAY_ELEMENT,
  /** Not as many arguments as the function's domain has sorts. */
  DOMAIN_ARITY,
  /** An argument of function sort to a function. */
  FUN_ARG,
  /** Not the sort of the function's domain at this position. */
  DOMAIN_SORT,
  /** The upper index of extract not below the width. */
  EXTRACT_HIGH,
  /** The upper index of extract below the lower. */
  EXTRACT_ORDER,
  INDEX_ZERO,
  /** The result wider than the largest bit-vector. */
  WIDTH_MAX,
  /** The bit-vector not as wide as the format of the indices. */
  FORMAT_MISMATCH,
};

/** One broken rule: the fault, the argument it is found at (for the index
 * rules the first argument) and, for MISMATCH, the argument compared to. */
struct ArgViolation {
  ArgFault fault;
  size_t index;
  size_t other;
};

/** What the rules read of an argument: its sort (null when the caller has
 * none, such as for a null argument: no rule then reads it) and whether it
 * is a variable. The sort is the caller's, for the call. */
struct ArgSort {
  const Type *type;
  bool variable;
};

/** How the number of arguments is counted. */
enum class ArgCount : uint8_t {
  /** As a node has them: exactly the table's number, any for the n-ary. */
  NODE,
  /** As a term is made: the folded and n-ary kinds take two or more. */
  TERM,
  /** Not at all: the caller has counted by its own syntax. */
  NONE,
};

/**
 * Every rule of `kind`'s table entry that the arguments `sorts` and
 * `indices` break, ordered by argument and, at one argument, in the order of
 * the rule; the index rules follow the arguments they read. A wrong number
 * of arguments or indices is the only violation returned. Callers report
 * the first violation that they check, in their own words.
 */
std::vector<ArgViolation> check_args(Kind kind,
                                     const std::vector<ArgSort> &sorts,
                                     const std::vector<uint64_t> &indices,
                                     ArgCount count);
/** The same over the `n` sorts at `sorts`. */
std::vector<ArgViolation> check_args(Kind kind,
                                     const ArgSort *sorts,
                                     size_t n,
                                     const std::vector<uint64_t> &indices,
                                     ArgCount count);

}  // namespace vexa::node

#endif
