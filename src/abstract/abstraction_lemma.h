#ifndef VEXA_ABSTRACT_ABSTRACTION_LEMMA_H_INCLUDED
#define VEXA_ABSTRACT_ABSTRACTION_LEMMA_H_INCLUDED

#include "abstract/lemma_kind.h"
#include "node/node.h"

namespace vexa {
class NodeManager;
}

namespace vexa::abstract {

/**
 * A refinement lemma of an abstracted operator t = OP(x, s): a fact that
 * holds whenever t equals OP(x, s), built as a term on request. A lemma
 * object uses either the plain form, over x, s and t, or the value form,
 * which also sees the model values vx, vs and vt; the other form gives the
 * null node. Lemmas are built node by node and never rewritten.
 */
class AbstractionLemma {
 public:
  AbstractionLemma(NodeManager &nm, LemmaKind kind) : d_nm(nm), d_kind(kind) {}
  virtual ~AbstractionLemma() {}

  /** The lemma over x, s and t, or the null node. */
  virtual Node instance(const Node &x, const Node &s, const Node &t) const = 0;

  /** The lemma for the values vx, vs, vt over x, s and t, or the null node
   * when the values do not meet its condition. */
  virtual Node instance(const Node &vx,
                        const Node &vs,
                        const Node &vt,
                        const Node &x,
                        const Node &s,
                        const Node &t) const = 0;

  LemmaKind kind() const { return d_kind; }

 protected:
  NodeManager &d_nm;
  LemmaKind d_kind;
};

}  // namespace vexa::abstract

#endif
