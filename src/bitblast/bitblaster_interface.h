// The operations of the word-level bit-blaster: the template
// vexa::bitblast::BitblasterInterface<T> holds the circuits of every
// bit-vector operation over bits of type T (not just their declarations, so
// despite its name it is the implementation); they are defined in
// bitblaster_interface.cpp, instantiated there for AigNode. The concrete
// word-level bit-blaster over AIG literals is vexa::bitblast::AigBitblaster
// (bitblast/aig_bitblaster.h); the node-level one, which translates terms, is
// vexa::bv::AigBitblaster (nodeblast/aig_bitblaster.h).

#ifndef VEXA_BITBLAST_BITBLASTER_INTERFACE_H_INCLUDED
#define VEXA_BITBLAST_BITBLASTER_INTERFACE_H_INCLUDED

#include <cstdint>
#include <utility>
#include <vector>

#include "bitblast/bit_interface.h"
#include "bv/bitvector.h"

namespace vexa::bitblast {

/**
 * The word-level bit-blaster: circuits of the core bit-vector operations
 * over vectors of bits, element 0 the most significant bit. All gates of
 * one bit-blaster live in the one store of its bit interface; every circuit
 * requests its gates in a fixed order, which fixes the ids of new nodes.
 *
 * Widths are not checked: operands of a two-operand operation (including a
 * shift amount) have equal widths of at least 1.
 */
template <class T>
class BitblasterInterface {
 public:
  using Bits = std::vector<T>;

  /** The bits of a value as constants. */
  virtual Bits bv_value(const BitVector &value);
  /** `size` fresh inputs, the most significant bit first. */
  virtual Bits bv_constant(uint64_t size);
  virtual Bits bv_not(const Bits &a);
  virtual Bits bv_and(const Bits &a, const Bits &b);
  virtual Bits bv_or(const Bits &a, const Bits &b);
  virtual Bits bv_xor(const Bits &a, const Bits &b);
  virtual Bits bv_shl(const Bits &a, const Bits &b);
  virtual Bits bv_shr(const Bits &a, const Bits &b);
  virtual Bits bv_ashr(const Bits &a, const Bits &b);
  virtual Bits bv_extract(const Bits &a, uint64_t upper, uint64_t lower);
  virtual Bits bv_concat(const Bits &a, const Bits &b);
  virtual Bits bv_eq(const Bits &a, const Bits &b);
  virtual Bits bv_ult(const Bits &a, const Bits &b);
  virtual Bits bv_slt(const Bits &a, const Bits &b);
  virtual Bits bv_add(const Bits &a, const Bits &b);
  virtual Bits bv_mul(const Bits &a, const Bits &b);
  virtual Bits bv_udiv(const Bits &a, const Bits &b);
  virtual Bits bv_urem(const Bits &a, const Bits &b);
  /** a * a, forming each cross product once. */
  virtual Bits bv_mul_square(const Bits &a);
  virtual Bits bv_ite(T cond, const Bits &a, const Bits &b);

  /** Unsigned a < b. */
  T ult_helper(const Bits &a, const Bits &b);
  /** (sum, carry) of two bits. */
  std::pair<T, T> half_adder(const T &a, const T &b);
  /** Ripple-carry a + b, modulo 2^n. */
  Bits add_helper(const Bits &a, const Bits &b);
  /** Shift-and-add a * b, modulo 2^n; b selects the rows. */
  Bits mul_helper(const Bits &a, const Bits &b);
  /** Restoring division: (quotient, remainder) of a / b. */
  std::pair<Bits, Bits> udiv_urem_helper(const Bits &a, const Bits &b);

  /** Lexicographic order by signed literal, the order of commutative
   * operands. */
  static bool is_lex_smaller(const Bits &a, const Bits &b);

  BitInterface<T> &bit_interface() { return d_bit_mgr; }

 protected:
  BitInterface<T> d_bit_mgr;

 private:
  enum class Shift { SHL, SHR, ASHR };
  /** Appends [begin, end) to `res`, charging the bit interface per bit. */
  void append(Bits &res,
              typename Bits::const_iterator begin,
              typename Bits::const_iterator end);
  Bits shift(const Bits &a, const Bits &s, Shift kind);
  /** Full adder (sum, carry out). */
  std::pair<T, T> full_adder(const T &a, const T &b, const T &c);
  bool is_false(const T &a) { return a == d_bit_mgr.mk_false(); }
};

extern template class BitblasterInterface<AigNode>;

}  // namespace vexa::bitblast

#endif
