/*
 * Builds compound terms out of plain node manager requests, and recognises or rewrites existing
 * ones. N-ary applications, binder chains and default values become nested terms, made from the
 * innermost outwards. Substitution walks a term with its own stack instead of recursion, so a deep
 * term does not exhaust the call stack, and rebuilds each term from the finished results of its
 * children. The `rebuild_node` forms hide that leaves and constant arrays do not go through the
 * general maker.
 */
#include "node/node_utils.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "fp/rounding_mode.h"
#include "node/free_variables.h"
#include "node/kind_info.h"
#include "node/node_manager.h"

namespace vexa::node::utils {

namespace {

/** concat(ite(eq, hi, lo), l) where one side of eq is the sign bit of l and
 * the other, with the branches, selects all ones for a set sign bit. */
bool is_sext_pattern(const Node &eq,
                     const Node &ite,
                     const Node &l,
                     size_t side) {
  const Node &ext = eq[side];
  const Node &v = eq[1 - side];
  const Node &hi = ite[1];
  const Node &lo = ite[2];
  if (!l.type().is_bv() || ext.kind() != Kind::BV_EXTRACT || ext[0] != l) {
    return false;
  }
  // Both extract bounds must be the top bit, e.g. 7 and 7 for an 8-bit `l`.
  uint64_t msb = l.type().bv_size() - 1;
  if (ext.index(0) != msb || ext.index(1) != msb) {
    return false;
  }
  if (!v.is_value() || !hi.is_value() || !lo.is_value() || !v.type().is_bv() ||
      !hi.type().is_bv() || !lo.type().is_bv()) {
    return false;
  }
  const BitVector &bv = v.value<BitVector>();
  const BitVector &bhi = hi.value<BitVector>();
  const BitVector &blo = lo.value<BitVector>();
  // Bit equal to 1 selects ones, else zeros; or bit equal to 0 selects zeros, else ones. Both copy
  // the sign bit upwards.
  return (bv.is_one() && bhi.is_ones() && blo.is_zero()) ||
         (bv.is_zero() && bhi.is_zero() && blo.is_ones());
}

[[noreturn]] void refuse(Kind kind, const std::string &what) {
  throw std::invalid_argument(std::string("mk_nary: ") +
                              s_info[kind].enum_name + ": " + what);
}

/** Left-nested conjunction of `terms`, AND or BV_AND. */
Node conjunction(NodeManager &nm, Kind conj, const std::vector<Node> &terms) {
  // `terms` must not be empty; `mk_nary` comes here only with three or more children, hence with
  // at least two pairs.
  Node res = terms[0];
  for (size_t i = 1; i < terms.size(); ++i) {
    res = nm.mk_node(conj, {res, terms[i]});
  }
  return res;
}

}  // namespace

bool is_bv_sext(const Node &n, Node &x) {
  if (n.kind() == Kind::BV_SIGN_EXTEND) {
    x = n[0];
    return true;
  }
  if (n.kind() != Kind::BV_CONCAT || n.num_children() != 2) {
    return false;
  }
  const Node &ite = n[0];
  if (ite.kind() != Kind::ITE || ite[0].kind() != Kind::EQUAL) {
    return false;
  }
  const Node &eq = ite[0];
  const Node &l = n[1];
  // The sign bit may stand on either side of the equality. `x` is written only on success.
  if (is_sext_pattern(eq, ite, l, 0) || is_sext_pattern(eq, ite, l, 1)) {
    x = l;
    return true;
  }
  return false;
}

Node rebuild_node(NodeManager &nm,
                  const Node &n,
                  const std::vector<Node> &children) {
  if (n.num_children() == 0) {
    return n;
  }
  if (n.kind() == Kind::CONST_ARRAY) {
    return nm.mk_const_array(n.type(), children[0]);
  }
  return nm.mk_node(n.kind(), children, n.indices());
}

Node rebuild_node(NodeManager &nm,
                  const Node &n,
                  const std::unordered_map<Node, Node> &map) {
  std::vector<Node> children;
  children.reserve(n.num_children());
  bool changed = false;
  for (const Node &c : n) {
    children.push_back(map.at(c));
    changed |= children.back() != c;
  }
  return changed ? rebuild_node(nm, n, children) : n;
}

Node mk_nary(NodeManager &nm, Kind kind, const std::vector<Node> &children) {
  const KindInfo &info = s_info[kind];
  size_t k = children.size();
  if (k == 0) {
    refuse(kind, "no children");
  }
  if (info.num_children == 0 || info.num_indices > 0) {
    refuse(kind, "no n-ary application");
  }
  // An n-ary kind without associativity takes the whole list as one application, whatever its
  // length.
  if (info.num_children == KindInfo::s_nary && info.assoc == AssocKind::NONE) {
    return nm.mk_node(kind, children);
  }
  if (info.num_children != 2 && info.num_children != KindInfo::s_nary) {
    if (k != info.num_children) {
      refuse(kind, "expected " + std::to_string(info.num_children) +
                       " children, got " + std::to_string(k));
    }
    return nm.mk_node(kind, children);
  }
  if (k == 2) {
    return nm.mk_node(kind, children);
  }
  // A relation's conjunction is over bits for BV_COMP, else Boolean.
  Kind conj = kind == Kind::BV_COMP ? Kind::BV_AND : Kind::AND;
  switch (info.assoc) {
    case AssocKind::LEFT: {
      Node res = children[0];
      for (size_t i = 1; i < k; ++i) {
        res = nm.mk_node(kind, {res, children[i]});
      }
      return res;
    }
    case AssocKind::RIGHT: {
      // The test decrements before the body runs, so `i` goes from k - 2 down to 0 without
      // unsigned wrap: a, b, c gives (b c), then (a (b c)).
      Node res = children[k - 1];
      for (size_t i = k - 1; i-- > 0;) {
        res = nm.mk_node(kind, {children[i], res});
      }
      return res;
    }
    case AssocKind::CHAINABLE:
    case AssocKind::PAIRWISE: {
      if (k == 1) {
        return kind == Kind::BV_COMP ? nm.mk_value(BitVector::mk_one(1))
                                     : nm.mk_value(true);
      }
      std::vector<Node> pairs;
      // Four children give three pairs when chainable, (0,1), (1,2), (2,3), but six when pairwise;
      // the pairwise count grows as k(k-1)/2.
      if (info.assoc == AssocKind::CHAINABLE) {
        for (size_t i = 1; i < k; ++i) {
          pairs.push_back(nm.mk_node(kind, {children[i - 1], children[i]}));
        }
      } else {
        for (size_t i = 0; i + 1 < k; ++i) {
          for (size_t j = i + 1; j < k; ++j) {
            pairs.push_back(nm.mk_node(kind, {children[i], children[j]}));
          }
        }
      }
      return conjunction(nm, conj, pairs);
    }
    case AssocKind::NONE:
      break;
  }
  // Only a binary kind with no associativity gets here, with one child or more than two.
  refuse(kind, "not associative, got " + std::to_string(k) + " children");
}

Node mk_binder(NodeManager &nm, Kind kind, const std::vector<Node> &terms) {
  if (terms.empty()) {
    throw std::invalid_argument("mk_binder: no body");
  }
  Node res = terms.back();
  // A body alone is returned as it is; x, y, body gives kind(x, kind(y, body)).
  for (size_t i = terms.size() - 1; i-- > 0;) {
    res = nm.mk_node(kind, {terms[i], res});
  }
  return res;
}

Node bv1_to_bool(NodeManager &nm, const Node &t) {
  return nm.mk_node(Kind::EQUAL, {t, nm.mk_value(BitVector::mk_one(1))});
}

Node bool_to_bv1(NodeManager &nm, const Node &t) {
  return nm.mk_node(Kind::ITE, {nm.mk_node(Kind::EQUAL, {t, nm.mk_value(true)}),
                                nm.mk_value(BitVector::mk_one(1)),
                                nm.mk_value(BitVector::mk_zero(1))});
}

Node invert_node(NodeManager &nm, const Node &t) {
  return nm.mk_node(t.type().is_bv() ? Kind::BV_NOT : Kind::NOT, {t});
}

// The flags can spare the walk: no variable in the term means none is free, and variables without
// any binder are all free. Only a mix of both needs the search.
bool has_free_variable(const Node &term) {
  const uint8_t info = term.node_info();
  if ((info & NodeData::s_info_var) == 0) {
    return false;
  }
  if ((info & (NodeData::s_info_quant | NodeData::s_info_lambda)) == 0) {
    return true;
  }
  return !FreeVariables()(term).empty();
}

Node mk_default_value(NodeManager &nm, const Type &type) {
  // Arrays and functions wrap the default of their element or codomain;
  // walk down to the base sort first, then wrap outwards.
  std::vector<Type> chain{type};
  while (chain.back().is_array() ||
         (chain.back().is_fun() && !chain.back().fun_types().empty())) {
    const Type &t = chain.back();
    // Taken out before the push, which may move the chain's elements and leave `t` dangling.
    Type inner = t.is_array() ? t.array_element() : t.fun_types().back();
    chain.push_back(inner);
  }
  const Type &base = chain.back();
  Node res;
  if (base.is_bool()) {
    res = nm.mk_value(false);
  } else if (base.is_bv()) {
    res = nm.mk_value(BitVector::mk_zero(base.bv_size()));
  } else if (base.is_fp()) {
    res = nm.mk_value(
        FloatingPoint::fpzero(base.fp_exp_size(), base.fp_sig_size(), false));
  } else if (base.is_uninterpreted()) {
    // The sort id in the name gives each uninterpreted sort its own default, the same in each
    // call.
    res = nm.mk_value(base, "@const_def" + std::to_string(base.id()));
  } else {
    // Whatever sort is left is taken to be the rounding-mode sort.
    res = nm.mk_value(RoundingMode::RNA);
  }
  // For an array whose elements are functions from Bool to 4-bit vectors, the chain is array,
  // function, vector: #b0000 is wrapped in a lambda, then in a constant array.
  for (size_t i = chain.size() - 1; i-- > 0;) {
    const Type &t = chain[i];
    if (t.is_array()) {
      res = nm.mk_const_array(t, res);
      continue;
    }
    const std::vector<Type> &types = t.fun_types();
    std::vector<Node> terms;
    for (size_t j = 0; j + 1 < types.size(); ++j) {
      terms.push_back(nm.mk_var(types[j]));
    }
    terms.push_back(res);
    res = mk_nary(nm, Kind::LAMBDA, terms);
  }
  return res;
}

// A cache belongs to one set of substitutions: a finished entry is returned without looking at
// them again.
Node substitute(NodeManager &nm,
                const Node &node,
                const std::unordered_map<Node, Node> &substitutions,
                std::unordered_map<Node, Node> &cache) {
  // A term mapped to itself counts as not substituted; otherwise it would look like a cycle.
  auto image = [&substitutions](const Node &n) -> const Node * {
    auto it = substitutions.find(n);
    return it != substitutions.end() && it->second != n ? &it->second : nullptr;
  };
  // (term, expanded). The expanded entries on the stack are the chain of
  // terms in progress, each reached from the one below it; meeting one of
  // them again is a cycle.
  std::vector<std::pair<const Node *, bool>> stack{{&node, false}};
  while (!stack.empty()) {
    auto &[cur, expanded] = stack.back();
    if (!expanded) {
      // A null entry marks a term in progress; it gets its result when the walk returns to it.
      auto [it, inserted] = cache.emplace(*cur, Node());
      if (!inserted) {
        if (it->second.is_null()) {
          // Drop the marks of this call, or a later call would take them for cycles; finished
          // results stay.
          for (const auto &[n, e] : stack) {
            auto c = cache.find(*n);
            if (e && c != cache.end() && c->second.is_null()) {
              cache.erase(c);
            }
          }
          throw std::invalid_argument(
              "substitute: term reaches itself through the substitution");
        }
        stack.pop_back();
        continue;
      }
      expanded = true;
      const Node *s = image(*cur);
      // Copy the pointer first: the pushes may move the entry.
      const Node *n = cur;
      // Only the replacement is visited, not the children of the replaced term. With x to f(y) and
      // y to a, g(x) becomes g(f(a)): y yields a, then f(y) yields f(a), which is the result for
      // x.
      if (s) {
        stack.emplace_back(s, false);
      } else {
        for (const Node &c : *n) {
          stack.emplace_back(&c, false);
        }
      }
      continue;
    }
    const Node &n = *cur;
    Node res;
    // The lookups below find their entries: everything pushed above this one has been finished and
    // popped.
    if (const Node *s = image(n)) {
      res = cache.at(*s);
    } else if (n.num_children() == 0) {
      res = n;
    } else {
      std::vector<Node> children;
      children.reserve(n.num_children());
      for (const Node &c : n) {
        children.push_back(cache.at(c));
      }
      res = rebuild_node(nm, n, children);
    }
    cache.at(n) = std::move(res);
    stack.pop_back();
  }
  return cache.at(node);
}

}  // namespace vexa::node::utils
