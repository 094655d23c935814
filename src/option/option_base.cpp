/*
 * Stores the text pointers and enters both names under the same id in the owner's index. This
 * happens during construction, so whatever register_name uses in the owner must exist by then.
 */
#include "option/option_base.h"

#include "option/options.h"

namespace vexa::option {

OptionBase::OptionBase(Options &owner,
                       Option opt,
                       const char *desc,
                       const char *lng,
                       const char *shrt,
                       bool is_expert)
    : d_description(desc),
      d_long_name(lng),
      d_short_name(shrt),
      d_is_expert(is_expert) {
  owner.register_name(lng, opt);
  if (shrt != nullptr) {
    owner.register_name(shrt, opt);
  }
}

OptionBase::~OptionBase() = default;

}  // namespace vexa::option
