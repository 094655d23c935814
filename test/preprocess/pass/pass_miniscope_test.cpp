/*
 * Checks the pass that narrows the scope of quantifiers by moving out parts that do not mention
 * the bound variable. The pass is called directly on single formulas, without solving. One test
 * evaluates random formulas before and after over the full range of their constants; the other
 * compares exact results for small hand-written shapes. Both feed it formulas built from forall,
 * not and and, the form that core() and the helpers below produce.
 */
#include "preprocess/pass/pass_miniscope.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "pass_fixture.h"
#include "solver/quant/random_quant_bv_formula.h"

namespace vexa::test {

class TestPassMiniscope : public PassFixture {
 protected:
  /** `f` in the rewriter's connectives: exists as a negated forall, or and
   * implies as negated ands. */
  Node core(const Node &f) {
    // Children are converted first, so nested connectives are already in the reduced form when
    // their parent is built. Below a term that is not Boolean nothing is converted.
    std::vector<Node> children;
    for (const Node &c : f) {
      children.push_back(f.type().is_bool() ? core(c) : c);
    }
    auto neg = [&](const Node &n) { return mk(Kind::NOT, {n}); };
    switch (f.kind()) {
      case Kind::EXISTS:
        return neg(mk(Kind::FORALL, {children[0], neg(children[1])}));
      // Or, implies and exists read exactly two children, so these nodes must be binary.
      case Kind::OR:
        return neg(mk(Kind::AND, {neg(children[0]), neg(children[1])}));
      case Kind::IMPLIES:
        return neg(mk(Kind::AND, {children[0], neg(children[1])}));
      default:
        return f.num_children() == 0
                   ? f
                   : node::utils::rebuild_node(d_nm, f, children);
    }
  }

  // Runs just this pass, so no rewriter tidies the result. The context has to outlive the pass,
  // which works on its environment.
  Node process(const Node &f) {
    auto ctx = mk_context();
    preprocess::pass::PassMiniscope pass(ctx->env(), nullptr);
    return pass.process(f);
  }

  Node forall(const Node &x, const Node &b) { return mk(Kind::FORALL, {x, b}); }
  Node neg(const Node &a) { return mk(Kind::NOT, {a}); }
  Node conj(const Node &a, const Node &b) { return mk(Kind::AND, {a, b}); }
  // Has the same shape as the or of core(), so expected results can be compared node by node.
  Node disj(const Node &a, const Node &b) { return neg(conj(neg(a), neg(b))); }
};

// Over every value of the constants the result has the formula's truth:
// prefixes over and/or trees, and nested trees whose binders shadow outer
// ones of the same variable.
TEST_F(TestPassMiniscope, equivalent_on_random_formulas) {
  RandomQuantBvFormula gen(d_nm, 777);
  const std::vector<Node> &cs = gen.consts();
  uint32_t changed = 0;
  for (uint32_t i = 0; i < 300; ++i) {
    uint32_t vars = 1 + i % 3;
    // Even rounds use a quantifier prefix of one to three variables, with i % vars staying below
    // their number; odd rounds use nested trees.
    Node f = core(i % 2 == 0 ? gen.formula(vars, i % vars, 3)
                             : gen.tree_formula(2 + i % 2));
    Node g = process(f);
    changed += g != f;
    SCOPED_TRACE(f.str() + "\n  moved: " + g.str());
    RandomQuantBvFormula::Model m;
    // The ten bits of v enumerate the four constants, of 2, 2, 3 and 3 bits. For v = 421 they are
    // 1, 1, 2 and 3.
    for (uint64_t v = 0; v < 1024; ++v) {
      m[cs[0]] = v & 3;
      m[cs[1]] = (v >> 2) & 3;
      m[cs[2]] = (v >> 4) & 7;
      m[cs[3]] = v >> 7;
      ASSERT_EQ(RandomQuantBvFormula::eval(f, m),
                RandomQuantBvFormula::eval(g, m))
          << "at " << m[cs[0]] << " " << m[cs[1]] << " " << m[cs[2]] << " "
          << m[cs[3]];
    }
  }
  // A pass that returned its input would meet the equivalence trivially, so a good share of the
  // formulas must really change.
  EXPECT_GT(changed, 100u);
}

TEST_F(TestPassMiniscope, cases) {
  Node c = cst(4, "c");
  Node x = d_nm.mk_var(d_nm.mk_bv_type(4), "x");
  Node y = d_nm.mk_var(d_nm.mk_bv_type(4), "y");
  auto p = [&](const Node &t) { return mk(Kind::BV_ULT, {t, c}); };
  auto q = [&](const Node &t) { return eq(t, bv(4, 3)); };
  // Speaks only of the constant c, so it can leave the scope of either variable.
  Node pc = q(c);
  struct Case {
    const char *what;
    Node in, out;
  };
  const Case cases[] = {
      {"a conjunct without x goes out", forall(x, conj(pc, p(x))),
       conj(pc, forall(x, p(x)))},
      {"a disjunct without x goes out", forall(x, disj(p(x), pc)),
       disj(pc, forall(x, p(x)))},
      {"disjuncts over other variables part",
       forall(x, forall(y, disj(p(x), q(y)))),
       disj(forall(x, p(x)), forall(y, q(y)))},
      {"conjuncts over other variables part",
       forall(x, forall(y, conj(p(x), q(y)))),
       conj(forall(x, p(x)), forall(y, q(y)))},
      {"an unused variable goes away", forall(x, forall(y, p(x))),
       forall(x, p(x))},
      {"an exists over an and: a conjunct without x goes out",
       neg(forall(x, neg(conj(pc, p(x))))),
       neg(neg(conj(pc, neg(forall(x, neg(p(x)))))))},
      {"parts sharing x stay together", forall(x, conj(p(x), q(x))),
       forall(x, conj(p(x), q(x)))},
      {"a disjunction over x stays", forall(x, disj(p(x), q(x))),
       forall(x, disj(p(x), q(x)))},
      {"an inner binder of x shadows it", forall(x, conj(pc, forall(x, p(x)))),
       conj(pc, forall(x, p(x)))},
      {"below a forall of another variable",
       forall(y, disj(q(y), forall(x, disj(p(x), p(y))))),
       forall(y, disj(q(y), disj(p(y), forall(x, p(x)))))},
  };
  for (const Case &cs : cases) {
    // The comparison is structural, operand order included: the part moved out comes first, even
    // where it stood second in the input. Double negations remain in the expected results because
    // nothing simplifies them.
    EXPECT_EQ(process(cs.in), cs.out) << cs.what << ": " << cs.in;
  }
}

}  // namespace vexa::test
