#include "solver/fp/word_blaster.h"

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

uint32_t WordBlaster::unpacked_sig_size(const Node &node) {
  return static_cast<uint32_t>(node.type().fp_sig_size());
}

uint32_t WordBlaster::unpacked_exp_size(const Node &node) {
  uint32_t e = static_cast<uint32_t>(node.type().fp_exp_size());
  uint32_t s = static_cast<uint32_t>(node.type().fp_sig_size());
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
