/*
 * Checks and reads number texts character by character, without locale or exceptions; the
 * validators accept or refuse a whole string, while the reader stops at the first non-digit and
 * reports overflow.
 */
#include "util/number_string.h"

namespace vexa::util {

namespace {

bool is_bin_digit(char c) {
  return c == '0' || c == '1';
}

bool is_dec_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_hex_digit(char c) {
  return is_dec_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

bool is_valid_bv_str(const std::string &s, uint8_t base) {
  bool (*is_digit)(char);
  size_t i = 0;
  switch (base) {
    case 2:
      is_digit = is_bin_digit;
      break;
    case 10:
      is_digit = is_dec_digit;
      // Skipping the sign here leaves "-" with no characters to check, which the test below
      // refuses.
      if (!s.empty() && s[0] == '-')
        i = 1;
      break;
    case 16:
      is_digit = is_hex_digit;
      break;
    default:
      return false;
  }
  // A sign alone (or nothing at all) is not a number.
  if (i == s.size())
    return false;
  for (; i < s.size(); ++i) {
    if (!is_digit(s[i]))
      return false;
  }
  return true;
}

bool is_valid_real_str(const std::string &s) {
  bool has_point = false;
  bool has_digit = false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (is_dec_digit(c)) {
      has_digit = true;
    } else if (c == '.') {
      if (has_point)
        return false;
      has_point = true;
    } else if (c != '-' || i > 0) {
      // A '-' passes only at index 0, so "1-2" is refused.
      return false;
    }
  }
  return has_digit;
}

bool read_dec_uint64(const std::string &s, size_t &pos, uint64_t &res) {
  constexpr uint64_t max = UINT64_MAX;
  bool fits = true;
  res = 0;
  for (; pos < s.size() && is_dec_digit(s[pos]); ++pos) {
    uint64_t digit = static_cast<uint64_t>(s[pos] - '0');
    // Tests before multiplying, so res never wraps: at 1844674407370955161 a digit 5 still fits
    // and a 6 doesn't. Once false, fits stays false while pos moves on.
    if (!fits || res > (max - digit) / 10) {
      fits = false;
    } else {
      res = res * 10 + digit;
    }
  }
  return fits;
}

}  // namespace vexa::util
