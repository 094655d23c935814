#include "option/option_base.h"

#include "option/options.h"

namespace vexa::option {

OptionBase::OptionBase(Options &owner,
                       Option opt,
                       const char *desc,
                       const char *lng,
                       const char *shrt,
                       bool is_expert)
    : description_(desc),
      long_name_(lng),
      short_name_(shrt),
      is_expert_(is_expert) {
  owner.register_name(lng, opt);
  if (shrt != nullptr) {
    owner.register_name(shrt, opt);
  }
}

OptionBase::~OptionBase() = default;

}  // namespace vexa::option
