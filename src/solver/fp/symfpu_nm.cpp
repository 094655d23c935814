#include "solver/fp/symfpu_nm.h"

namespace vexa::fp {

thread_local NodeManager *SymFpuNM::s_nm = nullptr;

}  // namespace vexa::fp
