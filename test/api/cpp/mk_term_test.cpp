/*
 * Checks what TermManager::mk_term builds, how it folds long argument lists and which message it
 * gives when it refuses a call. One table of well-formed calls, each a function over a set of
 * sample terms, drives two tests: one builds every call, the other swaps in arguments from a
 * second term manager, one position at a time. Comparing terms for equality is enough to check a
 * fold, since equal requests return the shared term. Refused calls are compared by their full
 * text, so the order of the checks inside mk_term is pinned down as well.
 */
#include <gtest/gtest.h>
#include <malloc.h>

#include <climits>
#include <functional>

#include "api_test_utils.h"
#include "node/node_manager.h"
#include "orvane/enums.h"
#include "orvane/term_manager.h"

namespace orvane {
namespace {

using test::BadCall;
using test::check_msg;
using test::error_of;
using test::expect_bad_calls;

// This is the signature as it is spelled at the head of the error messages, so it has to match to
// the letter. A change to the parameters of mk_term has to be repeated here, or each comparison
// that goes through msg() fails.
const std::string s_sig =
    "orvane::Term orvane::TermManager::mk_term(orvane::Kind, const "
    "std::vector<orvane::Term>&, const std::vector<long unsigned int>&)";

// Adds the signature to the detail, so that the tests spell out only the part that differs.
// Refusals that carry no signature are compared with plain text instead.
std::string msg(const std::string &detail) {
  return check_msg(s_sig, detail);
}

/** Terms of every sort that the operators take, in one term manager. */
struct Terms {
  // Initialisation follows the order of the member declarations. The sorts must therefore precede
  // the constants, and vx and x must precede body, which is an equality over both of them.
  explicit Terms(TermManager &tm)
      : tm(tm),
        boolean(tm.mk_bool_sort()),
        bv1(tm.mk_bv_sort(1)),
        bv8(tm.mk_bv_sort(8)),
        bv16(tm.mk_bv_sort(16)),
        bv23(tm.mk_bv_sort(23)),
        bv32(tm.mk_bv_sort(32)),
        fp16(tm.mk_fp_sort(5, 11)),
        fp32(tm.mk_fp_sort(8, 24)),
        rm_sort(tm.mk_rm_sort()),
        arr_sort(tm.mk_array_sort(bv8, bv16)),
        fun_sort(tm.mk_fun_sort({bv8, boolean}, bv16)),
        a(tm.mk_const(boolean, "a")),
        b(tm.mk_const(boolean, "b")),
        c(tm.mk_const(boolean, "c")),
        x(tm.mk_const(bv8, "x")),
        y(tm.mk_const(bv8, "y")),
        z(tm.mk_const(bv8, "z")),
        w(tm.mk_const(bv16, "w")),
        s1(tm.mk_const(bv1, "s1")),
        m23(tm.mk_const(bv23, "m23")),
        u32(tm.mk_const(bv32, "u32")),
        f(tm.mk_const(fp32, "f")),
        g(tm.mk_const(fp32, "g")),
        h(tm.mk_const(fp32, "h")),
        f16(tm.mk_const(fp16, "f16")),
        rm(tm.mk_const(rm_sort, "rm")),
        arr(tm.mk_const(arr_sort, "arr")),
        fn(tm.mk_const(fun_sort, "fn")),
        vx(tm.mk_var(bv8, "vx")),
        vy(tm.mk_var(bv8, "vy")),
        body(tm.mk_term(Kind::EQUAL, {vx, x})) {}

  // A reference, so the manager must outlive this object. Rows of the table also reach it to make
  // result sorts that have no member here, such as a bit-vector sort of 24 bits.
  TermManager &tm;
  Sort boolean, bv1, bv8, bv16, bv23, bv32, fp16, fp32, rm_sort, arr_sort,
      fun_sort;
  // body stays after vx and x because its initialiser reads them. It is a Boolean term that
  // mentions vx, which is what the quantifier rows need.
  Term a, b, c, x, y, z, w, s1, m23, u32, f, g, h, f16, rm, arr, fn, vx, vy,
      body;
};

/** A well-formed call of one kind, built in any term manager. */
struct Construction {
  // Terms and sorts belong to one term manager, so a row keeps functions from a Terms instead of
  // ready objects. The same row can then give its arguments once from each of two managers.
  Kind kind;
  std::function<std::vector<Term>(Terms &)> args;
  std::vector<uint64_t> indices;
  std::function<Sort(Terms &)> sort;
};

std::vector<Construction> constructions() {
  using T = Terms;
  // Result sorts that many rows share. They read the sort from the Terms passed in and capture
  // nothing, so copies of them can be kept in the rows after this function returns.
  auto boolean = [](T &t) { return t.boolean; };
  auto bv1 = [](T &t) { return t.bv1; };
  auto bv8 = [](T &t) { return t.bv8; };
  auto fp32 = [](T &t) { return t.fp32; };
  // Each row gives a kind, its arguments, its indices and the sort expected. Where indices set the
  // width, the sort is worked out by hand: extracting {6, 2} gives 6 - 2 + 1 = 5 bits, repeating 8
  // bits three times gives 24, and extending 8 bits by 4 gives 12. Some indices are edge cases on
  // purpose: a rotation by 11 exceeds the 8-bit width, and a rotation or extension by 0 must still
  // build a node of its own kind.
  std::vector<Construction> res = {
      {Kind::AND,
       [](T &t) {
         return std::vector<Term>{t.a, t.b};
       },
       {},
       boolean},
      {Kind::OR,
       [](T &t) {
         return std::vector<Term>{t.a, t.b};
       },
       {},
       boolean},
      {Kind::XOR,
       [](T &t) {
         return std::vector<Term>{t.a, t.b};
       },
       {},
       boolean},
      {Kind::IMPLIES,
       [](T &t) {
         return std::vector<Term>{t.a, t.b};
       },
       {},
       boolean},
      {Kind::IFF,
       [](T &t) {
         return std::vector<Term>{t.a, t.b};
       },
       {},
       boolean},
      {Kind::NOT, [](T &t) { return std::vector<Term>{t.a}; }, {}, boolean},
      {Kind::EQUAL,
       [](T &t) {
         return std::vector<Term>{t.f, t.g};
       },
       {},
       boolean},
      {Kind::DISTINCT,
       [](T &t) {
         // Two uses of the same function term show that DISTINCT takes function sorts and that the
         // call is not simplified to false, since the test expects the kind to stay DISTINCT.
         return std::vector<Term>{t.fn, t.fn};
       },
       {},
       boolean},
      {Kind::ITE,
       [](T &t) {
         // Both branches have the array sort, which is also the sort of the result. Equal branches
         // must not collapse the term into arr.
         return std::vector<Term>{t.a, t.arr, t.arr};
       },
       {},
       [](T &t) { return t.arr_sort; }},
      {Kind::EXISTS,
       [](T &t) {
         return std::vector<Term>{t.vx, t.body};
       },
       {},
       boolean},
      {Kind::FORALL,
       [](T &t) {
         return std::vector<Term>{t.vx, t.body};
       },
       {},
       boolean},
      {Kind::LAMBDA,
       [](T &t) {
         // The body does not mention the bound variable, which is allowed. The result is a
         // function sort from the sort of vx to that of the body, here 8 bits to 8 bits.
         return std::vector<Term>{t.vx, t.x};
       },
       {},
       [](T &t) { return t.tm.mk_fun_sort({t.bv8}, t.bv8); }},
      {Kind::APPLY,
       [](T &t) {
         // The function comes first and then one argument for each domain sort of fn. The result
         // has the codomain sort, 16 bits.
         return std::vector<Term>{t.fn, t.x, t.a};
       },
       {},
       [](T &t) { return t.bv16; }},
      {Kind::SELECT,
       [](T &t) {
         return std::vector<Term>{t.arr, t.x};
       },
       {},
       [](T &t) { return t.bv16; }},
      {Kind::STORE,
       [](T &t) {
         return std::vector<Term>{t.arr, t.x, t.w};
       },
       {},
       [](T &t) { return t.arr_sort; }},
      {Kind::BV_CONCAT,
       [](T &t) {
         // The widths add up: 8 + 16 = 24.
         return std::vector<Term>{t.x, t.w};
       },
       {},
       [](T &t) { return t.tm.mk_bv_sort(24); }},
      {Kind::BV_EXTRACT,
       [](T &t) { return std::vector<Term>{t.x}; },
       {6, 2},
       [](T &t) { return t.tm.mk_bv_sort(5); }},
      {Kind::BV_REPEAT,
       [](T &t) { return std::vector<Term>{t.x}; },
       {3},
       [](T &t) { return t.tm.mk_bv_sort(24); }},
      {Kind::BV_ROLI, [](T &t) { return std::vector<Term>{t.x}; }, {11}, bv8},
      {Kind::BV_RORI, [](T &t) { return std::vector<Term>{t.x}; }, {0}, bv8},
      {Kind::BV_SIGN_EXTEND,
       [](T &t) { return std::vector<Term>{t.x}; },
       {4},
       [](T &t) { return t.tm.mk_bv_sort(12); }},
      {Kind::BV_ZERO_EXTEND,
       [](T &t) { return std::vector<Term>{t.x}; },
       {0},
       bv8},
      {Kind::BV_COMP,
       [](T &t) {
         // Yields a bit-vector of size 1 and not a Boolean, unlike the comparison operators
         // further down.
         return std::vector<Term>{t.x, t.y};
       },
       {},
       bv1},
      {Kind::FP_FP,
       [](T &t) {
         // The significand argument leaves out the hidden bit, so 23 bits here stand for a
         // significand size of 24 in the sort.
         return std::vector<Term>{t.s1, t.x, t.m23};
       },
       {},
       fp32},
      {Kind::FP_TO_FP_FROM_BV,
       [](T &t) { return std::vector<Term>{t.u32}; },
       {8, 24},
       fp32},
      {Kind::FP_TO_FP_FROM_FP,
       [](T &t) {
         return std::vector<Term>{t.rm, t.f};
       },
       {5, 11},
       [](T &t) { return t.fp16; }},
      {Kind::FP_TO_FP_FROM_SBV,
       [](T &t) {
         return std::vector<Term>{t.rm, t.x};
       },
       {8, 24},
       fp32},
      {Kind::FP_TO_FP_FROM_UBV,
       [](T &t) {
         return std::vector<Term>{t.rm, t.w};
       },
       {5, 11},
       [](T &t) { return t.fp16; }},
      {Kind::FP_TO_SBV,
       [](T &t) {
         return std::vector<Term>{t.rm, t.f};
       },
       {8},
       bv8},
      {Kind::FP_TO_UBV,
       [](T &t) {
         // Width 1 is the smallest that can be asked for, as an index of 0 is refused in BadCalls.
         return std::vector<Term>{t.rm, t.f16};
       },
       {1},
       bv1},
      {Kind::FP_SQRT,
       [](T &t) {
         return std::vector<Term>{t.rm, t.f};
       },
       {},
       fp32},
      {Kind::FP_RTI,
       [](T &t) {
         return std::vector<Term>{t.rm, t.f};
       },
       {},
       fp32},
      {Kind::FP_FMA,
       [](T &t) {
         return std::vector<Term>{t.rm, t.f, t.g, t.h};
       },
       {},
       fp32},
  };
  // Both operands and the result have the same width for these kinds. Most rows from here on
  // differ only in their kind, so each loop covers a group with one argument pattern and one
  // result sort.
  for (Kind k :
       {Kind::BV_ADD, Kind::BV_AND, Kind::BV_MUL, Kind::BV_OR, Kind::BV_XOR,
        Kind::BV_ASHR, Kind::BV_NAND, Kind::BV_NOR, Kind::BV_ROL, Kind::BV_ROR,
        Kind::BV_SDIV, Kind::BV_SHL, Kind::BV_SHR, Kind::BV_SMOD, Kind::BV_SREM,
        Kind::BV_SUB, Kind::BV_UDIV, Kind::BV_UREM, Kind::BV_XNOR}) {
    res.push_back({k,
                   [](T &t) {
                     return std::vector<Term>{t.x, t.y};
                   },
                   {},
                   bv8});
  }
  // Comparisons and overflow predicates take bit-vectors but give a Boolean, so they cannot join
  // the loop above.
  for (Kind k : {Kind::BV_SADDO, Kind::BV_SDIVO, Kind::BV_SGE, Kind::BV_SGT,
                 Kind::BV_SLE, Kind::BV_SLT, Kind::BV_SMULO, Kind::BV_SSUBO,
                 Kind::BV_UADDO, Kind::BV_UGE, Kind::BV_UGT, Kind::BV_ULE,
                 Kind::BV_ULT, Kind::BV_UMULO, Kind::BV_USUBO}) {
    res.push_back({k,
                   [](T &t) {
                     return std::vector<Term>{t.x, t.y};
                   },
                   {},
                   boolean});
  }
  for (Kind k : {Kind::BV_DEC, Kind::BV_INC, Kind::BV_NEG, Kind::BV_NOT}) {
    res.push_back({k, [](T &t) { return std::vector<Term>{t.x}; }, {}, bv8});
  }
  // Stands apart from the other unary kinds because its result is a Boolean, whereas BV_NEG keeps
  // the width of its operand.
  res.push_back({Kind::BV_NEGO,
                 [](T &t) { return std::vector<Term>{t.x}; },
                 {},
                 boolean});
  // Reductions give one bit as a bit-vector of size 1, not a Boolean.
  for (Kind k : {Kind::BV_REDAND, Kind::BV_REDOR, Kind::BV_REDXOR}) {
    res.push_back({k, [](T &t) { return std::vector<Term>{t.x}; }, {}, bv1});
  }
  for (Kind k : {Kind::FP_ABS, Kind::FP_NEG}) {
    res.push_back({k, [](T &t) { return std::vector<Term>{t.f}; }, {}, fp32});
  }
  for (Kind k :
       {Kind::FP_IS_INF, Kind::FP_IS_NAN, Kind::FP_IS_NEG, Kind::FP_IS_NORMAL,
        Kind::FP_IS_POS, Kind::FP_IS_SUBNORMAL, Kind::FP_IS_ZERO}) {
    res.push_back(
        {k, [](T &t) { return std::vector<Term>{t.f}; }, {}, boolean});
  }
  for (Kind k : {Kind::FP_REM, Kind::FP_MAX, Kind::FP_MIN}) {
    res.push_back({k,
                   [](T &t) {
                     return std::vector<Term>{t.f, t.g};
                   },
                   {},
                   fp32});
  }
  for (Kind k :
       {Kind::FP_EQUAL, Kind::FP_GEQ, Kind::FP_GT, Kind::FP_LEQ, Kind::FP_LT}) {
    res.push_back({k,
                   [](T &t) {
                     return std::vector<Term>{t.f, t.g};
                   },
                   {},
                   boolean});
  }
  // Arithmetic that rounds takes the rounding mode first. FP_REM, FP_MAX and FP_MIN above take
  // none, which is why they have a loop of their own.
  for (Kind k : {Kind::FP_ADD, Kind::FP_SUB, Kind::FP_MUL, Kind::FP_DIV}) {
    res.push_back({k,
                   [](T &t) {
                     return std::vector<Term>{t.rm, t.f, t.g};
                   },
                   {},
                   fp32});
  }
  return res;
}

class MkTermTest : public ::testing::Test {
 protected:
  // The managers come before the term sets because d_t and d_o are built from them. Destruction
  // runs in reverse, so the terms are released while their managers still exist. A new fixture is
  // made for each test, so no test sees terms left by another.
  TermManager d_tm;
  TermManager d_otm;
  Terms d_t{d_tm};
  Terms d_o{d_otm};
};

TEST_F(MkTermTest, EveryOperatorKindIsBuilt) {
  std::vector<Construction> cases = constructions();
  // Every public kind but the four leaf kinds has a case.
  EXPECT_EQ(cases.size(), 96u);
  std::set<Kind> kinds;
  for (const Construction &c : cases) {
    // insert reports false for a kind already present. Together with the size check this shows 96
    // different kinds, where the size alone would also accept a repeated row that hides a missing
    // one.
    EXPECT_TRUE(kinds.insert(c.kind).second) << c.kind;
    std::vector<Term> args = c.args(d_t);
    Term t = d_tm.mk_term(c.kind, args, c.indices);
    // IFF is the one kind that comes back under another name, as it is built as an equality of
    // Booleans.
    Kind expected = c.kind == Kind::IFF ? Kind::EQUAL : c.kind;
    EXPECT_EQ(t.kind(), expected) << c.kind;
    // This holds because no row passes more arguments than a single node takes. A row for AND with
    // three arguments would fail here, since its children would be a nested AND and the last
    // argument.
    EXPECT_EQ(t.children(), args) << c.kind;
    // Indices are kept as given: the rotation by 11 on 8 bits still reports 11, not 3.
    EXPECT_EQ(t.indices(), c.indices) << c.kind;
    // Some expected sorts are made anew at this point, so the comparison relies on separately made
    // sorts of the same shape being equal.
    EXPECT_EQ(t.sort(), c.sort(d_t)) << c.kind << ": " << t.sort();
    // Equal requests give the shared term.
    EXPECT_EQ(t, d_tm.mk_term(c.kind, args, c.indices)) << c.kind;
  }
}

// Shows that the check for foreign terms covers every argument position of every kind in the
// table, and names the right position.
TEST_F(MkTermTest, EveryGroupRefusesForeignArguments) {
  for (const Construction &c : constructions()) {
    std::vector<Term> own = c.args(d_t);
    std::vector<Term> foreign = c.args(d_o);
    for (size_t i = 0; i < own.size(); ++i) {
      std::vector<Term> mixed = own;
      // Only one argument is foreign at a time, so the index in the message can be no other than
      // i. The foreign term has the matching sort in its own manager, and the message must still
      // name the manager and not the sort.
      mixed[i] = foreign[i];
      EXPECT_EQ(error_of([&] { d_tm.mk_term(c.kind, mixed, c.indices); }),
                msg("mismatching term manager for term at index " +
                    std::to_string(i)))
          << c.kind << " " << i;
    }
  }
}

TEST_F(MkTermTest, NaryFolds) {
  Terms &t = d_t;
  auto mk = [&](Kind k, const std::vector<Term> &args) {
    // Passes no indices, so this helper suits only kinds that take none.
    return d_tm.mk_term(k, args);
  };
  // Left-associative kinds group from the left: a and b first, then the result with c. The
  // bit-vector sum below does the same over four arguments, one of them repeated.
  EXPECT_EQ(mk(Kind::AND, {t.a, t.b, t.c}),
            mk(Kind::AND, {mk(Kind::AND, {t.a, t.b}), t.c}));
  EXPECT_EQ(mk(Kind::BV_ADD, {t.x, t.y, t.z, t.x}),
            mk(Kind::BV_ADD,
               {mk(Kind::BV_ADD, {mk(Kind::BV_ADD, {t.x, t.y}), t.z}), t.x}));
  // Implication groups from the right, so a, b, c means a => (b => c). Folding it to the left
  // would give a different formula.
  EXPECT_EQ(mk(Kind::IMPLIES, {t.a, t.b, t.c}),
            mk(Kind::IMPLIES, {t.a, mk(Kind::IMPLIES, {t.b, t.c})}));
  // Equality is chained, not nested: each neighbouring pair gets its own equality and the pairs
  // are joined by AND. Nesting would compare a Boolean with z.
  EXPECT_EQ(mk(Kind::EQUAL, {t.x, t.y, t.z}),
            mk(Kind::AND,
               {mk(Kind::EQUAL, {t.x, t.y}), mk(Kind::EQUAL, {t.y, t.z})}));
  // Four arguments give three pairs, and their conjunction is grouped from the left. The last pair
  // is z and x because x is passed again at the end, not because the chain closes on itself.
  EXPECT_EQ(mk(Kind::EQUAL, {t.x, t.y, t.z, t.x}),
            mk(Kind::AND, {mk(Kind::AND, {mk(Kind::EQUAL, {t.x, t.y}),
                                          mk(Kind::EQUAL, {t.y, t.z})}),
                           mk(Kind::EQUAL, {t.z, t.x})}));
  EXPECT_EQ(mk(Kind::IFF, {t.a, t.b}), mk(Kind::EQUAL, {t.a, t.b}));
  // IFF follows the chain rule of equality and not the nesting of XOR or AND, so three arguments
  // mean that a equals b and b equals c.
  EXPECT_EQ(mk(Kind::IFF, {t.a, t.b, t.c}),
            mk(Kind::AND,
               {mk(Kind::EQUAL, {t.a, t.b}), mk(Kind::EQUAL, {t.b, t.c})}));
  EXPECT_EQ(mk(Kind::FP_LT, {t.f, t.g, t.h}),
            mk(Kind::AND,
               {mk(Kind::FP_LT, {t.f, t.g}), mk(Kind::FP_LT, {t.g, t.h})}));
  Term concat = mk(Kind::BV_CONCAT, {t.x, t.w, t.x});
  EXPECT_EQ(concat,
            mk(Kind::BV_CONCAT, {mk(Kind::BV_CONCAT, {t.x, t.w}), t.x}));
  // 8 + 16 + 8 = 32, so the width is summed over all the arguments and not just the first two.
  EXPECT_EQ(concat.sort().bv_size(), 32u);
  // One binder per variable, the first outermost.
  Term body = mk(Kind::EQUAL, {t.vx, t.vy});
  Term ex = mk(Kind::EXISTS, {t.vx, t.vy, body});
  EXPECT_EQ(ex, mk(Kind::EXISTS, {t.vx, mk(Kind::EXISTS, {t.vy, body})}));
  // The last argument is the body and those before it are the variables, as for the quantifiers.
  Term lam = mk(Kind::LAMBDA, {t.vx, t.vy, t.x});
  EXPECT_EQ(lam, mk(Kind::LAMBDA, {t.vx, mk(Kind::LAMBDA, {t.vy, t.x})}));
  // DISTINCT is one node over all its arguments.
  Term dist = mk(Kind::DISTINCT, {t.x, t.y, t.z});
  // Splitting into neighbouring pairs, as for equality, would lose the comparison of x with z, so
  // the arguments must stay together.
  EXPECT_EQ(dist.kind(), Kind::DISTINCT);
  EXPECT_EQ(dist.children(), (std::vector<Term>{t.x, t.y, t.z}));
}

TEST_F(MkTermTest, AcceptedEdges) {
  Terms &t = d_t;
  // The upper index may be at most the width minus one. {7, 0} takes all 8 bits, and the equal
  // indices in the next call take a single bit.
  EXPECT_EQ(d_tm.mk_term(Kind::BV_EXTRACT, {t.x}, {7, 0}).sort(), t.bv8);
  EXPECT_EQ(d_tm.mk_term(Kind::BV_EXTRACT, {t.x}, {3, 3}).sort(), t.bv1);
  // Results up to the largest width a value can hold.
  const uint64_t max_w = 68719476704u;
  // The 8 bits of x plus max_w - 8 new ones land exactly on the limit, which is allowed.
  EXPECT_EQ(
      d_tm.mk_term(Kind::BV_ZERO_EXTEND, {t.x}, {max_w - 8}).sort().bv_size(),
      max_w);
  // The limit is divisible by 8, so 8589934588 copies of 8 bits reach it exactly.
  EXPECT_EQ(d_tm.mk_term(Kind::BV_REPEAT, {t.x}, {max_w / 8}).sort().bv_size(),
            max_w);
  // Rotation amounts have no upper bound because they do not affect the width. The largest 64-bit
  // index is accepted and the result keeps its 8 bits.
  EXPECT_EQ(d_tm.mk_term(Kind::BV_ROLI, {t.x}, {UINT64_MAX}).sort(), t.bv8);
  // A variable of function sort can be bound by a lambda, not by a
  // quantifier; a lambda body may have any sort.
  Term vfun(d_tm.nm().mk_var(t.fun_sort.type(), "vf"), d_tm.nm_ptr());
  // The two bodies are an array and a function, so the lambda is checked with a variable and a
  // body that are both outside the plain value sorts.
  EXPECT_EQ(d_tm.mk_term(Kind::LAMBDA, {vfun, t.arr}).kind(), Kind::LAMBDA);
  EXPECT_EQ(d_tm.mk_term(Kind::LAMBDA, {vfun, t.fn}).kind(), Kind::LAMBDA);
  // The body is Boolean as required, which leaves the sort of the variable as the only reason to
  // refuse.
  EXPECT_EQ(error_of([&] {
              d_tm.mk_term(Kind::FORALL, {vfun, t.a});
            }),
            msg("quantified variable of function sort not supported"));
  // Equality takes terms of any sort.
  EXPECT_EQ(d_tm.mk_term(Kind::EQUAL, {t.fn, t.fn, t.fn}).kind(), Kind::AND);
  EXPECT_EQ(d_tm.mk_term(Kind::EQUAL, {t.rm, t.rm}).kind(), Kind::EQUAL);
  // Large formats pass where the sort constructors would pass.
  EXPECT_EQ(d_tm.mk_term(Kind::FP_TO_FP_FROM_FP, {t.rm, t.f}, {62, 2}).sort(),
            d_tm.mk_fp_sort(62, 2));
  // The target width is limited only by the largest bit-vector size. It needs no relation to the
  // format of the operand.
  EXPECT_EQ(
      d_tm.mk_term(Kind::FP_TO_SBV, {t.rm, t.f}, {max_w}).sort().bv_size(),
      max_w);
}

// Every row is a call that must throw, with the whole text expected. Most calls break one rule.
// Those that break several fix which check comes first, and reordering the checks in mk_term
// changes their message.
TEST_F(MkTermTest, BadCalls) {
  Terms &t = d_t;
  // A default-constructed Term is null. What the message says depends on the check that meets it
  // first: as a quantifier body it is "expected Boolean term", as a lambda body "expected non-null
  // object", and in place of a bound variable "expected variable".
  Term null;
  Term vfun(d_tm.nm().mk_var(t.fun_sort.type(), "vf"), d_tm.nm_ptr());
  // Twice the width of big exceeds the largest width.
  const uint64_t big_w = 68719476704u / 2 + 4;
  // big_w is 34359738356, so two of them make 68719476712 bits, 8 more than the limit. In the row
  // that puts x between two of these, the first two arguments still fit and only the third goes
  // over, so the running sum has to be checked at each step. The sign_extend row adds 2^64 - big_w
  // bits to this term, a sum that wraps to 0 in 64 bits.
  Term big = d_tm.mk_const(d_tm.mk_bv_sort(big_w));
  // Repeating 2^32 bits 2^32 times gives 2^64, which wraps to 0 in 64-bit arithmetic. A limit
  // check on the wrapped product would accept it. The row that repeats 8 bits 2^61 times reaches
  // the same product.
  Term w32 = d_tm.mk_const(d_tm.mk_bv_sort(uint64_t(1) << 32));
  // One more than the largest exponent size of 62, so the exponent argument is a proper bit-vector
  // and only its width is refused.
  Term e63 = d_tm.mk_const(d_tm.mk_bv_sort(63));
  // Matches the format {63, 2} in total width, 63 + 2 = 65. The width check has nothing to object
  // to, and the message must come from the exponent limit.
  Term bv65 = d_tm.mk_const(d_tm.mk_bv_sort(65));
  // The widest bit-vector there can be. One more bit in a concatenation goes over the limit, and
  // as a significand it is refused because the hidden bit would be added to it.
  Term bvmax = d_tm.mk_const(d_tm.mk_bv_sort(68719476704u));
  auto mk = [&](Kind k, std::vector<Term> args,
                std::vector<uint64_t> idx = {}) {
    // Copies the arguments and indices into the returned function, because the call is made later,
    // after this helper has returned and its parameters are gone.
    return [=] { d_tm.mk_term(k, args, idx); };
  };
  // The largest bit-vector width as text, for the messages that quote it.
  const std::string max = "68719476704";
  // Rows with several faults show the order of checks: argument count before index count, ITE
  // branches before the condition, a quantifier body before its variables, and format indices
  // before null terms. The row "from bv wraps" asks for 62 + (2^64 - 30) bits, which wraps to 32,
  // the very width of u32, so the size limit must be tested before the sum. Kinds outside the
  // enumeration give a bare message without the signature. For APPLY, "few" counts the function
  // among the arguments, 3 against 2, while "many" leaves it out, 2 against 3.
  expect_bad_calls({
      // Kinds that are no operators.
      {"constant", mk(Kind::CONSTANT, {t.x}),
       msg("unexpected operator kind 'CONSTANT'")},
      {"const array", mk(Kind::CONST_ARRAY, {t.x}),
       msg("unexpected operator kind 'CONST_ARRAY'")},
      {"value", mk(Kind::VALUE, {}), msg("unexpected operator kind 'VALUE'")},
      {"variable", mk(Kind::VARIABLE, {}),
       msg("unexpected operator kind 'VARIABLE'")},
      {"kind 100", mk(static_cast<Kind>(100), {t.x}), "invalid term kind"},
      {"kind -1", mk(static_cast<Kind>(-1), {t.x}), "invalid term kind"},
      // Counts.
      {"not 2", mk(Kind::NOT, {t.a, t.b}),
       msg("invalid number of arguments for kind 'NOT', expected  '1' but got "
           "'2'")},
      {"and 1", mk(Kind::AND, {t.a}),
       msg("invalid number of arguments for kind 'AND', expected (at least) "
           "'2' but got '1'")},
      {"iff 0", mk(Kind::IFF, {}),
       msg("invalid number of arguments for kind 'IFF', expected (at least) "
           "'2' but got '0'")},
      {"bv_add index", mk(Kind::BV_ADD, {t.x, t.y}, {1}),
       msg("invalid number of indices for kind 'BV_ADD', expected '0' but got "
           "'1'")},
      {"extract 1 index", mk(Kind::BV_EXTRACT, {t.x}, {7}),
       msg("invalid number of indices for kind 'BV_EXTRACT', expected '2' but "
           "got '1'")},
      {"roli no index", mk(Kind::BV_ROLI, {t.x}),
       msg("invalid number of indices for kind 'BV_ROLI', expected '1' but got "
           "'0'")},
      {"count before index", mk(Kind::BV_SUB, {t.x}, {1, 2}),
       msg("invalid number of arguments for kind 'BV_SUB', expected  '2' but "
           "got '1'")},
      {"bv_comp 3", mk(Kind::BV_COMP, {t.x, t.y, t.z}),
       msg("invalid number of arguments for kind 'BV_COMP', expected  '2' but "
           "got '3'")},
      {"sqrt 3", mk(Kind::FP_SQRT, {t.rm, t.f, t.g}),
       msg("invalid number of arguments for kind 'FP_SQRT', expected  '2' but "
           "got '3'")},
      {"fma 3", mk(Kind::FP_FMA, {t.rm, t.f, t.g}),
       msg("invalid number of arguments for kind 'FP_FMA', expected  '4' but "
           "got '3'")},
      {"fp_lt 1", mk(Kind::FP_LT, {t.f}),
       msg("invalid number of arguments for kind 'FP_LT', expected (at least) "
           "'2' but got '1'")},
      // Boolean connectives.
      {"and bv", mk(Kind::AND, {t.a, t.x}),
       msg("term with unexpected sort at index 1")},
      {"and null", mk(Kind::AND, {t.a, null}),
       msg("expected non-null object at index 1")},
      {"or foreign", mk(Kind::OR, {t.a, d_o.a}),
       msg("mismatching term manager for term at index 1")},
      {"not bv", mk(Kind::NOT, {t.x}),
       msg("term with unexpected sort at index 0")},
      // Equality.
      {"equal sorts", mk(Kind::EQUAL, {t.x, t.a}),
       msg("terms with mismatching sort at indices 0 and 1")},
      {"distinct sorts", mk(Kind::DISTINCT, {t.x, t.y, t.w}),
       msg("terms with mismatching sort at indices 1 and 2")},
      {"distinct null", mk(Kind::DISTINCT, {t.x, null}),
       msg("expected non-null object at index 1")},
      // If-then-else.
      {"ite null", mk(Kind::ITE, {null, t.x, t.y}),
       msg("expected non-null object at index 0")},
      {"ite branches", mk(Kind::ITE, {t.x, t.x, t.w}),
       msg("terms with mismatching sort at indices 1 and 2")},
      {"ite condition", mk(Kind::ITE, {t.x, t.y, t.y}),
       msg("expected Boolean term at index 0")},
      // Quantifiers and lambdas.
      {"exists bv body", mk(Kind::EXISTS, {t.vx, t.x}),
       msg("expected Boolean term at index 1")},
      {"exists null body", mk(Kind::EXISTS, {t.vx, t.vy, null}),
       msg("expected Boolean term at index 2")},
      {"exists constant", mk(Kind::EXISTS, {t.x, t.a}),
       msg("expected variable at index 0")},
      {"exists null var", mk(Kind::EXISTS, {t.vx, null, t.a}),
       msg("expected variable at index 1")},
      {"exists twice", mk(Kind::EXISTS, {t.vx, t.vx, t.a}),
       msg("expected set of distinct variables")},
      {"forall fun var", mk(Kind::FORALL, {vfun, t.a}),
       msg("quantified variable of function sort not supported")},
      {"body before vars", mk(Kind::FORALL, {t.x, t.x}),
       msg("expected Boolean term at index 1")},
      {"lambda constant", mk(Kind::LAMBDA, {t.x, t.x}),
       msg("expected variable at index 0")},
      {"lambda twice", mk(Kind::LAMBDA, {t.vx, t.vx, t.x}),
       msg("expected set of distinct variables")},
      {"lambda null body", mk(Kind::LAMBDA, {t.vx, null}),
       msg("expected non-null object at index 1")},
      // Application.
      {"apply 1", mk(Kind::APPLY, {t.fn}),
       msg("expected at least two arguments")},
      {"apply no function", mk(Kind::APPLY, {t.x, t.y}),
       msg("expected function term at index 0")},
      {"apply null function", mk(Kind::APPLY, {null, t.y}),
       msg("expected function term at index 0")},
      {"apply few", mk(Kind::APPLY, {t.fn, t.x}),
       msg("invalid number of arguments for kind 'APPLY', expected (at least) "
           "'3' but got '2'")},
      {"apply index", mk(Kind::APPLY, {t.fn, t.x, t.a}, {0}),
       msg("invalid number of indices for kind 'APPLY', expected '0' but got "
           "'1'")},
      {"apply many", mk(Kind::APPLY, {t.fn, t.x, t.a, t.b}),
       msg("number of function arguments does not match function arity, "
           "expected '2' but got '3'")},
      {"apply null arg", mk(Kind::APPLY, {t.fn, null, t.a}),
       msg("expected non-null object at index 1")},
      {"apply fun arg", mk(Kind::APPLY, {t.fn, t.x, t.fn}),
       msg("expected non-function term at index 2")},
      {"apply arg sort", mk(Kind::APPLY, {t.fn, t.a, t.a}),
       msg("sort of argument at index 1 does not match sort in function "
           "domain")},
      // Arrays.
      {"select no array", mk(Kind::SELECT, {t.x, t.y}),
       msg("expected array term")},
      {"select null", mk(Kind::SELECT, {t.arr, null}),
       msg("expected non-null object at index 1")},
      {"select index", mk(Kind::SELECT, {t.arr, t.a}),
       msg("sort of index term does not match index sort of array")},
      {"store no array", mk(Kind::STORE, {t.x, t.y, t.z}),
       msg("expected array term at index 0")},
      {"store index", mk(Kind::STORE, {t.arr, t.w, t.w}),
       msg("sort of index term does not match index sort of array")},
      {"store element", mk(Kind::STORE, {t.arr, t.x, t.x}),
       msg("sort of element term does not match element sort of array")},
      // Bit-vectors.
      {"bv_add sorts", mk(Kind::BV_ADD, {t.x, t.w}),
       msg("terms with mismatching sort at indices 0 and 1")},
      {"bv_mul bool", mk(Kind::BV_MUL, {t.x, t.y, t.a}),
       msg("term with unexpected sort at index 2")},
      {"concat bool", mk(Kind::BV_CONCAT, {t.x, t.a}),
       msg("term with unexpected sort at index 1")},
      {"concat overflow", mk(Kind::BV_CONCAT, {big, t.x, big}),
       msg("resulting bit-vector size exceeds maximum bit-vector size of " +
           max)},
      {"concat overflow max", mk(Kind::BV_CONCAT, {bvmax, t.s1}),
       msg("resulting bit-vector size exceeds maximum bit-vector size of " +
           max)},
      {"ult sorts", mk(Kind::BV_ULT, {t.w, t.x}),
       msg("terms with mismatching sort at indices 0 and 1")},
      {"neg fp", mk(Kind::BV_NEG, {t.f}),
       msg("term with unexpected sort at index 0")},
      {"extract upper", mk(Kind::BV_EXTRACT, {t.x}, {8, 0}),
       msg("upper index must be less than the bit-vector size of given term")},
      {"extract order", mk(Kind::BV_EXTRACT, {t.x}, {2, 3}),
       msg("upper index must be greater or equal to lower index")},
      {"extract null", mk(Kind::BV_EXTRACT, {null}, {2, 3}),
       msg("expected non-null object at index 0")},
      {"repeat 0", mk(Kind::BV_REPEAT, {t.x}, {0}),
       msg("argument 'indices[0]' must be > 0")},
      {"repeat overflow", mk(Kind::BV_REPEAT, {t.x}, {uint64_t(1) << 61}),
       msg("resulting bit-vector size exceeds maximum bit-vector size of " +
           max)},
      {"repeat wraps to 0", mk(Kind::BV_REPEAT, {w32}, {uint64_t(1) << 32}),
       msg("resulting bit-vector size exceeds maximum bit-vector size of " +
           max)},
      {"zero_extend", mk(Kind::BV_ZERO_EXTEND, {t.x}, {UINT64_MAX - 7}),
       msg("extending term of bit-vector size 8 with 18446744073709551608 bits "
           "exceeds maximum bit-vector size of " +
           max)},
      {"sign_extend wraps",
       mk(Kind::BV_SIGN_EXTEND, {big}, {UINT64_MAX - big_w + 1}),
       msg("extending term of bit-vector size " + std::to_string(big_w) +
           " with " + std::to_string(UINT64_MAX - big_w + 1) +
           " bits exceeds maximum bit-vector size of " + max)},
      {"to_sbv too wide", mk(Kind::FP_TO_SBV, {t.rm, t.f}, {68719476705u}),
       msg("expected bit-vector size <= " + max + ", got '68719476705'")},
      {"to_ubv uint64 max", mk(Kind::FP_TO_UBV, {t.rm, t.f}, {UINT64_MAX}),
       msg("expected bit-vector size <= " + max +
           ", got '18446744073709551615'")},
      {"roli bool", mk(Kind::BV_ROLI, {t.a}, {1}),
       msg("term with unexpected sort at index 0")},
      // Floating-point.
      {"abs bv", mk(Kind::FP_ABS, {t.x}),
       msg("term with unexpected sort at index 0")},
      {"rem formats", mk(Kind::FP_REM, {t.f, t.f16}),
       msg("terms with mismatching sort at indices 0 and 1")},
      {"leq chain sorts", mk(Kind::FP_LEQ, {t.f, t.g, t.f16}),
       msg("terms with mismatching sort at indices 1 and 2")},
      {"add rm last", mk(Kind::FP_ADD, {t.f, t.f, t.g}),
       msg("expected rounding-mode term at index 0")},
      {"add bv", mk(Kind::FP_ADD, {t.f, t.x, t.g}),
       msg("term with unexpected sort at index 1")},
      {"add formats", mk(Kind::FP_ADD, {t.rm, t.f, t.f16}),
       msg("terms with mismatching sort at indices 1 and 2")},
      {"add null rm", mk(Kind::FP_ADD, {null, t.f, t.g}),
       msg("expected non-null object at index 0")},
      {"fp sign", mk(Kind::FP_FP, {t.x, t.x, t.m23}),
       msg("expected bit-vector term of size 1 at index 0")},
      {"fp sig fp", mk(Kind::FP_FP, {t.s1, t.x, t.f}),
       msg("term with unexpected sort at index 2")},
      {"fp exp 1", mk(Kind::FP_FP, {t.s1, t.s1, t.m23}),
       msg("expected bit-vector term of size > 1 at index 1")},
      {"fp exp 63", mk(Kind::FP_FP, {t.s1, e63, t.m23}),
       msg("expected floating-point exponent size <= 62, got '63'")},
      {"fp sig max", mk(Kind::FP_FP, {t.s1, t.x, bvmax}),
       msg("expected bit-vector term of size < " + max + " at index 2")},
      {"from bv exp", mk(Kind::FP_TO_FP_FROM_BV, {t.u32}, {1, 24}),
       msg("argument 'indices[0]' must be > 1")},
      {"from bv sig", mk(Kind::FP_TO_FP_FROM_BV, {t.u32}, {8, 1}),
       msg("argument 'indices[1]' must be > 1")},
      {"from bv width", mk(Kind::FP_TO_FP_FROM_BV, {t.u32}, {8, 23}),
       msg("size of bit-vector does not match given floating-point format")},
      {"from bv exp 63", mk(Kind::FP_TO_FP_FROM_BV, {bv65}, {63, 2}),
       msg("expected floating-point exponent size <= 62, got '63'")},
      {"from bv wraps",
       mk(Kind::FP_TO_FP_FROM_BV, {t.u32}, {62, UINT64_MAX - 29}),
       msg("expected floating-point significand size <= 2147483647, got "
           "'18446744073709551586'")},
      {"from fp sig max",
       mk(Kind::FP_TO_FP_FROM_FP, {t.rm, t.f}, {2, UINT64_MAX}),
       msg("expected floating-point significand size <= 2147483647, got "
           "'18446744073709551615'")},
      {"from bv fp", mk(Kind::FP_TO_FP_FROM_BV, {t.f}, {8, 24}),
       msg("term with unexpected sort at index 0")},
      {"from fp indices first",
       mk(Kind::FP_TO_FP_FROM_FP, {null, null}, {1, 24}),
       msg("argument 'indices[0]' must be > 1")},
      {"from fp sig index", mk(Kind::FP_TO_FP_FROM_FP, {null, null}, {8, 0}),
       msg("argument 'indices[1]' must be > 1")},
      {"from fp exp 63", mk(Kind::FP_TO_FP_FROM_FP, {t.rm, t.f}, {63, 2}),
       msg("expected floating-point exponent size <= 62, got '63'")},
      {"from fp null", mk(Kind::FP_TO_FP_FROM_FP, {t.rm, null}, {8, 24}),
       msg("expected non-null object at index 1")},
      {"from fp bv", mk(Kind::FP_TO_FP_FROM_FP, {t.rm, t.x}, {8, 24}),
       msg("term with unexpected sort at index 1")},
      {"from fp rm", mk(Kind::FP_TO_FP_FROM_FP, {t.f, t.f}, {8, 24}),
       msg("expected rounding-mode term at index 0")},
      {"from sbv fp", mk(Kind::FP_TO_FP_FROM_SBV, {t.rm, t.f}, {8, 24}),
       msg("term with unexpected sort at index 1")},
      {"from ubv rm", mk(Kind::FP_TO_FP_FROM_UBV, {t.x, t.x}, {8, 24}),
       msg("expected rounding-mode term at index 0")},
      {"from ubv exp 70", mk(Kind::FP_TO_FP_FROM_UBV, {t.rm, t.x}, {70, 24}),
       msg("expected floating-point exponent size <= 62, got '70'")},
      {"to sbv width 0", mk(Kind::FP_TO_SBV, {t.rm, t.f}, {0}),
       msg("argument 'indices[0]' must be > 0")},
      {"to ubv bv", mk(Kind::FP_TO_UBV, {t.rm, t.x}, {8}),
       msg("term with unexpected sort at index 1")},
      {"to ubv rm", mk(Kind::FP_TO_UBV, {t.f, t.f}, {8}),
       msg("expected rounding-mode term at index 0")},
      {"to sbv indices", mk(Kind::FP_TO_SBV, {t.rm, t.f}),
       msg("invalid number of indices for kind 'FP_TO_SBV', expected '1' but "
           "got '0'")},
  });
}

TEST_F(MkTermTest, CallerVectorsAreUnchanged) {
  std::vector<Term> args{d_t.a, d_t.b, d_t.c};
  std::vector<uint64_t> indices;
  // Three arguments make the call fold, which is the case where working in place would alter the
  // list. Named vectors are passed so that they can be inspected afterwards.
  d_tm.mk_term(Kind::AND, args, indices);
  EXPECT_EQ(args, (std::vector<Term>{d_t.a, d_t.b, d_t.c}));
  EXPECT_TRUE(indices.empty());
}

TEST_F(MkTermTest, LongArgumentListsLeaveNoMemoryBehind) {
  // A million arguments, the last one null: refused once every argument
  // was read. The checks keep nothing of such a list for later calls.
  // Large blocks are mapped, not taken from the heap: both count.
  auto in_use = [] {
    // mallinfo2 reports the state of the C library's allocator: uordblks is the heap space in use
    // and hblkhd the space in mapped blocks. A buffer for a million terms is large enough to be
    // mapped, so reading uordblks alone could miss it.
    struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
  };
  std::vector<Term> args(1000000, d_t.a);
  args.back() = Term();
  // Measured after args is filled, so the list itself is in both readings and cancels out.
  size_t before = in_use();
  EXPECT_THROW(d_tm.mk_term(Kind::AND, args), Exception);
  // A reading of 0 means that allocations do not go through this allocator, and a comparison would
  // then say nothing. The throw above is still checked.
  if (before > 0) {  // 0: a sanitizer's allocator
    // The margin of 1 MiB allows for small allocations such as those of the exception. A leftover
    // of just two bytes for each argument would come to 2000000 bytes and fail.
    EXPECT_LE(in_use(), before + (size_t{1} << 20));
  }
}

}  // namespace
}  // namespace orvane
