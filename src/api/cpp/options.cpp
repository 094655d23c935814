/*
 * Puts argument checks in front of the internal option registry. Calls that take a public option
 * check the object and the option number, translate the number and then ask the registry; the
 * setters also test the value against the option's kind, bounds or modes. A list of command-line
 * arguments is split into names and values that end in the typed set() overloads, while the
 * overload for a name and a value parses by kind and writes to the registry directly. Fallback
 * results are returned only where a failed check cannot throw.
 */
#include "orvane/options.h"

#include <cctype>
#include <exception>
#include <sstream>
#include <stdexcept>

#include "api/cpp/checks.h"
#include "api/cpp/enum_tables.h"
#include "option/exception.h"
#include "option/options.h"
#include "orvane/exception.h"
#include "util/number_string.h"

namespace orvane {

namespace {

/** Returned by reference when a check cannot throw. */
const std::string s_empty;

/** Runs `fun`, handing refusals of the registry on as the public options
 * exception. */
template <class F>
void rethrow_option_exception(F &&fun) {
  // Only the registry's own exception type is translated, with its text kept; any other exception
  // passes through unchanged.
  try {
    fun();
  } catch (const vexa::option::Exception &e) {
    throw orvane::option::Exception(e.what());
  }
}

// Looks the number up without throwing, so that callers can refuse it with a message. NUM_OPTIONS
// is excluded by name, whatever the table holds.
bool is_option(Option option) {
  const auto &table = public_to_internal_option_table();
  return option != Option::NUM_OPTIONS && table.find(option) != table.end();
}

/** `value` without whitespace, lower case. */
std::string normalize(const std::string &value) {
  // Whitespace goes wherever it stands, not just at the ends: " T rue" becomes "true".
  std::string res;
  for (char c : value) {
    // std::isspace and std::tolower are undefined for negative values other than EOF, which a
    // plain char may hold.
    unsigned char uc = static_cast<unsigned char>(c);
    if (!std::isspace(uc)) {
      res.push_back(static_cast<char>(std::tolower(uc)));
    }
  }
  return res;
}

}  // namespace

/**
 * A failed check of a value that the registry would refuse: the argument
 * check frame, thrown as the options exception. Like every check it throws
 * nothing while another exception propagates, and returns instead.
 */
#define ORVANE_CHECK_OPTION_VALUE(cond, ...)                      \
  do {                                                            \
    if (!(cond)) {                                                \
      if (std::uncaught_exceptions() == 0) {                      \
        std::stringstream ss;                                     \
        ss << "invalid call to '" << __PRETTY_FUNCTION__ << "', " \
           << __VA_ARGS__;                                        \
        throw orvane::option::Exception(ss.str());                \
      }                                                           \
      return;                                                     \
    }                                                             \
  } while (0)

// `ret` may be left empty, which gives the plain return that void methods need.
#define ORVANE_CHECK_OPTIONS_RET(ret) \
  ORVANE_CHECK_RET(d_options != nullptr, ret, "expected non-null object")

/** A number cast to an option that names none: a check, not the table's
 * std::out_of_range. */
#define ORVANE_CHECK_OPTION_RET(option, ret) \
  ORVANE_CHECK_RET(                          \
      is_option(option), ret,                \
      "invalid option number '" << static_cast<int>(option) << "'")

/* --- Lifecycle ------------------------------------------------------------ */

Options::Options() : d_options(new vexa::option::Options()) {}

// A deep copy: later changes to one object do not reach the other. A source without a registry
// gives a copy without one, which the checks of the other methods then refuse.
Options::Options(const Options &other)
    : d_options(other.d_options == nullptr
                    ? nullptr
                    : new vexa::option::Options(*other.d_options)) {}

Options &Options::operator=(const Options &other) {
  if (this != &other) {
    // Copy first, so that a failing copy leaves this object as it was.
    std::unique_ptr<vexa::option::Options> copy(
        other.d_options == nullptr
            ? nullptr
            : new vexa::option::Options(*other.d_options));
    // Frees the previous registry; nothing after this point can fail.
    d_options = std::move(copy);
  }
  return *this;
}

Options::~Options() {}

void Options::set_diagnostic_output_stream(std::ostream &out) {
  ORVANE_CHECK_OPTIONS_RET();
  d_options->set_diagnostic_output_stream(out);
}

/* --- Queries -------------------------------------------------------------- */

bool Options::is_valid(const std::string &name) const {
  ORVANE_CHECK_OPTIONS_RET(false);
  return d_options->is_valid(name);
}

bool Options::is_bool(Option option) const {
  ORVANE_CHECK_OPTIONS_RET(false);
  ORVANE_CHECK_OPTION_RET(option, false);
  vexa::option::Option opt = public_to_internal_option(option);
  return d_options->is_bool(opt);
}

bool Options::is_numeric(Option option) const {
  ORVANE_CHECK_OPTIONS_RET(false);
  ORVANE_CHECK_OPTION_RET(option, false);
  vexa::option::Option opt = public_to_internal_option(option);
  return d_options->is_numeric(opt);
}

bool Options::is_mode(Option option) const {
  ORVANE_CHECK_OPTIONS_RET(false);
  ORVANE_CHECK_OPTION_RET(option, false);
  vexa::option::Option opt = public_to_internal_option(option);
  return d_options->is_mode(opt);
}

bool Options::is_str(Option option) const {
  ORVANE_CHECK_OPTIONS_RET(false);
  ORVANE_CHECK_OPTION_RET(option, false);
  vexa::option::Option opt = public_to_internal_option(option);
  return d_options->is_str(opt);
}

const char *Options::shrt(Option option) const {
  ORVANE_CHECK_OPTIONS_RET(nullptr);
  ORVANE_CHECK_OPTION_RET(option, nullptr);
  vexa::option::Option opt = public_to_internal_option(option);
  return d_options->shrt(opt);
}

// The fallback here is an empty string, whereas shrt() falls back to a null pointer.
const char *Options::lng(Option option) const {
  ORVANE_CHECK_OPTIONS_RET("");
  ORVANE_CHECK_OPTION_RET(option, "");
  vexa::option::Option opt = public_to_internal_option(option);
  return d_options->lng(opt);
}

const char *Options::description(Option option) const {
  ORVANE_CHECK_OPTIONS_RET("");
  ORVANE_CHECK_OPTION_RET(option, "");
  vexa::option::Option opt = public_to_internal_option(option);
  return d_options->description(opt);
}

std::vector<std::string> Options::modes(Option option) const {
  ORVANE_CHECK_OPTIONS_RET({});
  ORVANE_CHECK_OPTION_RET(option, {});
  vexa::option::Option opt = public_to_internal_option(option);
  // Options of another kind have no modes to list, so they are refused before the registry is
  // asked.
  ORVANE_CHECK(d_options->is_mode(opt), "expected option with option modes");
  return d_options->modes(opt);
}

Option Options::option(const char *name) const {
  // Comes before any use of `name`, which is also streamed into the message below; streaming a
  // null C string is undefined. NUM_OPTIONS stands for no option in the fallback results.
  ORVANE_CHECK_RET(name != nullptr, Option::NUM_OPTIONS,
                   "argument 'name' must not be a null pointer");
  ORVANE_CHECK_OPTIONS_RET(Option::NUM_OPTIONS);
  ORVANE_CHECK_RET(d_options->is_valid(name), Option::NUM_OPTIONS,
                   "invalid option '" << name << "'");
  return internal_to_public_option(d_options->option(name));
}

/* --- Values --------------------------------------------------------------- */

uint64_t Options::get(Option option) const {
  ORVANE_CHECK_OPTIONS_RET(0);
  ORVANE_CHECK_OPTION_RET(option, 0);
  vexa::option::Option opt = public_to_internal_option(option);
  ORVANE_CHECK(d_options->is_bool(opt) || d_options->is_numeric(opt),
               "expected Boolean or numeric option");
  // The registry is read with the type that fits the kind, so a Boolean has to be told apart here;
  // it comes back as 0 or 1.
  if (d_options->is_bool(opt)) {
    return d_options->get<bool>(opt) ? 1 : 0;
  }
  return d_options->get<uint64_t>(opt);
}

// Returns a reference, which is why the fallback is the file-wide empty string: a temporary would
// be gone by the time the caller reads it.
const std::string &Options::get_mode(Option option) const {
  ORVANE_CHECK_OPTIONS_RET(s_empty);
  ORVANE_CHECK_OPTION_RET(option, s_empty);
  vexa::option::Option opt = public_to_internal_option(option);
  ORVANE_CHECK_RET(d_options->is_mode(opt), s_empty,
                   "expected option with option modes");
  return d_options->get<std::string>(opt);
}

const std::string &Options::get_str(Option option) const {
  ORVANE_CHECK_OPTIONS_RET(s_empty);
  ORVANE_CHECK_OPTION_RET(option, s_empty);
  vexa::option::Option opt = public_to_internal_option(option);
  ORVANE_CHECK_RET(d_options->is_str(opt), s_empty, "expected string option");
  return d_options->get<std::string>(opt);
}

void Options::set(Option option, uint64_t value) {
  ORVANE_CHECK_OPTIONS_RET();
  ORVANE_CHECK_OPTION_RET(option, );
  vexa::option::Option opt = public_to_internal_option(option);
  // Booleans take any number, with no bounds check: 0 is false, and 1 or 7 is true.
  if (d_options->is_bool(opt)) {
    rethrow_option_exception([&]() { d_options->set(opt, value != 0, true); });
    return;
  }
  ORVANE_CHECK_VOID(d_options->is_numeric(opt),
                    "expected Boolean or numeric option");
  // Both bounds are inclusive. With a minimum of 1 and a maximum of 10, the values 1 and 10 pass,
  // and 0 and 11 are refused.
  ORVANE_CHECK_VOID(
      value >= d_options->min(opt),
      "invalid option value, expected value >= " << d_options->min(opt));
  ORVANE_CHECK_VOID(
      value <= d_options->max(opt),
      "invalid option value, expected value <= " << d_options->max(opt));
  rethrow_option_exception([&]() { d_options->set(opt, value, true); });
}

void Options::set(Option option, const std::string &value) {
  ORVANE_CHECK_OPTIONS_RET();
  ORVANE_CHECK_OPTION_RET(option, );
  vexa::option::Option opt = public_to_internal_option(option);
  ORVANE_CHECK_VOID(d_options->is_mode(opt) || d_options->is_str(opt),
                    "expected option with option modes or strings");
  // The mode list is consulted only for mode options; a string option takes the text as it is,
  // even when empty.
  ORVANE_CHECK_VOID(
      !d_options->is_mode(opt) || d_options->is_valid_mode(opt, value),
      "invalid mode for option");
  rethrow_option_exception([&]() { d_options->set(opt, value, true); });
}

void Options::set_c_str(Option option, const char *value) {
  // Must precede the conversion below, since building a std::string from a null pointer is
  // undefined. The signature is spelled out so that the message names the set() call with a C
  // string and not this helper.
  if (value == nullptr) {
    ORVANE_CHECK_STREAM(
        "void orvane::Options::set(orvane::Option, const char*)")
        << "argument 'value' must not be a null pointer";
    return;
  }
  set(option, std::string(value));
}

// Sets an option by name from text. The option's kind decides how the text is parsed, and the
// registry is written only after every check for that kind has passed. An empty value is refused
// up front for all kinds, which also makes reading value[0] below valid.
void Options::set(const std::string &lng, const std::string &value) {
  ORVANE_CHECK_VOID(!lng.empty(), "argument 'lng' must not be an empty string");
  ORVANE_CHECK_VOID(!value.empty(),
                    "argument 'value' must not be an empty string");
  ORVANE_CHECK_OPTIONS_RET();
  ORVANE_CHECK_VOID(d_options->is_valid(lng), "invalid option '" << lng << "'");
  vexa::option::Option opt = d_options->option(lng);
  if (d_options->is_bool(opt)) {
    // Parsing is lenient here, so " TRUE " counts as true, while the message shows the value as
    // the caller wrote it.
    std::string norm = normalize(value);
    ORVANE_CHECK_VOID(
        norm == "0" || norm == "1" || norm == "true" || norm == "false",
        "invalid option value for Boolean option, expected '1', '0', 'true' "
        "or 'false'; got '"
            << value << "'");
    bool val = norm == "1" || norm == "true";
    rethrow_option_exception([&]() { d_options->set(opt, val, true); });
    return;
  }
  if (d_options->is_numeric(opt)) {
    // Decimal digits, optionally after one '-', nothing else.
    bool negative = value[0] == '-';
    size_t start = negative ? 1 : 0;
    size_t end = start;
    uint64_t val = 0;
    // `end` enters as the position of the first digit and leaves just past the last one read;
    // `fits` is false when the number exceeds 64 bits. For "-5", `start` is 1, `end` becomes 2 and
    // `val` 5.
    bool fits = vexa::util::read_dec_uint64(value, end, val);
    // Refuses text without digits and text with a tail: "-" leaves `end` at `start`, and "12x"
    // stops at 2 although the size is 3.
    ORVANE_CHECK_VOID(end > start && end == value.size(),
                      "invalid option value for numeric option");
    uint64_t min = d_options->min(opt);
    uint64_t max = d_options->max(opt);
    // A negative number lies below every minimum; it must not wrap around
    // to a huge unsigned value. Bounds are refused as the registry would.
    ORVANE_CHECK_OPTION_VALUE(
        !negative || (fits && val == 0),
        "invalid option value, expected value >= " << min);
    // A number beyond 64 bits is reported as above the maximum, whatever the maximum is. Past this
    // check `val` holds the real number, which the comparison with the minimum needs. "-0" gets
    // this far as plain 0.
    ORVANE_CHECK_OPTION_VALUE(
        fits && val <= max, "invalid option value, expected value <= " << max);
    ORVANE_CHECK_OPTION_VALUE(
        val >= min, "invalid option value, expected value >= " << min);
    rethrow_option_exception([&]() { d_options->set(opt, val, true); });
    return;
  }
  if (d_options->is_mode(opt)) {
    ORVANE_CHECK_VOID(d_options->is_valid_mode(opt, value),
                      "invalid option value for option with modes");
  }
  // Reached by mode and string options alike; for a mode the text has been matched against the
  // list above.
  rethrow_option_exception([&]() { d_options->set(opt, value, true); });
}

// Handles arguments from left to right and applies each one at once, so when one is refused, those
// before it stay set. Accepts "--name=value", "--name value", the same forms with one dash, and
// "--no-name" for Booleans.
void Options::set(const std::vector<std::string> &args) {
  ORVANE_CHECK_OPTIONS_RET();
  for (size_t i = 0, n = args.size(); i < n; ++i) {
    const std::string &arg = args[i];
    std::string opt_part, value;
    size_t eq = arg.rfind('=');
    if (eq != std::string::npos) {
      opt_part = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    } else {
      opt_part = arg;
      // The next argument is taken as the value unless it is empty or starts with '-', and `i`
      // moves on so that it is not parsed as an option itself. A negative number is therefore seen
      // as a value only in the form with '='. This happens before the kind is known, so a Boolean
      // followed by a plain word takes that word as its value too.
      if (i + 1 < n && !args[i + 1].empty() && args[i + 1][0] != '-') {
        value = args[++i];
      }
    }

    std::string name;
    bool negated = false;
    bool dashed = true;
    // Two dashes are tested first, because such text also starts with one dash. The "no-" prefix
    // is stripped only in this form; after a single dash it stays part of the name.
    if (opt_part.compare(0, 2, "--") == 0) {
      name = opt_part.substr(2);
      if (name.compare(0, 3, "no-") == 0) {
        name = name.substr(3);
        negated = true;
      }
    } else if (opt_part.compare(0, 1, "-") == 0) {
      name = opt_part.substr(1);
    } else {
      dashed = false;
    }
    // Text without a dash is refused even if it names an option. Both dash forms go through the
    // same lookup.
    ORVANE_CHECK_VOID(dashed && d_options->is_valid(name),
                      "invalid option '" << opt_part << "'");
    vexa::option::Option opt = d_options->option(name);
    Option option = internal_to_public_option(opt);

    if (d_options->is_bool(opt)) {
      bool val;
      // A missing value means true. The comparison is exact, so "TRUE" is refused here although
      // set() with a name and a value accepts it. A negated option flips the result: "--no-x"
      // stores 0, and "--no-x=false" stores 1.
      if (value.empty() || value == "true" || value == "1") {
        val = true;
      } else if (value == "false" || value == "0") {
        val = false;
      } else {
        ORVANE_CHECK_VOID(false,
                          "invalid option value for Boolean option '"
                              << opt_part
                              << "', expected '1', '0', 'true' or 'false'; "
                                 "got '"
                              << value << "'");
        // Keeps `val` from being read below without having been set.
        return;
      }
      set(option, static_cast<uint64_t>(negated ? !val : val));
      continue;
    }
    ORVANE_CHECK_VOID(!negated, "invalid --no- prefix for non-Boolean option: '"
                                    << opt_part << "'");

    if (d_options->is_numeric(opt)) {
      uint64_t min = d_options->min(opt);
      uint64_t max = d_options->max(opt);
      uint64_t val = 0;
      // Without a value, an incrementable option goes up by one from its current value, for
      // example from 1 to 2. Other numeric options fall into the parsing branch, where empty text
      // has no digits and is refused.
      if (value.empty() && d_options->is_numeric_inc(opt)) {
        val = d_options->get<uint64_t>(opt) + 1;
      } else {
        // As the standard unsigned conversion reads it (leading blanks and
        // a sign, then digits up to the first non-digit), except that a
        // negative number and one beyond 64 bits are refused by the bounds
        // instead of wrapping around or escaping as a standard exception.
        size_t pos = 0;
        while (pos < value.size() &&
               std::isspace(static_cast<unsigned char>(value[pos]))) {
          ++pos;
        }
        bool negative = false;
        if (pos < value.size() && (value[pos] == '+' || value[pos] == '-')) {
          negative = value[pos] == '-';
          ++pos;
        }
        size_t start = pos;
        // `pos` moves past the digits, and whatever follows them is ignored. For " +12ab", `start`
        // is 2, `pos` ends at 4 and `val` is 12.
        bool fits = vexa::util::read_dec_uint64(value, pos, val);
        ORVANE_CHECK_VOID(pos > start, "invalid value '"
                                           << value << "' for numeric option '"
                                           << opt_part << "'");
        // True for every negative number except zero, also when its digits exceed 64 bits. It lets
        // "-3" pass the maximum check and fail the minimum check, so the message names the bound
        // that was really missed; "-0" is treated as 0.
        bool below = negative && !(fits && val == 0);
        ORVANE_CHECK_VOID(below || (fits && val <= max),
                          "invalid value '" << value << "' for numeric option '"
                                            << opt_part << "', maximum is "
                                            << max);
        ORVANE_CHECK_VOID(!below && val >= min,
                          "invalid value '" << value << "' for numeric option '"
                                            << opt_part << "', minimum is "
                                            << min);
      }
      // Matters for the increment, which has not been compared with the maximum yet; a parsed
      // value has already passed this test.
      ORVANE_CHECK_VOID(val <= max, "invalid value '"
                                        << value << "' for numeric option '"
                                        << opt_part << "', maximum is " << max);
      set(option, val);
      continue;
    }

    // Only mode and string options get here. They need a value, so "--name=" is refused and a
    // string option cannot be emptied through this overload.
    ORVANE_CHECK_VOID(!value.empty(),
                      "expected value for option '" << opt_part << "'");
    if (d_options->is_mode(opt)) {
      // The typed set() below checks the mode again; testing it here puts the argument as written
      // into the message.
      ORVANE_CHECK_VOID(
          d_options->is_valid_mode(opt, value),
          "invalid mode '" << value << "' for option '" << opt_part << "'");
    }
    set(option, value);
  }
}

}  // namespace orvane
