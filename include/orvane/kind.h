#ifndef ORVANE_KIND_H_INCLUDED
#define ORVANE_KIND_H_INCLUDED

#include <cstdint>
#include <ostream>
#include <string>

#include "orvane/kind_table.h"

namespace orvane {

/**
 * The kinds of terms, expanded from the kind table in the order of its rows:
 * the numbers are part of the interface, the C and Java bindings pass them
 * on unchanged. Each enumerator prints as its name. IFF is Boolean
 * equivalence; it is built as EQUAL, so terms report EQUAL.
 */
enum class Kind {
#define ORVANE_KIND_ENUMERATOR(enumerator, ...) enumerator,
  ORVANE_KIND_TABLE(ORVANE_KIND_ENUMERATOR)
#undef ORVANE_KIND_ENUMERATOR
};

/** Writes the kind's name; throws orvane::Exception ("invalid term kind")
 * for a value that is no kind. */
std::ostream &operator<<(std::ostream &out, Kind kind);

}  // namespace orvane

namespace std {
/** The kind's name, such as "BV_ADD"; throws orvane::Exception ("invalid
 * term kind") for a value that is no kind. */
std::string to_string(orvane::Kind kind);
}  // namespace std

#endif
