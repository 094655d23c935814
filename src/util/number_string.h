#ifndef VEXA_UTIL_NUMBER_STRING_H_INCLUDED
#define VEXA_UTIL_NUMBER_STRING_H_INCLUDED

#include <cstddef>
#include <cstdint>
#include <string>

namespace vexa::util {

/**
 * True when `s` is a non-empty number in base 2, 10 or 16: digits of the base
 * only, and in base 10 an optional leading '-'. At least one digit is
 * required; any other base is refused.
 */
bool is_valid_bv_str(const std::string &s, uint8_t base);

/**
 * True when `s` is a decimal number: digits, an optional leading '-' and at
 * most one '.' anywhere. At least one digit is required.
 */
bool is_valid_real_str(const std::string &s);

/**
 * Reads the decimal digits of `s` from `pos` on, up to the first non-digit,
 * into `res`, and leaves `pos` behind the last digit (unchanged when there
 * is none, with `res` 0). False when the number exceeds 2^64-1; all its
 * digits are passed all the same, and `res` is then unspecified.
 */
bool read_dec_uint64(const std::string &s, size_t &pos, uint64_t &res);

}  // namespace vexa::util

#endif
