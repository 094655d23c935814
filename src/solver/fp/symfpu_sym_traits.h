/*
 * Binds SymFPU's templates to term-building types, so that running symfpu::add, for example,
 * yields nodes instead of a number. The traits class supplies the types, rounding modes and
 * checks, while the ite specialisations turn a selection on a symbolic proposition into an ITE
 * node. They must be declared before a SymFPU template that selects over these types is
 * instantiated.
 */
#ifndef VEXA_SOLVER_FP_SYMFPU_SYM_TRAITS_H_INCLUDED
#define VEXA_SOLVER_FP_SYMFPU_SYM_TRAITS_H_INCLUDED

#include <cstdint>

#include "fp/rounding_mode.h"
#include "solver/fp/symfpu_floating_point_type_info.h"
#include "solver/fp/symfpu_sym_bv.h"
#include "solver/fp/symfpu_sym_prop.h"
#include "solver/fp/symfpu_sym_rm.h"
#include "symfpu/core/ite.h"

namespace vexa::fp {

/** The symbolic traits: SymFPU over these builds bit-vector circuits. */
class SymFpuSymTraits {
 public:
  using bwt = uint32_t;
  using rm = SymFpuSymRM;
  using fpt = SymFPUFloatingPointTypeInfo;
  using prop = SymFpuSymProp;
  using sbv = SymFpuSymBV<true>;
  using ubv = SymFpuSymBV<false>;

  // Converts through the implicit RoundingMode constructor, which builds a value node, so
  // SymFpuNM::s_nm must be set at the call.
  static rm RNE() { return RoundingMode::RNE; }
  static rm RNA() { return RoundingMode::RNA; }
  static rm RTP() { return RoundingMode::RTP; }
  static rm RTN() { return RoundingMode::RTN; }
  static rm RTZ() { return RoundingMode::RTZ; }

  // A prop has no truth value while the circuit is built, so there is nothing to test. Without the
  // bool overloads, a plain bool would convert to prop and build a needless node.
  static void precondition(const bool) {}
  static void postcondition(const bool) {}
  static void invariant(const bool) {}
  static void precondition(const prop &) {}
  static void postcondition(const prop &) {}
  static void invariant(const prop &) {}
};

/** ITE(EQUAL(c, #b1), t, e). */
Node symfpu_sym_ite(const SymFpuSymProp &c, const Node &t, const Node &e);

}  // namespace vexa::fp

namespace symfpu {

// Both branches are already built when iteOp runs. T needs getNode() and a constructor from Node;
// for SymFpuSymRM the ITE is a 3-bit term, so that constructor keeps it and makes no new constant.
#define VEXA_SYMFPU_SYMBOLIC_ITE(T)                                    \
  template <>                                                          \
  struct ite<vexa::fp::SymFpuSymProp, T> {                             \
    static const T iteOp(const vexa::fp::SymFpuSymProp &c,             \
                         const T &t,                                   \
                         const T &e) {                                 \
      return T(vexa::fp::symfpu_sym_ite(c, t.getNode(), e.getNode())); \
    }                                                                  \
  };
VEXA_SYMFPU_SYMBOLIC_ITE(vexa::fp::SymFpuSymBV<true>)
VEXA_SYMFPU_SYMBOLIC_ITE(vexa::fp::SymFpuSymBV<false>)
VEXA_SYMFPU_SYMBOLIC_ITE(vexa::fp::SymFpuSymRM)
VEXA_SYMFPU_SYMBOLIC_ITE(vexa::fp::SymFpuSymProp)
#undef VEXA_SYMFPU_SYMBOLIC_ITE

}  // namespace symfpu

#endif
