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
      value_(value),
      default_(value) {}

}  // namespace vexa::option
