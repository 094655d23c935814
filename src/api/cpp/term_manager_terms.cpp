#include "orvane/term_manager.h"

#include "api/cpp/checks.h"
#include "api/cpp/enum_tables.h"
#include "api/cpp/mk_term_checks.h"
#include "node/kind_info.h"
#include "node/node.h"
#include "node/node_manager.h"

// Operator terms and substitution.

namespace orvane {

using vexa::Node;

namespace {

/**
 * Folds `children` (at least two) by the associativity class of `kind`:
 * left ((a0 k a1) k a2) ..., right a0 k (a1 k (... k an)), chainable
 * AND(... AND(a0 k a1, a1 k a2) ..., a(n-1) k an).
 */
Node mk_nary(vexa::NodeManager &nm,
             vexa::node::Kind kind,
             const std::vector<Node> &children) {
  size_t n = children.size();
  if (n <= 2) {
    return nm.mk_node(kind, children);
  }
  Node res;
  switch (vexa::node::s_info[kind].assoc) {
    case vexa::node::AssocKind::LEFT:
      res = nm.mk_node(kind, {children[0], children[1]});
      for (size_t i = 2; i < n; ++i) {
        res = nm.mk_node(kind, {res, children[i]});
      }
      return res;
    case vexa::node::AssocKind::RIGHT:
      res = nm.mk_node(kind, {children[n - 2], children[n - 1]});
      for (size_t i = n - 2; i-- > 0;) {
        res = nm.mk_node(kind, {children[i], res});
      }
      return res;
    case vexa::node::AssocKind::CHAINABLE:
      res = nm.mk_node(kind, {children[0], children[1]});
      for (size_t i = 1; i + 1 < n; ++i) {
        res =
            nm.mk_node(vexa::node::Kind::AND,
                       {res, nm.mk_node(kind, {children[i], children[i + 1]})});
      }
      return res;
    default:
      return nm.mk_node(kind, children);
  }
}

}  // namespace

Term TermManager::mk_term(Kind kind,
                          const std::vector<Term> &args,
                          const std::vector<uint64_t> &indices) {
  using vexa::node::SortRule;
  // IFF is the Boolean equality: EQUAL over Boolean arguments.
  bool iff = kind == Kind::IFF;
  const auto &kinds = public_to_internal_kind_table();
  auto it = kinds.find(kind);
  SortRule rule = iff ? SortRule::BOOL
                  : it == kinds.end()
                      ? SortRule::NONE
                      : vexa::node::s_info[it->second].sort_rule;
  // Printing a value that is no kind throws the kind printer's error.
  ORVANE_CHECK(rule != SortRule::NONE,
               "unexpected operator kind '" << std::to_string(kind) << "'");
  vexa::node::Kind ikind = iff ? vexa::node::Kind::EQUAL : it->second;
  // IFF takes what AND takes: two or more Boolean arguments.
  MkTermChecks checks(__PRETTY_FUNCTION__, d_nm.get(), kind,
                      iff ? vexa::node::Kind::AND : ikind, args, indices);
  if (!checks.check()) {
    return Term();
  }
  std::vector<Node> children = Term::term_vector_to_nodes(args);
  if (vexa::node::takes_two_or_more(ikind) &&
      vexa::node::s_info[ikind].num_children != vexa::node::s_nary) {
    return Term(mk_nary(*d_nm, ikind, children), d_nm);
  }
  return Term(d_nm->mk_node(ikind, children, indices), d_nm);
}

/* --- Substitution ------------------------------------------------------------
 */

Term TermManager::substitute_term(const Term &term,
                                  const std::unordered_map<Term, Term> &map) {
  ORVANE_CHECK(!term.is_null(), "expected non-null term");
  std::vector<Term> terms{term};
  substitute_terms(terms, map);
  return terms[0];
}

void TermManager::substitute_terms(std::vector<Term> &terms,
                                   const std::unordered_map<Term, Term> &map) {
  if (terms.empty() || map.empty()) {
    return;
  }
  for (const auto &[key, value] : map) {
    ORVANE_CHECK_VOID(!key.is_null(), "expected non-null term");
    ORVANE_CHECK_VOID(!value.is_null(), "expected non-null term");
    ORVANE_CHECK_VOID(key.sort() == value.sort(),
                      "invalid term substitution, mismatching sorts: "
                          << key << " -> " << value);
  }
  for (size_t i = 0, n = terms.size(); i < n; ++i) {
    ORVANE_CHECK_VOID(!terms[i].is_null(),
                      "expected non-null term at index " << i);
  }

  // A term maps to its result; the null term marks a term whose children
  // are being processed.
  std::unordered_map<Term, Term> cache;
  std::vector<Term> visit(terms.begin(), terms.end());
  while (!visit.empty()) {
    Term cur = visit.back();
    auto it = cache.find(cur);
    if (it == cache.end()) {
      // A key is replaced as a whole: its children are never looked at, so
      // a key may be any term, such as a lambda application.
      auto mit = map.find(cur);
      if (mit != map.end()) {
        cache.emplace(cur, mit->second);
        visit.pop_back();
        continue;
      }
      cache.emplace(cur, Term());
      std::vector<Term> children = cur.children();
      visit.insert(visit.end(), children.begin(), children.end());
      continue;
    }
    visit.pop_back();
    if (!it->second.is_null()) {
      continue;
    }
    size_t n = cur.num_children();
    Term res;
    if (n == 0) {
      res = cur;
    } else {
      std::vector<Term> children;
      children.reserve(n);
      for (size_t i = 0; i < n; ++i) {
        children.push_back(cache.at(cur[i]));
      }
      Kind kind = cur.kind();
      if ((kind == Kind::EXISTS || kind == Kind::FORALL) &&
          !children[0].is_variable()) {
        // The bound variable was replaced by a non-variable: drop the binder.
        res = children[1];
      } else if (kind == Kind::CONST_ARRAY) {
        res = mk_const_array(cur.sort(), children[0]);
      } else {
        res = mk_term(kind, children, cur.indices());
      }
    }
    it->second = res;
  }
  for (Term &term : terms) {
    term = cache.at(term);
  }
}

}  // namespace orvane
