// Solves a small bit-vector problem through the public interface and prints
// a model: each value through get_value, then the model as SMT-LIB text.
#include <orvane/orvane.h>

#include <iostream>
#include <vector>

int main() {
  using namespace orvane;

  TermManager tm;
  Options options;
  options.set(Option::PRODUCE_MODELS, true);
  Orvane solver(tm, options);

  Sort bv8 = tm.mk_bv_sort(8);
  Term x = tm.mk_const(bv8, "x");
  Term y = tm.mk_const(bv8, "y");
  Term hundred = tm.mk_bv_value_uint64(bv8, 100);
  Term five = tm.mk_bv_value_uint64(bv8, 5);
  Term low_nibble = tm.mk_bv_value_uint64(bv8, 0x0f);
  Term thirty_two = tm.mk_bv_value_uint64(bv8, 32);

  // x + y = 100, x <u y, the low four bits of x are 5, and
  // 32 <=u x * y <u 100; sums and products wrap around modulo 256. Only
  // x = 117, y = 239 solves it.
  solver.assert_formula(
      tm.mk_term(Kind::EQUAL, {tm.mk_term(Kind::BV_ADD, {x, y}), hundred}));
  solver.assert_formula(tm.mk_term(Kind::BV_ULT, {x, y}));
  solver.assert_formula(tm.mk_term(
      Kind::EQUAL, {tm.mk_term(Kind::BV_AND, {x, low_nibble}), five}));
  solver.assert_formula(
      tm.mk_term(Kind::BV_ULT, {tm.mk_term(Kind::BV_MUL, {x, y}), hundred}));
  solver.assert_formula(
      tm.mk_term(Kind::BV_UGE, {tm.mk_term(Kind::BV_MUL, {x, y}), thirty_two}));

  std::cout << "assertions:" << std::endl;
  solver.print_formula(std::cout, "smt2");

  Result result = solver.check_sat();
  std::cout << "result: " << result << std::endl;
  if (result != Result::SAT) {
    return 1;
  }

  std::vector<Term> consts = {x, y};
  for (const Term &c : consts) {
    Term value = solver.get_value(c);
    std::cout << c << " = " << value << " = " << value.value<std::string>(10)
              << " (decimal) = " << set_bv_format(16) << value
              << set_bv_format(2) << " (hexadecimal)" << std::endl;
  }
  Term sum = tm.mk_term(Kind::BV_ADD, {x, y});
  std::cout << sum << " = " << solver.get_value(sum).value<std::string>(10)
            << std::endl;

  std::cout << "(model" << std::endl;
  for (const Term &c : consts) {
    std::cout << "  (define-fun " << c << " () " << c.sort() << " "
              << solver.get_value(c) << ")" << std::endl;
  }
  std::cout << ")" << std::endl;
  return 0;
}
