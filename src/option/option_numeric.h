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
  bool is_numeric_inc() const override { return d_is_inc; }

  /** The current value. */
  uint64_t operator()() const { return d_value; }

  void set(uint64_t value, bool user) {
    d_is_user_set = user;
    d_value = value;
  }
  const uint64_t &get() const { return d_value; }
  const uint64_t &dflt() const { return d_default; }
  const uint64_t &min() const { return d_min; }
  const uint64_t &max() const { return d_max; }

 private:
  uint64_t d_value;
  uint64_t d_default;
  uint64_t d_min;
  uint64_t d_max;
  bool d_is_inc;
};

}  // namespace vexa::option

#endif
