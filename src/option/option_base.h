#ifndef VEXA_OPTION_OPTION_BASE_H_INCLUDED
#define VEXA_OPTION_OPTION_BASE_H_INCLUDED

#include "option/option.h"

namespace vexa::option {

class Options;

/**
 * Base of all option objects. The texts are static and shared by copies;
 * an option object never owns them.
 */
class OptionBase {
 public:
  /**
   * Registers the long name and, if given, the short name with the owner's
   * name index. A name that is already present keeps its first entry.
   */
  OptionBase(Options &owner,
             Option opt,
             const char *desc,
             const char *lng,
             const char *shrt,
             bool is_expert);
  virtual ~OptionBase();

  virtual bool is_bool() const { return false; }
  virtual bool is_numeric() const { return false; }
  virtual bool is_numeric_inc() const { return false; }
  virtual bool is_mode() const { return false; }
  virtual bool is_str() const { return false; }

  const char *description() const { return d_description; }
  const char *lng() const { return d_long_name; }
  /** Null when the option has no short name. */
  const char *shrt() const { return d_short_name; }
  bool is_expert() const { return d_is_expert; }
  /** The user flag of the most recent setter. */
  bool is_set_by_user() const { return d_is_user_set; }

 protected:
  OptionBase(const OptionBase &) = default;
  OptionBase &operator=(const OptionBase &) = default;

  const char *d_description;
  const char *d_long_name;
  const char *d_short_name;
  bool d_is_expert;
  bool d_is_user_set = false;
};

}  // namespace vexa::option

#endif
