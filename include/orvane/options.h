#ifndef ORVANE_OPTIONS_H_INCLUDED
#define ORVANE_OPTIONS_H_INCLUDED

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "orvane/option.h"

namespace vexa::option {
class Options;
}

namespace orvane {

namespace detail {
/** C strings, which may be null, as opposed to std::string. */
template <class T>
inline constexpr bool is_c_str_v =
    std::is_same_v<T, const char *> || std::is_same_v<T, char *> ||
    std::is_same_v<T, std::nullptr_t>;
}  // namespace detail

/**
 * The configuration of a solver. A solver copies it when it is created, so
 * later changes do not reach existing solvers.
 *
 * Refused settings throw orvane::Exception, or orvane::option::Exception
 * when the option registry itself refuses a value, and change nothing. So
 * does a number that names no option (NUM_OPTIONS among them).
 */
class Options {
 public:
  /** Every option at its default. */
  Options();
  /** Copies values, defaults, user-set flags and the diagnostic stream. */
  Options(const Options &other);
  /** A failing assignment leaves this object unchanged. */
  Options &operator=(const Options &other);
  ~Options();

  /** The stream for diagnostic output (standard error by default); it must
   * outlive these options and every solver made from them. */
  void set_diagnostic_output_stream(std::ostream &out);

  /* --- Queries ---------------------------------------------------------- */

  /** Whether `name` is a long or short option name. */
  bool is_valid(const std::string &name) const;
  bool is_bool(Option option) const;
  bool is_numeric(Option option) const;
  bool is_mode(Option option) const;
  bool is_str(Option option) const;
  /** Null when the option has no short name. */
  const char *shrt(Option option) const;
  const char *lng(Option option) const;
  const char *description(Option option) const;
  /** The mode names of a mode option. */
  std::vector<std::string> modes(Option option) const;
  /** The option of a long or short name. */
  Option option(const char *name) const;

  /* --- Values ----------------------------------------------------------- */

  /** A Boolean option as 0 or 1, or the value of a numeric option. */
  uint64_t get(Option option) const;
  /** The current mode's name; valid until the option changes. */
  const std::string &get_mode(Option option) const;
  /** The current text; valid until the option changes. */
  const std::string &get_str(Option option) const;

  /** A Boolean option becomes value != 0; a numeric one takes `value`
   * within its bounds. */
  void set(Option option, uint64_t value);
  /** A mode by name, or the text of a string option. */
  void set(Option option, const std::string &value);
  /** As above; a null pointer is refused. */
  template <class T, std::enable_if_t<detail::is_c_str_v<T>, int> = 0>
  void set(Option option, T value) {
    set_c_str(option, value);
  }
  /**
   * Sets an option given by long or short name from text: "true", "false",
   * "1" or "0" for Boolean options (blanks and case ignored), decimal
   * digits within the bounds for numeric options, a mode name, or any text.
   */
  void set(const std::string &lng, const std::string &value);
  /**
   * Sets options from command-line style arguments, in order: "--name",
   * "--name=value", "--name value", "--no-name" for Boolean options, and
   * "-" with a short or long name. A failing argument ends the call; the
   * settings of the arguments before it stay.
   */
  void set(const std::vector<std::string> &args);

  /* --- For the library itself -------------------------------------------- */

  const vexa::option::Options &internal() const { return *d_options; }

 private:
  void set_c_str(Option option, const char *value);

  std::unique_ptr<vexa::option::Options> d_options;
};

}  // namespace orvane

#endif
