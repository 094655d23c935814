/*
 * Checks the DIMACS text written for a set of AIG output literals, and what happens when writing
 * is not possible. Most tests add outputs to an AigPrinter, write them to a file of their own and
 * compare the whole text: a header with variable and clause counts, then clauses closed by 0. One
 * test instead lets CaDiCaL read the file and compares its answer with that of a direct encoding
 * of the same outputs.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cadical.hpp>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "bitblast/aig/aig_printer.h"
#include "bitblast/aig/cnf_printer.h"
#include "bitblast/aig_bitblaster.h"
#include "bitblast/aig_cnf_encoder.h"
#include "bitblast/cadical_sink.h"

namespace vexa::bitblast::aig {

using Bits = AigBitblaster::Bits;

class TestAigPrinter : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run in parallel from overwriting each
    // other's file.
    d_file = ::testing::TempDir() + "orvane_cnf_" + std::to_string(::getpid()) +
             "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() +
             ".cnf";
  }
  void TearDown() override { std::remove(d_file.c_str()); }

  std::string written(const AigPrinter &printer) {
    printer.write_cnf(d_file);
    std::ifstream in(d_file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // Each call makes a new input, so two calls give two independent variables.
  AigNode input() { return d_bb.bv_constant(1)[0]; }

  std::string d_file;
  AigBitblaster d_bb;
  // Initialised from d_bb, which therefore has to be declared first.
  AigManager &d_amgr = d_bb.amgr();
};

TEST_F(TestAigPrinter, cnf_of_small_outputs) {
  AigPrinter none;
  EXPECT_EQ(written(none), "p cnf 0 0\n");

  AigNode a = input();
  AigPrinter one;
  one.add_output(a);
  EXPECT_EQ(written(one), "p cnf 1 1\n1 0\n");

  // The constant takes variable 1, which the first clause fixes to true; the second clause is the
  // output. For false the output is -1, which contradicts the first clause and makes the formula
  // unsatisfiable.
  AigPrinter t;
  t.add_output(d_amgr.mk_true());
  EXPECT_EQ(written(t), "p cnf 1 2\n1 0\n1 0\n");

  AigPrinter f;
  f.add_output(d_amgr.mk_false());
  EXPECT_EQ(written(f), "p cnf 1 2\n1 0\n-1 0\n");

  AigNode b = input();
  AigPrinter g;
  // An AND used as an output is split into its two inputs as unit clauses, so the gate gets no
  // variable and the header says 2, not 3.
  g.add_output(d_amgr.rewrite_and(a, b));
  EXPECT_EQ(written(g), "p cnf 2 2\n1 0\n2 0\n");
}

TEST_F(TestAigPrinter, variables_are_renumbered_by_first_occurrence) {
  CnfPrinter cnf;
  cnf.add_clause({1000, -7}, 5);
  cnf.add(3, 0);
  cnf.add(0, 0);
  EXPECT_EQ(cnf.literals(), (std::vector<int64_t>{1000, -7, 0, 3, 0}));
  EXPECT_EQ(cnf.max_var(), 1000);
  EXPECT_FALSE(cnf.value(1000));

  // an output over inputs of large ids: a or not b with b id 1000, a id 7
  std::vector<AigNode> inputs = d_bb.bv_constant(999);
  AigNode a = inputs[5];
  AigNode b = inputs[998];
  ASSERT_EQ(a.get_id(), 7);
  ASSERT_EQ(b.get_id(), 1000);
  AigNode out = d_bb.bit_interface().mk_or(a, ~b);  // -AND(-7, 1000)
  AigPrinter p;
  // In order of first use the gate becomes 1, id 7 becomes 2 and id 1000 becomes 3, so the header
  // counts 3 variables however large the ids are.
  p.add_output(out);
  // (-N, -7), (-N, 1000), (N, 7, -1000), (-N)
  EXPECT_EQ(written(p), "p cnf 3 4\n-1 -2 0\n-1 3 0\n1 2 -3 0\n-1 0\n");
}

TEST_F(TestAigPrinter, dimacs_reads_back_with_the_same_answer) {
  // x * y = 143 over 8 bits with x, y > 1 is satisfiable (11 * 13); also
  // asking x * y = 143 with x even is unsatisfiable
  for (bool even : {false, true}) {
    AigBitblaster bb;
    Bits x = bb.bv_constant(8);
    Bits y = bb.bv_constant(8);
    Bits c = bb.bv_value(BitVector::from_ui(8, 143));
    Bits one = bb.bv_value(BitVector::from_ui(8, 1));
    AigNode eq = bb.bv_eq(bb.bv_mul(x, y), c)[0];
    // Without the two bounds 1 * 143 would already be a solution.
    AigNode gt_x = bb.bv_ult(one, x)[0];
    AigNode gt_y = bb.bv_ult(one, y)[0];
    AigPrinter p;
    p.add_output(eq);
    p.add_output(gt_x);
    p.add_output(gt_y);
    // Index 0 is the highest bit, so x[7] is the lowest and its negation makes x even. An even
    // product modulo 256 cannot be the odd 143.
    if (even)
      p.add_output(~x[7]);
    p.write_cnf(d_file);

    CaDiCaL::Solver from_file;
    int vars = 0;
    // A null result means the file was parsed; otherwise it is the error text.
    const char *err = from_file.read_dimacs(d_file.c_str(), vars, 1);
    ASSERT_EQ(err, nullptr) << err;
    test::CadicalSink direct;
    AigCnfEncoder cnf(direct);
    for (const AigNode &o : p.outputs())
      cnf.encode(o, true);
    orvane::Result expected =
        even ? orvane::Result::UNSAT : orvane::Result::SAT;
    EXPECT_EQ(direct.sat().solve(), expected);
    // CaDiCaL returns 10 for satisfiable and 20 for unsatisfiable, so the cast relies on Result
    // using the same numbers.
    EXPECT_EQ(from_file.solve(), static_cast<int>(expected));
  }
}

TEST_F(TestAigPrinter, writes_exactly_the_outputs_given) {
  AigNode a = input();
  AigNode b = input();
  AigPrinter p;
  p.add_output(a);
  p.add_output(b);
  // Writes the list passed in and not the outputs of p. As a is not in it, b becomes variable 1,
  // and p still writes both of its own.
  AigPrinter::write_cnf(d_file, {b});
  std::ifstream in(d_file);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), "p cnf 1 1\n1 0\n");
  EXPECT_EQ(written(p), "p cnf 2 2\n1 0\n2 0\n");
}

TEST_F(TestAigPrinter, unwritable_file_is_reported) {
  AigPrinter p;
  p.add_output(input());
  // The directory does not exist, so the file cannot be opened, and the message has to name the
  // path.
  std::string bad = ::testing::TempDir() + "no_such_dir_orvane/x.cnf";
  try {
    p.write_cnf(bad);
    FAIL() << "no error for an unwritable file";
  } catch (const std::runtime_error &e) {
    EXPECT_NE(std::string(e.what()).find(bad), std::string::npos);
  }
}

TEST_F(TestAigPrinter, aiger_is_not_available) {
  AigPrinter p;
  p.add_output(input());
  p.symbol(p.outputs()[0], "a");
  p.symbol(p.outputs()[0], "b");
  ::testing::internal::CaptureStderr();
  p.write_aiger(d_file);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Orvane not compiled with AIGER support. Reconfigure with "
            "--aiger.\n");
  // Only the message is expected; no file may be left behind at the path.
  std::ifstream in(d_file);
  EXPECT_FALSE(in.good());
}

}  // namespace vexa::bitblast::aig
