#ifndef VEXA_ABSTRACT_LEMMA_KIND_H_INCLUDED
#define VEXA_ABSTRACT_LEMMA_KIND_H_INCLUDED

#include <cstdint>
#include <ostream>

#include "node/kind.h"

namespace vexa::abstract {

// Every kind, in numbering order; the name is also the printed name.
// clang-format off
#define VEXA_LEMMA_KINDS(X)                                                \
  X(MUL_POW2) X(MUL_NEG_POW2) X(MUL_IC) X(MUL_ODD) X(MUL_REF1) X(MUL_REF3) \
  X(MUL_REFN3) X(MUL_REFN4) X(MUL_REFN5) X(MUL_REFN6) X(MUL_REF14)         \
  X(MUL_REF15) X(MUL_REFN9) X(MUL_REF18) X(MUL_REFN11) X(MUL_REFN12)       \
  X(MUL_REFN13) X(MUL_REF13) X(MUL_REF12) X(MUL_VALUE)                     \
  X(UDIV_POW2) X(UDIV_REF1) X(UDIV_REF2) X(UDIV_REF3) X(UDIV_REF4)         \
  X(UDIV_REF5) X(UDIV_REF6) X(UDIV_REF7) X(UDIV_REF8) X(UDIV_REF9)         \
  X(UDIV_REF10) X(UDIV_REF11) X(UDIV_REF12) X(UDIV_REF13) X(UDIV_REF14)    \
  X(UDIV_REF15) X(UDIV_REF16) X(UDIV_REF17) X(UDIV_REF18) X(UDIV_REF19)    \
  X(UDIV_REF20) X(UDIV_REF21) X(UDIV_REF23) X(UDIV_REF24) X(UDIV_REF25)    \
  X(UDIV_REF26) X(UDIV_REF27) X(UDIV_REF28) X(UDIV_REF29) X(UDIV_REF30)    \
  X(UDIV_REF31) X(UDIV_REF32) X(UDIV_REF33) X(UDIV_REF34) X(UDIV_REF36)    \
  X(UDIV_REF37) X(UDIV_REF38) X(UDIV_VALUE)                                \
  X(UREM_POW2) X(UREM_REF1) X(UREM_REF2) X(UREM_REF3) X(UREM_REF4)         \
  X(UREM_REF5) X(UREM_REF6) X(UREM_REF7) X(UREM_REF8) X(UREM_REF9)         \
  X(UREM_REF10) X(UREM_REF11) X(UREM_REF12) X(UREM_REF13) X(UREM_REF14)    \
  X(UREM_VALUE)                                                            \
  X(ADD_ZERO) X(ADD_SAME) X(ADD_INV) X(ADD_OVFL1) X(ADD_OVFL2) X(ADD_OR)   \
  X(ADD_REF1) X(ADD_REF2) X(ADD_REF3) X(ADD_REF4) X(ADD_REF5) X(ADD_REF6)  \
  X(ADD_REF7) X(ADD_REF8) X(ADD_REF9) X(ADD_REF10) X(ADD_REF11)            \
  X(ADD_REF12) X(ADD_VALUE)                                                \
  X(BITBLAST_FULL) X(BITBLAST_INC) X(BITBLAST_BV_MUL)                      \
  X(BITBLAST_BV_MUL_SQUARE) X(BITBLAST_BV_UDIV) X(BITBLAST_BV_UREM)        \
  X(ITE_EXPAND) X(ITE_REFINE)                                              \
  X(ASSERTION)
// clang-format on

/** The kind of a lemma of the abstraction module. */
enum class LemmaKind : uint32_t {
#define VEXA_LEMMA_KIND_ENUM(name) name,
  VEXA_LEMMA_KINDS(VEXA_LEMMA_KIND_ENUM)
#undef VEXA_LEMMA_KIND_ENUM
};

/** Number of lemma kinds. */
inline constexpr uint32_t NUM_LEMMA_KINDS =
    static_cast<uint32_t>(LemmaKind::ASSERTION) + 1;

/** Writes the kind's name; nothing for a value out of range. */
std::ostream &operator<<(std::ostream &out, LemmaKind kind);

/** The kind of a value instantiation of operator `kind`. */
LemmaKind lemma_kind_value(node::Kind kind);

/** Whether `kind` labels a value instantiation. */
bool is_lemma_kind_value(LemmaKind kind);

}  // namespace vexa::abstract

#endif
