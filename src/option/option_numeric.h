#ifndef VEXA_OPTION_OPTION_NUMERIC_H_INCLUDED
#define VEXA_OPTION_OPTION_NUMERIC_H_INCLUDED

#include <cstdint>

#include "option/option_base.h"

namespace vexa::option {

/**
 * A numeric option with inclusive bounds. The bounds are reported here and
 * enforced only where a value arrives as text.
 */
class OptionNumeric : public OptionBase {
 public:
  OptionNumeric(Options &owner,
                Option opt,
                uint64_t value,
                uint64_t min,
                uint64_t max,
                const char *desc,
                const char *lng,
                const char *shrt = nullptr,
                bool is_inc = false,
                bool is_expert = false);
  OptionNumeric(const OptionNumeric &) = default;

  bool is_numeric() const override { return true; }
  /** True for options that a command line raises by one per occurrence. */
  bool is_numeric_inc() const override { return is_inc_; }

  /** The current value. */
  uint64_t operator()() const { return value_; }

  void set(uint64_t value, bool user) {
    is_user_set_ = user;
    value_ = value;
  }
  const uint64_t &get() const { return value_; }
  const uint64_t &dflt() const { return default_; }
  const uint64_t &min() const { return min_; }
  const uint64_t &max() const { return max_; }

 private:
  uint64_t value_;
  uint64_t default_;
  uint64_t min_;
  uint64_t max_;
  bool is_inc_;
};

}  // namespace vexa::option

#endif
