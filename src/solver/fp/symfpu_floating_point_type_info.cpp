/*
 * Fills in a format from a sort or from two widths, so that the stored widths and the stored sort
 * describe the same format.
 */
#include "solver/fp/symfpu_floating_point_type_info.h"

#include "node/node_manager.h"
#include "solver/fp/symfpu_nm.h"

namespace vexa {

SymFPUFloatingPointTypeInfo::SymFPUFloatingPointTypeInfo(const Type &type)
    : d_exp_size(static_cast<uint32_t>(type.fp_exp_size())),
      d_sig_size(static_cast<uint32_t>(type.fp_sig_size())),
      d_type(type) {}

// Dereferences the thread's s_nm, so a SymFpuNM::Scope must be open.
SymFPUFloatingPointTypeInfo::SymFPUFloatingPointTypeInfo(unsigned int exp_size,
                                                         unsigned int sig_size)
    : d_exp_size(exp_size),
      d_sig_size(sig_size),
      d_type(fp::SymFpuNM::s_nm->mk_fp_type(exp_size, sig_size)) {}

std::ostream &operator<<(std::ostream &out,
                         const SymFPUFloatingPointTypeInfo &info) {
  return out << info.str();
}

}  // namespace vexa
