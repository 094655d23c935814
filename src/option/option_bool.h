/*
 * Holds a Boolean option's current value beside the default it was constructed with; setting
 * changes only the former.
 */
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
  // Copies value, default and user flag, but registers no names again.
  OptionBool(const OptionBool &) = default;

  bool is_bool() const override { return true; }

  /** The current value. */
  bool operator()() const { return d_value; }

  // The flag is overwritten too: set(true, true) followed by set(false, false) leaves
  // is_set_by_user() false.
  void set(bool value, bool user) {
    d_is_user_set = user;
    d_value = value;
  }
  const bool &get() const { return d_value; }
  const bool &dflt() const { return d_default; }

 private:
  bool d_value;
  bool d_default;
};

}  // namespace vexa::option

#endif
