/*
 * Starts the option with its current value equal to its default, after the base constructor has
 * registered the names.
 */
#include "option/option_bool.h"

namespace vexa::option {

OptionBool::OptionBool(Options &owner,
                       Option opt,
                       bool value,
                       const char *desc,
                       const char *lng,
                       const char *shrt,
                       bool is_expert)
    : OptionBase(owner, opt, desc, lng, shrt, is_expert),
      d_value(value),
      d_default(value) {}

}  // namespace vexa::option
