#ifndef VEXA_SOLVER_FP_SYMFPU_FLOATING_POINT_TYPE_INFO_H_INCLUDED
#define VEXA_SOLVER_FP_SYMFPU_FLOATING_POINT_TYPE_INFO_H_INCLUDED

#include <cstdint>
#include <ostream>
#include <string>

#include "type/type.h"

namespace vexa {

/** A floating-point format as the SymFPU templates expect it: the exponent
 * width, the significand width with the hidden bit, and the sort. */
class SymFPUFloatingPointTypeInfo {
 public:
  explicit SymFPUFloatingPointTypeInfo(const Type &type);
  /** The sort is asked of the node manager installed in SymFpuNM. */
  SymFPUFloatingPointTypeInfo(unsigned int exp_size, unsigned int sig_size);
  SymFPUFloatingPointTypeInfo(const SymFPUFloatingPointTypeInfo &other) =
      default;
  ~SymFPUFloatingPointTypeInfo() = default;

  const Type &type() const { return d_type; }
  std::string str() const { return d_type.str(); }

  /* The widths as SymFPU reads them. */
  uint32_t exponentWidth() const { return d_exp_size; }
  uint32_t significandWidth() const { return d_sig_size; }
  uint32_t packedWidth() const { return d_exp_size + d_sig_size; }
  uint32_t packedExponentWidth() const { return d_exp_size; }
  uint32_t packedSignificandWidth() const { return d_sig_size - 1; }

 private:
  uint32_t d_exp_size;
  uint32_t d_sig_size;
  Type d_type;
};

std::ostream &operator<<(std::ostream &out,
                         const SymFPUFloatingPointTypeInfo &info);

}  // namespace vexa

#endif
