/*
 * Judges one operand position of a binary operator node against a plain function that computes the
 * same operator. The table check enumerates domains, operand values and targets, so it can refute
 * a false answer as well as a true one. The random check works at widths too large for that and
 * relies on a drawn solution as its witness. Both read a stored value only after the query that
 * found it has returned true. A failed fatal assertion returns from the helper only, not from the
 * test that called it.
 */
#include "operator_node_test_util.h"

#include <sstream>

#include "ls/bit_vector_domain_generator.h"

namespace vexa::ls::test {

// Counts from 0 to 3^w - 1 and writes each number in base 3, lowest digit leftmost, so no string
// repeats. For w = 2, code 5 has the digits 2 and 1 and gives "x1"; w = 0 gives one empty string.
std::vector<std::string> all_domains(uint64_t w) {
  std::vector<std::string> res;
  uint64_t n = 1;
  for (uint64_t i = 0; i < w; ++i) {
    n *= 3;
  }
  for (uint64_t code = 0; code < n; ++code) {
    std::string s(w, 'x');
    uint64_t c = code;
    for (uint64_t i = 0; i < w; ++i, c /= 3) {
      s[i] = "01x"[c % 3];
    }
    res.push_back(s);
  }
  return res;
}

void check_binary_table(const std::string &name,
                        const MakeNode &make,
                        const BinaryOp &op,
                        const std::function<uint64_t(uint64_t)> &out_w,
                        uint64_t pos_x,
                        bool with_fixed_bits,
                        Exactness exact,
                        uint64_t min_w,
                        uint64_t max_w) {
  RNG rng(1234);
  // Puts x back on its own side, since operators such as bvult give another result with the
  // operands swapped.
  auto apply = [&](const BitVector &x, const BitVector &s) {
    return pos_x == 0 ? op(x, s) : op(s, x);
  };
  uint64_t ncases = 0;
  for (uint64_t w = min_w; w <= max_w; ++w) {
    // Both shifts count values, so w and out_w(w) must stay below 64. The table below holds n * n
    // results, which limits the widths further in practice.
    uint64_t n = uint64_t{1} << w;
    uint64_t ow = out_w(w);
    uint64_t nt = uint64_t{1} << ow;
    // results[x][s] = op at position pos_x.
    std::vector<std::vector<BitVector>> results(n, std::vector<BitVector>(n));
    for (uint64_t xv = 0; xv < n; ++xv) {
      for (uint64_t sv = 0; sv < n; ++sv) {
        results[xv][sv] =
            apply(BitVector::from_ui(w, xv), BitVector::from_ui(w, sv));
      }
    }
    for (const std::string &ds : domains(w, with_fixed_bits)) {
      BitVectorDomain d(ds);
      // Values of x's domain, and which targets each reaches with some s.
      std::vector<uint64_t> xs;
      for (uint64_t xv = 0; xv < n; ++xv) {
        if (d.match_fixed_bits(BitVector::from_ui(w, xv))) {
          xs.push_back(xv);
        }
      }
      // Covers every s, not just the one the node holds: consistency lets the other operand
      // change, so its false answers are judged by this table. Invertibility keeps s and is judged
      // by exists below.
      std::vector<bool> reachable(nt, false);
      for (uint64_t xv : xs) {
        for (uint64_t sv = 0; sv < n; ++sv) {
          reachable[results[xv][sv].to_uint64()] = true;
        }
      }
      for (uint64_t sv = 0; sv < n; ++sv) {
        BitVector s = BitVector::from_ui(w, sv);
        // x starts at a value that agrees with its fixed bits, while other is free and holds s.
        // The node gets pointers to both, so they are declared before it and outlive it.
        BitVectorNode x(&rng, d.lo(), d);
        BitVectorNode other(&rng, s, BitVectorDomain(w));
        std::unique_ptr<BitVectorNode> node =
            pos_x == 0 ? make(&rng, &x, &other) : make(&rng, &other, &x);
        for (uint64_t tv = 0; tv < nt; ++tv) {
          ++ncases;
          BitVector t = BitVector::from_ui(ow, tv);
          bool exists = false;
          for (uint64_t xv : xs) {
            if (results[xv][sv] == t) {
              exists = true;
              break;
            }
          }
          std::stringstream where;
          where << name << " pos_x " << pos_x << " x " << ds << " s " << s
                << " t " << t;

          bool inv = false;
          // A randomized search may miss a value, so false stands only after exact.tries calls in
          // a row. The first true ends the loop, and inverse_value then reads what that call
          // stored.
          for (uint32_t i = 0; i < exact.tries && !inv; ++i) {
            inv = node->is_invertible(t, pos_x, false);
          }
          if (inv) {
            BitVector v = node->inverse_value(t, pos_x);
            ASSERT_EQ(v.size(), w) << where.str();
            ASSERT_TRUE(d.match_fixed_bits(v))
                << where.str() << ": inverse value " << v;
            ASSERT_EQ(apply(v, s), t) << where.str() << ": inverse value " << v;
          } else {
            ASSERT_TRUE(!exact.invertible || !exists)
                << where.str() << ": not invertible, but a value exists";
          }
          bool ess = false;
          // Asked after v has been copied out and compared with exists, not with inv. A true
          // answer needs a real solution even in inexact runs; exact runs require both directions.
          for (uint32_t i = 0; i < exact.tries && !ess; ++i) {
            ess = node->is_invertible(t, pos_x, true);
          }
          ASSERT_TRUE(!ess || exists)
              << where.str() << ": invertible in the essential check only";
          ASSERT_TRUE(!exact.invertible || ess == exists)
              << where.str() << ": essential check " << ess;

          bool cons = false;
          for (uint32_t i = 0; i < exact.tries && !cons; ++i) {
            cons = node->is_consistent(t, pos_x);
          }
          if (cons) {
            BitVector v = node->consistent_value(t, pos_x);
            ASSERT_EQ(v.size(), w) << where.str();
            ASSERT_TRUE(d.match_fixed_bits(v))
                << where.str() << ": consistent value " << v;
            bool ok = false;
            // Any s2 will do, as the other operand need not keep s. For addition at width 2 with s
            // = 0 and t = 3, the value 1 is accepted through s2 = 2.
            for (uint64_t s2 = 0; s2 < n && !ok; ++s2) {
              ok = results[v.to_uint64()][s2] == t;
            }
            ASSERT_TRUE(ok)
                << where.str() << ": consistent value " << v << " reaches no t";
          } else {
            ASSERT_TRUE(!exact.consistent || !reachable[tv])
                << where.str() << ": not consistent, but t is reachable";
          }
        }
      }
    }
  }
  // Fails a run whose loops reached no target, for example with min_w above max_w, which would
  // otherwise pass without checking anything.
  ASSERT_GT(ncases, 0u);
}

BitVectorDomain random_domain(RNG &rng, uint64_t w, uint32_t fixed_per_mille) {
  BitVectorDomain d(w);
  for (uint64_t i = 0; i < w; ++i) {
    // The value of a bit is drawn only once the bit is to be fixed, so later draws depend on
    // earlier outcomes. A chance of 300 fixes about three bits in ten.
    if (rng.pick_with_prob(fixed_per_mille)) {
      d.fix_bit(i, rng.flip_coin());
    }
  }
  return d;
}

void check_binary_random(const std::string &name,
                         const MakeNode &make,
                         const BinaryOp &op,
                         const std::function<uint64_t(uint64_t)> &out_w,
                         const std::vector<uint64_t> &widths,
                         uint64_t pos_x,
                         uint32_t fixed_per_mille,
                         bool complete,
                         uint32_t ncases) {
  RNG rng(4321);
  auto apply = [&](const BitVector &x, const BitVector &s) {
    return pos_x == 0 ? op(x, s) : op(s, x);
  };
  for (uint64_t w : widths) {
    for (uint32_t i = 0; i < ncases; ++i) {
      BitVectorDomain d = random_domain(rng, w, fixed_per_mille);
      // Lies in d, so it can be x's current value and also a known solution whenever t is computed
      // from it.
      BitVector xv = BitVectorDomainGenerator(d, &rng).random();
      // Small values of s and of the solution make divisions interesting.
      BitVector s = rng.flip_coin()
                        ? BitVector(w, rng)
                        : BitVector::from_ui(w, rng.pick<uint64_t>(0, 20));
      bool reachable = rng.flip_coin();
      // A random t may have a solution too, but none is known, so a false answer is refuted only
      // when reachable is set.
      BitVector t = reachable ? apply(xv, s) : BitVector(out_w(w), rng);
      BitVectorNode x(&rng, xv, d);
      BitVectorNode other(&rng, s, BitVectorDomain(w));
      std::unique_ptr<BitVectorNode> node =
          pos_x == 0 ? make(&rng, &x, &other) : make(&rng, &other, &x);
      std::stringstream where;
      where << name << " pos_x " << pos_x << " x " << d << " s " << s << " t "
            << t;
      if (node->is_invertible(t, pos_x, false)) {
        const BitVector &v = node->inverse_value(t, pos_x);
        ASSERT_TRUE(d.match_fixed_bits(v)) << where.str() << ": " << v;
        ASSERT_EQ(apply(v, s), t) << where.str() << ": " << v;
      } else {
        ASSERT_FALSE(complete && reachable)
            << where.str() << ": not invertible, but " << xv
            << " is a solution";
      }
      if (node->is_consistent(t, pos_x)) {
        const BitVector &v = node->consistent_value(t, pos_x);
        // Only the domain is checked: proving that some other operand gives t would take a search
        // over up to 2^w values.
        ASSERT_TRUE(d.match_fixed_bits(v)) << where.str() << ": " << v;
      } else {
        ASSERT_FALSE(complete && reachable)
            << where.str() << ": not consistent, but " << xv
            << " is a solution";
      }
    }
  }
}

}  // namespace vexa::ls::test
