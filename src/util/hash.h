#ifndef VEXA_UTIL_HASH_H_INCLUDED
#define VEXA_UTIL_HASH_H_INCLUDED

#include <cstdint>
#include <functional>
#include <utility>

namespace vexa::util::hash {

inline constexpr uint64_t s_fnv_prime = 0x100000001b3u;
inline constexpr uint64_t s_fnv_offset_basis = 0xcbf29ce484222325u;

/** Mixing multipliers of the integer and bit-vector hashes. */
inline constexpr uint64_t s_hash_primes[3] = {333444569u, 76891121u,
                                              456790003u};

/** One FNV-1a step: (a ^ b) * FNV prime, modulo 2^64. */
inline uint64_t fnv1a_64(uint64_t a, uint64_t b) {
  return (a ^ b) * s_fnv_prime;
}

}  // namespace vexa::util::hash

namespace std {

/** Hash of a pair of 64-bit ids. */
template <>
struct hash<std::pair<uint64_t, uint64_t>> {
  size_t operator()(const std::pair<uint64_t, uint64_t> &p) const {
    uint64_t h = vexa::util::hash::fnv1a_64(
        p.first, vexa::util::hash::s_fnv_offset_basis);
    return vexa::util::hash::fnv1a_64(p.second, h);
  }
};

}  // namespace std

#endif
