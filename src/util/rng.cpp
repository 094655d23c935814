/*
 * Seeds and copies the two generators, and derives the small random choices from draw_below().
 */
#include "util/rng.h"

#include <cassert>

namespace vexa {

RNG::RNG(uint32_t seed) : d_seed(seed), d_engine(seed) {
  gmp_randinit_mt(d_gmp_state);
  // The first engine output seeds GMP and is not seen by any user.
  gmp_randseed_ui(d_gmp_state, d_engine());
}

// gmp_randinit_set() both initialises and copies the state, so no gmp_randinit_mt() comes first.
RNG::RNG(const RNG &other) : d_seed(other.d_seed), d_engine(other.d_engine) {
  gmp_randinit_set(d_gmp_state, other.d_gmp_state);
}

RNG::~RNG() {
  gmp_randclear(d_gmp_state);
}

bool RNG::pick_with_prob(uint32_t p) {
  // The draw is 0..999, so p = 250 accepts 0..249, a quarter of them.
  return draw_below(1000) < p;
}

bool RNG::flip_coin() {
  return pick_with_prob(500);
}

uint32_t RNG::pick_one_of_three() {
  return draw_below(9) / 3;
}

uint32_t RNG::pick_one_of_four() {
  return draw_below(12) / 3;
}

uint32_t RNG::pick_one_of_five() {
  return draw_below(15) / 3;
}

uint64_t RNG::pick_from_set(const std::vector<uint64_t> &set) {
  assert(!set.empty());
  return set[d_engine() % set.size()];
}

}  // namespace vexa
