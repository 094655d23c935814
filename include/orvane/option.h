#ifndef ORVANE_OPTION_H_INCLUDED
#define ORVANE_OPTION_H_INCLUDED

#include "orvane/option_table.h"

namespace orvane {

/**
 * The options, numbered in the order of the option table. Each enumerator
 * is the option's long name in upper case with hyphens as underscores
 * ("produce-models" is PRODUCE_MODELS). NUM_OPTIONS is the count and names
 * no option.
 */
// clang-format off
enum class Option {
#define ORVANE_OPTION_ENUMERATOR(enumerator, ...) enumerator,
  ORVANE_OPTION_TABLE(ORVANE_OPTION_ENUMERATOR)
#undef ORVANE_OPTION_ENUMERATOR
  NUM_OPTIONS,
};
// clang-format on

}  // namespace orvane

#endif
