#ifndef VEXA_ABSTRACT_LEMMA_H_INCLUDED
#define VEXA_ABSTRACT_LEMMA_H_INCLUDED

#include <memory>

#include "abstract/abstraction_lemma.h"

namespace vexa::abstract {

/**
 * The lemma object of kind K. Both forms give the null node here; each kind
 * of the catalogue specialises exactly one of them (in lemma.cpp).
 */
template <LemmaKind K>
class Lemma : public AbstractionLemma {
 public:
  Lemma(NodeManager &nm) : AbstractionLemma(nm, K) {}

  Node instance(const Node &x, const Node &s, const Node &t) const override;
  Node instance(const Node &vx,
                const Node &vs,
                const Node &vt,
                const Node &x,
                const Node &s,
                const Node &t) const override;
};

template <LemmaKind K>
Node Lemma<K>::instance(const Node &, const Node &, const Node &) const {
  return Node();
}

template <LemmaKind K>
Node Lemma<K>::instance(const Node &,
                        const Node &,
                        const Node &,
                        const Node &,
                        const Node &,
                        const Node &) const {
  return Node();
}

// The kinds whose lemma is the value form.
#define VEXA_VALUE_FORM_LEMMAS(X) \
  X(MUL_POW2) X(MUL_NEG_POW2) X(UDIV_POW2) X(UREM_POW2)

// The kinds whose lemma is the plain form.
// clang-format off
#define VEXA_PLAIN_FORM_LEMMAS(X)                                         \
  X(MUL_IC) X(MUL_ODD) X(MUL_REF1) X(MUL_REF3) X(MUL_REFN3) X(MUL_REFN4)  \
  X(MUL_REFN5) X(MUL_REFN6) X(MUL_REF14) X(MUL_REF15) X(MUL_REFN9)        \
  X(MUL_REF18) X(MUL_REFN11) X(MUL_REFN12) X(MUL_REFN13) X(MUL_REF13)     \
  X(MUL_REF12)                                                            \
  X(UDIV_REF1) X(UDIV_REF2) X(UDIV_REF3) X(UDIV_REF4) X(UDIV_REF5)        \
  X(UDIV_REF6) X(UDIV_REF7) X(UDIV_REF8) X(UDIV_REF9) X(UDIV_REF10)       \
  X(UDIV_REF11) X(UDIV_REF12) X(UDIV_REF13) X(UDIV_REF14) X(UDIV_REF15)   \
  X(UDIV_REF16) X(UDIV_REF17) X(UDIV_REF18) X(UDIV_REF19) X(UDIV_REF20)   \
  X(UDIV_REF21) X(UDIV_REF23) X(UDIV_REF24) X(UDIV_REF25) X(UDIV_REF26)   \
  X(UDIV_REF27) X(UDIV_REF28) X(UDIV_REF29) X(UDIV_REF30) X(UDIV_REF31)   \
  X(UDIV_REF32) X(UDIV_REF33) X(UDIV_REF34) X(UDIV_REF36) X(UDIV_REF37)   \
  X(UDIV_REF38)                                                           \
  X(UREM_REF1) X(UREM_REF2) X(UREM_REF3) X(UREM_REF4) X(UREM_REF5)        \
  X(UREM_REF6) X(UREM_REF7) X(UREM_REF8) X(UREM_REF9) X(UREM_REF10)       \
  X(UREM_REF11) X(UREM_REF12) X(UREM_REF13) X(UREM_REF14)                 \
  X(ADD_ZERO) X(ADD_SAME) X(ADD_INV) X(ADD_OVFL1) X(ADD_OVFL2) X(ADD_OR)  \
  X(ADD_REF1) X(ADD_REF2) X(ADD_REF3) X(ADD_REF4) X(ADD_REF5) X(ADD_REF6) \
  X(ADD_REF7) X(ADD_REF8) X(ADD_REF9) X(ADD_REF10) X(ADD_REF11)           \
  X(ADD_REF12)
// clang-format on

#define VEXA_DECLARE_VALUE_FORM(name)                                   \
  template <>                                                           \
  Node Lemma<LemmaKind::name>::instance(const Node &vx, const Node &vs, \
                                        const Node &vt, const Node &x,  \
                                        const Node &s, const Node &t) const;
#define VEXA_DECLARE_PLAIN_FORM(name)                                 \
  template <>                                                         \
  Node Lemma<LemmaKind::name>::instance(const Node &x, const Node &s, \
                                        const Node &t) const;
VEXA_VALUE_FORM_LEMMAS(VEXA_DECLARE_VALUE_FORM)
VEXA_PLAIN_FORM_LEMMAS(VEXA_DECLARE_PLAIN_FORM)
#undef VEXA_DECLARE_VALUE_FORM
#undef VEXA_DECLARE_PLAIN_FORM

/**
 * A new lemma object of `kind`, or null for a kind without one (the value
 * and bit-blast kinds, ITE_EXPAND, ITE_REFINE and ASSERTION).
 */
std::unique_ptr<AbstractionLemma> make_lemma(NodeManager &nm, LemmaKind kind);

}  // namespace vexa::abstract

#endif
