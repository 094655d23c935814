#ifndef VEXA_TYPE_CARDINALITY_H_INCLUDED
#define VEXA_TYPE_CARDINALITY_H_INCLUDED

#include "type/type.h"
#include "util/integer.h"

namespace vexa::type {

/**
 * The number of values of `type`, saturated at 2^64: larger and unbounded
 * counts (uninterpreted sorts) give 2^64. No list of terms can be that long,
 * so comparing an operand count against the result is always sound.
 */
util::Integer compute_cardinality(const Type &type);

}  // namespace vexa::type

#endif
