/*
 * Builds the option registry from the option table and routes access by id or name to the typed
 * option object behind it. The table is expanded twice here, once to construct the members and
 * once for the switch in data(), on which the lookups by id rest. Text given with an option name
 * is parsed and bounds-checked before it reaches set_bool, set_numeric or set_str, while a number
 * set by id is stored unchecked. finalize() has to follow the user's settings, because it reads
 * their flags to decide which defaults it may replace.
 */
#include "option/options.h"

#include <cctype>
#include <utility>

#include "util/number_string.h"

namespace vexa::option {

namespace {

// The flags column of the option table.
namespace flag {
constexpr uint32_t NONE = 0;
constexpr uint32_t COUNT_UP = 1;
constexpr uint32_t EXPERT = 2;
}  // namespace flag

/** Strict Boolean text: all whitespace removed, case ignored. */
bool parse_bool(const std::string &text, bool &res) {
  std::string s;
  for (char c : text) {
    // The cast matters: std::isspace and std::tolower are undefined for negative values, which a
    // plain char can hold.
    unsigned char uc = static_cast<unsigned char>(c);
    if (!std::isspace(uc)) {
      s.push_back(static_cast<char>(std::tolower(uc)));
    }
  }
  if (s == "true" || s == "1" || s == "on" || s == "yes") {
    res = true;
    return true;
  }
  if (s == "false" || s == "0" || s == "off" || s == "no") {
    res = false;
    return true;
  }
  // Leaves res as it was. Whitespace inside a word is gone by now, so "o n" counts as "on", while
  // "2" or an empty text ends up here.
  return false;
}

std::string invalid_value(const std::string &value, const char *lng) {
  return "invalid value '" + value + "' for option --" + lng;
}

}  // namespace

// The constructor arguments of one row of the option table, by kind.
#define VEXA_OPTION_ARGS_BOOL(enumerator, dflt, min, max, flags, effect, lng, \
                              shrt, desc)                                     \
  *this, Option::enumerator, dflt, desc, lng, shrt,                           \
      (flag::flags & flag::EXPERT) != 0
// The flags cell is a bare name such as COUNT_UP, which gets its flag:: prefix here. The effect
// cell is dropped.
#define VEXA_OPTION_ARGS_NUMERIC(enumerator, dflt, min, max, flags, effect, \
                                 lng, shrt, desc)                           \
  *this, Option::enumerator, dflt, min, max, desc, lng, shrt,               \
      (flag::flags & flag::COUNT_UP) != 0, (flag::flags & flag::EXPERT) != 0
// The type of the default cell picks the enumeration, and with it the list of mode names.
#define VEXA_OPTION_ARGS_MODE(enumerator, dflt, min, max, flags, effect, lng, \
                              shrt, desc)                                     \
  *this, Option::enumerator, dflt, mode_names<decltype(dflt)>(), desc, lng,   \
      shrt, (flag::flags & flag::EXPERT) != 0
#define VEXA_OPTION_ARGS_STRING VEXA_OPTION_ARGS_BOOL
// Each row expands with a leading comma, so something must stand before the table in the
// initializer list.
#define VEXA_OPTION_INIT(enumerator, id, member, kind, ...) \
  , member(VEXA_OPTION_ARGS_##kind(enumerator, __VA_ARGS__))

// The explicit d_name2opt() gives the first row's comma something to follow. Members are built in
// declaration order, so the index exists before the options that enter their names in it.
Options::Options() : d_name2opt() ORVANE_OPTION_TABLE(VEXA_OPTION_INIT) {}

#undef VEXA_OPTION_INIT
#undef VEXA_OPTION_ARGS_STRING
#undef VEXA_OPTION_ARGS_MODE
#undef VEXA_OPTION_ARGS_NUMERIC
#undef VEXA_OPTION_ARGS_BOOL

// The name index maps to ids rather than to objects, so the copied index is valid for the copied
// members without registering anything again.
Options::Options(const Options &other) = default;

// emplace keeps the first entry, so a name registered twice stays with the option that came first.
void Options::register_name(const char *name, Option opt) {
  d_name2opt.emplace(name, opt);
}

bool Options::is_valid(const std::string &name) const {
  return d_name2opt.find(name) != d_name2opt.end();
}

Option Options::option(const std::string &name) const {
  return d_name2opt.at(name);
}

// The name must not be null, since a std::string is built from it for the lookup.
Option Options::option(const char *name) const {
  return d_name2opt.at(name);
}

// Shares the switch of the const overload. Casting const away is sound because this overload runs
// only on a registry that is not const.
OptionBase *Options::data(Option opt) {
  return const_cast<OptionBase *>(std::as_const(*this).data(opt));
}

const OptionBase *Options::data(Option opt) const {
  switch (opt) {
#define VEXA_OPTION_DATA(enumerator, id, member, ...) \
  case Option::enumerator:                            \
    return &member;
    ORVANE_OPTION_TABLE(VEXA_OPTION_DATA)
#undef VEXA_OPTION_DATA
    default:
      return nullptr;
  }
}

// The throwing counterpart of data(): callers get a reference and need no null test of their own.
const OptionBase &Options::checked_data(Option opt) const {
  const OptionBase *res = data(opt);
  if (res == nullptr) {
    throw Exception("invalid option id " +
                    std::to_string(static_cast<uint32_t>(opt)));
  }
  return *res;
}

// The kind test must come before the static_cast, which checks nothing itself. The setters reuse
// this lookup and cast const away.
const OptionBool &Options::bool_option(Option opt) const {
  const OptionBase &o = checked_data(opt);
  if (!o.is_bool()) {
    throw Exception(std::string("option --") + o.lng() +
                    " is not a Boolean option");
  }
  return static_cast<const OptionBool &>(o);
}

const OptionNumeric &Options::numeric_option(Option opt) const {
  const OptionBase &o = checked_data(opt);
  if (!o.is_numeric()) {
    throw Exception(std::string("option --") + o.lng() +
                    " is not a numeric option");
  }
  return static_cast<const OptionNumeric &>(o);
}

bool Options::is_bool(Option opt) const {
  const OptionBase *o = data(opt);
  return o != nullptr && o->is_bool();
}

bool Options::is_numeric(Option opt) const {
  const OptionBase *o = data(opt);
  return o != nullptr && o->is_numeric();
}

bool Options::is_numeric_inc(Option opt) const {
  const OptionBase *o = data(opt);
  return o != nullptr && o->is_numeric_inc();
}

bool Options::is_mode(Option opt) const {
  const OptionBase *o = data(opt);
  return o != nullptr && o->is_mode();
}

bool Options::is_str(Option opt) const {
  const OptionBase *o = data(opt);
  return o != nullptr && o->is_str();
}

// is_mode also rejects ids without an object, so data() cannot be null in the cast below.
bool Options::is_valid_mode(Option opt, const std::string &value) const {
  if (!is_mode(opt)) {
    return false;
  }
  return static_cast<const OptionMode *>(data(opt))->is_valid(value);
}

std::vector<std::string> Options::modes(Option opt) const {
  if (!is_mode(opt)) {
    return {};
  }
  return static_cast<const OptionMode *>(data(opt))->modes();
}

const char *Options::description(Option opt) const {
  return checked_data(opt).description();
}

const char *Options::lng(Option opt) const {
  return checked_data(opt).lng();
}

const char *Options::shrt(Option opt) const {
  return checked_data(opt).shrt();
}

void Options::set_bool(Option opt, bool value, bool user) {
  const_cast<OptionBool &>(bool_option(opt)).set(value, user);
}

void Options::set_numeric(Option opt, uint64_t value, bool user) {
  const_cast<OptionNumeric &>(numeric_option(opt)).set(value, user);
}

void Options::set_str(Option opt, const std::string &value, bool user) {
  OptionBase *o = const_cast<OptionBase *>(&checked_data(opt));
  if (o->is_mode()) {
    // Only a known name whose back end is not built is refused here, before anything is stored. An
    // unknown name matches no entry and is left for OptionMode::set_str to refuse.
    if (opt == Option::SAT_SOLVER) {
      for (const auto &[solver, name] : mode_names<SatSolver>()) {
        if (value == name && !is_built(solver)) {
          throw Exception(std::string("invalid configuration for option --") +
                          o->lng() + ", " + product_name(solver) +
                          " not compiled in");
        }
      }
    }
    static_cast<OptionMode *>(o)->set_str(value, user);
    return;
  }
  if (o->is_str()) {
    static_cast<OptionStr *>(o)->set(value, user);
    return;
  }
  throw Exception(std::string("option --") + o->lng() +
                  " is not a mode or string option");
}

// Returns a reference into the option object, not a copy, so a caller that needs the old text
// after a later set must copy it first.
const std::string &Options::get_str(Option opt) const {
  const OptionBase &o = checked_data(opt);
  if (o.is_mode()) {
    return static_cast<const OptionMode &>(o).get_str();
  }
  if (o.is_str()) {
    return static_cast<const OptionStr &>(o).get();
  }
  throw Exception(std::string("option --") + o.lng() +
                  " is not a mode or string option");
}

const std::string &Options::dflt_str(Option opt) const {
  const OptionBase &o = checked_data(opt);
  if (o.is_mode()) {
    return static_cast<const OptionMode &>(o).dflt_str();
  }
  if (o.is_str()) {
    return static_cast<const OptionStr &>(o).dflt();
  }
  throw Exception(std::string("option --") + o.lng() +
                  " is not a mode or string option");
}

void Options::set(const std::string &name,
                  const std::string &value,
                  bool user) {
  // Throws std::out_of_range for an unknown name before the value is looked at.
  Option opt = option(name);
  const OptionBase &o = checked_data(opt);
  if (o.is_bool()) {
    bool val = false;
    if (!parse_bool(value, val)) {
      throw Exception(invalid_value(value, o.lng()) +
                      ", expected 'true', 'false', '1', '0', 'on', 'off', "
                      "'yes' or 'no'");
    }
    set_bool(opt, val, user);
  } else if (o.is_numeric()) {
    const OptionNumeric &num = static_cast<const OptionNumeric &>(o);
    // Unsigned decimal digits only, the whole text.
    uint64_t val = 0;
    size_t end = 0;
    bool fits = util::read_dec_uint64(value, end, val);
    // Tested before the range, so malformed text gets its own message: an empty text leaves end at
    // 0, and "12x" stops short of the full length.
    if (end == 0 || end != value.size()) {
      throw Exception(invalid_value(value, o.lng()) +
                      ", expected an unsigned decimal number");
    }
    // A number too large for 64 bits is reported like one outside the bounds; val is not compared
    // in that case.
    if (!fits || val < num.min() || val > num.max()) {
      throw Exception(
          invalid_value(value, o.lng()) + ", expected a value between " +
          std::to_string(num.min()) + " and " + std::to_string(num.max()));
    }
    set_numeric(opt, val, user);
  } else {
    // Mode and string options share this path; set_str tells them apart and makes its own checks.
    set_str(opt, value, user);
  }
}

void Options::finalize() {
  // Overrides even an explicit user choice, and marks the value as not set by the user.
  if (produce_unsat_assumptions()) {
    produce_unsat_cores.set(true, false);
  }
  if (produce_interpolants()) {
    // The back end is forced, but the user's flag is kept.
    sat_solver.set(SatSolver::CADICAL, sat_solver.is_set_by_user());
    abstraction_assert.set(false, false);
  }
  // With interpolants, "prop" bit-blasts when local search gives up, as
  // "preprop" does: only the bit level refutes.
  if (bv_solver() == BvSolver::PREPROP ||
      (bv_solver() == BvSolver::PROP && produce_interpolants())) {
    // Limits chosen by the user win over these larger defaults, which are stored unmarked so that
    // a second call may write them again.
    if (!prop_nprops.is_set_by_user()) {
      prop_nprops.set(10000, false);
    }
    if (!prop_nupdates.is_set_by_user()) {
      prop_nupdates.set(2000000, false);
    }
  }
  if (!preprocess()) {
    // The passes of ids 44 to 52; the normalizations of the variable
    // substitution pass (54 to 56) stay as they are.
    for (Option opt = Option::PREPROCESS; opt <= Option::PP_VARIABLE_SUBST;
         ++opt) {
      // bool_option throws for an id of another kind, so the ids in this range must all be Boolean
      // options. A pass the user switched on explicitly stays on.
      OptionBool &o = const_cast<OptionBool &>(bool_option(opt));
      if (!o.is_set_by_user()) {
        o.set(false, false);
      }
    }
  }
}

}  // namespace vexa::option
