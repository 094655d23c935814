/*
 * Builds random terms and checks the rewriter on them at levels 0 to 3. The generator's bit-vector
 * and Boolean builders call each other with a shrinking depth until they reach leaves. The test
 * rewrites a term at each level, checks the operators left and the equivalence with the input,
 * then compares neighbouring levels and rewrites each result once more. The generator keeps a
 * reference to the environment's node manager, so the environment must be created first and
 * outlive it.
 */
#include <gtest/gtest.h>

#include <random>

#include "bv/bitvector.h"
#include "rewrite/rewrite_soundness.h"

namespace vexa::test {

namespace {

using node::Kind;

/** Random well-sorted terms over every Boolean connective and every
 * bit-vector operator, derived ones included. */
class TermGenerator {
 public:
  TermGenerator(NodeManager &nm, uint64_t seed) : d_nm(nm), d_rng(seed) {}

  // The result has exactly width w, so each case derives its operand widths from w. A case that
  // cannot produce w leaves the switch and takes the fallback at the end.
  Node bv(uint64_t w, uint32_t depth) {
    if (depth == 0 || pick(5) == 0) {
      return bv_leaf(w);
    }
    uint32_t d = depth - 1;
    static const Kind same[] = {
        Kind::BV_ADD,  Kind::BV_AND,  Kind::BV_ASHR, Kind::BV_MUL,
        Kind::BV_NAND, Kind::BV_NOR,  Kind::BV_OR,   Kind::BV_ROL,
        Kind::BV_ROR,  Kind::BV_SDIV, Kind::BV_SHL,  Kind::BV_SHR,
        Kind::BV_SMOD, Kind::BV_SREM, Kind::BV_SUB,  Kind::BV_UDIV,
        Kind::BV_UREM, Kind::BV_XNOR, Kind::BV_XOR};
    static const Kind unary[] = {Kind::BV_NEG, Kind::BV_NOT, Kind::BV_DEC,
                                 Kind::BV_INC};
    switch (pick(12)) {
      case 0:
      case 1:
      case 2: {
        Kind k = same[pick(std::size(same))];
        return mk(k, {bv(w, d), bv(w, d)});
      }
      case 3:
        return mk(unary[pick(std::size(unary))], {bv(w, d)});
      case 4:
        return mk(Kind::ITE, {boolean(d), bv(w, d), bv(w, d)});
      case 5:
        // Amounts run from 0 to 2w+1, so rotations by the width or more occur too: w = 4 draws 0
        // to 9.
        return mk(pick(2) ? Kind::BV_ROLI : Kind::BV_RORI, {bv(w, d)},
                  {pick(2 * w + 2)});
      case 6: {
        // The operand has lo extra bits below the slice and up to two above. With w = 4, lo = 2
        // and one bit above, bits 5 to 2 of a 7-bit term are taken.
        uint64_t lo = pick(3);
        return mk(Kind::BV_EXTRACT, {bv(w + lo + pick(3), d)},
                  {w - 1 + lo, lo});
      }
      case 7:
        if (w > 1) {
          // Both parts keep at least one bit, since hi lies between 1 and w-1.
          uint64_t hi = 1 + pick(w - 1);
          return mk(Kind::BV_CONCAT, {bv(hi, d), bv(w - hi, d)});
        }
        break;
      case 8: {
        // n stays below w, so the operand is never empty; w = 1 can only extend by 0.
        uint64_t n = pick(std::min<uint64_t>(w, 3));
        return mk(pick(2) ? Kind::BV_ZERO_EXTEND : Kind::BV_SIGN_EXTEND,
                  {bv(w - n, d)}, {n});
      }
      case 9:
        // Width 8 is not divisible by 3 and becomes two copies of 4 bits. Widths such as 1 and 65
        // fit neither count and use the fallback.
        for (uint64_t n : {3, 2}) {
          if (w % n == 0) {
            return mk(Kind::BV_REPEAT, {bv(w / n, d)}, {n});
          }
        }
        break;
      case 10:
        // These operators give a single bit whatever their operand width, so they fit only w = 1.
        if (w == 1) {
          uint64_t ow = 1 + pick(5);
          switch (pick(4)) {
            case 0:
              return mk(Kind::BV_COMP, {bv(ow, d), bv(ow, d)});
            case 1:
              return mk(Kind::BV_REDAND, {bv(ow, d)});
            case 2:
              return mk(Kind::BV_REDOR, {bv(ow, d)});
            default:
              return mk(Kind::BV_REDXOR, {bv(ow, d)});
          }
        }
        break;
      default:
        break;
    }
    // The second operand is a leaf, so the fallback recurses on one side only.
    return mk(same[pick(std::size(same))], {bv(w, d), bv_leaf(w)});
  }

  Node boolean(uint32_t depth) {
    if (depth == 0 || pick(6) == 0) {
      return pick(4) ? d_bools[pick(2)] : d_nm.mk_value(pick(2) == 1);
    }
    uint32_t d = depth - 1;
    static const Kind conn[] = {Kind::AND, Kind::OR, Kind::IMPLIES, Kind::XOR,
                                Kind::EQUAL};
    static const Kind preds[] = {
        Kind::BV_ULT,   Kind::BV_ULE,   Kind::BV_UGT,   Kind::BV_UGE,
        Kind::BV_SLT,   Kind::BV_SLE,   Kind::BV_SGT,   Kind::BV_SGE,
        Kind::EQUAL,    Kind::BV_UADDO, Kind::BV_USUBO, Kind::BV_UMULO,
        Kind::BV_SADDO, Kind::BV_SSUBO, Kind::BV_SMULO, Kind::BV_SDIVO};
    switch (pick(5)) {
      case 0:
      case 1:
        return mk(conn[pick(std::size(conn))], {boolean(d), boolean(d)});
      case 2:
        return mk(Kind::NOT, {boolean(d)});
      case 3:
        return mk(Kind::ITE, {boolean(d), boolean(d), boolean(d)});
      default: {
        uint64_t w = width();
        // BV_NEGO takes one operand, so it cannot sit in preds, whose entries are built with two.
        if (pick(8) == 0) {
          return mk(Kind::BV_NEGO, {bv(w, d)});
        }
        return mk(preds[pick(std::size(preds))], {bv(w, d), bv(w, d)});
      }
    }
  }

  uint64_t width() {
    static const uint64_t widths[] = {1, 2, 3, 4, 8, 33, 65};
    return widths[pick(std::size(widths))];
  }

 private:
  uint64_t pick(uint64_t n) { return n == 0 ? 0 : d_rng() % n; }

  Node mk(Kind k,
          const std::vector<Node> &c,
          const std::vector<uint64_t> &i = {}) {
    return d_nm.mk_node(k, c, i);
  }

  Node bv_leaf(uint64_t w) {
    // The two constants of a width are made on first use and then reused, so operands often share
    // a constant and few input bits need assigning.
    auto &consts = d_consts[w];
    if (consts.empty()) {
      for (const char *name : {"a", "b"}) {
        consts.push_back(d_nm.mk_const(d_nm.mk_bv_type(w), name));
      }
    }
    switch (pick(6)) {
      case 0:
        return d_nm.mk_value(BitVector::mk_zero(w));
      case 1:
        return d_nm.mk_value(BitVector::mk_ones(w));
      case 2:
        // The mask keeps the value within w bits. Widths of 64 and more take the full word,
        // because shifting a 64-bit one by 64 is undefined.
        return d_nm.mk_value(BitVector::from_ui(
            w, d_rng() & (w >= 64 ? ~0ull : (1ull << w) - 1)));
      default:
        return consts[pick(2)];
    }
  }

  NodeManager &d_nm;
  std::mt19937_64 d_rng;
  std::map<uint64_t, std::vector<Node>> d_consts;
  // This initializer uses d_nm, which must therefore stay declared above it.
  std::vector<Node> d_bools{d_nm.mk_const(d_nm.mk_bool_type(), "p"),
                            d_nm.mk_const(d_nm.mk_bool_type(), "q")};
};

// After rewriting at any level only the core operators remain, every result
// is equivalent to its input, and so the results of all levels agree.
TEST(RewriteInvariants, RandomTermsOfEveryDerivedKind) {
  RewriteTestEnv env;
  TermGenerator gen(env.nm(), 7);
  // Seed 11; terms with at most 12 constant bits are tried exhaustively, others with 24 samples.
  EquivalenceChecker checker(11, 12, 24);
  for (int i = 0; i < 400; ++i) {
    Node t = i % 2 ? gen.boolean(5) : gen.bv(gen.width(), 5);
    std::vector<Node> results;
    for (uint8_t level = 0; level <= 3; ++level) {
      Node r = env.rewriter(level).rewrite(t);
      ASSERT_TRUE(only_core_operators(r, level))
          << "level " << int(level) << ", input " << t;
      ASSERT_TRUE(checker.equivalent(t, r)) << "level " << int(level);
      // Pushed in level order, so the index into results is the level.
      results.push_back(r);
    }
    for (size_t l = 1; l < results.size(); ++l) {
      ASSERT_TRUE(checker.equivalent(results[l - 1], results[l]))
          << "levels " << l - 1 << " and " << l;
    }
    // Rewriting a result again keeps it.
    for (uint8_t level = 0; level <= 3; ++level) {
      EXPECT_EQ(env.rewriter(level).rewrite(results[level]), results[level]);
    }
  }
}

}  // namespace

}  // namespace vexa::test
