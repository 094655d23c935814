// Evaluates a few bit-vector operations on values with SMT-LIB semantics
// (division by zero, signed division and modulo, wrap-around) through the
// public interface: the rewriter folds an operator on values to a value.
#include <orvane/orvane.h>

#include <iostream>
#include <string>

int main() {
  using namespace orvane;

  TermManager tm;
  Orvane solver(tm);

  Sort bv8 = tm.mk_bv_sort(8);
  Sort bv100 = tm.mk_bv_sort(100);
  Term a = tm.mk_bv_value_uint64(bv8, 200);
  Term zero = tm.mk_bv_zero(bv8);
  Term c = tm.mk_bv_value_int64(bv8, -7);
  Term two = tm.mk_bv_value_uint64(bv8, 2);
  Term wide = tm.mk_bv_value(bv100, "-1", 10);

  auto eval = [&](Kind kind, const Term &x, const Term &y, uint8_t base) {
    return solver.simplify(tm.mk_term(kind, {x, y})).value<std::string>(base);
  };
  auto eval1 = [&](Kind kind, const Term &x, uint8_t base) {
    return solver.simplify(tm.mk_term(kind, {x})).value<std::string>(base);
  };
  auto overflow = [&](Kind kind, const Term &x, const Term &y) {
    return solver.simplify(tm.mk_term(kind, {x, y})).value<bool>() ? "1" : "0";
  };

  std::cout << "200 udiv 0       = " << eval(Kind::BV_UDIV, a, zero, 10)
            << "\n";
  std::cout << "200 urem 0       = " << eval(Kind::BV_UREM, a, zero, 10)
            << "\n";
  std::cout << "-7 sdiv 2        = " << eval(Kind::BV_SDIV, c, two, 2) << "\n";
  std::cout << "-7 smod 2        = " << eval(Kind::BV_SMOD, c, two, 10) << "\n";
  std::cout << "200 + 200 (8)    = " << eval(Kind::BV_ADD, a, a, 10)
            << " overflow " << overflow(Kind::BV_UADDO, a, a) << "\n";
  std::cout << "-1 (100 bits)    = " << wide.value<std::string>(16) << "\n";
  std::cout << "inc of -1        = " << eval1(Kind::BV_INC, wide, 16) << "\n";
  return 0;
}
