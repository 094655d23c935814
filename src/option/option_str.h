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
  const std::string &operator()() const { return value_; }

  void set(const std::string &value, bool user) {
    is_user_set_ = user;
    value_ = value;
  }
  const std::string &get() const { return value_; }
  const std::string &dflt() const { return default_; }

 private:
  std::string value_;
  std::string default_;
};

}  // namespace vexa::option

#endif
