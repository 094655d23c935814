/*
 * Describes one option by reading its names, current value, default and, depending on its kind,
 * bounds or modes from the registry. The constructor sets `kind` and the matching alternative of
 * `values` together, and the value() specializations rely on that pairing.
 */
#include "orvane/option_info.h"

#include <stdexcept>

#include "api/cpp/checks.h"
#include "api/cpp/enum_tables.h"
#include "option/options.h"
#include "orvane/exception.h"

namespace orvane {

OptionInfo::OptionInfo(const Options &options, Option option)
    : opt(option),
      kind(Kind::BOOL),
      shrt(nullptr),
      lng(nullptr),
      description(nullptr) {
  // An option number that the lookup does not know surfaces as std::out_of_range; the handler
  // turns it into the public exception.
  try {
    vexa::option::Option o = public_to_internal_option(option);
    const vexa::option::Options &reg = options.internal();
    shrt = reg.shrt(o);
    lng = reg.lng(o);
    description = reg.description(o);
    if (reg.is_bool(o)) {
      kind = Kind::BOOL;
      values = Bool{reg.get<bool>(o), reg.dflt<bool>(o)};
    } else if (reg.is_numeric(o)) {
      kind = Kind::NUMERIC;
      values = Numeric{reg.get<uint64_t>(o), reg.dflt<uint64_t>(o), reg.min(o),
                       reg.max(o)};
    } else if (reg.is_mode(o)) {
      kind = Kind::MODE;
      values =
          Mode{reg.get<std::string>(o), reg.dflt<std::string>(o), reg.modes(o)};
    } else {
      // The remaining case: whatever is neither Boolean, numeric nor a mode is read as a string.
      kind = Kind::STRING;
      values = String{reg.get<std::string>(o), reg.dflt<std::string>(o)};
    }
  } catch (const std::out_of_range &) {
    throw Exception("invalid option");
  }
}

OptionInfo::~OptionInfo() {}

template <>
OptionInfo::Bool OptionInfo::value() const {
  // Checked before std::get, so that a wrong kind is reported in terms of options and not as
  // std::bad_variant_access.
  ORVANE_CHECK(kind == Kind::BOOL, "expected Boolean option");
  return std::get<Bool>(values);
}

template <>
OptionInfo::Numeric OptionInfo::value() const {
  ORVANE_CHECK(kind == Kind::NUMERIC, "expected numeric option");
  return std::get<Numeric>(values);
}

template <>
OptionInfo::Mode OptionInfo::value() const {
  ORVANE_CHECK(kind == Kind::MODE, "expected option with modes");
  return std::get<Mode>(values);
}

template <>
OptionInfo::String OptionInfo::value() const {
  ORVANE_CHECK(kind == Kind::STRING, "expected String option");
  return std::get<String>(values);
}

}  // namespace orvane
