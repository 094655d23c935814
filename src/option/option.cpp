/*
 * Turns the mode lists of option.h into code: a list's rows expand into a name map, into the cases
 * of a printer or, for SAT back ends, into the cases of the lookup functions below. A row added to
 * a list thus reaches its expansions here without further edits. The name maps are the only
 * lasting state.
 */
#include "option/option.h"

namespace vexa::option {

// Adds one without a range check: a walk from id 52 lands on 53, which has no option, and one from
// the largest id on NUM_OPTIONS.
Option &operator++(Option &opt) {
  opt = static_cast<Option>(static_cast<uint32_t>(opt) + 1);
  return opt;
}

std::ostream &operator<<(std::ostream &out, BvNumberFormat fmt) {
  switch (fmt) {
    case BvNumberFormat::BIN:
      out << "BIN";
      break;
    case BvNumberFormat::DEC:
      out << "DEC";
      break;
    case BvNumberFormat::HEX:
      out << "HEX";
      break;
  }
  return out;
}

// A mode's enumerator (within `Mode`) and its mode name or printed name.
#define VEXA_MODE_NAME(enumerator, name, ...) {Mode::enumerator, name},
// Stringizes the enumerator, so CRYPTOMINISAT prints under that name and not as "cms".
#define VEXA_MODE_PRINT(enumerator, ...) \
  case Mode::enumerator:                 \
    out << #enumerator;                  \
    break;

// The local alias Mode lets one row macro serve every enumeration. The map is a function-local
// static, built on the first call, so the returned reference stays valid afterwards.
#define VEXA_MODE_NAMES(E, MODES)                             \
  template <>                                                 \
  const std::unordered_map<E, std::string> &mode_names<E>() { \
    using Mode = E;                                           \
    static const std::unordered_map<E, std::string> names = { \
        MODES(VEXA_MODE_NAME)};                               \
    return names;                                             \
  }

#define VEXA_MODE_PRINTER(E, MODES)                     \
  std::ostream &operator<<(std::ostream &out, E mode) { \
    using Mode = E;                                     \
    switch (mode) { MODES(VEXA_MODE_PRINT) }            \
    return out;                                         \
  }

VEXA_MODE_NAMES(BvSolver, VEXA_BV_SOLVER_MODES)
VEXA_MODE_NAMES(SatSolver, VEXA_SAT_SOLVER_MODES)
VEXA_MODE_NAMES(PropPathSelection, VEXA_PROP_PATH_SELECTION_MODES)
VEXA_MODE_NAMES(InterpolantsAlgo, VEXA_INTERPOLANTS_ALGO_MODES)

// Interpolation algorithms have no printer.
VEXA_MODE_PRINTER(BvSolver, VEXA_BV_SOLVER_MODES)
VEXA_MODE_PRINTER(SatSolver, VEXA_SAT_SOLVER_MODES)
VEXA_MODE_PRINTER(PropPathSelection, VEXA_PROP_PATH_SELECTION_MODES)

#undef VEXA_MODE_PRINTER
#undef VEXA_MODE_NAMES
#undef VEXA_MODE_PRINT
#undef VEXA_MODE_NAME

namespace {
// The last column of the SAT rows names these constants; is_built resolves it, so the KISSAT row
// becomes a case that returns NOT_BUILT, false.
constexpr bool BUILT = true;
constexpr bool NOT_BUILT = false;
}  // namespace

bool is_built(SatSolver solver) {
  switch (solver) {
#define VEXA_SAT_BUILT(enumerator, name, str, product, built) \
  case SatSolver::enumerator:                                 \
    return built;
    VEXA_SAT_SOLVER_MODES(VEXA_SAT_BUILT)
#undef VEXA_SAT_BUILT
  }
  return false;
}

const char *product_name(SatSolver solver) {
  switch (solver) {
#define VEXA_SAT_PRODUCT(enumerator, name, str, product, built) \
  case SatSolver::enumerator:                                   \
    return product;
    VEXA_SAT_SOLVER_MODES(VEXA_SAT_PRODUCT)
#undef VEXA_SAT_PRODUCT
  }
  return "";
}

}  // namespace vexa::option

namespace std {

std::string to_string(vexa::option::SatSolver solver) {
  const char *res = nullptr;
  switch (solver) {
#define VEXA_SAT_STRING(enumerator, name, str, product, built) \
  case vexa::option::SatSolver::enumerator:                    \
    res = str;                                                 \
    break;
    VEXA_SAT_SOLVER_MODES(VEXA_SAT_STRING)
#undef VEXA_SAT_STRING
  }
  // GIMSATUL has nullptr in this column and a value outside the enumeration matches no case; both
  // must be caught here, since a std::string cannot be made from a null pointer.
  return res == nullptr ? "none" : res;
}

}  // namespace std
