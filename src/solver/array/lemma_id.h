#ifndef VEXA_SOLVER_ARRAY_LEMMA_ID_H_INCLUDED
#define VEXA_SOLVER_ARRAY_LEMMA_ID_H_INCLUDED

#include <cstdint>
#include <ostream>

namespace vexa::array {

/**
 * The kinds of array lemmas. A kind's value is the index of its bucket in
 * the array solver's lemma histogram.
 */
enum class LemmaId : uint32_t {
  /** Two accesses with equal index values meet at one array. */
  CONGRUENCE,
  /** An access reaches a store with an equal index value. */
  ACCESS_STORE,
  /** An access reaches a constant array. */
  ACCESS_CONST_ARRAY,
  /** An array equality is false in the model. */
  DISEQUALITY,
};

/** Write the enumerator name of `lid`; any other value writes nothing. */
std::ostream &operator<<(std::ostream &out, const LemmaId &lid);

}  // namespace vexa::array

#endif
