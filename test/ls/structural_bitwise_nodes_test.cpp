// Invertibility and consistency of the bit-wise, shift, structural and
// if-then-else nodes against brute force over plain integers: every operand
// position, every domain of the operand solved for (free and with fixed
// bits), every value of the other operands and every target, widths 1 to 5.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ls/bit_vector_and.h"
#include "ls/bit_vector_ashr.h"
#include "ls/bit_vector_concat.h"
#include "ls/bit_vector_extract.h"
#include "ls/bit_vector_ite.h"
#include "ls/bit_vector_not.h"
#include "ls/bit_vector_shl.h"
#include "ls/bit_vector_shr.h"
#include "ls/bit_vector_sign_extend.h"
#include "ls/bit_vector_xor.h"
#include "operator_node_test_util.h"
#include "util/rng.h"

namespace vexa::ls {

namespace {

using Values = std::vector<uint64_t>;
using Ref = std::function<uint64_t(const Values &)>;
using Make = std::function<std::unique_ptr<BitVectorNode>(
    RNG *, const std::vector<BitVectorNode *> &)>;

uint64_t mask(uint64_t w) {
  return w == 64 ? ~uint64_t{0} : (1ull << w) - 1;
}

int64_t to_signed(uint64_t v, uint64_t w) {
  return (v >> (w - 1)) & 1 ? static_cast<int64_t>(v | ~mask(w))
                            : static_cast<int64_t>(v);
}

uint64_t ref_shl(uint64_t x, uint64_t s, uint64_t w) {
  return s >= w ? 0 : (x << s) & mask(w);
}
uint64_t ref_shr(uint64_t x, uint64_t s, uint64_t w) {
  return s >= w ? 0 : x >> s;
}
uint64_t ref_ashr(uint64_t x, uint64_t s, uint64_t w) {
  int64_t v = to_signed(x, w);
  return static_cast<uint64_t>(v >> (s >= w ? w - 1 : s)) & mask(w);
}
uint64_t ref_sext(uint64_t x, uint64_t w, uint64_t n) {
  return static_cast<uint64_t>(to_signed(x, w)) & mask(w + n);
}

using test::all_domains;

/** The values of width w that match d, as a bit set over the values. */
uint64_t domain_set(const std::string &d, uint64_t w) {
  uint64_t res = 0;
  for (uint64_t v = 0; v < (1ull << w); ++v) {
    bool ok = true;
    for (uint64_t i = 0; i < w; ++i) {
      char c = d[w - 1 - i];
      if (c != 'x' && ((v >> i) & 1) != static_cast<uint64_t>(c - '0')) {
        ok = false;
      }
    }
    if (ok) {
      res |= 1ull << v;
    }
  }
  return res;
}

/** An operator of the table: its operand widths, its target width, how to
 * build its node over given children, and its meaning over integers. */
struct Op {
  std::string name;
  Values widths;
  uint64_t out_width;
  Make make;
  Ref ref;
};

/**
 * Checks operand pos_x of `op` against brute force:
 * - `is_invertible` (with and without the essential check) answers whether
 *   some value of x's domain gives t with the other operands' values, and a
 *   stored inverse value is such a value;
 * - `is_consistent` answers whether some value of x's domain gives t with
 *   some values of the other operands, and a stored consistent value is
 *   such a value.
 * Randomized values are asked for `tries` times per case.
 */
void check_table(const Op &op, uint64_t pos_x, uint32_t tries = 3) {
  RNG rng(1234 + pos_x);
  uint64_t n = op.widths.size();
  uint64_t wx = op.widths[pos_x];
  uint64_t nt = 1ull << op.out_width;
  ASSERT_LE(wx, 6u);
  ASSERT_LE(op.out_width, 12u);

  // All value combinations of the other operands.
  std::vector<Values> others{{}};
  for (uint64_t i = 0; i < n; ++i) {
    if (i == pos_x) {
      continue;
    }
    std::vector<Values> next;
    for (const Values &o : others) {
      for (uint64_t v = 0; v < (1ull << op.widths[i]); ++v) {
        Values e = o;
        e.push_back(v);
        next.push_back(e);
      }
    }
    others = std::move(next);
  }
  auto operands = [&](uint64_t x, const Values &o) {
    Values res;
    for (uint64_t i = 0, j = 0; i < n; ++i) {
      res.push_back(i == pos_x ? x : o[j++]);
    }
    return res;
  };

  // For each combination of the others and each t: the values of x that
  // give t; over all combinations: the values of x that can give t.
  std::vector<std::vector<uint64_t>> inv(others.size(),
                                         std::vector<uint64_t>(nt, 0));
  std::vector<uint64_t> cons(nt, 0);
  for (size_t k = 0; k < others.size(); ++k) {
    for (uint64_t x = 0; x < (1ull << wx); ++x) {
      uint64_t t = op.ref(operands(x, others[k]));
      inv[k][t] |= 1ull << x;
      cons[t] |= 1ull << x;
    }
  }

  uint64_t failures = 0;
  auto fail = [&](const std::string &what, const std::string &d,
                  const Values &o, uint64_t t) {
    if (++failures <= 8) {
      std::stringstream ss;
      ss << op.name << " pos_x " << pos_x << ": " << what << " (x domain " << d
         << ", other operands";
      for (uint64_t v : o) {
        ss << " " << v;
      }
      ss << ", t " << t << ")";
      ADD_FAILURE() << ss.str();
    }
  };

  for (const std::string &d : all_domains(wx)) {
    uint64_t dset = domain_set(d, wx);
    std::vector<std::unique_ptr<BitVectorNode>> leaves;
    std::vector<BitVectorNode *> children;
    for (uint64_t i = 0; i < n; ++i) {
      BitVectorDomain dom =
          i == pos_x ? BitVectorDomain(d) : BitVectorDomain(op.widths[i]);
      leaves.push_back(std::make_unique<BitVectorNode>(
          &rng, BitVector::mk_zero(op.widths[i]), dom));
      children.push_back(leaves.back().get());
    }
    std::unique_ptr<BitVectorNode> node = op.make(&rng, children);

    for (size_t k = 0; k < others.size(); ++k) {
      for (uint64_t i = 0, j = 0; i < n; ++i) {
        if (i == pos_x) {
          // Any current value: nodes may keep it where the fixed bits allow.
          leaves[i]->set_assignment(BitVector(wx, rng));
        } else {
          leaves[i]->set_assignment(
              BitVector::from_ui(op.widths[i], others[k][j++]));
        }
      }
      for (uint64_t t = 0; t < nt; ++t) {
        BitVector tv = BitVector::from_ui(op.out_width, t);
        bool exp_inv = (inv[k][t] & dset) != 0;
        if (node->is_invertible(tv, pos_x, true) != exp_inv) {
          fail(exp_inv ? "not invertible (essential check)"
                       : "invertible (essential check)",
               d, others[k], t);
        }
        for (uint32_t r = 0; r < tries; ++r) {
          bool got = node->is_invertible(tv, pos_x, false);
          if (got != exp_inv) {
            fail(exp_inv ? "not invertible" : "invertible", d, others[k], t);
            break;
          }
          if (got) {
            const BitVector &v = node->inverse_value(tv, pos_x);
            if (v.size() != wx || !((inv[k][t] & dset) >> v.to_uint64() & 1)) {
              fail("wrong inverse value " + v.str(), d, others[k], t);
            }
          }
        }
        bool exp_cons = (cons[t] & dset) != 0;
        for (uint32_t r = 0; r < tries; ++r) {
          bool got = node->is_consistent(tv, pos_x);
          if (got != exp_cons) {
            fail(exp_cons ? "not consistent" : "consistent", d, others[k], t);
            break;
          }
          if (got) {
            const BitVector &v = node->consistent_value(tv, pos_x);
            if (v.size() != wx || !((cons[t] & dset) >> v.to_uint64() & 1)) {
              fail("wrong consistent value " + v.str(), d, others[k], t);
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(failures, 0u) << op.name << " pos_x " << pos_x;
}

template <class N>
std::function<
    std::unique_ptr<BitVectorNode>(RNG *, BitVectorNode *, BitVectorNode *)>
make_binary_wide() {
  return [](RNG *rng, BitVectorNode *c0, BitVectorNode *c1) {
    return std::make_unique<N>(rng, c0->size(), c0, c1);
  };
}

template <class N>
Make make_binary() {
  return [](RNG *rng, const std::vector<BitVectorNode *> &c) {
    return std::make_unique<N>(rng, c[0]->size(), c[0], c[1]);
  };
}

Op binary(const std::string &name,
          uint64_t w,
          Make make,
          std::function<uint64_t(uint64_t, uint64_t, uint64_t)> f) {
  return {name, {w, w}, w, make, [f, w](const Values &v) {
            return f(v[0], v[1], w);
          }};
}

std::vector<Op> binary_ops() {
  std::vector<Op> res;
  for (uint64_t w = 1; w <= 5; ++w) {
    std::string ws = " w" + std::to_string(w);
    res.push_back(
        binary("bvand" + ws, w, make_binary<BitVectorAnd>(),
               [](uint64_t x, uint64_t s, uint64_t) { return x & s; }));
    res.push_back(
        binary("bvxor" + ws, w, make_binary<BitVectorXor>(),
               [](uint64_t x, uint64_t s, uint64_t) { return x ^ s; }));
    res.push_back(
        binary("bvshl" + ws, w, make_binary<BitVectorShl>(), ref_shl));
    res.push_back(
        binary("bvshr" + ws, w, make_binary<BitVectorShr>(), ref_shr));
    res.push_back(
        binary("bvashr" + ws, w, make_binary<BitVectorAshr>(), ref_ashr));
  }
  return res;
}

}  // namespace

TEST(LsBitwiseShiftNodes, TablePerOperatorAndPosition) {
  for (const Op &op : binary_ops()) {
    for (uint64_t pos_x : {0, 1}) {
      check_table(op, pos_x);
    }
  }
}

TEST(LsNotNode, Table) {
  for (uint64_t w = 1; w <= 5; ++w) {
    Op op{"bvnot w" + std::to_string(w),
          {w},
          w,
          [](RNG *rng, const std::vector<BitVectorNode *> &c) {
            return std::make_unique<BitVectorNot>(rng, c[0]->size(), c[0]);
          },
          [w](const Values &v) { return ~v[0] & mask(w); }};
    check_table(op, 0);
  }
}

TEST(LsConcatNode, TablePerPosition) {
  for (uint64_t w0 = 1; w0 <= 5; ++w0) {
    for (uint64_t w1 = 1; w0 + w1 <= 7; ++w1) {
      Op op{"bvconcat w" + std::to_string(w0) + "," + std::to_string(w1),
            {w0, w1},
            w0 + w1,
            [w0, w1](RNG *rng, const std::vector<BitVectorNode *> &c) {
              return std::make_unique<BitVectorConcat>(rng, w0 + w1, c[0],
                                                       c[1]);
            },
            [w1](const Values &v) { return v[0] << w1 | v[1]; }};
      check_table(op, 0);
      check_table(op, 1);
    }
  }
}

TEST(LsExtractNode, TableForEveryRange) {
  for (uint64_t w = 1; w <= 6; ++w) {
    for (uint64_t hi = 0; hi < w; ++hi) {
      for (uint64_t lo = 0; lo <= hi; ++lo) {
        Op op{"bvextract w" + std::to_string(w) + " [" + std::to_string(hi) +
                  ":" + std::to_string(lo) + "]",
              {w},
              hi - lo + 1,
              [hi, lo](RNG *rng, const std::vector<BitVectorNode *> &c) {
                return std::make_unique<BitVectorExtract>(rng, hi - lo + 1,
                                                          c[0], hi, lo);
              },
              [hi, lo](const Values &v) {
                return (v[0] >> lo) & mask(hi - lo + 1);
              }};
        // The parts outside the range are drawn in four ways.
        check_table(op, 0, 8);
      }
    }
  }
}

TEST(LsSignExtendNode, TableForEveryExtension) {
  for (uint64_t w = 1; w <= 5; ++w) {
    for (uint64_t n = 0; n <= 3; ++n) {
      Op op{"bvsext w" + std::to_string(w) + " by " + std::to_string(n),
            {w},
            w + n,
            [w, n](RNG *rng, const std::vector<BitVectorNode *> &c) {
              return std::make_unique<BitVectorSignExtend>(rng, w + n, c[0], n);
            },
            [w, n](const Values &v) { return ref_sext(v[0], w, n); }};
      check_table(op, 0);
    }
  }
}

TEST(LsIteNode, TablePerPosition) {
  for (uint64_t w = 1; w <= 5; ++w) {
    Op op{"ite w" + std::to_string(w),
          {1, w, w},
          w,
          [w](RNG *rng, const std::vector<BitVectorNode *> &c) {
            return std::make_unique<BitVectorIte>(rng, w, c[0], c[1], c[2]);
          },
          [](const Values &v) { return v[0] ? v[1] : v[2]; }};
    for (uint64_t pos_x : {0, 1, 2}) {
      check_table(op, pos_x);
    }
  }
}

// The consistent value of a branch: t when the condition selects the branch
// and its domain matches t, else the branch's current value with its fixed
// bits forced; of the condition: its fixed value, else either value. (The
// table above accepts any value that some condition and other branch turn
// into t, which every value is.)
TEST(LsIteNode, ConsistentValues) {
  RNG rng(77);
  const uint64_t w = 3;
  for (uint64_t pos_x : {1, 2}) {
    for (const std::string &ds : test::all_domains(w)) {
      BitVectorDomain d(ds);
      for (bool c : {false, true}) {
        for (uint64_t cur = 0; cur < 8; ++cur) {
          BitVectorNode cond(&rng,
                             c ? BitVector::mk_true() : BitVector::mk_false(),
                             BitVectorDomain(1));
          BitVectorNode x(&rng, BitVector::from_ui(w, cur), d);
          BitVectorNode other(&rng, BitVector::from_ui(w, 6),
                              BitVectorDomain(w));
          BitVectorIte ite(&rng, w, &cond, pos_x == 1 ? &x : &other,
                           pos_x == 1 ? &other : &x);
          for (uint64_t tv = 0; tv < 8; ++tv) {
            BitVector t = BitVector::from_ui(w, tv);
            bool selected = c == (pos_x == 1);
            BitVector exp = selected && d.match_fixed_bits(t)
                                ? t
                                : d.get_copy_with_fixed_bits(x.assignment());
            ASSERT_TRUE(ite.is_consistent(t, pos_x));
            EXPECT_EQ(ite.consistent_value(t, pos_x), exp)
                << "pos_x " << pos_x << " x " << ds << " (" << cur << ") c "
                << c << " t " << t;
          }
        }
      }
    }
  }
  for (const char *ds : {"0", "1", "x"}) {
    BitVectorDomain d(ds);
    BitVectorNode cond(&rng, d.lo(), d);
    BitVectorNode a(&rng, w), b(&rng, w);
    BitVectorIte ite(&rng, w, &cond, &a, &b);
    bool seen[2] = {false, false};
    for (int i = 0; i < 64; ++i) {
      ASSERT_TRUE(ite.is_consistent(BitVector::mk_zero(w), 0));
      const BitVector &v = ite.consistent_value(BitVector::mk_zero(w), 0);
      seen[v.is_true()] = true;
      if (d.is_fixed()) {
        EXPECT_EQ(v, d.lo()) << ds;
      }
    }
    EXPECT_TRUE(d.is_fixed() || (seen[0] && seen[1])) << ds;
  }
}

// Conjunction with unsigned and signed ranges on the operand solved for:
// invertible exactly when some value of the domain within both ranges gives
// t, and the inverse value is one.
TEST(LsAndNode, TableWithOperandBounds) {
  RNG rng(99);
  uint64_t failures = 0;
  for (uint64_t w = 1; w <= 4; ++w) {
    uint64_t n = 1ull << w;
    for (const std::string &d : all_domains(w)) {
      uint64_t dset = domain_set(d, w);
      for (uint64_t pos_x : {0, 1}) {
        BitVectorNode x(&rng, BitVector::mk_zero(w), BitVectorDomain(d));
        BitVectorNode s(&rng, w);
        BitVectorAnd node(&rng, w, pos_x == 0 ? &x : &s, pos_x == 0 ? &s : &x);
        for (uint64_t sv = 0; sv < n; ++sv) {
          s.set_assignment(BitVector::from_ui(w, sv));
          for (uint64_t t = 0; t < n; ++t) {
            for (int r = 0; r < 4; ++r) {
              // Unsigned range, signed range, or both.
              uint64_t a = rng.pick<uint64_t>(0, n - 1);
              uint64_t b = rng.pick<uint64_t>(a, n - 1);
              int64_t sa =
                  rng.pick<int64_t>(-int64_t(n / 2), int64_t(n / 2) - 1);
              int64_t sb = rng.pick<int64_t>(sa, int64_t(n / 2) - 1);
              bool use_u = r != 1, use_s = r != 0;
              x.reset_bounds();
              if (use_u) {
                x.update_bounds(BitVector::from_ui(w, a),
                                BitVector::from_ui(w, b), false, false, false);
              }
              if (use_s) {
                x.update_bounds(BitVector::from_si(w, sa),
                                BitVector::from_si(w, sb), false, false, true);
              }
              uint64_t sols = 0;
              for (uint64_t v = 0; v < n; ++v) {
                int64_t sv_signed = to_signed(v, w);
                if ((dset >> v & 1) && (v & sv) == t &&
                    (!use_u || (a <= v && v <= b)) &&
                    (!use_s || (sa <= sv_signed && sv_signed <= sb))) {
                  sols |= 1ull << v;
                }
              }
              BitVector tv = BitVector::from_ui(w, t);
              bool got_ess = node.is_invertible(tv, pos_x, true);
              bool got = node.is_invertible(tv, pos_x, false);
              bool ok = got_ess == (sols != 0) && got == (sols != 0);
              if (ok && got) {
                ok = sols >> node.inverse_value(tv, pos_x).to_uint64() & 1;
              }
              if (!ok && ++failures <= 8) {
                ADD_FAILURE()
                    << "bvand w" << w << " pos_x " << pos_x << ": domain " << d
                    << " s " << sv << " t " << t << " bounds_u " << x.bounds_u()
                    << " bounds_s " << x.bounds_s() << " got " << got;
              }
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(failures, 0u);
}

namespace {

using test::random_domain;

/**
 * The answers of `node` for t at operand pos_x, whose domain is d and whose
 * value v gives eval(v): with a reachable t, x is invertible and
 * consistent; an inverse value matches d and gives t; a consistent value
 * matches d, and is returned (else null) for the caller's own checks.
 */
const BitVector *check_inverse_and_consistent(
    BitVectorNode &node,
    const BitVectorDomain &d,
    const BitVector &t,
    uint64_t pos_x,
    bool reachable,
    const std::function<BitVector(const BitVector &)> &eval,
    const std::string &where) {
  bool inv = node.is_invertible(t, pos_x, false);
  if (reachable) {
    EXPECT_TRUE(inv) << where;
  }
  if (inv) {
    const BitVector &v = node.inverse_value(t, pos_x);
    EXPECT_TRUE(d.match_fixed_bits(v)) << where;
    EXPECT_EQ(eval(v), t) << where;
  }
  bool cons = node.is_consistent(t, pos_x);
  if (reachable) {
    EXPECT_TRUE(cons) << where;
  }
  if (!cons) {
    return nullptr;
  }
  const BitVector &v = node.consistent_value(t, pos_x);
  EXPECT_TRUE(d.match_fixed_bits(v)) << where;
  return &v;
}

/** A wide operator: its node over two children of width w, its meaning,
 * and whether a value v of operand pos_x can give t with some value of
 * the other operand. */
struct WideOp {
  std::string name;
  std::function<std::unique_ptr<BitVectorNode>(
      RNG *, BitVectorNode *, BitVectorNode *)>
      make;
  std::function<BitVector(const BitVector &, const BitVector &)> eval;
  std::function<bool(const BitVector &, const BitVector &, uint64_t)> can_give;
};

/** Whether some amount k (every amount from the width on acts alike) gives
 * op(v, k) = t. */
bool some_amount(const BitVector &v,
                 const BitVector &t,
                 BitVector (BitVector::*op)(uint64_t) const) {
  for (uint64_t k = 0; k <= v.size(); ++k) {
    if ((v.*op)(k) == t) {
      return true;
    }
  }
  return false;
}

std::vector<WideOp> wide_ops() {
  return {
      {"bvand", make_binary_wide<BitVectorAnd>(),
       [](const BitVector &a, const BitVector &b) { return a.bvand(b); },
       [](const BitVector &v, const BitVector &t, uint64_t) {
         return v.bvand(t) == t;
       }},
      {"bvxor", make_binary_wide<BitVectorXor>(),
       [](const BitVector &a, const BitVector &b) { return a.bvxor(b); },
       [](const BitVector &, const BitVector &, uint64_t) { return true; }},
      {"bvshl", make_binary_wide<BitVectorShl>(),
       [](const BitVector &a, const BitVector &b) { return a.bvshl(b); },
       [](const BitVector &v, const BitVector &t, uint64_t pos) {
         return pos == 0 ? some_amount(v, t, &BitVector::bvshl)
                         : t.bvshr(v).bvshl(v) == t;
       }},
      {"bvshr", make_binary_wide<BitVectorShr>(),
       [](const BitVector &a, const BitVector &b) { return a.bvshr(b); },
       [](const BitVector &v, const BitVector &t, uint64_t pos) {
         return pos == 0 ? some_amount(v, t, &BitVector::bvshr)
                         : t.bvshl(v).bvshr(v) == t;
       }},
      {"bvashr", make_binary_wide<BitVectorAshr>(),
       [](const BitVector &a, const BitVector &b) { return a.bvashr(b); },
       [](const BitVector &v, const BitVector &t, uint64_t pos) {
         return pos == 0 ? some_amount(v, t, &BitVector::bvashr)
                         : t.bvshl(v).bvashr(v) == t || t.bvashr(v) == t;
       }},
  };
}

}  // namespace

// Wide operands (beyond 64 bits too): every target that some value of x's
// domain gives is invertible and consistent, and every stored value is
// right.
TEST(LsBitwiseShiftNodes, WideRandomCases) {
  RNG rng(2024);
  for (const WideOp &op : wide_ops()) {
    for (uint64_t w : {1, 2, 7, 31, 32, 33, 63, 64, 65, 100, 128, 130}) {
      for (int i = 0; i < 300; ++i) {
        uint64_t pos_x = i % 2;
        uint32_t p = i % 3 == 0 ? 0 : (i % 3 == 1 ? 300 : 950);
        BitVectorDomain d = random_domain(rng, w, p);
        BitVector x0 = d.get_copy_with_fixed_bits(BitVector(w, rng));
        // Amounts: small ones too, so that not every shift gives 0.
        BitVector sv = (op.name != "bvand" && op.name != "bvxor" &&
                        pos_x == 0 && rng.flip_coin())
                           ? BitVector::from_ui(w, rng.pick<uint64_t>(0, w))
                           : BitVector(w, rng);
        BitVectorNode x(&rng, x0, d);
        BitVectorNode s(&rng, sv, BitVectorDomain(w));
        std::unique_ptr<BitVectorNode> node =
            pos_x == 0 ? op.make(&rng, &x, &s) : op.make(&rng, &s, &x);
        auto eval = [&](const BitVector &v) {
          return pos_x == 0 ? op.eval(v, sv) : op.eval(sv, v);
        };
        for (bool reachable : {true, false}) {
          BitVector t = reachable ? eval(x0) : BitVector(w, rng);
          std::string where = op.name + " w" + std::to_string(w) + " pos_x " +
                              std::to_string(pos_x) + " domain " + d.str() +
                              " s " + sv.str() + " t " + t.str();
          const BitVector *v = check_inverse_and_consistent(
              *node, d, t, pos_x, reachable, eval, where);
          if (v) {
            EXPECT_TRUE(op.can_give(*v, t, pos_x)) << where << " v " << *v;
          }
        }
      }
    }
  }
}

// Target 0 (and all ones for the arithmetic shift) arises from every large
// enough amount: an amount domain whose fixed bits make every value at least
// 2^64 is consistent at widths above 64.
TEST(LsBitwiseShiftNodes, AmountConsistentForZeroTargetAboveSixtyFourBits) {
  RNG rng(5);
  for (uint64_t w : {65, 100, 128}) {
    BitVectorDomain d(w);
    d.fix_bit(w - 1, true);
    BitVectorNode x(&rng, d.lo(), d);
    BitVectorNode s(&rng, BitVector(w, rng), BitVectorDomain(w));
    BitVectorShl shl(&rng, w, &s, &x);
    BitVectorShr shr(&rng, w, &s, &x);
    BitVectorAshr ashr(&rng, w, &s, &x);
    std::vector<std::pair<BitVectorNode *, BitVector>> cases = {
        {&shl, BitVector::mk_zero(w)},
        {&shr, BitVector::mk_zero(w)},
        {&ashr, BitVector::mk_zero(w)},
        {&ashr, BitVector::mk_ones(w)},
    };
    for (auto &[node, t] : cases) {
      ASSERT_TRUE(node->is_consistent(t, 1)) << node->kind() << " w" << w;
      EXPECT_TRUE(d.match_fixed_bits(node->consistent_value(t, 1)));
    }
  }
}

// Wide operands of the structural nodes, negation and if-then-else: every
// reachable target is invertible and consistent, and every stored value
// matches the operand's domain and gives the target.
TEST(LsStructuralNodes, WideRandomCases) {
  RNG rng(77);
  for (uint64_t w : {1, 2, 31, 64, 65, 100, 129}) {
    for (int i = 0; i < 200; ++i) {
      uint32_t p = i % 3 == 0 ? 0 : (i % 3 == 1 ? 300 : 950);
      // One operator over an operand x (solved for) and possibly others.
      uint64_t which = i % 5;
      uint64_t pos_x = 0;
      uint64_t wx = w;
      uint64_t lo = 0, hi = 0, n = 0, wo = 0;
      if (which == 1) {
        hi = rng.pick<uint64_t>(0, w - 1);
        lo = rng.pick<uint64_t>(0, hi);
      } else if (which == 2) {
        n = rng.pick<uint64_t>(0, 70);
      } else if (which == 3) {
        pos_x = rng.pick<uint64_t>(0, 1);
        wo = rng.pick<uint64_t>(1, 70);
      } else if (which == 4) {
        pos_x = rng.pick<uint64_t>(0, 2);
        wx = pos_x == 0 ? 1 : w;
      }
      BitVectorDomain d = random_domain(rng, wx, p);
      BitVector x0 = d.get_copy_with_fixed_bits(BitVector(wx, rng));
      BitVectorNode x(&rng, BitVector(wx, rng), d);
      std::unique_ptr<BitVectorNode> o1, o2, node;
      std::function<BitVector(const BitVector &)> eval;
      if (which == 0) {
        node = std::make_unique<BitVectorNot>(&rng, w, &x);
        eval = [](const BitVector &v) { return v.bvnot(); };
      } else if (which == 1) {
        node =
            std::make_unique<BitVectorExtract>(&rng, hi - lo + 1, &x, hi, lo);
        eval = [hi, lo](const BitVector &v) { return v.bvextract(hi, lo); };
      } else if (which == 2) {
        node = std::make_unique<BitVectorSignExtend>(&rng, w + n, &x, n);
        eval = [n](const BitVector &v) { return v.bvsext(n); };
      } else if (which == 3) {
        BitVector sv(wo, rng);
        o1 = std::make_unique<BitVectorNode>(&rng, sv, BitVectorDomain(wo));
        node =
            pos_x == 0
                ? std::make_unique<BitVectorConcat>(&rng, w + wo, &x, o1.get())
                : std::make_unique<BitVectorConcat>(&rng, w + wo, o1.get(), &x);
        eval = [sv, pos_x](const BitVector &v) {
          return pos_x == 0 ? v.bvconcat(sv) : sv.bvconcat(v);
        };
      } else {
        // The operands other than x: a random condition and branches.
        o1 = std::make_unique<BitVectorNode>(
            &rng, BitVector(pos_x == 0 ? w : 1, rng),
            BitVectorDomain(pos_x == 0 ? w : 1));
        o2 = std::make_unique<BitVectorNode>(&rng, BitVector(w, rng),
                                             BitVectorDomain(w));
        BitVectorNode *c[3];
        if (pos_x == 0) {
          c[0] = &x, c[1] = o1.get(), c[2] = o2.get();
        } else if (pos_x == 1) {
          c[0] = o1.get(), c[1] = &x, c[2] = o2.get();
        } else {
          c[0] = o1.get(), c[1] = o2.get(), c[2] = &x;
        }
        node = std::make_unique<BitVectorIte>(&rng, w, c[0], c[1], c[2]);
        eval = [c, &x](const BitVector &v) {
          auto val = [&](int i) { return c[i] == &x ? v : c[i]->assignment(); };
          return val(0).is_true() ? val(1) : val(2);
        };
      }
      for (bool reachable : {true, false}) {
        BitVector t = reachable ? eval(x0) : BitVector(node->size(), rng);
        std::string where = std::to_string(node->kind()) + " w" +
                            std::to_string(w) + " pos_x " +
                            std::to_string(pos_x) + " domain " + d.str() +
                            " t " + t.str();
        check_inverse_and_consistent(*node, d, t, pos_x, reachable, eval,
                                     where);
      }
    }
  }
}

}  // namespace vexa::ls
