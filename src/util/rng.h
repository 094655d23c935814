#ifndef VEXA_UTIL_RNG_H_INCLUDED
#define VEXA_UTIL_RNG_H_INCLUDED

#include <gmp.h>

#include <cstdint>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

namespace vexa {

/**
 * Reproducible random-number generator: a 32-bit Mersenne Twister for draws
 * of up to 64 bits, and a GMP Mersenne Twister state, seeded from it, for
 * wider values. Probabilities are in thousandths.
 *
 * Range reduction is done here rather than by the standard distributions, so
 * that a seed gives the same sequence with every standard library.
 */
class RNG {
 public:
  explicit RNG(uint32_t seed = 27644437);
  /** The copy continues with exactly the draws the source makes next. */
  RNG(const RNG &other);
  RNG &operator=(const RNG &other) = delete;
  ~RNG();

  /** True with probability p/1000 (never for 0, always for 1000 and more). */
  bool pick_with_prob(uint32_t p);
  bool flip_coin();
  /** A choice 0..2, each with probability 1/3. */
  uint32_t pick_one_of_three();
  /** A choice 0..3, each with probability 1/4. */
  uint32_t pick_one_of_four();
  /** A choice 0..4, each with probability 1/5. */
  uint32_t pick_one_of_five();
  /** An element of `set`, which must not be empty. */
  uint64_t pick_from_set(const std::vector<uint64_t> &set);

  /** A value drawn uniformly from [from, to], both included. */
  template <class T>
  T pick(T from, T to);
  /** A value drawn uniformly from the whole range of T. */
  template <class T>
  T pick();

  gmp_randstate_t &get_gmp_state() { return d_gmp_state; }
  uint32_t seed() const { return d_seed; }

 private:
  /** A value drawn uniformly from [0, max]. */
  uint64_t draw(uint64_t max);
  /** A value drawn uniformly from [0, n - 1], for 1 <= n < 2^32. */
  uint32_t draw_below(uint32_t n);

  uint32_t d_seed;
  std::mt19937 d_engine;
  gmp_randstate_t d_gmp_state;
};

inline uint32_t RNG::draw_below(uint32_t n) {
  // Lemire's multiply-and-reject.
  uint64_t p = static_cast<uint64_t>(d_engine()) * n;
  uint32_t low = static_cast<uint32_t>(p);
  if (low < n) {
    uint32_t t = (0u - n) % n;
    while (low < t) {
      p = static_cast<uint64_t>(d_engine()) * n;
      low = static_cast<uint32_t>(p);
    }
  }
  return static_cast<uint32_t>(p >> 32);
}

inline uint64_t RNG::draw(uint64_t max) {
  constexpr uint64_t engine_max = std::numeric_limits<uint32_t>::max();
  if (max < engine_max) {
    return draw_below(static_cast<uint32_t>(max + 1));
  }
  if (max == engine_max) {
    return d_engine();
  }
  // More than 2^32 values: high word by the same rules, low word raw, and
  // reject what lies outside the range.
  uint64_t hi, v;
  do {
    hi = draw(max >> 32) << 32;
    v = hi + d_engine();
  } while (v > max || v < hi);
  return v;
}

template <class T>
T RNG::pick(T from, T to) {
  static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>,
                "pick draws integers");
  static_assert(sizeof(T) <= sizeof(uint64_t), "at most 64-bit integers");
  using U = std::make_unsigned_t<T>;
  U range = static_cast<U>(static_cast<U>(to) - static_cast<U>(from));
  uint64_t v = draw(range);
  return static_cast<T>(static_cast<U>(static_cast<U>(from) + v));
}

template <class T>
T RNG::pick() {
  return pick<T>(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
}

}  // namespace vexa

#endif
