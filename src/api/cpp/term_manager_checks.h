#ifndef ORVANE_API_CPP_TERM_MANAGER_CHECKS_H_INCLUDED
#define ORVANE_API_CPP_TERM_MANAGER_CHECKS_H_INCLUDED

#include <gmp.h>

#include <cstdint>

#include "api/cpp/checks.h"
#include "bv/bitvector.h"

// The limits and ownership checks that the term manager's sources share.

namespace orvane {

inline constexpr uint64_t s_max_width = vexa::BitVector::s_max_size;

/** The largest exponent width that the floating-point values support; it
 * depends on the width of GMP's limbs. */
inline uint64_t max_exp_size() {
  return mp_bits_per_limb == 64 ? 62 : 30;
}

// Values of a format are MPFR numbers of the significand's precision, and
// GMP aborts the process when it cannot allocate; keep a format's values
// within a size that can be allocated.
inline uint64_t max_sig_size() {
  return (uint64_t{1} << 31) - 1;
}

}  // namespace orvane

#define ORVANE_CHECK_OWNS_SORT(sort, what)        \
  ORVANE_CHECK((sort).type().tm() == &d_nm->tm(), \
               "mismatching term manager for " << what)

#define ORVANE_CHECK_OWNS_TERM(term, what)       \
  ORVANE_CHECK((term).node().nm() == d_nm.get(), \
               "mismatching term manager for " << what)

#endif
