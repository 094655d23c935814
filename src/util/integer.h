#ifndef VEXA_UTIL_INTEGER_H_INCLUDED
#define VEXA_UTIL_INTEGER_H_INCLUDED

#include <gmp.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace vexa::util {

/** Arbitrary-precision signed integer with value semantics. */
class Integer {
 public:
  /** A new Integer holding a copy of `z`. */
  static Integer from_mpz_t(const mpz_t z);

  Integer();
  Integer(int32_t value);
  Integer(int64_t value);
  Integer(uint32_t value);
  Integer(uint64_t value);
  /** Read as base-10; a malformed text gives 0. */
  Integer(const char *value);
  Integer(const std::string &value);
  Integer(const Integer &other);
  /** Moving copies: the source keeps its value. */
  Integer(Integer &&other);
  ~Integer();

  Integer &operator=(const Integer &other);
  Integer &operator=(Integer &&other);

  bool operator==(const Integer &other) const;
  bool operator!=(const Integer &other) const;
  bool operator<(const Integer &other) const;
  bool operator<=(const Integer &other) const;
  bool operator>(const Integer &other) const;
  bool operator>=(const Integer &other) const;

  Integer operator-() const;
  Integer &operator+=(const Integer &other);
  Integer &operator-=(const Integer &other);
  Integer &operator*=(const Integer &other);
  /** Floor division; a zero divisor throws std::invalid_argument. */
  Integer &operator/=(const Integer &other);
  Integer operator+(const Integer &other) const;
  Integer operator-(const Integer &other) const;
  Integer operator*(const Integer &other) const;
  /** Floor division; a zero divisor throws std::invalid_argument. */
  Integer operator/(const Integer &other) const;
  Integer &operator++();
  Integer operator++(int);
  Integer &operator--();
  Integer operator--(int);

  /** Raise to the power `exp` in place (x^0 is 1). */
  Integer &ipow(uint32_t exp);

  bool is_odd() const;
  uint64_t hash() const;
  /** The low 64 bits of the magnitude; the sign is ignored. */
  uint64_t to_uint64() const;
  /** The low 64 bits of the magnitude, negated modulo 2^64 when negative. */
  int64_t to_int64() const;
  std::string str() const;

 private:
  mpz_t d_value;
};

std::ostream &operator<<(std::ostream &out, const Integer &value);

}  // namespace vexa::util

namespace std {

template <>
struct hash<vexa::util::Integer> {
  size_t operator()(const vexa::util::Integer &i) const { return i.hash(); }
};

}  // namespace std

#endif
