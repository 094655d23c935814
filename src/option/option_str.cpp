#include "option/option_str.h"

namespace vexa::option {

OptionStr::OptionStr(Options &owner,
                     Option opt,
                     const std::string &value,
                     const char *desc,
                     const char *lng,
                     const char *shrt,
                     bool is_expert)
    : OptionBase(owner, opt, desc, lng, shrt, is_expert),
      value_(value),
      default_(value) {}

}  // namespace vexa::option
