#ifndef VEXA_REWRITE_REWRITE_RULE_KIND_H_INCLUDED
#define VEXA_REWRITE_REWRITE_RULE_KIND_H_INCLUDED

#include <cstdint>
#include <ostream>

#include "rewrite/rewrite_rule_table.h"

namespace vexa {

/**
 * The kinds of rewrite rules, in the order of the rule table. A kind's value
 * is the index of its bucket in the rewriter's statistics histograms, so the
 * order is fixed: values are dense from 0 and new kinds must not be inserted
 * in between.
 */
enum class RewriteRuleKind : uint32_t {
#define VEXA_RULE_ENUMERATOR(kind, name, family) kind,
  VEXA_REWRITE_RULE_TABLE(VEXA_RULE_ENUMERATOR, VEXA_RULE_ENUMERATOR)
#undef VEXA_RULE_ENUMERATOR
};

/**
 * Write the name of `kind`; a value outside the enumeration writes nothing.
 */
std::ostream &operator<<(std::ostream &out, RewriteRuleKind kind);

}  // namespace vexa

#endif
