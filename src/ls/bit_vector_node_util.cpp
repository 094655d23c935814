#include "ls/bit_vector_node_util.h"

namespace vexa::ls {

BitVectorDomain with_sign(const BitVectorDomain &low, uint64_t n, bool sign) {
  BitVectorDomain l = low;
  l.fix_bit(l.size() - 1, sign);
  BitVector ext = sign ? BitVector::mk_ones(n) : BitVector::mk_zero(n);
  return BitVectorDomain(ext).bvconcat(l);
}

}  // namespace vexa::ls
