/*
 * Holds a text option as a current value next to the default it started with, where only the
 * current value can change later.
 */
#ifndef VEXA_OPTION_OPTION_STR_H_INCLUDED
#define VEXA_OPTION_OPTION_STR_H_INCLUDED

#include <string>

#include "option/option_base.h"

namespace vexa::option {

/** A free-text option (file names); its value is never checked. */
class OptionStr : public OptionBase {
 public:
  OptionStr(Options &owner,
            Option opt,
            const std::string &value,
            const char *desc,
            const char *lng,
            const char *shrt = nullptr,
            bool is_expert = false);
  OptionStr(const OptionStr &) = default;

  bool is_str() const override { return true; }

  /** The current value. */
  const std::string &operator()() const { return d_value; }

  // An empty text is stored like any other. The user flag is overwritten too, so passing false
  // clears an earlier user mark.
  void set(const std::string &value, bool user) {
    d_is_user_set = user;
    d_value = value;
  }
  const std::string &get() const { return d_value; }
  const std::string &dflt() const { return d_default; }

 private:
  std::string d_value;
  std::string d_default;
};

}  // namespace vexa::option

#endif
