#ifndef ORVANE_API_CPP_ENUM_TABLES_H_INCLUDED
#define ORVANE_API_CPP_ENUM_TABLES_H_INCLUDED

#include <unordered_map>

#include "fp/rounding_mode.h"
#include "node/kind.h"
#include "option/option.h"
#include "orvane/kind.h"
#include "orvane/option.h"
#include "orvane/rounding_mode.h"

// The tables between the public and the internal numberings of kinds,
// rounding modes and options, built while the library loads and only read
// afterwards. Every lookup of a missing key throws std::out_of_range.

namespace orvane {

/** The internal kind of a public one; IFF has none. */
vexa::node::Kind public_to_internal_kind(Kind kind);
/** The public kind of an internal one; NULL_NODE, AM_ABSTRACT and the
 * FP_SYMFPU_ kinds have none. */
Kind internal_to_public_kind(vexa::node::Kind kind);

vexa::RoundingMode public_to_internal_rounding_mode(RoundingMode rm);
RoundingMode internal_to_public_rounding_mode(vexa::RoundingMode rm);

/**
 * The option registry's id of a public option. The count NUM_OPTIONS is in
 * the table but names no option of the registry, so it is refused here as
 * well, before any registry operation can be handed its id.
 */
vexa::option::Option public_to_internal_option(Option option);
/** The public option of a registry id (the count maps to the count). */
Option internal_to_public_option(vexa::option::Option option);

/** The tables themselves. */
const std::unordered_map<Kind, vexa::node::Kind>
    &public_to_internal_kind_table();
const std::unordered_map<vexa::node::Kind, Kind>
    &internal_to_public_kind_table();
const std::unordered_map<RoundingMode, vexa::RoundingMode>
    &public_to_internal_rounding_mode_table();
const std::unordered_map<vexa::RoundingMode, RoundingMode>
    &internal_to_public_rounding_mode_table();
const std::unordered_map<Option, vexa::option::Option>
    &public_to_internal_option_table();
const std::unordered_map<vexa::option::Option, Option>
    &internal_to_public_option_table();

}  // namespace orvane

#endif
