#ifndef VEXA_OPTION_OPTIONS_H_INCLUDED
#define VEXA_OPTION_OPTIONS_H_INCLUDED

#include <cstdint>
#include <iostream>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "option/exception.h"
#include "option/option.h"
#include "option/option_base.h"
#include "option/option_bool.h"
#include "option/option_mode.h"
#include "option/option_mode_t.h"
#include "option/option_numeric.h"
#include "option/option_str.h"

namespace vexa::option {

/**
 * The option registry of one solver. Components read values either by id,
 * e.g. `get<bool>(Option::PRODUCE_MODELS)`, or through the typed members,
 * e.g. `produce_models()`, which yield mode options as their enumeration.
 *
 * Per-id operations throw Exception for id 53, for ids above 61 and for a
 * typed access that does not match the option's kind; the kind predicates
 * answer false instead.
 */
class Options {
  friend class OptionBase;

 public:
  /** All options at their defaults, no set-by-user flag, output to stderr. */
  Options();
  /** A deep copy; both registries share the diagnostic output stream. */
  Options(const Options &other);
  Options &operator=(const Options &) = delete;

  /** True for every registered long and short name (case-sensitive). */
  bool is_valid(const std::string &name) const;
  /** The id of a long or short name; std::out_of_range if not registered. */
  Option option(const std::string &name) const;
  Option option(const char *name) const;

  void set_diagnostic_output_stream(std::ostream &out) { d_out = &out; }
  std::ostream &diagnostic_output_stream() const { return *d_out; }

  /** The option object of an id, null for id 53 and ids above 61. */
  OptionBase *data(Option opt);
  const OptionBase *data(Option opt) const;

  bool is_bool(Option opt) const;
  bool is_numeric(Option opt) const;
  bool is_numeric_inc(Option opt) const;
  bool is_mode(Option opt) const;
  bool is_str(Option opt) const;

  /** False for options that are not mode options. */
  bool is_valid_mode(Option opt, const std::string &value) const;
  /** Empty for options that are not mode options. */
  std::vector<std::string> modes(Option opt) const;

  const char *description(Option opt) const;
  const char *lng(Option opt) const;
  /** Null when the option has no short name. */
  const char *shrt(Option opt) const;

  /**
   * Sets an option by id, T being bool (Boolean), an unsigned integer type
   * (numeric) or a text (mode or string option). Numeric values are stored
   * without a bounds check. A mode option refuses an unknown mode name with
   * std::out_of_range, and "sat-solver" refuses the back ends that are not
   * compiled in with Exception; a refused value changes nothing.
   */
  template <typename T>
  void set(Option opt, const T &value, bool user) {
    if constexpr (std::is_same_v<T, bool>) {
      set_bool(opt, value, user);
    } else if constexpr (std::is_integral_v<T>) {
      static_assert(std::is_unsigned_v<T>,
                    "numeric options take unsigned values");
      set_numeric(opt, value, user);
    } else {
      static_assert(std::is_convertible_v<const T &, std::string>,
                    "options take bool, unsigned or text values");
      set_str(opt, std::string(value), user);
    }
  }

  /**
   * Sets an option by long or short name from text. Boolean values are read
   * after removing all whitespace, ignoring case: "true", "1", "on", "yes"
   * or "false", "0", "off", "no". Numeric values must be unsigned decimal
   * digits only and lie within the option's bounds. Mode and string values
   * go through set with a text. Refused values throw Exception (std::
   * out_of_range for an unknown name or mode) and change nothing.
   */
  void set(const std::string &name, const std::string &value, bool user);

  /**
   * The current value by id: T is bool, uint64_t or std::string (the mode
   * name of a mode option), or the enumeration of a mode option.
   */
  template <typename T>
  const T &get(Option opt) const {
    if constexpr (std::is_same_v<T, bool>) {
      return bool_option(opt).get();
    } else if constexpr (std::is_same_v<T, uint64_t>) {
      return numeric_option(opt).get();
    } else if constexpr (std::is_same_v<T, std::string>) {
      return get_str(opt);
    } else {
      static_assert(std::is_enum_v<T>, "unsupported option value type");
      return mode_option<T>(opt).get();
    }
  }

  /** The default by id: T is bool, uint64_t or std::string. */
  template <typename T>
  const T &dflt(Option opt) const {
    if constexpr (std::is_same_v<T, bool>) {
      return bool_option(opt).dflt();
    } else if constexpr (std::is_same_v<T, uint64_t>) {
      return numeric_option(opt).dflt();
    } else {
      static_assert(std::is_same_v<T, std::string>,
                    "unsupported option value type");
      return dflt_str(opt);
    }
  }

  template <typename T = uint64_t>
  const T &min(Option opt) const {
    static_assert(std::is_same_v<T, uint64_t>, "bounds are uint64_t");
    return numeric_option(opt).min();
  }

  template <typename T = uint64_t>
  const T &max(Option opt) const {
    static_assert(std::is_same_v<T, uint64_t>, "bounds are uint64_t");
    return numeric_option(opt).max();
  }

  /** Applies the dependent defaults; only environments call it, on their
   * own copy. A second call changes nothing. */
  void finalize();

 private:
  void register_name(const char *name, Option opt);

  const OptionBase &checked_data(Option opt) const;
  const OptionBool &bool_option(Option opt) const;
  const OptionNumeric &numeric_option(Option opt) const;
  template <typename E>
  const OptionModeT<E> &mode_option(Option opt) const {
    auto res = dynamic_cast<const OptionModeT<E> *>(&checked_data(opt));
    if (res == nullptr) {
      throw Exception(std::string("option --") + lng(opt) +
                      " is not a mode option of the requested type");
    }
    return *res;
  }

  void set_bool(Option opt, bool value, bool user);
  void set_numeric(Option opt, uint64_t value, bool user);
  void set_str(Option opt, const std::string &value, bool user);
  const std::string &get_str(Option opt) const;
  const std::string &dflt_str(Option opt) const;

  std::ostream *d_out = &std::cerr;
  std::unordered_map<std::string, Option> d_name2opt;

 public:
  // The typed members, from the option table; declared after the name
  // index, which their construction fills.
#define VEXA_OPTION_CLASS_BOOL(dflt) OptionBool
#define VEXA_OPTION_CLASS_NUMERIC(dflt) OptionNumeric
#define VEXA_OPTION_CLASS_MODE(dflt) OptionModeT<decltype(dflt)>
#define VEXA_OPTION_CLASS_STRING(dflt) OptionStr
#define VEXA_OPTION_MEMBER(enumerator, id, member, kind, dflt, ...) \
  VEXA_OPTION_CLASS_##kind(dflt) member;
  ORVANE_OPTION_TABLE(VEXA_OPTION_MEMBER)
#undef VEXA_OPTION_MEMBER
#undef VEXA_OPTION_CLASS_STRING
#undef VEXA_OPTION_CLASS_MODE
#undef VEXA_OPTION_CLASS_NUMERIC
#undef VEXA_OPTION_CLASS_BOOL
};

}  // namespace vexa::option

#endif
