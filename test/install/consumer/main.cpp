// Solves 3 * x = 1 over 8 bits through an installed Orvane; the only
// solution is 171, the inverse of 3 modulo 256.
#include <orvane/orvane.h>

#include <iostream>
#include <string>

int main() {
  using namespace orvane;

  TermManager tm;
  Options options;
  options.set(Option::PRODUCE_MODELS, true);
  Orvane solver(tm, options);

  Sort bv8 = tm.mk_bv_sort(8);
  Term x = tm.mk_const(bv8, "x");
  Term three = tm.mk_bv_value_uint64(bv8, 3);
  Term one = tm.mk_bv_value_uint64(bv8, 1);
  solver.assert_formula(
      tm.mk_term(Kind::EQUAL, {tm.mk_term(Kind::BV_MUL, {three, x}), one}));

  Result result = solver.check_sat();
  std::cout << result << std::endl;
  if (result != Result::SAT) {
    return 1;
  }
  std::string value = solver.get_value(x).value<std::string>(10);
  std::cout << "x = " << value << std::endl;
  return value == "171" ? 0 : 1;
}
