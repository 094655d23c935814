// Option sets: values, kinds, descriptions and diagnostic output.

#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "api/c/checks.h"
#include "api/c/orvane_options.h"
#include "orvane/option_info.h"

namespace {

// Casts by number alone, so OrvaneOption must give its options the same values as orvane::Option;
// an option added to one enumeration has to be added at the same value in the other. The cast
// accepts any number, which is why callers run ORVANE_C_CHECK_OPTION first.
orvane::Option to_option(OrvaneOption option) {
  return static_cast<orvane::Option>(option);
}

}  // namespace

extern "C" {

// `new` can throw and a C caller cannot handle a C++ exception, so the allocation stands between
// ORVANE_C_TRY and ORVANE_C_CATCH, as do the bodies of the functions below. The caller owns the
// result and gives it back through orvane_options_delete.
OrvaneOptions *orvane_options_new(void) {
  ORVANE_C_TRY
  return new OrvaneOptions();
  ORVANE_C_CATCH
  return nullptr;
}

// Null is refused here although `delete` itself would accept it. Freeing the set also ends
// d_diagnostic_file, the stream handed to d_options, so nothing may print to that file afterwards.
void orvane_options_delete(OrvaneOptions *options) {
  ORVANE_C_TRY
  const char *sig = "void orvane_options_delete(OrvaneOptions*)";
  ORVANE_C_CHECK_NOT_NULL(options);
  delete options;
  ORVANE_C_CATCH
}

// A file can be opened once per option set, while the two process streams can be chosen at any
// time: after "a.log" was opened, "<stdout>" still switches the output, but "b.log" is then
// refused because the first file stays open.
void orvane_options_set_diagnostic_output_stream(OrvaneOptions *options,
                                                 const char *name) {
  ORVANE_C_TRY
  const char *sig =
      "void orvane_options_set_diagnostic_output_stream(OrvaneOptions*, "
      "const char*)";
  ORVANE_C_CHECK_NOT_NULL(options);
  ORVANE_C_CHECK_NOT_NULL(name);
  if (std::strcmp(name, "<stdout>") == 0) {
    options->d_options.set_diagnostic_output_stream(std::cout);
  } else if (std::strcmp(name, "<stderr>") == 0) {
    options->d_options.set_diagnostic_output_stream(std::cerr);
  } else {
    // Solvers made earlier write to the open file: it cannot be swapped
    // under them, and output to a file that failed to open would be lost.
    ORVANE_C_CHECK(!options->d_diagnostic_file.is_open(),
                   "diagnostic output file already set");
    // An existing file of this name loses its contents. A failed open leaves the stream closed, so
    // a later call may try another name.
    options->d_diagnostic_file.open(name, std::ios::out | std::ios::trunc);
    ORVANE_C_CHECK(options->d_diagnostic_file.is_open(),
                   "failed to open diagnostic output file '" << name << "'");
    options->d_diagnostic_file.clear();
    // Done last, so a failed check above leaves the stream chosen before in use.
    options->d_options.set_diagnostic_output_stream(options->d_diagnostic_file);
  }
  ORVANE_C_CATCH
}

// Works on the name, so unlike the queries below it needs no valid OrvaneOption. A failed call
// also ends in false.
bool orvane_option_is_valid(OrvaneOptions *options, const char *name) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_option_is_valid(OrvaneOptions*, const char*)";
  ORVANE_C_CHECK_NOT_NULL(options);
  ORVANE_C_CHECK_NOT_NULL(name);
  return options->d_options.is_valid(name);
  ORVANE_C_CATCH
  return false;
}

// Tells whether the uint64_t pair orvane_set_option and orvane_get_option suits the option; modes
// and strings have their own pairs.
bool orvane_option_is_numeric(OrvaneOptions *options, OrvaneOption option) {
  ORVANE_C_TRY
  const char *sig =
      "bool orvane_option_is_numeric(OrvaneOptions*, OrvaneOption)";
  ORVANE_C_CHECK_NOT_NULL(options);
  ORVANE_C_CHECK_OPTION(option);
  return options->d_options.is_numeric(to_option(option));
  ORVANE_C_CATCH
  return false;
}

bool orvane_option_is_mode(OrvaneOptions *options, OrvaneOption option) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_option_is_mode(OrvaneOptions*, OrvaneOption)";
  ORVANE_C_CHECK_NOT_NULL(options);
  ORVANE_C_CHECK_OPTION(option);
  return options->d_options.is_mode(to_option(option));
  ORVANE_C_CATCH
  return false;
}

bool orvane_option_is_string(OrvaneOptions *options, OrvaneOption option) {
  ORVANE_C_TRY
  const char *sig =
      "bool orvane_option_is_string(OrvaneOptions*, OrvaneOption)";
  ORVANE_C_CHECK_NOT_NULL(options);
  ORVANE_C_CHECK_OPTION(option);
  return options->d_options.is_str(to_option(option));
  ORVANE_C_CATCH
  return false;
}

// Boolean options are numbers at this interface too: orvane_get_option_info reports them as 0 or
// 1. Kind and range of the value are left to set().
void orvane_set_option(OrvaneOptions *options,
                       OrvaneOption option,
                       uint64_t value) {
  ORVANE_C_TRY
  const char *sig =
      "void orvane_set_option(OrvaneOptions*, OrvaneOption, uint64_t)";
  ORVANE_C_CHECK_NOT_NULL(options);
  ORVANE_C_CHECK_OPTION(option);
  options->d_options.set(to_option(option), value);
  ORVANE_C_CATCH
}

// Makes the same set() call with text as orvane_set_option_string, so nothing here tests that the
// option really is a mode.
void orvane_set_option_mode(OrvaneOptions *options,
                            OrvaneOption option,
                            const char *value) {
  ORVANE_C_TRY
  const char *sig =
      "void orvane_set_option_mode(OrvaneOptions*, OrvaneOption, const "
      "char*)";
  ORVANE_C_CHECK_NOT_NULL(options);
  ORVANE_C_CHECK_OPTION(option);
  ORVANE_C_CHECK_NOT_NULL(value);
  options->d_options.set(to_option(option), value);
  ORVANE_C_CATCH
}

void orvane_set_option_string(OrvaneOptions *options,
                              OrvaneOption option,
                              const char *value) {
  ORVANE_C_TRY
  const char *sig =
      "void orvane_set_option_string(OrvaneOptions*, OrvaneOption, const "
      "char*)";
  ORVANE_C_CHECK_NOT_NULL(options);
  ORVANE_C_CHECK_OPTION(option);
  ORVANE_C_CHECK_NOT_NULL(value);
  options->d_options.set(to_option(option), value);
  ORVANE_C_CATCH
}

// The 0 after a failure looks the same as an option whose value is 0.
uint64_t orvane_get_option(OrvaneOptions *options, OrvaneOption option) {
  ORVANE_C_TRY
  const char *sig = "uint64_t orvane_get_option(OrvaneOptions*, OrvaneOption)";
  ORVANE_C_CHECK_NOT_NULL(options);
  ORVANE_C_CHECK_OPTION(option);
  return options->d_options.get(to_option(option));
  ORVANE_C_CATCH
  return 0;
}

// Hands out the characters of the string that get_mode() yields and keeps no buffer of its own, so
// the pointer is good no longer than that string.
const char *orvane_get_option_mode(OrvaneOptions *options,
                                   OrvaneOption option) {
  ORVANE_C_TRY
  const char *sig =
      "const char* orvane_get_option_mode(OrvaneOptions*, OrvaneOption)";
  ORVANE_C_CHECK_NOT_NULL(options);
  ORVANE_C_CHECK_OPTION(option);
  return options->d_options.get_mode(to_option(option)).c_str();
  ORVANE_C_CATCH
  return nullptr;
}

const char *orvane_get_option_string(OrvaneOptions *options,
                                     OrvaneOption option) {
  ORVANE_C_TRY
  const char *sig =
      "const char* orvane_get_option_string(OrvaneOptions*, OrvaneOption)";
  ORVANE_C_CHECK_NOT_NULL(options);
  ORVANE_C_CHECK_OPTION(option);
  return options->d_options.get_str(to_option(option)).c_str();
  ORVANE_C_CATCH
  return nullptr;
}

// Mode and string values in *info point into the thread_local copy kept here. They last until the
// next call on the same thread replaces it, so a caller that walks over several options must copy
// the text it wants to keep.
void orvane_get_option_info(OrvaneOptions *options,
                            OrvaneOption option,
                            OrvaneOptionInfo *info) {
  // The optional starts empty, so no OptionInfo has to be built before there is an option to
  // describe.
  thread_local std::optional<orvane::OptionInfo> cur_info;
  thread_local std::vector<const char *> modes;
  ORVANE_C_TRY
  const char *sig =
      "void orvane_get_option_info(OrvaneOptions*, OrvaneOption, "
      "OrvaneOptionInfo*)";
  ORVANE_C_CHECK_NOT_NULL(options);
  ORVANE_C_CHECK_OPTION(option);
  ORVANE_C_CHECK_NOT_NULL(info);
  // Built as a local first: if this throws, *info and the copy behind the previous result are
  // still untouched.
  orvane::OptionInfo oi(options->d_options, to_option(option));
  cur_info.reset();
  cur_info.emplace(oi);
  // Pointers have to be taken from the stored copy, since `oi` is gone once the function returns.
  const orvane::OptionInfo &ci = *cur_info;
  // Zeroing turns all three kind flags off, so each case below sets just its own flag and fields.
  std::memset(info, 0, sizeof(*info));
  info->option = option;
  info->short_name = ci.shrt;
  info->long_name = ci.lng;
  info->description = ci.description;
  // The kind must match the alternative held in `values`; std::get throws std::bad_variant_access
  // otherwise.
  switch (ci.kind) {
    case orvane::OptionInfo::Kind::BOOL: {
      const auto &v = std::get<orvane::OptionInfo::Bool>(ci.values);
      info->is_numeric = true;
      // The minimum stays 0 from the memset. An option that is on but off by default gives current
      // 1, default 0 and the range 0 to 1.
      info->numeric.current = v.cur ? 1 : 0;
      info->numeric.default_value = v.dflt ? 1 : 0;
      info->numeric.maximum = 1;
      break;
    }
    case orvane::OptionInfo::Kind::NUMERIC: {
      const auto &v = std::get<orvane::OptionInfo::Numeric>(ci.values);
      info->is_numeric = true;
      info->numeric.current = v.cur;
      info->numeric.default_value = v.dflt;
      info->numeric.minimum = v.min;
      info->numeric.maximum = v.max;
      break;
    }
    case orvane::OptionInfo::Kind::MODE: {
      const auto &v = std::get<orvane::OptionInfo::Mode>(ci.values);
      info->is_mode = true;
      info->mode.current = v.cur.c_str();
      info->mode.default_value = v.dflt.c_str();
      // The old entries point at mode names of an earlier option, which went away with the
      // previous cur_info.
      modes.clear();
      for (const std::string &m : v.modes) {
        modes.push_back(m.c_str());
      }
      info->mode.mode_count = modes.size();
      // Taken after the loop, because push_back may move the array while it grows.
      info->mode.modes = modes.data();
      break;
    }
    case orvane::OptionInfo::Kind::STRING: {
      const auto &v = std::get<orvane::OptionInfo::String>(ci.values);
      info->is_string = true;
      info->string.current = v.cur.c_str();
      info->string.default_value = v.dflt.c_str();
      break;
    }
  }
  ORVANE_C_CATCH
}
}
