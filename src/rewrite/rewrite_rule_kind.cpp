/*
 * Prints a rule kind through an array of names expanded from the same table as the enumeration,
 * which keeps each name at the index of its value.
 */
#include "rewrite/rewrite_rule_kind.h"

#include <iterator>

namespace vexa {

namespace {

// Indexed by the kind's value.
constexpr const char *s_rule_kind_names[] = {
#define VEXA_RULE_NAME(kind, name, family) name,
    VEXA_REWRITE_RULE_TABLE(VEXA_RULE_NAME, VEXA_RULE_NAME)
#undef VEXA_RULE_NAME
};

}  // namespace

std::ostream &operator<<(std::ostream &out, RewriteRuleKind kind) {
  uint32_t k = static_cast<uint32_t>(kind);
  if (k < std::size(s_rule_kind_names)) {
    out << s_rule_kind_names[k];
  }
  return out;
}

}  // namespace vexa
