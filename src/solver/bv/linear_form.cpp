/*
 * Represents bit-vector terms as a constant plus a sum of coefficient times leaf, modulo 2 to the
 * term's width, in order to recognise a sum that is a constant multiple of one of its operands.
 * Terms are added children first, and a form is computed from the stored forms of the children;
 * whatever is not linear becomes a leaf of its own. The summands are kept sorted by leaf id and
 * free of zero coefficients, so equal sums have identical forms and can be compared entry by
 * entry. A leaf may be wider or narrower than the form it occurs in, and then counts modulo the
 * form's width.
 */
#include "solver/bv/linear_form.h"

#include <algorithm>

namespace vexa::bv {

using node::Kind;

LinearForm::Form LinearForm::leaf(const Node &term) {
  uint64_t size = term.type().bv_size();
  return {BitVector::mk_zero(size), {{term, BitVector::mk_one(size)}}};
}

// Narrowing is exact, as the low bits of a sum depend on low bits alone. Widening merely pads the
// numbers with zeros and is in general not the zero extension of the term, so callers must make
// sure that the lost carries do not matter.
LinearForm::Form LinearForm::resize(const Form &f, uint64_t size) {
  uint64_t cur = f.constant.size();
  auto fit = [&](const BitVector &v) {
    return size <= cur ? v.bvextract(size - 1, 0) : v.bvzext(size - cur);
  };
  Form res{fit(f.constant), {}};
  for (const auto &[l, a] : f.terms) {
    BitVector b = fit(a);
    // Cutting can cancel a coefficient: 16 at width 8 becomes 0 at width 4.
    if (!b.is_zero()) {
      res.terms.emplace_back(l, std::move(b));
    }
  }
  return res;
}

// Merges two lists sorted by leaf id in one pass, which keeps the result sorted. Both forms must
// have the same width.
LinearForm::Form LinearForm::sum(const Form &a, const Form &b) {
  Form res{a.constant.bvadd(b.constant), {}};
  size_t i = 0, j = 0;
  while (i < a.terms.size() || j < b.terms.size()) {
    if (j == b.terms.size() ||
        (i < a.terms.size() && a.terms[i].first.id() < b.terms[j].first.id())) {
      res.terms.push_back(a.terms[i++]);
    } else if (i == a.terms.size() ||
               b.terms[j].first.id() < a.terms[i].first.id()) {
      res.terms.push_back(b.terms[j++]);
    } else {
      BitVector c = a.terms[i].second.bvadd(b.terms[j].second);
      // Coefficients can cancel by wrapping around: at width 8, 3 + 253 gives 0 and the leaf
      // disappears.
      if (!c.is_zero()) {
        res.terms.emplace_back(a.terms[i].first, std::move(c));
      }
      ++i;
      ++j;
    }
  }
  return res;
}

LinearForm::Form LinearForm::scale(const Form &f, const BitVector &c) {
  Form res{f.constant.bvmul(c), {}};
  for (const auto &[l, a] : f.terms) {
    BitVector b = a.bvmul(c);
    // An even factor can remove a leaf, as 128 * 2 is 0 at width 8.
    if (!b.is_zero()) {
      res.terms.emplace_back(l, std::move(b));
    }
  }
  return res;
}

bool LinearForm::equal(const Form &a, const Form &b) {
  if (a.constant.compare(b.constant) != 0 || a.terms.size() != b.terms.size()) {
    return false;
  }
  for (size_t i = 0; i < a.terms.size(); ++i) {
    if (a.terms[i].first != b.terms[i].first ||
        a.terms[i].second.compare(b.terms[i].second) != 0) {
      return false;
    }
  }
  return true;
}

// Children have to be added before their parents, otherwise compute() falls back to a leaf. Adding
// a term again keeps the first form.
void LinearForm::add_term(const Node &term, bool is_leaf) {
  if (!term.type().is_bv() || d_forms.count(term) > 0) {
    return;
  }
  // A value is a leaf to the caller too, but must become a constant here, or coefficients could
  // not be folded.
  Form f = is_leaf && !term.is_value() ? leaf(term) : compute(term);
  // Bounds the cost of later sums and comparisons. The term then acts as an opaque leaf, whose own
  // multiples can still be recognised further up.
  if (f.terms.size() > MAX_LEAVES) {
    f = leaf(term);
  }
  d_forms.emplace(term, std::move(f));
}

LinearForm::Form LinearForm::compute(const Node &term) const {
  uint64_t size = term.type().bv_size();
  if (term.is_value()) {
    return {term.value<BitVector>(), {}};
  }
  for (const Node &child : term) {
    if (child.type().is_bv() && d_forms.find(child) == d_forms.end()) {
      return leaf(term);
    }
  }
  switch (term.kind()) {
    case Kind::BV_ADD: {
      Form f = form(term[0]);
      for (size_t i = 1; i < term.num_children(); ++i) {
        f = sum(f, form(term[i]));
      }
      return f;
    }
    case Kind::BV_MUL:
      if (term.num_children() == 2) {
        for (size_t i = 0; i < 2; ++i) {
          if (term[i].is_value()) {
            return scale(form(term[1 - i]), term[i].value<BitVector>());
          }
        }
      }
      break;
    case Kind::BV_SHL:
      if (term[1].is_value()) {
        // Shifting by a constant k is multiplying by 2^k, so x << 2 scales by 4. A shift by the
        // width or more yields factor 0 and the form 0.
        BitVector c = BitVector::mk_one(size).bvshl(term[1].value<BitVector>());
        return scale(form(term[0]), c);
      }
      break;
    case Kind::BV_NOT: {
      // not x = -1 - x
      BitVector ones = BitVector::mk_ones(size);
      // All ones is -1 and serves as both factor and constant. At width 4 with x = 5: 15 * 5 + 15
      // = 90, which is 10 modulo 16, the complement of 5.
      return sum(scale(form(term[0]), ones), {ones, {}});
    }
    case Kind::BV_EXTRACT:
      // An extract from bit 0 is a reduction modulo a smaller power of two and stays linear; one
      // that starts higher would depend on carries from the bits below.
      if (term.index(1) == 0) {
        return resize(form(term[0]), size);
      }
      break;
    case Kind::BV_CONCAT: {
      if (term.num_children() != 2) {
        break;
      }
      const Node &hi = term[0];
      const Node &lo = term[1];
      uint64_t lo_size = lo.type().bv_size();
      if (lo.is_value() && lo.value<BitVector>().is_zero()) {
        // hi * 2^k: only the low bits of hi count, so any extension of
        // its form will do.
        BitVector c = BitVector::mk_one(size).bvshl(lo_size);
        return scale(resize(form(hi), size), c);
      }
      if (hi.is_value()) {
        // The zero extension of a constant or of a single leaf is linear,
        // that of a sum is not (it drops the carry out of lo).
        const Form &f = form(lo);
        // The leaf must fit into lo as well. If lo is the low 4 bits of an 8-bit x, its form is 1
        // * x at width 4, and widening that to 8 would bring back the upper bits of x.
        bool zext =
            f.terms.empty() || (f.terms.size() == 1 && f.constant.is_zero() &&
                                f.terms[0].second.is_one() &&
                                f.terms[0].first.type().bv_size() <= lo_size);
        if (zext) {
          // The constant part is hi * 2^lo_size: hi = 3 above a 4-bit lo contributes 48.
          BitVector h = hi.value<BitVector>().bvzext(lo_size).bvshl(lo_size);
          return sum(resize(f, size), {h, {}});
        }
      }
      break;
    }
    default:
      break;
  }
  return leaf(term);
}

std::optional<std::pair<Node, BitVector>> LinearForm::as_multiple(
    const Node &term) const {
  auto it = d_forms.find(term);
  if (it == d_forms.end()) {
    return std::nullopt;
  }
  const Form &fu = it->second;
  uint64_t size = term.type().bv_size();
  // Operands below a constant shift or factor are candidates too. In (x << 1) + (x << 2) neither
  // summand works, as their coefficients of x are even, but x itself gives the factor 6.
  std::vector<Node> cands;
  for (const Node &child : term) {
    cands.push_back(child);
    Kind k = child.kind();
    if (k == Kind::BV_SHL && child[1].is_value()) {
      cands.push_back(child[0]);
    } else if (k == Kind::BV_MUL && child.num_children() == 2) {
      for (size_t i = 0; i < 2; ++i) {
        if (child[i].is_value()) {
          cands.push_back(child[1 - i]);
        }
      }
    }
  }
  for (const Node &x : cands) {
    // The result is used as one input of a product of the term's width, so x must have that width,
    // and a constant x would be of no use.
    if (x.is_value() || !x.type().is_bv() || x.type().bv_size() != size) {
      continue;
    }
    auto jt = d_forms.find(x);
    if (jt == d_forms.end()) {
      continue;
    }
    const Form &fx = jt->second;
    // c is fixed by a leaf with an odd (invertible) coefficient in x.
    auto odd = std::find_if(fx.terms.begin(), fx.terms.end(),
                            [](const auto &p) { return p.second.lsb(); });
    if (odd == fx.terms.end()) {
      continue;
    }
    auto ut =
        std::find_if(fu.terms.begin(), fu.terms.end(),
                     [&](const auto &p) { return p.first == odd->first; });
    if (ut == fu.terms.end()) {
      continue;
    }
    // Solves c * odd = ut modulo 2^size. At width 8 with coefficients 3 in x and 15 in the term,
    // the inverse of 3 is 171, and 15 * 171 = 2565 gives c = 5.
    BitVector c = ut->second.bvmul(odd->second.bvmodinv());
    // Factor 0 would drop x from the product, and factor 1 would only restate x.
    if (c.is_zero() || c.is_one()) {
      continue;
    }
    // One leaf determined c, so the other leaves and the constant still have to agree: for x = a +
    // 1 and the term 3 * a + 1, c = 3 yields 3 * a + 3 and is rejected.
    if (equal(scale(fx, c), fu)) {
      return std::make_pair(x, c);
    }
  }
  return std::nullopt;
}

}  // namespace vexa::bv
