#ifndef ORVANE_OPTION_INFO_H_INCLUDED
#define ORVANE_OPTION_INFO_H_INCLUDED

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "orvane/option.h"
#include "orvane/options.h"

namespace orvane {

/**
 * A snapshot of one option: its names, kind and typed values. It does not
 * follow later changes of the options it was made from. The text pointers
 * refer to static texts of the library.
 */
struct OptionInfo {
  enum class Kind {
    BOOL = 0,
    NUMERIC = 1,
    MODE = 2,
    STRING = 3,
  };

  struct Bool {
    bool cur;
    bool dflt;
  };
  struct Numeric {
    uint64_t cur;
    uint64_t dflt;
    uint64_t min;
    uint64_t max;
  };
  struct Mode {
    std::string cur;
    std::string dflt;
    /** Every mode name, in the registry's order. */
    std::vector<std::string> modes;
  };
  struct String {
    std::string cur;
    std::string dflt;
  };

  /** Throws orvane::Exception "invalid option" for an option outside the
   * table. */
  OptionInfo(const Options &options, Option option);
  ~OptionInfo();

  /** A copy of the values, T being the alternative that matches `kind`. */
  template <class T>
  T value() const {
    // Only the specializations below exist; any other T would compile and
    // then fail to link.
    static_assert(sizeof(T) == 0,
                  "OptionInfo::value<T>: T must be Bool, Numeric, Mode or "
                  "String");
    return T();
  }

  Option opt;
  Kind kind;
  /** Null when the option has no short name. */
  const char *shrt;
  const char *lng;
  const char *description;
  std::variant<Bool, Numeric, Mode, String> values;
};

template <>
OptionInfo::Bool OptionInfo::value() const;
template <>
OptionInfo::Numeric OptionInfo::value() const;
template <>
OptionInfo::Mode OptionInfo::value() const;
template <>
OptionInfo::String OptionInfo::value() const;

}  // namespace orvane

#endif
