#ifndef VEXA_OPTION_OPTION_MODE_H_INCLUDED
#define VEXA_OPTION_OPTION_MODE_H_INCLUDED

#include <string>
#include <vector>

#include "option/option_base.h"

namespace vexa::option {

/** An option whose value is one of a fixed set of mode names. */
class OptionMode : public OptionBase {
 public:
  using OptionBase::OptionBase;

  bool is_mode() const override { return true; }

  /**
   * Sets the value by mode name (exact match). A name that is not a mode of
   * this option throws std::out_of_range and changes nothing.
   */
  virtual void set_str(const std::string &value, bool user) = 0;
  /** The mode name of the current value. */
  virtual const std::string &get_str() const = 0;
  /** The mode name of the default. */
  virtual const std::string &dflt_str() const = 0;
  virtual bool is_valid(const std::string &value) const = 0;
  /** All mode names, in the order of their enumeration values. */
  virtual std::vector<std::string> modes() const = 0;

 protected:
  OptionMode(const OptionMode &) = default;
  OptionMode &operator=(const OptionMode &) = default;
};

}  // namespace vexa::option

#endif
