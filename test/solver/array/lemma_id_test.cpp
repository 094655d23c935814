/*
 * Pins the numeric value and printed name of the array lemma identifiers, and checks that
 * streaming a value outside the enumeration adds no text and leaves the stream good.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

#include "solver/array/lemma_id.h"

namespace vexa::array::test {

TEST(ArrayLemmaId, ValuesAndNames) {
  struct Case {
    LemmaId id;
    uint32_t value;
    const char *name;
  };
  const Case cases[] = {
      {LemmaId::CONGRUENCE, 0, "CONGRUENCE"},
      {LemmaId::ACCESS_STORE, 1, "ACCESS_STORE"},
      {LemmaId::ACCESS_CONST_ARRAY, 2, "ACCESS_CONST_ARRAY"},
      {LemmaId::DISEQUALITY, 3, "DISEQUALITY"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(static_cast<uint32_t>(c.id), c.value);
    std::ostringstream ss;
    std::ostream &res = ss << c.id;
    EXPECT_EQ(&res, &ss);
    EXPECT_EQ(ss.str(), c.name);
  }
}

TEST(ArrayLemmaId, OutOfRangeWritesNothing) {
  // 4 is the first value past DISEQUALITY (3), so a bound that is off by one shows up here.
  for (uint32_t v : {4u, 100u, std::numeric_limits<uint32_t>::max()}) {
    std::ostringstream ss;
    ss << "x" << static_cast<LemmaId>(v);
    EXPECT_EQ(ss.str(), "x") << v;
    EXPECT_TRUE(ss.good());
  }
}

}  // namespace vexa::array::test
