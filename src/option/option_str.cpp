/*
 * Builds a text option whose starting value doubles as its default.
 */
#include "option/option_str.h"

namespace vexa::option {

// Two separate copies are kept, so a later set() leaves d_default untouched.
OptionStr::OptionStr(Options &owner,
                     Option opt,
                     const std::string &value,
                     const char *desc,
                     const char *lng,
                     const char *shrt,
                     bool is_expert)
    : OptionBase(owner, opt, desc, lng, shrt, is_expert),
      d_value(value),
      d_default(value) {}

}  // namespace vexa::option
