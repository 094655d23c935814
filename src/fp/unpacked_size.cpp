#include "fp/unpacked_size.h"

namespace vexa::fp {

namespace {

/** Number of binary digits of `x`; 0 for 0. */
uint32_t bits(uint32_t x) {
  uint32_t n = 0;
  for (; x; x >>= 1) {
    ++n;
  }
  return n;
}

}  // namespace

uint32_t unpacked_sig_size(uint32_t, uint32_t sig_size) {
  return sig_size;
}

uint32_t unpacked_exp_size(uint32_t exp_size, uint32_t sig_size) {
  uint32_t e = exp_size;
  uint32_t s = sig_size;
  if (s <= 3) {
    // Subnormals fit between the smallest normal exponent and the smallest
    // signed exponent of width e.
    return e;
  }
  uint32_t k = s - 3;
  if (bits(k) < e - 1) {
    return e + 1;
  }
  // 2^(e-1) in 32-bit arithmetic, where 2^32 and above wrap to 0.
  uint32_t p = e - 1 < 32 ? uint32_t{1} << (e - 1) : 0;
  return bits(p + k) + 1;
}

}  // namespace vexa::fp
