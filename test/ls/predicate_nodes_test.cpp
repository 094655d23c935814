/*
 * Runs the equality and comparison nodes, and multiplication where ranges matter, through checks
 * that compare their answers with the plain bit-vector operators. Each test pairs a node maker
 * with the matching operator function, and the two must agree on operand order and output width.
 * Small widths are enumerated, first without and then with ranges on the operand; wide ones are
 * sampled. The range check has its own loops because the shared table check sets no bounds on x.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "ls/bit_vector_eq.h"
#include "ls/bit_vector_slt.h"
#include "ls/bit_vector_ult.h"
#include "operator_node_test_util.h"

namespace vexa::ls::test {

namespace {

// Ignores the operand width: a predicate yields one bit whatever it compares, so each table has
// just the targets 0 and 1.
uint64_t boolean(uint64_t) {
  return 1;
}

/** The maker of a node of type N over two operands with an output of
 * `size` bits; `extra` are its further constructor arguments. */
template <class N, class... Extra>
MakeNode make_node(uint64_t size, Extra... extra) {
  // Captures by copy because the maker is called long after make_node has returned. The size is
  // fixed here too, so a maker fits only checks whose output width equals it.
  return [=](RNG *rng, BitVectorNode *a, BitVectorNode *b) {
    return std::unique_ptr<BitVectorNode>(new N(rng, size, a, b, extra...));
  };
}

// Four table runs per operator, at the default widths 1 to 5. The free and fixed runs together
// cover every domain, and the default Exactness demands a correct false answer on the first call.
void run(const char *name, const MakeNode &make, const BinaryOp &op) {
  for (uint64_t pos_x = 0; pos_x < 2; ++pos_x) {
    for (bool fixed : {false, true}) {
      SCOPED_TRACE(std::string(name) + (fixed ? " fixed" : " free"));
      check_binary_table(name, make, op, boolean, pos_x, fixed, Exactness());
    }
  }
}

}  // namespace

// A false answer is right here when a fixed bit differs: with domain "0x" and s = 10, no x makes
// the equality true.
TEST(BitVectorEq, ExhaustiveTables) {
  run("eq", make_node<BitVectorEq>(1),
      [](const BitVector &a, const BitVector &b) { return a.bveq(b); });
}

// The ends of the unsigned order have no solution for t = 1: nothing is below 0 at position 0, and
// nothing is above all ones at position 1.
TEST(BitVectorUlt, ExhaustiveTables) {
  run("bvult", make_node<BitVectorUlt>(1, false),
      [](const BitVector &a, const BitVector &b) { return a.bvult(b); });
}

// Width 1 is a corner case worth keeping: there the value 1 means -1, so 1 is below 0.
TEST(BitVectorSlt, ExhaustiveTables) {
  run("bvslt", make_node<BitVectorSlt>(1, false),
      [](const BitVector &a, const BitVector &b) { return a.bvslt(b); });
}

}  // namespace vexa::ls::test

#include "ls/bit_vector_mul.h"

namespace vexa::ls::test {

namespace {

/**
 * Width 3, every domain of x, every unsigned and every signed range on x
 * (or none), every s and t: inverse values lie within x's ranges, and a
 * false answer means no value of x's domain within its ranges gives t.
 */
void check_with_bounds(const char *name,
                       const MakeNode &make,
                       const BinaryOp &op,
                       uint64_t out_w) {
  const uint64_t w = 3, n = 8;
  RNG rng(77);
  // The pair -1, -1 stands for no range. It cannot clash with a real one, as the bounds added
  // below all lie in 0 to 7.
  std::vector<std::pair<int64_t, int64_t>> ranges_u{{-1, -1}},
      ranges_s{{-1, -1}};
  for (uint64_t a = 0; a < n; ++a) {
    for (uint64_t b = a; b < n; ++b) {
      ranges_u.emplace_back(a, b);
    }
  }
  for (int64_t a = -4; a < 4; ++a) {
    for (int64_t b = a; b < 4; ++b) {
      // Masking turns a signed bound into its 3-bit pattern, so -4 to -2 becomes 4 to 6. A range
      // across zero such as -1 to 1 becomes 7 to 1, which is why only the sign of the first number
      // is tested later.
      ranges_s.emplace_back(a & 7, b & 7);
    }
  }
  // Every third range of each kind keeps the run short; both lists still
  // hold ranges on either side of the sign bit and across it.
  for (auto *ranges : {&ranges_u, &ranges_s}) {
    std::vector<std::pair<int64_t, int64_t>> kept;
    // Starting at index 0 keeps the entry for no range. Each list shrinks from 37 entries to 13.
    for (size_t i = 0; i < ranges->size(); i += 3) {
      kept.push_back((*ranges)[i]);
    }
    *ranges = kept;
  }
  for (uint64_t pos_x = 0; pos_x < 2; ++pos_x) {
    auto apply = [&](const BitVector &x, const BitVector &s) {
      return pos_x == 0 ? op(x, s) : op(s, x);
    };
    for (const std::string &ds : all_domains(w)) {
      BitVectorDomain d(ds);
      for (auto [umin, umax] : ranges_u) {
        for (auto [smin, smax] : ranges_s) {
          // A new x for each pair of ranges, so no bounds carry over from the pair before.
          BitVectorNode x(&rng, d.lo(), d);
          if (umin >= 0) {
            x.update_bounds(BitVector::from_ui(w, umin),
                            BitVector::from_ui(w, umax), false, false, false);
          }
          if (smin >= 0) {
            // The last argument marks these bounds as signed; the unsigned call above passes
            // false. Both kinds can be set on x at once.
            x.update_bounds(BitVector::from_ui(w, smin),
                            BitVector::from_ui(w, smax), false, false, true);
          }
          // Reads the ranges back from x, so the brute force uses the bounds the node sees. An
          // empty range sets no limit; otherwise v must satisfy both, each in its own order.
          auto in_bounds = [&](const BitVector &v) {
            const BitVectorRange &ru = x.bounds_u();
            const BitVectorRange &rs = x.bounds_s();
            return (ru.empty() ||
                    (ru.min().compare(v) <= 0 && v.compare(ru.max()) <= 0)) &&
                   (rs.empty() || (rs.min().signed_compare(v) <= 0 &&
                                   v.signed_compare(rs.max()) <= 0));
          };
          for (uint64_t sv = 0; sv < n; ++sv) {
            BitVector s = BitVector::from_ui(w, sv);
            BitVectorNode other(&rng, s, BitVectorDomain(w));
            std::unique_ptr<BitVectorNode> node =
                pos_x == 0 ? make(&rng, &x, &other) : make(&rng, &other, &x);
            for (uint64_t tv = 0; tv < (uint64_t{1} << out_w); ++tv) {
              BitVector t = BitVector::from_ui(out_w, tv);
              bool exists = false;
              // When no value fits the domain and both ranges, exists stays false and the node
              // must refuse every t.
              for (uint64_t xv = 0; xv < n && !exists; ++xv) {
                BitVector v = BitVector::from_ui(w, xv);
                exists =
                    d.match_fixed_bits(v) && in_bounds(v) && apply(v, s) == t;
              }
              std::stringstream where;
              where << name << " pos_x " << pos_x << " x " << ds << " u "
                    << x.bounds_u() << " s " << x.bounds_s() << " s " << s
                    << " t " << t;
              // The essential form goes first, so that the inverse value read below belongs to the
              // plain call right before it. One call each must be exact, with no retries.
              ASSERT_EQ(node->is_invertible(t, pos_x, true), exists)
                  << where.str();
              bool inv = node->is_invertible(t, pos_x, false);
              ASSERT_EQ(inv, exists) << where.str();
              if (inv) {
                const BitVector &v = node->inverse_value(t, pos_x);
                ASSERT_TRUE(d.match_fixed_bits(v) && in_bounds(v) &&
                            apply(v, s) == t)
                    << where.str() << ": " << v;
              }
            }
          }
        }
      }
    }
  }
}

}  // namespace

// The unsigned ranges share the operator's order, while the signed ones cut across it; the signed
// test below has it the other way round.
TEST(BitVectorUlt, InverseValuesWithinBounds) {
  check_with_bounds(
      "bvult", make_node<BitVectorUlt>(1, false),
      [](const BitVector &a, const BitVector &b) { return a.bvult(b); }, 1);
}

TEST(BitVectorSlt, InverseValuesWithinBounds) {
  check_with_bounds(
      "bvslt", make_node<BitVectorSlt>(1, false),
      [](const BitVector &a, const BitVector &b) { return a.bvslt(b); }, 1);
}

// Not a predicate: the product has 3 bits, so the node size and out_w are both 3, matching the
// fixed operand width, and there are eight targets.
TEST(BitVectorMul, InverseValuesWithinBounds) {
  check_with_bounds(
      "bvmul", make_node<BitVectorMul>(3),
      [](const BitVector &a, const BitVector &b) { return a.bvmul(b); }, 3);
}

}  // namespace vexa::ls::test

namespace vexa::ls::test {

TEST(BitVectorPredicates, WideRandomCases) {
  // Keeps the maker and the operator side by side, so that one loop can run all three predicates.
  struct Case {
    const char *name;
    MakeNode make;
    BinaryOp op;
  };
  std::vector<Case> cases{
      {"eq", make_node<BitVectorEq>(1),
       [](const BitVector &a, const BitVector &b) { return a.bveq(b); }},
      {"bvult", make_node<BitVectorUlt>(1, false),
       [](const BitVector &a, const BitVector &b) { return a.bvult(b); }},
      {"bvslt", make_node<BitVectorSlt>(1, false),
       [](const BitVector &a, const BitVector &b) { return a.bvslt(b); }},
  };
  for (const Case &c : cases) {
    for (uint64_t pos_x = 0; pos_x < 2; ++pos_x) {
      // From no fixed bits to about nine in ten. The widths include 64 and 65, on either side of a
      // 64-bit word, and completeness is demanded throughout: a target computed from a drawn
      // solution must never be refused.
      for (uint32_t fixed : {0u, 300u, 900u}) {
        check_binary_random(c.name, c.make, c.op, boolean, {8, 64, 65, 100},
                            pos_x, fixed, true);
      }
    }
  }
}

}  // namespace vexa::ls::test
