/*
 * Builds random formulas by mutual recursion over one generator per sort: Booleans, indices,
 * elements, arrays and arrays of arrays. The constructor creates the types and a small fixed set
 * of symbols, and the generators draw on these again and again, so that terms tend to share
 * arguments. A depth budget bounds the recursion, and at zero each generator falls back to leaves.
 * All draws come from one seeded engine, so a formula depends on the calls made before it as well
 * as on the seed.
 */
#ifndef VEXA_TEST_SOLVER_RANDOM_ARRAY_FORMULA_H_INCLUDED
#define VEXA_TEST_SOLVER_RANDOM_ARRAY_FORMULA_H_INCLUDED

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bv/bitvector.h"
#include "node/kind.h"
#include "node/node.h"
#include "node/node_manager.h"

namespace vexa::test {

/**
 * Random quantifier-free formulas over arrays and uninterpreted functions:
 * reads, stores, constant arrays, if-then-else over arrays, array
 * equalities (extensionality) and applications of functions to shared
 * arguments, arrays among them, and arrays of arrays. Indices are narrow
 * (1 or 2 bits), so that stores often cover every index.
 */
class RandomArrayFormula {
 public:
  RandomArrayFormula(NodeManager &nm,
                     uint32_t seed,
                     uint64_t index_width = 2,
                     uint64_t element_width = 3)
      : d_nm(nm),
        d_rng(seed),
        d_idx_width(index_width),
        d_elem_width(element_width) {
    d_idx = nm.mk_bv_type(index_width);
    d_elem = nm.mk_bv_type(element_width);
    d_arr = nm.mk_array_type(d_idx, d_elem);
    // An array whose elements are themselves of type d_arr, so a read from it can stand wherever a
    // plain array is expected.
    d_arr2 = nm.mk_array_type(d_idx, d_arr);
    d_m = nm.mk_const(d_arr2, "m");
    // The last type in the list is the result: g takes an index and an element and returns an
    // index.
    d_f = nm.mk_const(nm.mk_fun_type({d_elem, d_elem}), "f");
    d_g = nm.mk_const(nm.mk_fun_type({d_idx, d_elem, d_idx}), "g");
    d_h = nm.mk_const(nm.mk_fun_type({d_arr, d_elem}), "h");
    // The generators choose among these symbols with pick(3), so the count here and those calls
    // must change together.
    for (int i = 0; i < 3; ++i) {
      d_arrays.push_back(nm.mk_const(d_arr, "a" + std::to_string(i)));
      d_idxs.push_back(nm.mk_const(d_idx, "i" + std::to_string(i)));
      d_elems.push_back(nm.mk_const(d_elem, "e" + std::to_string(i)));
    }
  }

  /** The declarations of every symbol, as SMT-LIB commands. */
  std::string declarations() const {
    std::string res;
    for (const Node &c : consts()) {
      // Null for a symbol that is not a function, which is then printed with an empty argument
      // list and its own type as the result.
      const std::vector<Type> *types =
          c.type().is_fun() ? &c.type().fun_types() : nullptr;
      res += "(declare-fun " + c.str() + " (";
      if (types) {
        // Stops before the last type, which is the result. For g this prints two argument types,
        // and the third follows the closing parenthesis.
        for (size_t i = 0; i + 1 < types->size(); ++i) {
          res += (i ? " " : "") + (*types)[i].str();
        }
      }
      res += ") " + (types ? types->back() : c.type()).str() + ")\n";
    }
    return res;
  }

  // A symbol missing from this list would also be missing from the output of declarations().
  std::vector<Node> consts() const {
    std::vector<Node> res{d_f, d_g, d_h, d_m};
    res.insert(res.end(), d_arrays.begin(), d_arrays.end());
    res.insert(res.end(), d_idxs.begin(), d_idxs.end());
    res.insert(res.end(), d_elems.begin(), d_elems.end());
    return res;
  }

  Node formula(uint32_t depth) {
    if (depth == 0) {
      return d_nm.mk_node(node::Kind::EQUAL, {elem(0), elem(0)});
    }
    switch (pick(6)) {
      case 0:
        if (pick(4) == 0) {
          return d_nm.mk_node(node::Kind::EQUAL,
                              {matrix(depth - 1), matrix(depth - 1)});
        }
        return d_nm.mk_node(node::Kind::EQUAL,
                            {array(depth - 1), array(depth - 1)});
      case 1:
        // Terms get the full depth here, not depth - 1. The recursion still ends, because elem and
        // index lower the depth before anything leads back to formula.
        return d_nm.mk_node(node::Kind::BV_ULT, {elem(depth), elem(depth)});
      case 2:
        if (depth > 1) {
          return d_nm.mk_node(pick(2) ? node::Kind::AND : node::Kind::OR,
                              {formula(depth - 1), formula(depth - 1)});
        }
        // At depth 1 cases 2 and 3 both end up in case 4, so three of the six draws give an index
        // equality.
        [[fallthrough]];
      case 3:
        if (depth > 1) {
          return d_nm.mk_node(node::Kind::NOT, {formula(depth - 1)});
        }
        [[fallthrough]];
      case 4:
        return d_nm.mk_node(node::Kind::EQUAL, {index(depth), index(depth)});
      default:
        return d_nm.mk_node(node::Kind::EQUAL, {elem(depth), elem(depth)});
    }
  }

 private:
  // Takes the engine's output modulo n, giving 0 to n - 1; n must not be zero.
  uint32_t pick(uint32_t n) { return d_rng() % n; }

  Node idx_value() {
    return d_nm.mk_value(BitVector::from_ui(d_idx_width, pick(4)));
  }
  Node elem_value() {
    return d_nm.mk_value(BitVector::from_ui(d_elem_width, pick(8)));
  }

  /** An array of arrays. */
  Node matrix(uint32_t depth) {
    // The zero test also keeps the unsigned depth - 1 below from wrapping around.
    if (depth == 0 || pick(2)) {
      return d_m;
    }
    return d_nm.mk_node(node::Kind::STORE, {matrix(depth - 1), index(depth - 1),
                                            array(depth - 1)});
  }

  Node array(uint32_t depth) {
    if (depth == 0) {
      return d_arrays[pick(3)];
    }
    switch (pick(6)) {
      case 0:
      case 1:
        return d_nm.mk_node(
            node::Kind::STORE,
            {array(depth - 1), index(depth - 1), elem(depth - 1)});
      case 2:
        return d_nm.mk_node(
            node::Kind::ITE,
            {formula(depth - 1), array(depth - 1), array(depth - 1)});
      case 3:
        if (pick(3) == 0) {
          return d_nm.mk_const_array(d_arr, elem_value());
        }
        if (pick(2) == 0) {
          return d_nm.mk_node(node::Kind::SELECT,
                              {matrix(depth - 1), index(depth - 1)});
        }
        // Case 3 splits into equal thirds: a constant array, a read from a matrix, or this fall to
        // a plain symbol.
        [[fallthrough]];
      default:
        return d_arrays[pick(3)];
    }
  }

  Node index(uint32_t depth) {
    if (depth == 0 || pick(3) == 0) {
      return pick(4) ? d_idxs[pick(3)] : idx_value();
    }
    if (pick(2)) {
      return d_nm.mk_node(node::Kind::APPLY,
                          {d_g, index(depth - 1), elem(depth - 1)});
    }
    // The sum wraps at the index width, so at width 2 the indices 3 and 1 add up to 0 and
    // differently written indices can coincide.
    return d_nm.mk_node(node::Kind::BV_ADD,
                        {index(depth - 1), index(depth - 1)});
  }

  Node elem(uint32_t depth) {
    if (depth == 0 || pick(4) == 0) {
      return pick(4) ? d_elems[pick(3)] : elem_value();
    }
    switch (pick(5)) {
      case 0:
      case 1:
        return d_nm.mk_node(node::Kind::SELECT,
                            {array(depth - 1), index(depth - 1)});
      case 2:
        return d_nm.mk_node(node::Kind::APPLY, {d_f, elem(depth - 1)});
      case 3:
        // The argument of h is a whole array, so equal arrays must give equal results, which ties
        // array equality to function congruence.
        return d_nm.mk_node(node::Kind::APPLY, {d_h, array(depth - 1)});
      default:
        return d_nm.mk_node(
            node::Kind::ITE,
            {formula(depth - 1), elem(depth - 1), elem(depth - 1)});
    }
  }

  // Held by reference, so the manager must outlive this generator.
  NodeManager &d_nm;
  std::mt19937 d_rng;
  uint64_t d_idx_width, d_elem_width;
  Type d_idx, d_elem, d_arr, d_arr2;
  Node d_f, d_g, d_h, d_m;
  std::vector<Node> d_arrays, d_idxs, d_elems;
};

}  // namespace vexa::test

#endif
