#ifndef VEXA_OPTION_OPTION_BOOL_H_INCLUDED
#define VEXA_OPTION_OPTION_BOOL_H_INCLUDED

#include "option/option_base.h"

namespace vexa::option {

/** A Boolean option. */
class OptionBool : public OptionBase {
 public:
  OptionBool(Options &owner,
             Option opt,
             bool value,
             const char *desc,
             const char *lng,
             const char *shrt = nullptr,
             bool is_expert = false);
  OptionBool(const OptionBool &) = default;

  bool is_bool() const override { return true; }

  /** The current value. */
  bool operator()() const { return value_; }

  void set(bool value, bool user) {
    is_user_set_ = user;
    value_ = value;
  }
  const bool &get() const { return value_; }
  const bool &dflt() const { return default_; }

 private:
  bool value_;
  bool default_;
};

}  // namespace vexa::option

#endif
