/*
 * Turns bit-vector operations into gates on single bits, requested from d_bit_mgr. A vector holds
 * its most significant bit at index 0, so carries run from index n - 1 down. Arithmetic and
 * comparisons expect operands of equal width, at least 1. Larger circuits share helpers:
 * ult_helper serves the comparisons and the shift guard, the adders serve sums and products, and
 * udiv_urem_helper yields quotient and remainder together. bv_value, bv_not and append request no
 * gate and charge steps instead, so that wide ones can still be stopped.
 */
#include "bitblast/bitblaster_interface.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vexa::bitblast {

template <class T>
typename BitblasterInterface<T>::Bits BitblasterInterface<T>::bv_value(
    const BitVector &value) {
  uint64_t size = value.size();
  Bits res;
  res.reserve(size);
  for (uint64_t i = 0; i < size; ++i) {
    d_bit_mgr.charge();
    res.push_back(value.bit(size - 1 - i) ? d_bit_mgr.mk_true()
                                          : d_bit_mgr.mk_false());
  }
  return res;
}

template <class T>
typename BitblasterInterface<T>::Bits BitblasterInterface<T>::bv_constant(
    uint64_t size) {
  Bits res;
  res.reserve(size);
  for (uint64_t i = 0; i < size; ++i)
    res.push_back(d_bit_mgr.mk_bit());
  return res;
}

template <class T>
typename BitblasterInterface<T>::Bits BitblasterInterface<T>::bv_not(
    const Bits &a) {
  Bits res;
  res.reserve(a.size());
  for (const T &bit : a) {
    d_bit_mgr.charge();
    res.push_back(d_bit_mgr.mk_not(bit));
  }
  return res;
}

template <class T>
typename BitblasterInterface<T>::Bits BitblasterInterface<T>::bv_and(
    const Bits &a, const Bits &b) {
  Bits res;
  res.reserve(a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    res.push_back(d_bit_mgr.mk_and(a[i], b[i]));
  }
  return res;
}

template <class T>
typename BitblasterInterface<T>::Bits BitblasterInterface<T>::bv_or(
    const Bits &a, const Bits &b) {
  Bits res;
  res.reserve(a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    res.push_back(d_bit_mgr.mk_or(a[i], b[i]));
  }
  return res;
}

template <class T>
typename BitblasterInterface<T>::Bits BitblasterInterface<T>::bv_xor(
    const Bits &a, const Bits &b) {
  Bits res;
  res.reserve(a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    res.push_back(d_bit_mgr.mk_xor(a[i], b[i]));
  }
  return res;
}

template <class T>
typename BitblasterInterface<T>::Bits BitblasterInterface<T>::bv_shl(
    const Bits &a, const Bits &b) {
  return shift(a, b, Shift::SHL);
}

template <class T>
typename BitblasterInterface<T>::Bits BitblasterInterface<T>::bv_shr(
    const Bits &a, const Bits &b) {
  return shift(a, b, Shift::SHR);
}

template <class T>
typename BitblasterInterface<T>::Bits BitblasterInterface<T>::bv_ashr(
    const Bits &a, const Bits &b) {
  return shift(a, b, Shift::ASHR);
}

template <class T>
typename BitblasterInterface<T>::Bits BitblasterInterface<T>::shift(
    const Bits &a, const Bits &s, Shift kind) {
  size_t n = a.size();
  size_t m = s.size();
  // An amount of 1 already shifts the sole bit out; for ASHR the vacated place takes the sign,
  // which is that bit itself.
  if (n == 1) {
    if (kind == Shift::ASHR)
      return a;
    return {d_bit_mgr.mk_and(a[0], d_bit_mgr.mk_not(s[0]))};
  }

  // Barrel shifter, smallest shift first; amounts of n or more are caught
  // by the guard below.
  uint64_t stages =
      static_cast<uint64_t>(std::ceil(std::log2(static_cast<double>(m))));
  // Width 8 takes 3 stages, moving by 1, 2 and 4; width 5 takes 3 as well. With s as wide as a, d
  // stays below n, which n - d relies on.
  Bits r = a;
  for (uint64_t t = 0; t < stages; ++t) {
    size_t d = size_t{1} << t;
    const T x = s[m - 1 - t];
    const T not_x = d_bit_mgr.mk_not(x);
    if (kind == Shift::SHL) {
      // Left is towards index 0. Going upwards in place reads r[i + d] before this stage changes
      // it.
      for (size_t i = 0; i + d < n; ++i) {
        r[i] = d_bit_mgr.mk_ite(x, r[i + d], r[i]);
      }
      for (size_t i = n - d; i < n; ++i)
        r[i] = d_bit_mgr.mk_and(not_x, r[i]);
    } else {
      // Right shifts read r[i - d], so this runs downwards. As d is at least 1, i stops before it
      // could wrap below 0.
      for (size_t i = n - 1; i >= d; --i) {
        r[i] = d_bit_mgr.mk_ite(x, r[i - d], r[i]);
      }
      for (size_t i = 0; i < d; ++i) {
        if (kind == Shift::SHR) {
          r[i] = d_bit_mgr.mk_and(not_x, r[i]);
        } else {
          // At i = 0 both choices are r[0], so the sign keeps its value for the places after it.
          r[i] = d_bit_mgr.mk_ite(x, r[0], r[i]);
        }
      }
    }
  }

  if (kind == Shift::ASHR) {
    // The stages see just the low bits of the amount: in width 8 an amount of 9 would shift by 1.
    // Amounts not below n therefore take copies of the sign.
    Bits width = bv_value(BitVector::from_ui(m, n));
    T lt = ult_helper(s, width);
    Bits res;
    res.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      res.push_back(d_bit_mgr.mk_ite(lt, r[i], a[0]));
    }
    return res;
  }
  Bits zero = bv_value(BitVector::mk_zero(n));
  Bits width = bv_value(BitVector::from_ui(m, n));
  T lt = ult_helper(s, width);
  return bv_ite(lt, r, zero);
}

template <class T>
typename BitblasterInterface<T>::Bits BitblasterInterface<T>::bv_extract(
    const Bits &a, uint64_t upper, uint64_t lower) {
  size_t n = a.size();
  Bits res;
  res.reserve(upper - lower + 1);
  // Bit k sits at index n - 1 - k. From 8 bits, upper 5 and lower 2 select indices 2 to 5. Needs
  // lower <= upper < n.
  append(res, a.begin() + (n - 1 - upper), a.begin() + (n - lower));
  return res;
}

template <class T>
typename BitblasterInterface<T>::Bits BitblasterInterface<T>::bv_concat(
    const Bits &a, const Bits &b) {
  Bits res;
  res.reserve(a.size() + b.size());
  append(res, a.begin(), a.end());
  append(res, b.begin(), b.end());
  return res;
}

template <class T>
void BitblasterInterface<T>::append(Bits &res,
                                    typename Bits::const_iterator begin,
                                    typename Bits::const_iterator end) {
  // In slices, each charged before it is copied: a copy of millions of
  // bits requests no gate, yet takes its time.
  constexpr ptrdiff_t slice = 1 << 10;
  // 2500 bits go as two slices of 1024 and a rest of 452.
  while (end - begin > slice) {
    d_bit_mgr.charge(slice);
    res.insert(res.end(), begin, begin + slice);
    begin += slice;
  }
  d_bit_mgr.charge(static_cast<uint64_t>(end - begin));
  res.insert(res.end(), begin, end);
}

template <class T>
typename BitblasterInterface<T>::Bits BitblasterInterface<T>::bv_eq(
    const Bits &a, const Bits &b) {
  T res = d_bit_mgr.mk_xnor(a[0], b[0]);
  for (size_t i = 1; i < a.size(); ++i) {
    T x = d_bit_mgr.mk_xnor(a[i], b[i]);
    res = d_bit_mgr.mk_and(res, x);
  }
  return {res};
}

template <class T>
T BitblasterInterface<T>::ult_helper(const Bits &a, const Bits &b) {
  size_t n = a.size();
  T res = d_bit_mgr.mk_and(d_bit_mgr.mk_not(a[n - 1]), b[n - 1]);
  // res answers a < b for the bits below j. A higher bit overrides it: a = 1, b = 0 clears it, a =
  // 0, b = 1 sets it, equal bits keep it. For 01 < 10 the low bit gives false, then the high bit
  // true.
  for (size_t j = n - 1; j-- > 0;) {
    T p = d_bit_mgr.mk_and(a[j], d_bit_mgr.mk_not(b[j]));
    T q = d_bit_mgr.mk_and(d_bit_mgr.mk_not(p), res);
    T s = d_bit_mgr.mk_and(d_bit_mgr.mk_not(a[j]), b[j]);
    res = d_bit_mgr.mk_not(
        d_bit_mgr.mk_and(d_bit_mgr.mk_not(s), d_bit_mgr.mk_not(q)));
  }
  return res;
}

template <class T>
typename BitblasterInterface<T>::Bits BitblasterInterface<T>::bv_ult(
    const Bits &a, const Bits &b) {
  return {ult_helper(a, b)};
}

template <class T>
typename BitblasterInterface<T>::Bits BitblasterInterface<T>::bv_slt(
    const Bits &a, const Bits &b) {
  size_t n = a.size();
  // a negative and b not
  T t = d_bit_mgr.mk_and(a[0], d_bit_mgr.mk_not(b[0]));
  // One-bit values are 0 and -1, so -1 < 0 is the sole true case and t covers it.
  if (n == 1)
    return {t};
  Bits ra = bv_extract(a, n - 2, 0);
  Bits rb = bv_extract(b, n - 2, 0);
  T lt = ult_helper(ra, rb);
  T u = d_bit_mgr.mk_and(d_bit_mgr.mk_not(a[0]), b[0]);
  // e holds when the signs agree. Then the unsigned order of the remaining bits decides: 101 < 110
  // (-3 < -2) because 01 < 10.
  T e = d_bit_mgr.mk_and(d_bit_mgr.mk_not(t), d_bit_mgr.mk_not(u));
  T w = d_bit_mgr.mk_and(e, lt);
  return {d_bit_mgr.mk_not(
      d_bit_mgr.mk_and(d_bit_mgr.mk_not(t), d_bit_mgr.mk_not(w)))};
}

template <class T>
bool BitblasterInterface<T>::is_lex_smaller(const Bits &a, const Bits &b) {
  size_t size = std::min(a.size(), b.size());
  for (size_t i = 0; i < size; ++i) {
    int64_t x = a[i].get_id();
    int64_t y = b[i].get_id();
    if (x != y)
      return x < y;
  }
  return a.size() < b.size();
}

template <class T>
typename BitblasterInterface<T>::Bits BitblasterInterface<T>::bv_add(
    const Bits &a, const Bits &b) {
  // Both operand orders are mapped to one, so that a + b and b + a request the same ANDs and can
  // share nodes.
  if (is_lex_smaller(b, a))
    return add_helper(b, a);
  return add_helper(a, b);
}

template <class T>
typename BitblasterInterface<T>::Bits BitblasterInterface<T>::bv_mul(
    const Bits &a, const Bits &b) {
  // Needed all the more here, since mul_helper treats its operands differently: b selects the
  // rows, a is added up.
  if (is_lex_smaller(b, a))
    return mul_helper(b, a);
  return mul_helper(a, b);
}

template <class T>
typename BitblasterInterface<T>::Bits BitblasterInterface<T>::bv_udiv(
    const Bits &a, const Bits &b) {
  // The whole divider is requested for either half. Nodes of an earlier call on the same operands
  // are found again if still alive.
  return udiv_urem_helper(a, b).first;
}

template <class T>
typename BitblasterInterface<T>::Bits BitblasterInterface<T>::bv_urem(
    const Bits &a, const Bits &b) {
  return udiv_urem_helper(a, b).second;
}

template <class T>
typename BitblasterInterface<T>::Bits BitblasterInterface<T>::bv_ite(
    T cond, const Bits &a, const Bits &b) {
  Bits res;
  res.reserve(a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    res.push_back(d_bit_mgr.mk_ite(cond, a[i], b[i]));
  }
  return res;
}

template <class T>
std::pair<T, T> BitblasterInterface<T>::half_adder(const T &a, const T &b) {
  T carry = d_bit_mgr.mk_and(a, b);
  T q = d_bit_mgr.mk_and(d_bit_mgr.mk_not(a), d_bit_mgr.mk_not(b));
  // Exclusive or: the bits are neither both 1 (carry) nor both 0 (q), which reuses the carry gate.
  T sum = d_bit_mgr.mk_and(d_bit_mgr.mk_not(carry), d_bit_mgr.mk_not(q));
  return {sum, carry};
}

template <class T>
std::pair<T, T> BitblasterInterface<T>::full_adder(const T &a,
                                                   const T &b,
                                                   const T &c) {
  // c1 and c2 are never both 1, since c1 = 1 makes s1 = 0. For 1 + 1 + 1 the first step gives s1 =
  // 0, c1 = 1, the second sum = 1, c2 = 0: together 3.
  auto [s1, c1] = half_adder(a, b);
  auto [sum, c2] = half_adder(s1, c);
  return {sum, d_bit_mgr.mk_or(c1, c2)};
}

template <class T>
typename BitblasterInterface<T>::Bits BitblasterInterface<T>::add_helper(
    const Bits &a, const Bits &b) {
  size_t n = a.size();
  Bits res(n);
  T carry;
  std::tie(res[n - 1], carry) = half_adder(a[n - 1], b[n - 1]);
  // The carry out of the top bit is dropped, so sums wrap: 1111 + 0001 gives 0000.
  for (size_t j = n - 1; j-- > 0;) {
    std::tie(res[j], carry) = full_adder(a[j], b[j], carry);
  }
  return res;
}

template <class T>
typename BitblasterInterface<T>::Bits BitblasterInterface<T>::mul_helper(
    const Bits &a, const Bits &b) {
  size_t n = a.size();
  Bits res;
  res.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    res.push_back(d_bit_mgr.mk_and(a[i], b[n - 1]));
  }
  // Shift and add: row j has weight 2^(n - 1 - j), so it starts at res[j], and product bits above
  // the width are left out.
  for (size_t j = n - 1; j-- > 0;) {
    // Rows of constant-false multiplier bits add nothing.
    if (is_false(b[j]))
      continue;
    T p = d_bit_mgr.mk_and(a[n - 1], b[j]);
    T carry;
    std::tie(res[j], carry) = half_adder(res[j], p);
    for (size_t k = j; k-- > 0;) {
      // The weights of a[v] and b[j] add up to that of res[k]: for n = 4, j = 2, k = 0, v is 1,
      // and bit 2 times bit 1 lands on bit 3.
      size_t v = n - 1 - j + k;
      // Adding 0 with carry 0 changes neither res[k] nor the carry.
      if (is_false(a[v]) && is_false(carry)) {
        // Skipped, but in a loop quadratic in the width.
        d_bit_mgr.charge();
        continue;
      }
      p = d_bit_mgr.mk_and(a[v], b[j]);
      std::tie(res[k], carry) = full_adder(res[k], p, carry);
    }
  }
  return res;
}

template <class T>
typename BitblasterInterface<T>::Bits BitblasterInterface<T>::bv_mul_square(
    const Bits &a) {
  size_t n = a.size();
  if (n == 1)
    return {a[0]};
  // x * x = sum x_t 2^(2t) + sum_{t<u} x_t x_u 2^(t+u+1); x_t = a[n-1-t].
  Bits res;
  res.reserve(n);
  // Row t = 0 needs no adder: x_0 x_u has weight u + 1 and lands at index i - 1. a[0] is left out
  // because its product has weight n.
  for (size_t i = 1; i + 1 < n; ++i) {
    res.push_back(d_bit_mgr.mk_and(a[i], a[n - 1]));
  }
  res.push_back(d_bit_mgr.mk_false());
  res.push_back(a[n - 1]);
  // Row t starts at weight 2t. For x = 0011, row 0 is 0101; row 1 adds x_1 at bit 2, whose carry
  // sets bit 3: 1001, or 9.
  for (size_t t = 1; t <= (n - 1) / 2; ++t) {
    const T &xt = a[n - 1 - t];
    size_t p = n - 1 - 2 * t;
    T carry;
    std::tie(res[p], carry) = half_adder(res[p], xt);
    if (2 * t + 1 <= n - 1) {
      size_t u = 0;
      for (size_t q = p; q-- > 0; ++u) {
        // At u = 0 there is no pair to add, so the column just takes the carry.
        T pp = u == 0 ? d_bit_mgr.mk_false()
                      : d_bit_mgr.mk_and(a[n - 1 - t - u], xt);
        std::tie(res[q], carry) = full_adder(res[q], pp, carry);
      }
    }
  }
  return res;
}

template <class T>
std::pair<typename BitblasterInterface<T>::Bits,
          typename BitblasterInterface<T>::Bits>
BitblasterInterface<T>::udiv_urem_helper(const Bits &a, const Bits &b) {
  size_t n = a.size();
  // Working sequences, least significant first.
  Bits neg_b;
  neg_b.reserve(n);
  for (size_t j = 0; j < n; ++j)
    neg_b.push_back(d_bit_mgr.mk_not(b[n - 1 - j]));
  // One place more than n, as each round stores the remainder shifted up by one and the next
  // dividend bit then fills rem[0].
  Bits rem(n + 1, d_bit_mgr.mk_false());
  Bits carry(n + 1);
  Bits quot;
  quot.reserve(n);

  // Long division from the top bit: for 111 / 010, 1 < 2 gives 0, 3 - 2 gives 1 and leaves 1, and
  // 3 - 2 does so again. The quotient is 011, the remainder 1.
  for (size_t i = 0; i < n; ++i) {
    rem[0] = a[i];
    // Trial subtraction rem - b as rem + ~b + 1, over n bits.
    carry[0] = d_bit_mgr.mk_true();
    for (size_t j = 0; j < n; ++j) {
      const T &d = neg_b[j];
      const T &s = carry[j];
      T g = d_bit_mgr.mk_and(d, s);
      T h = d_bit_mgr.mk_and(d_bit_mgr.mk_not(d), d_bit_mgr.mk_not(s));
      T m = d_bit_mgr.mk_and(d_bit_mgr.mk_not(h), rem[j]);
      carry[j + 1] = d_bit_mgr.mk_not(
          d_bit_mgr.mk_and(d_bit_mgr.mk_not(m), d_bit_mgr.mk_not(g)));
    }
    // A carry out means rem >= b. For b = 0 it is 1 in each round and the difference is rem
    // itself, so the quotient is all ones and the remainder is a.
    T q = carry[n];
    quot.push_back(q);
    // Keep the difference if it did not underflow, and shift up by one.
    T prev = rem[0];
    for (size_t k = 0; k < n; ++k) {
      // This XOR the old rem[k] is the difference bit; q = 0 masks it, and the old bit passes
      // unchanged.
      T e = d_bit_mgr.mk_xor(neg_b[k], carry[k]);
      T y = d_bit_mgr.mk_and(e, q);
      // Saved first, because the next line overwrites a bit that the following step still needs.
      T next = rem[k + 1];
      rem[k + 1] = d_bit_mgr.mk_xor(y, prev);
      prev = std::move(next);
    }
  }

  Bits rest;
  rest.reserve(n);
  // After the last shift the remainder occupies rem[1] to rem[n], lowest bit first, so it is
  // reversed; quot was filled from the top bit already.
  for (size_t k = n; k >= 1; --k)
    rest.push_back(rem[k]);
  return {quot, rest};
}

// The member templates are defined in this file, so a further bit type would need its
// instantiation here.
template class BitblasterInterface<AigNode>;

}  // namespace vexa::bitblast
