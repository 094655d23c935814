#ifndef VEXA_SOLVER_FP_SYMFPU_TRAITS_H_INCLUDED
#define VEXA_SOLVER_FP_SYMFPU_TRAITS_H_INCLUDED

#include <cstdint>

#include "fp/rounding_mode.h"
#include "solver/fp/symfpu_bv.h"
#include "solver/fp/symfpu_floating_point_type_info.h"
#include "symfpu/core/ite.h"

namespace vexa::fp {

/** The concrete traits: SymFPU over values, used to take floating-point
 * values apart. */
class SymFpuTraits {
 public:
  using bwt = uint32_t;
  using rm = RoundingMode;
  using fpt = SymFPUFloatingPointTypeInfo;
  using prop = bool;
  using sbv = SymFpuBV<true>;
  using ubv = SymFpuBV<false>;

  static rm RNE() { return RoundingMode::RNE; }
  static rm RNA() { return RoundingMode::RNA; }
  static rm RTP() { return RoundingMode::RTP; }
  static rm RTN() { return RoundingMode::RTN; }
  static rm RTZ() { return RoundingMode::RTZ; }

  static void precondition(const bool &) {}
  static void postcondition(const bool &) {}
  static void invariant(const bool &) {}
};

}  // namespace vexa::fp

namespace symfpu {

// Full specialisations: a partial one over any data type would be ambiguous
// with SymFPU's own selection of unpacked floats.
#define VEXA_SYMFPU_CONCRETE_ITE(T)                         \
  template <>                                               \
  struct ite<bool, T> {                                     \
    static T iteOp(const bool &c, const T &t, const T &e) { \
      return c ? t : e;                                     \
    }                                                       \
  };
VEXA_SYMFPU_CONCRETE_ITE(bool)
VEXA_SYMFPU_CONCRETE_ITE(vexa::fp::SymFpuBV<true>)
VEXA_SYMFPU_CONCRETE_ITE(vexa::fp::SymFpuBV<false>)
VEXA_SYMFPU_CONCRETE_ITE(vexa::RoundingMode)
#undef VEXA_SYMFPU_CONCRETE_ITE

}  // namespace symfpu

#endif
