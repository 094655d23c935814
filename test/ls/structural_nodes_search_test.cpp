// The bit-wise, shift, structural and if-then-else nodes inside the search:
// random terms with a planted solution, searched from other input values.
// Every answer sat must satisfy the roots when the terms are evaluated anew
// from the inputs by plain bit-vector operations.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "ls/bit_vector_node.h"
#include "ls/local_search_bv.h"
#include "util/rng.h"

namespace vexa::ls {

namespace {

/** One term of the random formula, kept beside its engine node. */
struct Term {
  NodeKind kind;
  std::vector<uint64_t> children;  // indices into the term list
  std::vector<uint64_t> indices;
  uint64_t width;
  uint64_t node;
};

BitVector eval(const Term &t, const std::vector<BitVector> &v) {
  auto c = [&](int i) -> const BitVector & { return v[t.children[i]]; };
  switch (t.kind) {
    case NodeKind::BV_AND:
      return c(0).bvand(c(1));
    case NodeKind::BV_XOR:
      return c(0).bvxor(c(1));
    case NodeKind::BV_NOT:
      return c(0).bvnot();
    case NodeKind::BV_SHL:
      return c(0).bvshl(c(1));
    case NodeKind::BV_SHR:
      return c(0).bvshr(c(1));
    case NodeKind::BV_ASHR:
      return c(0).bvashr(c(1));
    case NodeKind::BV_CONCAT:
      return c(0).bvconcat(c(1));
    case NodeKind::BV_EXTRACT:
      return c(0).bvextract(t.indices[0], t.indices[1]);
    case NodeKind::BV_SEXT:
      return c(0).bvsext(t.indices[0]);
    case NodeKind::ITE:
      return c(0).is_true() ? c(1) : c(2);
    case NodeKind::EQ:
      return c(0).bveq(c(1));
    default:
      ADD_FAILURE() << "unexpected kind";
      return BitVector();
  }
}

class Formula {
 public:
  Formula(LocalSearchBV &ls, RNG &rng, uint64_t w, uint64_t ninputs)
      : d_ls(ls), d_rng(rng), d_w(w) {
    for (uint64_t i = 0; i < ninputs; ++i) {
      BitVector v(w, rng);
      d_planted.push_back(v);
      add({NodeKind::CONST, {}, {}, w, ls.mk_node(v, BitVectorDomain(w))});
    }
  }

  /** A random term of width w over the terms so far. */
  uint64_t random_term() {
    uint64_t a = pick(), b = pick();
    switch (d_rng.pick<uint32_t>(0, 8)) {
      case 0:
        return op(NodeKind::BV_AND, {a, b});
      case 1:
        return op(NodeKind::BV_XOR, {a, b});
      case 2:
        return op(NodeKind::BV_NOT, {a});
      case 3:
        return op(NodeKind::BV_SHL, {a, small_amount(b)});
      case 4:
        return op(NodeKind::BV_SHR, {a, small_amount(b)});
      case 5:
        return op(NodeKind::BV_ASHR, {a, small_amount(b)});
      case 6: {
        // Rotate by a constant through concat and extract.
        uint64_t k = d_rng.pick<uint64_t>(1, d_w - 1);
        uint64_t c = op(NodeKind::BV_CONCAT, {a, a}, {}, 2 * d_w);
        return op(NodeKind::BV_EXTRACT, {c}, {2 * d_w - 1 - k, d_w - k});
      }
      case 7: {
        uint64_t k = d_rng.pick<uint64_t>(0, d_w - 1);
        uint64_t e = op(NodeKind::BV_EXTRACT, {a}, {k, 0}, k + 1);
        return op(NodeKind::BV_SEXT, {e}, {d_w - 1 - k});
      }
      default: {
        uint64_t k = d_rng.pick<uint64_t>(0, d_w - 1);
        uint64_t c = op(NodeKind::BV_EXTRACT, {pick()}, {k, k}, 1);
        return op(NodeKind::ITE, {c, a, b});
      }
    }
  }

  /** A root: term = its planted value. */
  uint64_t root(uint64_t term) {
    BitVector v = values(d_planted)[term];
    uint64_t c = d_terms.size();
    add({NodeKind::CONST, {}, {}, d_w, d_ls.mk_node(v, BitVectorDomain(v))});
    d_fixed[c] = v;
    return op(NodeKind::EQ, {term, c}, {}, 1);
  }

  /** The value of every term for the given input values. */
  std::vector<BitVector> values(const std::vector<BitVector> &inputs) const {
    std::vector<BitVector> v;
    for (uint64_t i = 0; i < d_terms.size(); ++i) {
      const Term &t = d_terms[i];
      if (t.kind != NodeKind::CONST) {
        v.push_back(eval(t, v));
      } else if (i < inputs.size()) {
        v.push_back(inputs[i]);
      } else {
        v.push_back(d_fixed.at(i));
      }
    }
    return v;
  }

  const Term &term(uint64_t i) const { return d_terms[i]; }

 private:
  uint64_t pick() {
    std::vector<uint64_t> cands;
    for (uint64_t i = 0; i < d_terms.size(); ++i) {
      if (d_terms[i].width == d_w && !d_fixed.count(i)) {
        cands.push_back(i);
      }
    }
    return cands[d_rng.pick<uint64_t>(0, cands.size() - 1)];
  }
  /** The low bits of b as a shift amount below the width, mostly. */
  uint64_t small_amount(uint64_t b) {
    uint64_t e = op(NodeKind::BV_EXTRACT, {b}, {1, 0}, 2);
    uint64_t z = d_terms.size();
    BitVector zero = BitVector::mk_zero(d_w - 2);
    add({NodeKind::CONST,
         {},
         {},
         d_w - 2,
         d_ls.mk_node(zero, BitVectorDomain(zero))});
    d_fixed[z] = zero;
    return op(NodeKind::BV_CONCAT, {z, e}, {}, d_w);
  }
  uint64_t op(NodeKind kind,
              const std::vector<uint64_t> &children,
              const std::vector<uint64_t> &indices = {},
              uint64_t width = 0) {
    if (width == 0) {
      width = kind == NodeKind::BV_SEXT
                  ? d_terms[children[0]].width + indices[0]
                  : d_terms[children.back()].width;
    }
    std::vector<uint64_t> nodes;
    for (uint64_t c : children) {
      nodes.push_back(d_terms[c].node);
    }
    return add({kind, children, indices, width,
                d_ls.mk_node(kind, width, nodes, indices)});
  }
  uint64_t add(const Term &t) {
    d_terms.push_back(t);
    return d_terms.size() - 1;
  }

  LocalSearchBV &d_ls;
  RNG &d_rng;
  uint64_t d_w;
  std::vector<BitVector> d_planted;
  std::vector<Term> d_terms;
  std::map<uint64_t, BitVector> d_fixed;
};

}  // namespace

TEST(LsStructuralNodesSearch, PlantedSolutions) {
  RNG rng(42);
  uint64_t solved = 0, total = 0;
  for (uint64_t w : {4, 8, 16, 70}) {
    for (int f = 0; f < 25; ++f) {
      LocalSearchBV ls(0, 0, 100 + f);
      ls.init();
      uint64_t ninputs = 3;
      Formula formula(ls, rng, w, ninputs);
      std::vector<uint64_t> roots;
      for (int r = 0; r < 3; ++r) {
        // Later terms build on earlier ones.
        uint64_t t = 0;
        for (int d = 0; d < 3; ++d) {
          t = formula.random_term();
        }
        roots.push_back(formula.root(t));
      }
      // Start elsewhere than the planted solution.
      for (uint64_t i = 0; i < ninputs; ++i) {
        ls.set_assignment(formula.term(i).node, BitVector(w, rng));
      }
      for (uint64_t r : roots) {
        ls.register_root(formula.term(r).node, true);
      }
      int32_t res = 0;
      for (int m = 0; m < 2000 && res == 0; ++m) {
        res = ls.move();
      }
      ++total;
      EXPECT_NE(res, 20) << "w" << w << " formula " << f;
      if (res != 10) {
        continue;
      }
      ++solved;
      std::vector<BitVector> inputs;
      for (uint64_t i = 0; i < ninputs; ++i) {
        inputs.push_back(ls.get_assignment(formula.term(i).node));
      }
      std::vector<BitVector> v = formula.values(inputs);
      for (uint64_t r : roots) {
        EXPECT_TRUE(v[r].is_true()) << "w" << w << " formula " << f;
      }
    }
  }
  // Most are found within the move budget (97 of 100 when written).
  EXPECT_GE(2 * solved, total);
}

}  // namespace vexa::ls
