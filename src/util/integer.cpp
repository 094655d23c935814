/*
 * Wraps one GMP integer as a value: each constructor initialises d_value once and the destructor
 * clears it, so no two objects share a number. Compound operators work in place; the binary ones
 * copy the left operand and apply the compound form, which keeps the zero check of division in one
 * place. Conversions from and to 64 bits go through the gmp_utils helpers, so they don't depend on
 * the width of unsigned long.
 */
#include "util/integer.h"

#include <sstream>
#include <stdexcept>

#include "util/gmp_utils.h"

namespace vexa::util {

namespace {

void init_set_dec(mpz_t z, const char *s) {
  // GMP initialises z even when the text is malformed, so storing 0 needs no second init and z can
  // still be cleared.
  if (mpz_init_set_str(z, s, 10) != 0) {
    mpz_set_ui(z, 0);
  }
}

}  // namespace

Integer Integer::from_mpz_t(const mpz_t z) {
  Integer res;
  // res is already initialised, so this assigns; z stays the caller's to clear.
  mpz_set(res.d_value, z);
  return res;
}

Integer::Integer() {
  mpz_init(d_value);
}

Integer::Integer(int32_t value) {
  mpz_init_set_sll(d_value, value);
}

Integer::Integer(int64_t value) {
  mpz_init_set_sll(d_value, value);
}

Integer::Integer(uint32_t value) {
  mpz_init_set_ull(d_value, value);
}

Integer::Integer(uint64_t value) {
  mpz_init_set_ull(d_value, value);
}

Integer::Integer(const char *value) {
  init_set_dec(d_value, value);
}

Integer::Integer(const std::string &value) {
  init_set_dec(d_value, value.c_str());
}

Integer::Integer(const Integer &other) {
  mpz_init_set(d_value, other.d_value);
}

// Copying leaves both objects initialised, as each destructor clears its own number.
Integer::Integer(Integer &&other) {
  mpz_init_set(d_value, other.d_value);
}

Integer::~Integer() {
  mpz_clear(d_value);
}

Integer &Integer::operator=(const Integer &other) {
  if (&other != this)
    mpz_set(d_value, other.d_value);
  return *this;
}

Integer &Integer::operator=(Integer &&other) {
  if (&other != this)
    mpz_set(d_value, other.d_value);
  return *this;
}

bool Integer::operator==(const Integer &other) const {
  return mpz_cmp(d_value, other.d_value) == 0;
}

bool Integer::operator!=(const Integer &other) const {
  return mpz_cmp(d_value, other.d_value) != 0;
}

bool Integer::operator<(const Integer &other) const {
  return mpz_cmp(d_value, other.d_value) < 0;
}

bool Integer::operator<=(const Integer &other) const {
  return mpz_cmp(d_value, other.d_value) <= 0;
}

bool Integer::operator>(const Integer &other) const {
  return mpz_cmp(d_value, other.d_value) > 0;
}

bool Integer::operator>=(const Integer &other) const {
  return mpz_cmp(d_value, other.d_value) >= 0;
}

Integer Integer::operator-() const {
  Integer res;
  mpz_neg(res.d_value, d_value);
  return res;
}

Integer &Integer::operator+=(const Integer &other) {
  mpz_add(d_value, d_value, other.d_value);
  return *this;
}

Integer &Integer::operator-=(const Integer &other) {
  mpz_sub(d_value, d_value, other.d_value);
  return *this;
}

Integer &Integer::operator*=(const Integer &other) {
  mpz_mul(d_value, d_value, other.d_value);
  return *this;
}

Integer &Integer::operator/=(const Integer &other) {
  // Must come before the division, since GMP raises a fatal arithmetic error on a zero divisor.
  if (mpz_sgn(other.d_value) == 0) {
    throw std::invalid_argument("division by zero");
  }
  // Rounds toward minus infinity: -7 / 2 gives -4, not -3.
  mpz_fdiv_q(d_value, d_value, other.d_value);
  return *this;
}

Integer Integer::operator+(const Integer &other) const {
  Integer res(*this);
  return res += other;
}

Integer Integer::operator-(const Integer &other) const {
  Integer res(*this);
  return res -= other;
}

Integer Integer::operator*(const Integer &other) const {
  Integer res(*this);
  return res *= other;
}

Integer Integer::operator/(const Integer &other) const {
  Integer res(*this);
  return res /= other;
}

Integer &Integer::operator++() {
  mpz_add_ui(d_value, d_value, 1);
  return *this;
}

Integer Integer::operator++(int) {
  Integer res(*this);
  mpz_add_ui(d_value, d_value, 1);
  return res;
}

Integer &Integer::operator--() {
  mpz_sub_ui(d_value, d_value, 1);
  return *this;
}

Integer Integer::operator--(int) {
  Integer res(*this);
  mpz_sub_ui(d_value, d_value, 1);
  return res;
}

Integer &Integer::ipow(uint32_t exp) {
  mpz_pow_ui(d_value, d_value, exp);
  return *this;
}

bool Integer::is_odd() const {
  return mpz_odd_p(d_value) != 0;
}

uint64_t Integer::hash() const {
  // The sign doesn't enter, so 5 and -5 collide and equality has to tell them apart.
  return mpz_hash(d_value, 0);
}

uint64_t Integer::to_uint64() const {
  return mpz_get_ull(d_value);
}

int64_t Integer::to_int64() const {
  uint64_t mag = mpz_get_ull(d_value);
  // Unsigned negation wraps: for -5, 0 - 5 is 2^64 - 5, which the cast turns back into -5. Out of
  // range, high bits are lost: 2^63 comes out as -2^63.
  if (mpz_sgn(d_value) < 0)
    mag = 0 - mag;
  return static_cast<int64_t>(mag);
}

std::string Integer::str() const {
  char *s = mpz_get_str(nullptr, 10, d_value);
  std::stringstream ss;
  ss << s;
  void (*free_func)(void *, size_t);
  // GMP allocated the text, so it goes back through GMP's current free function, with a size that
  // counts the terminating NUL.
  mp_get_memory_functions(nullptr, nullptr, &free_func);
  free_func(s, std::char_traits<char>::length(s) + 1);
  return ss.str();
}

std::ostream &operator<<(std::ostream &out, const Integer &value) {
  return out << value.str();
}

}  // namespace vexa::util
