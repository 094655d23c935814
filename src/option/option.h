#ifndef VEXA_OPTION_OPTION_H_INCLUDED
#define VEXA_OPTION_OPTION_H_INCLUDED

#include <cstdint>
#include <ostream>
#include <string>
#include <unordered_map>

#include "orvane/option_table.h"

namespace vexa::option {

/**
 * Option ids, from the option table. The values are fixed: the public
 * option layer maps its own enumeration onto them one to one. Id 53 is
 * unused and has no option. NUM_OPTIONS is one above the largest id.
 */
constexpr uint32_t num_option_ids() {
  uint32_t res = 0;
#define VEXA_OPTION_ID_BOUND(enumerator, id, ...) \
  if (static_cast<uint32_t>(id) >= res) {         \
    res = static_cast<uint32_t>(id) + 1;          \
  }
  ORVANE_OPTION_TABLE(VEXA_OPTION_ID_BOUND)
#undef VEXA_OPTION_ID_BOUND
  return res;
}

// clang-format off
enum class Option : uint32_t {
#define VEXA_OPTION_ID(enumerator, id, ...) enumerator = id,
  ORVANE_OPTION_TABLE(VEXA_OPTION_ID)
#undef VEXA_OPTION_ID
  NUM_OPTIONS = num_option_ids(),
};
// clang-format on

/** Advances an id by one in place, for walking a range of ids. */
Option &operator++(Option &opt);

/*
 * The mode enumerations of the mode options: one line per mode, with its
 * enumerator (also its printed name) and its mode name, numbered from 0 in
 * the order of the lines. The SAT back ends have three columns more: the
 * name std::to_string gives (nullptr for "none"), the name of the solver in
 * messages, and BUILT or NOT_BUILT (setting one not built is refused).
 */

// clang-format off
#define VEXA_BV_SOLVER_MODES(X) \
  X(BITBLAST, "bitblast")       \
  X(PROP,     "prop")           \
  X(PREPROP,  "preprop")

#define VEXA_SAT_SOLVER_MODES(X)                                            \
  X(CADICAL,       "cadical",  "cadical",       "CaDiCaL",       BUILT)     \
  X(CRYPTOMINISAT, "cms",      "cryptominisat", "CryptoMiniSat", NOT_BUILT) \
  X(GIMSATUL,      "gimsatul", nullptr,         "Gimsatul",      NOT_BUILT) \
  X(KISSAT,        "kissat",   "kissat",        "Kissat",        NOT_BUILT)

#define VEXA_PROP_PATH_SELECTION_MODES(X) \
  X(ESSENTIAL, "essential")               \
  X(RANDOM,    "random")

#define VEXA_INTERPOLANTS_ALGO_MODES(X) \
  X(MCMILLAN, "mcmillan")               \
  X(PUDLAK,   "pudlak")
// clang-format on

#define VEXA_MODE_ENUMERATOR(enumerator, ...) enumerator,

/** Bit-vector engines (option "bv-solver"). */
enum class BvSolver : uint32_t { VEXA_BV_SOLVER_MODES(VEXA_MODE_ENUMERATOR) };

/** SAT back ends (option "sat-solver"). */
enum class SatSolver : uint32_t { VEXA_SAT_SOLVER_MODES(VEXA_MODE_ENUMERATOR) };

/** Path selection of the local-search engine (option "prop-path-sel"). */
enum class PropPathSelection : uint32_t {
  VEXA_PROP_PATH_SELECTION_MODES(VEXA_MODE_ENUMERATOR)
};

/** Interpolation algorithms (option "interpolants-algo"). */
enum class InterpolantsAlgo : uint32_t {
  VEXA_INTERPOLANTS_ALGO_MODES(VEXA_MODE_ENUMERATOR)
};

#undef VEXA_MODE_ENUMERATOR

/** The mode names of a mode enumeration, by value. */
template <typename E>
const std::unordered_map<E, std::string> &mode_names();
template <>
const std::unordered_map<BvSolver, std::string> &mode_names<BvSolver>();
template <>
const std::unordered_map<SatSolver, std::string> &mode_names<SatSolver>();
template <>
const std::unordered_map<PropPathSelection, std::string>
    &mode_names<PropPathSelection>();
template <>
const std::unordered_map<InterpolantsAlgo, std::string>
    &mode_names<InterpolantsAlgo>();

/** Whether a SAT back end is compiled in. */
bool is_built(SatSolver solver);
/** The name of a SAT back end in messages ("CaDiCaL"); "" for a value
 * outside the enumeration. */
const char *product_name(SatSolver solver);

/** Number bases for printing bit-vector values; no option uses it. */
enum class BvNumberFormat : uint32_t {
  BIN,
  DEC,
  HEX,
};

/** These write the enumerator name; a value outside the enumeration writes
 * nothing. */
std::ostream &operator<<(std::ostream &out, BvNumberFormat fmt);
std::ostream &operator<<(std::ostream &out, BvSolver solver);
std::ostream &operator<<(std::ostream &out, SatSolver solver);
std::ostream &operator<<(std::ostream &out, PropPathSelection mode);

}  // namespace vexa::option

namespace std {

/** "cadical", "cryptominisat" or "kissat"; "none" for any other value. */
std::string to_string(vexa::option::SatSolver solver);

}  // namespace std

#endif
