/*
 * Turns lemma kinds into text through a switch without a default, so a compiler that warns about
 * unhandled enumerators can flag a kind added without a name.
 */
#include "solver/array/lemma_id.h"

namespace vexa::array {

std::ostream &operator<<(std::ostream &out, const LemmaId &lid) {
  switch (lid) {
    case LemmaId::CONGRUENCE:
      out << "CONGRUENCE";
      break;
    case LemmaId::ACCESS_STORE:
      out << "ACCESS_STORE";
      break;
    case LemmaId::ACCESS_CONST_ARRAY:
      out << "ACCESS_CONST_ARRAY";
      break;
    case LemmaId::DISEQUALITY:
      out << "DISEQUALITY";
      break;
  }
  return out;
}

}  // namespace vexa::array
