/*
 * Builds a numeric option from one row of data; after construction only the current value has a
 * setter.
 */
#include "option/option_numeric.h"

namespace vexa::option {

// The starting value also becomes the default, and neither it nor the bounds are compared with
// each other here.
OptionNumeric::OptionNumeric(Options &owner,
                             Option opt,
                             uint64_t value,
                             uint64_t min,
                             uint64_t max,
                             const char *desc,
                             const char *lng,
                             const char *shrt,
                             bool is_inc,
                             bool is_expert)
    : OptionBase(owner, opt, desc, lng, shrt, is_expert),
      d_value(value),
      d_default(value),
      d_min(min),
      d_max(max),
      d_is_inc(is_inc) {}

}  // namespace vexa::option
