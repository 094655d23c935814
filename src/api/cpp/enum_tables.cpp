/*
 * Holds a hash map for each direction between public and internal kinds, rounding modes and
 * options. The forward maps are written out or expanded from table macros, and the reverse maps
 * are computed from them, so each pair is stated once. The converters look their argument up with
 * at(), and the table accessors hand out the same static maps by reference.
 */
#include "api/cpp/enum_tables.h"

#include <stdexcept>

namespace orvane {

namespace {

// Swaps keys and values. If two keys share a value, the one kept depends on the iteration order of
// the unordered map, so the result is determined by the pairs alone only for a one-to-one table.
template <class K, class V>
std::unordered_map<V, K> reverse_of(const std::unordered_map<K, V> &table) {
  std::unordered_map<V, K> res;
  for (const auto &[key, value] : table) {
    // The first public value met for an internal value stays.
    res.emplace(value, key);
  }
  return res;
}

// Built in this order during static initialisation, destroyed in reverse.

const std::unordered_map<Option, vexa::option::Option>
    s_public_to_internal_option = {
#define ORVANE_OPTION_PAIR(enumerator, ...) \
  {Option::enumerator, vexa::option::Option::enumerator},
        ORVANE_OPTION_TABLE(ORVANE_OPTION_PAIR)
#undef ORVANE_OPTION_PAIR
        // clang-format off
        {Option::NUM_OPTIONS, vexa::option::Option::NUM_OPTIONS},
        // clang-format on
};
// Has to stay below the forward table: statics of one file are initialised in the order of their
// definitions, and this one reads the other while it is being built.
const std::unordered_map<vexa::option::Option, Option>
    s_internal_to_public_option = reverse_of(s_public_to_internal_option);

const std::unordered_map<RoundingMode, vexa::RoundingMode>
    s_public_to_internal_rounding_mode = {
        {RoundingMode::RNE, vexa::RoundingMode::RNE},
        {RoundingMode::RNA, vexa::RoundingMode::RNA},
        {RoundingMode::RTN, vexa::RoundingMode::RTN},
        {RoundingMode::RTP, vexa::RoundingMode::RTP},
        {RoundingMode::RTZ, vexa::RoundingMode::RTZ},
};
const std::unordered_map<vexa::RoundingMode, RoundingMode>
    s_internal_to_public_rounding_mode =
        reverse_of(s_public_to_internal_rounding_mode);

// IFF has no internal kind: the term manager builds it as EQUAL.
#define ORVANE_KIND_PAIR_0(enumerator)
// Uses one name on both sides, so a paired kind must be spelled alike in the two enumerations or
// the table does not compile.
#define ORVANE_KIND_PAIR_1(enumerator) \
  {Kind::enumerator, vexa::node::Kind::enumerator},
// Pastes the second column of the kind table onto the macro name: 1 yields a pair, 0 yields
// nothing. The column must therefore be a literal 0 or 1.
#define ORVANE_KIND_PAIR(enumerator, paired) \
  ORVANE_KIND_PAIR_##paired(enumerator)
const std::unordered_map<Kind, vexa::node::Kind> s_public_to_internal_kind = {
    ORVANE_KIND_TABLE(ORVANE_KIND_PAIR)};
#undef ORVANE_KIND_PAIR
#undef ORVANE_KIND_PAIR_1
#undef ORVANE_KIND_PAIR_0
const std::unordered_map<vexa::node::Kind, Kind> s_internal_to_public_kind =
    reverse_of(s_public_to_internal_kind);

}  // namespace

vexa::node::Kind public_to_internal_kind(Kind kind) {
  return s_public_to_internal_kind.at(kind);
}

Kind internal_to_public_kind(vexa::node::Kind kind) {
  return s_internal_to_public_kind.at(kind);
}

vexa::RoundingMode public_to_internal_rounding_mode(RoundingMode rm) {
  return s_public_to_internal_rounding_mode.at(rm);
}

RoundingMode internal_to_public_rounding_mode(vexa::RoundingMode rm) {
  return s_internal_to_public_rounding_mode.at(rm);
}

vexa::option::Option public_to_internal_option(Option option) {
  // The lookup alone would accept the count, because the table has a pair for it.
  if (option == Option::NUM_OPTIONS) {
    throw std::out_of_range("option count names no option");
  }
  return s_public_to_internal_option.at(option);
}

Option internal_to_public_option(vexa::option::Option option) {
  return s_internal_to_public_option.at(option);
}

// Returns the static map itself, not a copy. Static initialisers of other files must not rely on
// it, as they may run before it is built.
const std::unordered_map<Kind, vexa::node::Kind>
    &public_to_internal_kind_table() {
  return s_public_to_internal_kind;
}

const std::unordered_map<vexa::node::Kind, Kind>
    &internal_to_public_kind_table() {
  return s_internal_to_public_kind;
}

const std::unordered_map<RoundingMode, vexa::RoundingMode>
    &public_to_internal_rounding_mode_table() {
  return s_public_to_internal_rounding_mode;
}

const std::unordered_map<vexa::RoundingMode, RoundingMode>
    &internal_to_public_rounding_mode_table() {
  return s_internal_to_public_rounding_mode;
}

const std::unordered_map<Option, vexa::option::Option>
    &public_to_internal_option_table() {
  return s_public_to_internal_option;
}

const std::unordered_map<vexa::option::Option, Option>
    &internal_to_public_option_table() {
  return s_internal_to_public_option;
}

}  // namespace orvane
