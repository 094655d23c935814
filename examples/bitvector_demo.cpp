// Computes a few bit-vector operations with SMT-LIB semantics and prints
// them; the solver's front end will take over as the main program.
#include <iostream>

#include "bv/bitvector.h"

int main() {
  using vexa::BitVector;
  BitVector a = BitVector::from_ui(8, 200);
  BitVector b = BitVector::from_ui(8, 0);
  BitVector c = BitVector::from_si(8, -7);
  BitVector two = BitVector::from_ui(8, 2);
  BitVector wide(100, "-1", 10);

  std::cout << "200 udiv 0       = " << a.bvudiv(b).str(10) << "\n";
  std::cout << "200 urem 0       = " << a.bvurem(b).str(10) << "\n";
  std::cout << "-7 sdiv 2        = " << c.bvsdiv(two).str(2) << "\n";
  std::cout << "-7 smod 2        = " << c.bvsmod(two).str(10) << "\n";
  std::cout << "200 + 200 (8)    = " << a.bvadd(a).str(10)
            << " overflow " << a.bvuaddo(a).str(2) << "\n";
  std::cout << "-1 (100 bits)    = " << wide.str(16) << "\n";
  std::cout << "inc of -1        = " << wide.bvinc().str(16) << "\n";
  return 0;
}
