// Scripts written by the printer, read back by z3 (used only as a black-box
// oracle): with every constant fixed to a value, the script must be
// satisfiable exactly when the formula evaluates to true here. (cvc5 refuses
// to declare the printer's "@"-prefixed default and definition names, which
// SMT-LIB reserves for names a tool generates.)

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "bv/bitvector.h"
#include "node/evaluator.h"
#include "node/fold_values.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "printer/smt2_printer.h"
#include "util/stream_settings.h"

namespace vexa {

using node::Kind;

namespace {

// The shell's own lookup exits with 0 when the tool is on the path; its output is discarded.
bool have(const std::string &tool) {
  return std::system(("command -v " + tool + " > /dev/null 2>&1").c_str()) == 0;
}

// Collects what the command writes to standard output. If the pipe can't be opened the result is
// empty, and the exit status is not reported.
std::string run(const std::string &command) {
  std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"),
                                              pclose);
  std::string out;
  char buf[256];
  // Lines longer than the buffer arrive in pieces and are joined here, since fgets keeps the
  // newline only on the last piece.
  while (pipe && fgets(buf, sizeof(buf), pipe.get())) {
    out += buf;
  }
  return out;
}

/** The value of a closed term under `env`, quantifiers by enumeration. */
Node value(NodeManager &nm,
           const Node &t,
           const std::unordered_map<Node, Node> &env) {
  // Three cases: a quantifier is expanded over its domain, a term without quantifiers is
  // substituted and folded in one go, and other terms are evaluated child by child.
  Kind k = t.kind();
  if (k == Kind::FORALL || k == Kind::EXISTS) {
    const Node &var = t[0];
    std::vector<Node> domain;
    if (var.type().is_bool()) {
      domain = {nm.mk_value(false), nm.mk_value(true)};
    } else {
      // 2^width iterations, so it is practical only for narrow variables; the generator's 4-bit
      // ones give 16. Nested quantifiers would multiply that.
      for (uint64_t v = 0; v < (uint64_t{1} << var.type().bv_size()); ++v) {
        domain.push_back(
            nm.mk_value(BitVector::from_ui(var.type().bv_size(), v)));
      }
    }
    bool all = true, any = false;
    for (const Node &d : domain) {
      // A copy per value keeps the binding local to this body. Assigning rather than inserting
      // lets it override an outer entry for the same variable.
      auto inner = env;
      inner[var] = d;
      bool b = value(nm, t[1], inner).value<bool>();
      all = all && b;
      any = any || b;
    }
    return nm.mk_value(k == Kind::FORALL ? all : any);
  }
  if ((t.node_info() & node::NodeData::s_info_quant) == 0) {
    // Cached results hold for one environment only, so the cache must not outlive this call.
    std::unordered_map<Node, Node> cache;
    return test::fold_values(nm, node::utils::substitute(nm, t, env, cache));
  }
  std::vector<Node> children;
  for (const Node &c : t)
    children.push_back(value(nm, c, env));
  // Reached for an operator with a quantifier somewhere below it: the children are values by now,
  // so a single operator is evaluated.
  return Evaluator::evaluate(nm, k, children, t.indices());
}

// Builds random formulas over constants whose names are chosen to collide. Terms go into pools by
// sort, and later steps draw operands from them, which also produces the sharing that lets and
// definitions need.
class Generator {
 public:
  Generator(NodeManager &nm, uint32_t seed) : d_nm(nm), d_rng(seed) {
    Type bv4 = nm.mk_bv_type(4);
    // Symbols that must be quoted, renamed or kept apart to read back.
    for (const char *s : {"x", "x", "true", "12", "a b", "_let0", "@def0",
                          "let", "|q r|", "bvadd", "y"}) {
      d_consts.push_back(nm.mk_const(bv4, std::string(s)));
    }
    // An unnamed constant, followed by one whose symbol is exactly the default name the first
    // would get.
    d_consts.push_back(nm.mk_const(bv4));
    d_consts.push_back(nm.mk_const(
        bv4, "@vexa.const_" + std::to_string(d_consts.back().id())));
    d_bools = {nm.mk_const(nm.mk_bool_type(), std::string("p")),
               nm.mk_const(nm.mk_bool_type(), std::string("false"))};
    for (const Node &c : d_bools)
      d_consts.push_back(c);
    // The two Booleans were appended last, so stopping 2 short leaves the 13 bit-vector constants.
    for (size_t i = 0; i + 2 < d_consts.size(); ++i)
      d_bvs.push_back(d_consts[i]);
    d_bvs.push_back(nm.mk_value(BitVector::from_ui(4, 5)));
  }

  const std::vector<Node> &consts() const { return d_consts; }

  // Works on copies of the pools, so terms from one call don't leak into the next. The last
  // Boolean is the conjunction that grow appends at its end.
  Node formula(int steps) {
    std::vector<Node> bvs = d_bvs, bools = d_bools;
    grow(bvs, bools, steps, true);
    return bools.back();
  }

 private:
  uint32_t pick(size_t n) { return static_cast<uint32_t>(d_rng() % n); }
  // The reference dies when the pool grows, so callers build the new node from it before pushing.
  const Node &any(const std::vector<Node> &v) { return v[pick(v.size())]; }

  void grow(std::vector<Node> &bvs,
            std::vector<Node> &bools,
            int steps,
            bool top) {
    static const Kind bin[] = {Kind::BV_ADD, Kind::BV_MUL, Kind::BV_AND,
                               Kind::BV_XOR, Kind::BV_SUB, Kind::BV_UDIV,
                               Kind::BV_SHL, Kind::BV_ASHR};
    static const Kind rel[] = {Kind::BV_ULT, Kind::BV_SLE, Kind::EQUAL};
    for (int i = 0; i < steps; ++i) {
      // Choice 7, the quantifier, is drawn only at the top, so quantifiers are never nested and
      // enumeration stays cheap.
      switch (pick(top ? 8 : 7)) {
        case 0:
        case 1:
        case 2:
          bvs.push_back(
              d_nm.mk_node(bin[pick(std::size(bin))], {any(bvs), any(bvs)}));
          break;
        case 3:
          bvs.push_back(d_nm.mk_node(Kind::BV_NOT, {any(bvs)}));
          break;
        case 4:
          bools.push_back(
              d_nm.mk_node(rel[pick(std::size(rel))], {any(bvs), any(bvs)}));
          break;
        case 5:
          bools.push_back(d_nm.mk_node(pick(2) ? Kind::AND : Kind::OR,
                                       {any(bools), any(bools)}));
          break;
        case 6:
          bvs.push_back(
              d_nm.mk_node(Kind::ITE, {any(bools), any(bvs), any(bvs)}));
          break;
        default: {
          // A quantifier whose variable is named like a constant.
          Node var = d_nm.mk_var(d_nm.mk_bv_type(4), pick(2) ? "x" : "_let1");
          // Terms built over the variable stay in these copies; in the outer pools they would be
          // used outside its scope.
          std::vector<Node> ibvs = bvs, ibools = bools;
          // Entered twice to double its odds of being picked.
          ibvs.push_back(var);
          ibvs.push_back(var);
          grow(ibvs, ibools, 6, false);
          Node body = d_nm.mk_node(Kind::BV_ULE, {ibvs.back(), any(ibvs)});
          body = d_nm.mk_node(Kind::OR, {body, ibools.back()});
          bools.push_back(
              d_nm.mk_node(pick(2) ? Kind::FORALL : Kind::EXISTS, {var, body}));
        }
      }
    }
    // Appended last so that callers find it with back().
    bools.push_back(d_nm.mk_node(Kind::AND, {any(bools), bools.back()}));
  }

  NodeManager &d_nm;
  std::mt19937 d_rng;
  std::vector<Node> d_consts, d_bvs, d_bools;
};

}  // namespace

TEST(Smt2RoundTripTest, OraclesReadScriptsBackAsTheSameFormula) {
  if (!have("z3")) {
    GTEST_SKIP() << "no z3";
  }
  // Per process: test runs of several build trees share the folder.
  std::string file = ::testing::TempDir() + "orvane_roundtrip_" +
                     std::to_string(::getpid()) + ".smt2";
  std::mt19937 rng(42);
  for (int round = 0; round < 24; ++round) {
    NodeManager nm;
    Generator gen(nm, 1000 + round);
    Node f = gen.formula(10 + round % 10);
    std::unordered_map<Node, Node> env;
    std::vector<Node> assertions{f};
    for (const Node &c : gen.consts()) {
      // These equalities leave a single possible model, so satisfiability equals the truth of f.
      // They also bring each clashing name into each script.
      Node v = c.type().is_bool()
                   ? nm.mk_value(rng() % 2 == 0)
                   : nm.mk_value(BitVector::from_ui(4, rng() % 16));
      env[c] = v;
      assertions.push_back(nm.mk_node(Kind::EQUAL, {c, v}));
    }
    bool expected = value(nm, f, env).value<bool>();
    std::stringstream script;
    // Off in rounds 2, 5, 8 and so on, a third of them, so both ways of writing shared terms are
    // read back.
    script << util::set_letify(round % 3 != 2);
    Smt2Printer::print_formula(script, assertions);
    {
      // The inner scope closes and flushes the file before z3 opens it.
      std::ofstream out(file);
      out << script.str();
    }
    // Error output is merged in, so a script z3 complains about fails the comparison instead of
    // passing unnoticed.
    std::string answer = run("z3 -smt2 " + file + " 2>&1");
    EXPECT_EQ(answer, expected ? "sat\n" : "unsat\n") << script.str();
  }
  std::remove(file.c_str());
}

}  // namespace vexa
