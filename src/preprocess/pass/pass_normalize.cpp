/*
 * Rewrites bit-vector equalities and signed or unsigned less-than relations so that the sums and
 * products on both sides take one normal form and share what they have in common. Terms are first
 * flattened into maps from term to coefficient or exponent, then expanded through a work list,
 * compared side against side, and rebuilt as nodes. The entry point walks the assertions bottom-up
 * through a cache, then derives a second version in which different sums share partial sums. Gate
 * counts of the original and both versions decide whether the assertions are replaced; an
 * assertion that became false is installed without counting. Long loops poll for termination and
 * leave by exception, so the entry point restores the rewriter and the caches in a destructor.
 */
#include "preprocess/pass/pass_normalize.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <unordered_set>

#include "env/env.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "option/options.h"
#include "preprocess/assertion_vector.h"
#include "preprocess/pass/aig_score.h"
#include "util/logger.h"
#include "util/terminated.h"

namespace vexa::preprocess::pass {

using node::Kind;

namespace {

/** Distributions of a product over a sum per normalized sum: expanding
 * (a1 + b1) * ... * (an + bn) would take 2^n. */
constexpr uint64_t s_max_distributions = 256;
/** Work-list entries per normalized sum or product, a guard against a
 * rewriter that hands back what it was given in another shape. */
constexpr uint64_t s_max_steps = 100000;
/** Gates per scoring step. */
constexpr uint64_t s_score_steps = 100000;
/** Rounds of the equality loop. */
constexpr uint64_t s_max_eq_rounds = 64;
/** Normalization steps between two questions to the terminator, which
 * reads the clock and the memory usage. */
constexpr uint64_t s_steps_per_poll = 1 << 10;

/** Adds `k` to the coefficient of `t` in a sum map, ordered or not. */
template <class Map>
void add_to(Map &m, const Node &t, const BitVector &k) {
  // emplace leaves an existing entry alone, so the addition happens in place and wraps modulo 2^w.
  // A coefficient may become zero this way and stay in the map; readers of a sum map have to skip
  // such entries.
  auto [it, inserted] = m.emplace(t, k);
  if (!inserted) {
    it->second.ibvadd(k);
  }
}

void add_to(PassNormalize::ProdMap &m, const Node &t, const mpz_class &k) {
  // A missing entry starts at 0. Exponents are unbounded integers, since reducing them modulo 2^w
  // would change the product.
  m[t] += k;
}

bool is_sum(const Node &n) {
  // The negation of a sum counts as a sum because not s = -s - 1 is again linear in the summands
  // of s.
  return n.kind() == Kind::BV_ADD ||
         (n.kind() == Kind::BV_NOT && n[0].kind() == Kind::BV_ADD);
}

/** Index of the value operand of a binary node, or 2 without one. */
size_t value_operand(const Node &n) {
  // With two value operands the first one is reported. Callers must test for a result below 2
  // before they use it as an index or compute 1 - result.
  return n[0].is_value() ? 0 : (n[1].is_value() ? 1 : 2);
}

/** The distinct terms reachable from `n` through `expand`, in decreasing
 * id order, so that a term comes after every term that contains it. */
template <class Expand>
std::vector<Node> collect_desc(const Node &n, Expand expand) {
  std::vector<Node> res;
  std::unordered_set<Node> visited;
  std::vector<Node> visit{n};
  while (!visit.empty()) {
    Node cur = visit.back();
    visit.pop_back();
    // A shared term is expanded once, so the cost follows the number of distinct terms and not the
    // number of paths to them.
    if (!visited.insert(cur).second) {
      continue;
    }
    res.push_back(cur);
    expand(cur, visit);
  }
  std::sort(res.begin(), res.end(),
            [](const Node &a, const Node &b) { return b < a; });
  return res;
}

}  // namespace

std::ostream &operator<<(std::ostream &out,
                         const std::map<Node, BitVector> &occs) {
  for (const auto &[t, k] : occs) {
    out << k.str(10) << ": " << t << std::endl;
  }
  return out;
}

PassNormalize::Statistics::Statistics(util::Statistics &stats,
                                      const std::string &prefix)
    : time_normalize_add(
          stats.new_stat<util::TimerStatistic>(prefix + "time_normalize_add")),
      time_normalize_mul(
          stats.new_stat<util::TimerStatistic>(prefix + "time_normalize_mul")),
      time_compute_occs(
          stats.new_stat<util::TimerStatistic>(prefix + "time_compute_occs")),
      time_adder_chains(
          stats.new_stat<util::TimerStatistic>(prefix + "time_adder_chains")),
      time_score(stats.new_stat<util::TimerStatistic>(prefix + "time_score")),
      num_normalizations(
          stats.new_stat<uint64_t>(prefix + "num_normalizations")),
      num_common_normalizations(
          stats.new_stat<uint64_t>(prefix + "num_common_normalizations")),
      num_normalized_assertions(
          stats.new_stat<uint64_t>(prefix + "num_normalized_assertions")),
      num_pass1(stats.new_stat<uint64_t>(prefix + "num_pass1")),
      num_pass2(stats.new_stat<uint64_t>(prefix + "num_pass2")),
      num_cycles_skipped(
          stats.new_stat<uint64_t>(prefix + "num_cycles_skipped")) {}

// The pass owns a rewriter next to the one of the environment, so that it can be made terminable
// during a run without changing the setting of the shared one.
PassNormalize::PassNormalize(Env &env, backtrack::BacktrackManager *mgr)
    : PreprocessingPass(env, mgr, "no", "normalize"),
      d_rewriter(env, 3, "normalize"),
      d_poll_steps(s_steps_per_poll),
      d_no_stats(env.statistics(), "preprocess::normalize::") {}

void PassNormalize::poll(uint64_t width) const {
  // The step counter is asked first, so the terminator is not consulted on each call. Passing the
  // width lets work on wide values weigh more than work on narrow ones.
  if (d_poll_steps.step(width) && d_env.terminate()) {
    throw Terminated("terminated while normalizing");
  }
}

/* --- Occurrences ---------------------------------------------------------- */

void PassNormalize::compute_occurrences_add(const Node &n, SumMap &occs) const {
  // Adds to occs the coefficients of the summands of n. A term that is not a sum yields itself
  // with coefficient 1, so callers may pass either side of a relation without testing its kind.
  util::Timer timer(d_no_stats.time_compute_occs);
  uint64_t w = n.type().bv_size();
  std::vector<Node> terms =
      collect_desc(n, [](const Node &cur, std::vector<Node> &visit) {
        if (cur.kind() == Kind::BV_ADD) {
          visit.insert(visit.end(), cur.begin(), cur.end());
        } else if (is_sum(cur)) {
          visit.insert(visit.end(), cur[0].begin(), cur[0].end());
        }
      });
  // Multiplicities accumulate instead of expanding shared subterms.
  poll(w);
  // Example: with s = a + b and n = s + s, s gets multiplicity 2 before it is visited, and a and b
  // then get 2 each in one visit. This needs the decreasing id order: s must have received its
  // whole multiplicity first.
  std::unordered_map<Node, BitVector> mult;
  mult.emplace(n, BitVector::mk_one(w));
  // Made at the first negated sum: a value of the width costs its width.
  Node ones;
  for (const Node &t : terms) {
    poll(w);
    auto it = mult.find(t);
    // A missing entry means that the sums containing t had cancelled to zero and were skipped; a
    // zero entry means t itself cancelled.
    if (it == mult.end() || it->second.is_zero()) {
      continue;
    }
    // Copied because the insertions below can rehash the map, which invalidates the iterator.
    BitVector m = it->second;
    if (t.kind() == Kind::BV_ADD) {
      for (const Node &c : t) {
        add_to(mult, c, m);
      }
    } else if (is_sum(t)) {
      // not s = -s - 1
      for (const Node &c : t[0]) {
        // Example at width 4: not (a + b) with multiplicity 1 gives a and b the coefficient 15,
        // which is -1, and the value 15 the coefficient 1. Together that is -a - b - 1.
        add_to(mult, c, m.bvneg());
      }
      if (ones.is_null()) {
        ones = d_env.nm().mk_value(BitVector::mk_ones(w));
      }
      add_to(occs, ones, m);
    } else {
      add_to(occs, t, m);
    }
  }
}

// The counterpart for products: occs receives exponents. For a shared p = x * y and n = p * p, p
// has exponent 2 when it is reached, so x and y both end with 2.
void PassNormalize::compute_occurrences_mul(const Node &n,
                                            ProdMap &occs) const {
  util::Timer timer(d_no_stats.time_compute_occs);
  std::vector<Node> terms =
      collect_desc(n, [](const Node &cur, std::vector<Node> &visit) {
        if (cur.kind() == Kind::BV_MUL) {
          visit.insert(visit.end(), cur.begin(), cur.end());
        }
      });
  std::unordered_map<Node, mpz_class> mult;
  mult.emplace(n, 1);
  for (const Node &t : terms) {
    auto it = mult.find(t);
    if (it == mult.end() || it->second == 0) {
      continue;
    }
    mpz_class m = it->second;
    if (t.kind() == Kind::BV_MUL) {
      for (const Node &c : t) {
        mult[c] += m;
      }
    } else {
      occs[t] += m;
    }
  }
}

/* --- Normal forms of sums and products ------------------------------------ */

BitVector PassNormalize::normalize_add(const Node &n,
                                       SumMap &occs,
                                       bool keep_value,
                                       bool expand_negated_sums) {
  // Consumes the coefficients in occs and refills it with the normal form. The constant part is
  // returned in either case and also becomes an entry of occs when keep_value is set. From n only
  // the width is taken.
  util::Timer timer(d_no_stats.time_normalize_add);
  NodeManager &nm = d_env.nm();
  uint64_t w = n.type().bv_size();
  BitVector c = BitVector::mk_zero(w);
  // Pending work merges equal terms and takes the largest id first, so a
  // shared subterm is expanded once with its summed coefficient.
  SumMap pending;
  pending.swap(occs);
  std::unordered_set<Node> products;
  uint64_t distributions = 0;
  for (uint64_t steps = 0; !pending.empty(); ++steps) {
    poll(w);
    auto last = std::prev(pending.end());
    Node t = last->first;
    BitVector k = last->second;
    pending.erase(last);
    // Terms that cancelled while they waited are dropped before anything below them is expanded.
    if (k.is_zero()) {
      continue;
    }
    // Past the limit the remaining entries move over unexpanded. The sum keeps its value and is
    // merely less normalized.
    if (steps >= s_max_steps) {
      add_to(occs, t, k);
      continue;
    }
    Kind kind = t.kind();
    if (t.is_value()) {
      c.ibvadd(t.value<BitVector>().bvmul(k));
    } else if (kind == Kind::BV_MUL && value_operand(t) < 2) {
      size_t v = value_operand(t);
      // Example: 3 * x with coefficient 2 puts x back with coefficient 6, where it merges with
      // other occurrences of x.
      add_to(pending, t[1 - v], t[v].value<BitVector>().bvmul(k));
    } else if (kind == Kind::BV_ADD || (expand_negated_sums && is_sum(t))) {
      SumMap summands;
      compute_occurrences_add(t, summands);
      for (const auto &[s, ks] : summands) {
        add_to(pending, s, ks.bvmul(k));
      }
    } else if (kind == Kind::BV_NOT) {
      // k * (not u) = -k * u - k. At width 4 with k = 3, the constant drops by 3 and u returns
      // with coefficient 13.
      c.ibvsub(k);
      add_to(pending, t[0], k.bvneg());
    } else if (kind == Kind::BV_MUL) {
      ProdMap factors;
      compute_occurrences_mul(t, factors);
      // The constant factor f is kept out of the map, so that products which differ in it alone
      // end up as one term with summed coefficients.
      BitVector f = normalize_mul(t, factors, false);
      // A factor that is a sum, or a negation (not u = -u - 1), is
      // distributed over the other factors, also deep in a nested product;
      // the monomials go back to the work list for the next such factor.
      auto sum = std::find_if(factors.begin(), factors.end(), [](auto &e) {
        return e.second > 0 && (e.first.kind() == Kind::BV_ADD ||
                                e.first.kind() == Kind::BV_NOT);
      });
      // Example: (a + b) * c with coefficient 2 becomes a * c and b * c with coefficient 2 each.
      // Once the budget is used up, the product stays a single term.
      if (sum != factors.end() && distributions < s_max_distributions) {
        ++distributions;
        Node s = sum->first;
        // One power is taken off at a time. For (a + b)^2 the monomials are (a + b) * a and (a +
        // b) * b, which return to the work list and are distributed again.
        sum->second -= 1;
        SumMap summands;
        if (is_sum(s)) {
          compute_occurrences_add(s, summands);
        } else {
          // The negation not u is written as two summands, u with coefficient -1 and the value -1
          // with coefficient 1.
          summands.emplace(s[0], BitVector::mk_ones(w));
          summands.emplace(nm.mk_value(BitVector::mk_ones(w)),
                           BitVector::mk_one(w));
        }
        BitVector kf = f.bvmul(k);
        for (const auto &[u, ku] : summands) {
          if (ku.is_zero()) {
            continue;
          }
          ProdMap mono = factors;
          mono[u] += 1;
          Node p = mk_prod(mono);
          add_to(pending, p.is_null() ? nm.mk_value(BitVector::mk_one(w)) : p,
                 ku.bvmul(kf));
        }
        continue;
      }
      Node m = mk_prod(factors);
      // A null product stands for the empty product 1, so the term contributes just its constant
      // factor times k.
      if (m.is_null()) {
        // All factors were values.
        c.ibvadd(f.bvmul(k));
      } else if (m != t && products.insert(m).second) {
        // The rebuilt product may have been rewritten into another shape that can be expanded
        // further, so it gets one more turn. The set of products seen ensures that a second
        // arrival is final, which stops two shapes from alternating.
        add_to(pending, m, f.bvmul(k));
      } else {
        add_to(occs, m, f.bvmul(k));
      }
    } else if (kind == Kind::BV_EXTRACT && t.index(1) == 0 &&
               (t[0].kind() == Kind::BV_ADD || t[0].kind() == Kind::BV_NOT ||
                (t[0].kind() == Kind::BV_MUL && value_operand(t[0]) < 2))) {
      // The low bits of a sum, a negation or a constant multiple depend on the low bits of the
      // operands alone, so the extraction moves inward: (x + y)[3:0] = x[3:0] + y[3:0] modulo 16.
      // This fails when the lower index is above 0, because carries from below would be lost.
      const Node &x = t[0];
      std::vector<uint64_t> idx{t.index(0), 0};
      if (x.kind() == Kind::BV_ADD) {
        add_to(pending, d_rewriter.mk_node(Kind::BV_EXTRACT, {x[0]}, idx), k);
        add_to(pending, d_rewriter.mk_node(Kind::BV_EXTRACT, {x[1]}, idx), k);
      } else if (x.kind() == Kind::BV_NOT) {
        c.ibvsub(k);
        add_to(pending, d_rewriter.mk_node(Kind::BV_EXTRACT, {x[0]}, idx),
               k.bvneg());
      } else {
        size_t v = value_operand(x);
        // The constant is cut to the same low bits, so that it matches the width of the extracted
        // operand.
        BitVector e = x[v].value<BitVector>().bvextract(t.index(0), 0);
        add_to(pending, d_rewriter.mk_node(Kind::BV_EXTRACT, {x[1 - v]}, idx),
               e.bvmul(k));
      }
    } else {
      add_to(occs, t, k);
    }
  }
  // A zero constant is entered when nothing else is left, so that the map still carries a term of
  // the right width.
  if (keep_value && (!c.is_zero() || occs.empty())) {
    add_to(occs, nm.mk_value(c), BitVector::mk_one(w));
  }
  return c;
}

// Works like normalize_add, but on exponents: occs is consumed and refilled with the non-constant
// factors, and the product of the values is returned. With keep_value it also becomes an entry.
BitVector PassNormalize::normalize_mul(const Node &n,
                                       ProdMap &occs,
                                       bool keep_value) {
  util::Timer timer(d_no_stats.time_normalize_mul);
  NodeManager &nm = d_env.nm();
  uint64_t w = n.type().bv_size();
  BitVector c = BitVector::mk_one(w);
  bool seen_value = false;
  ProdMap pending;
  pending.swap(occs);
  for (uint64_t steps = 0; !pending.empty(); ++steps) {
    poll(w);
    auto last = std::prev(pending.end());
    Node t = last->first;
    mpz_class k = last->second;
    pending.erase(last);
    if (k == 0) {
      continue;
    }
    if (steps >= s_max_steps) {
      add_to(occs, t, k);
    } else if (t.is_value()) {
      c.ibvmul(t.value<BitVector>().bvpow(k.get_mpz_t()));
      seen_value = true;
    } else if (t.kind() == Kind::BV_MUL) {
      ProdMap factors;
      compute_occurrences_mul(t, factors);
      for (const auto &[f, kf] : factors) {
        // Exponents multiply through nesting: x^2 * y raised to 3 gives x the exponent 6 and y the
        // exponent 3.
        add_to(pending, f, kf * k);
      }
    } else if (t.kind() == Kind::BV_SHL &&
               !(t[0].is_value() && t[0].value<BitVector>().is_one())) {
      // x << s = x * (1 << s)
      add_to(pending, t[0], k);
      Node one = nm.mk_value(BitVector::mk_one(w));
      // The factor 1 << s goes straight to the result, and the condition above excludes this
      // shape; otherwise the split would repeat on its own output. mk_prod recognizes the shape
      // and turns it back into a shift.
      add_to(occs, nm.mk_node(Kind::BV_SHL, {one, t[1]}), k);
    } else if (is_sum(t)) {
      // A sum as a factor is itself brought into normal form, so that
      // equal sums in two products become the same factor.
      Node s = normalized_sum(t);
      // A changed form goes through the work list again, since it may now be a value or a product.
      // An unchanged one is final.
      add_to(s == t ? occs : pending, s, k);
    } else {
      add_to(occs, t, k);
    }
  }
  // Entered even if the values multiply to 1, as long as one was seen. Callers that pass false
  // have to put the returned constant back themselves.
  if (keep_value && seen_value) {
    add_to(occs, nm.mk_value(c), mpz_class(1));
  }
  return c;
}

Node PassNormalize::normalized_sum(const Node &s) {
  // The sum is entered as its own normal form before the work starts. Normalizing it can reach
  // normalize_mul and from there this method again, and the provisional entry ends that recursion.
  auto [it, inserted] = d_sum_cache.emplace(s, s);
  if (!inserted) {
    // Done, or in progress further up: a sum below itself stays as it is.
    return it->second;
  }
  SumMap occs;
  compute_occurrences_add(s, occs);
  normalize_add(s, occs, true, true);
  Node res = mk_sum(occs);
  // All coefficients may have cancelled, in which case mk_sum has no term to take a width from and
  // the zero is made here.
  if (res.is_null()) {
    res = d_env.nm().mk_value(BitVector::mk_zero(s.type().bv_size()));
  }
  d_sum_cache[s] = res;
  // The normal form maps to itself, so that normalize_mul sees it as unchanged the next time and
  // does not put it back on its work list.
  d_sum_cache.emplace(res, res);
  return res;
}

// Takes the shared part out of both maps and returns it. Example: x with 3 in a and 5 in b gives x
// with 3 in the result, 0 in a and 2 in b. The zero entry stays in the map.
PassNormalize::SumMap PassNormalize::common_sum(SumMap &a, SumMap &b) {
  SumMap res;
  for (auto &[t, ka] : a) {
    auto it = b.find(t);
    if (it == b.end()) {
      continue;
    }
    // Any amount may move; the smaller as unsigned keeps one side at 0.
    BitVector m = ka.compare(it->second) <= 0 ? ka : it->second;
    if (m.is_zero()) {
      continue;
    }
    ka.ibvsub(m);
    it->second.ibvsub(m);
    res.emplace(t, m);
  }
  return res;
}

// Takes the shared factors out of both maps, each with the smaller of its two exponents: x^3 and
// x^2 share x^2, leaving x^1 and x^0.
PassNormalize::ProdMap PassNormalize::common_prod(ProdMap &a, ProdMap &b) {
  ProdMap res;
  for (auto &[t, ka] : a) {
    auto it = b.find(t);
    if (it == b.end()) {
      continue;
    }
    mpz_class m = ka < it->second ? ka : it->second;
    if (m <= 0) {
      continue;
    }
    ka -= m;
    it->second -= m;
    res.emplace(t, m);
  }
  return res;
}

// Builds the node for a sum map, or returns a null node when no coefficient is nonzero. Callers
// choose what null means, as the width is unknown here in that case.
Node PassNormalize::mk_sum(const SumMap &occs) {
  NodeManager &nm = d_env.nm();
  std::vector<std::pair<Node, BitVector>> entries;
  for (const auto &[t, k] : occs) {
    if (!k.is_zero()) {
      entries.emplace_back(t, k);
    }
  }
  if (entries.empty()) {
    return Node();
  }
  uint64_t w = entries[0].first.type().bv_size();
  // a*x + a*y = a * (x + y)
  ProdMap common;
  // Factoring needs at least two entries, and a single entry that is not a product already rules
  // out a common factor.
  if (entries.size() >= 2 &&
      std::all_of(entries.begin(), entries.end(), [](const auto &e) {
        return e.first.kind() == Kind::BV_MUL;
      })) {
    std::vector<ProdMap> factors(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      compute_occurrences_mul(entries[i].first, factors[i]);
    }
    common = factors[0];
    for (size_t i = 1; i < entries.size() && !common.empty(); ++i) {
      // common_prod lowers the exponents in both arguments, so it gets a copy; the full factors
      // are needed again below.
      ProdMap b = factors[i];
      common = common_prod(common, b);
    }
    if (!common.empty()) {
      SumMap merged;
      for (size_t i = 0; i < entries.size(); ++i) {
        poll(w);
        for (const auto &[f, e] : common) {
          // The common exponent is the minimum over the entries, so no exponent drops below 0.
          factors[i][f] -= e;
        }
        Node t = mk_prod(factors[i]);
        // An entry that consists of the common factors alone leaves 1 behind: a*b + a*b*y becomes
        // a*b * (1 + y).
        add_to(merged, t.is_null() ? nm.mk_value(BitVector::mk_one(w)) : t,
               entries[i].second);
      }
      entries.clear();
      for (const auto &[t, k] : merged) {
        if (!k.is_zero()) {
          entries.emplace_back(t, k);
        }
      }
    }
  }
  BitVector c = BitVector::mk_zero(w);
  Node d;
  for (const auto &[t, k] : entries) {
    poll(w);
    Node f;
    if (t.is_value()) {
      c.ibvadd(t.value<BitVector>().bvmul(k));
      continue;
    }
    // This test has to come before the one for -1: at width 1 both coefficients are the same
    // value, and the plain term is the shorter form.
    if (k.is_one()) {
      f = t;
    } else if (k.is_ones()) {
      // -t = not t + 1
      f = nm.mk_node(Kind::BV_NOT, {t});
      // The +1 of each negated summand is gathered in the one constant that is added at the end,
      // so -x - y + 2 becomes not x + not y + 4.
      c.ibvadd(BitVector::mk_one(w));
    } else {
      f = nm.mk_node(Kind::BV_MUL, {nm.mk_value(k), t});
    }
    // The chain nests to the left in the order of the entries, so equal maps give the same node.
    d = d.is_null() ? f : nm.mk_node(Kind::BV_ADD, {d, f});
  }
  // No value of the width for a sum without constant: it costs its width.
  if (d.is_null()) {
    d = nm.mk_value(c);
  } else if (!c.is_zero()) {
    d = nm.mk_node(Kind::BV_ADD, {d, nm.mk_value(c)});
  }
  if (!common.empty()) {
    // Added to the exponent, not assigned, because the rest of the sum may itself be one of the
    // common factors.
    common[d] += 1;
    d = mk_prod(common);
  }
  return d_rewriter.rewrite(d);
}

// Builds the node for a product map, or returns a null node when no exponent is positive. Entries
// with exponent 0, as common_prod leaves them, are ignored.
Node PassNormalize::mk_prod(const ProdMap &occs) {
  NodeManager &nm = d_env.nm();
  std::vector<std::pair<Node, mpz_class>> factors;
  std::vector<Node> shifts;
  bool has_value = false;
  std::optional<BitVector> constant;
  uint64_t w = 0;
  for (const auto &[t, e] : occs) {
    if (e <= 0) {
      continue;
    }
    w = t.type().bv_size();
    if (t.is_value()) {
      BitVector v = t.value<BitVector>().bvpow(e.get_mpz_t());
      constant = constant ? constant->bvmul(v) : v;
      has_value = true;
    } else if (t.kind() == Kind::BV_SHL && e == 1 && t[0].is_value() &&
               t[0].value<BitVector>().is_one()) {
      // A factor 1 << s with exponent 1 is held back and applied as a shift at the end: {x, 1 <<
      // s} gives x << s without a multiplication. With a higher exponent it is treated as an
      // ordinary factor.
      shifts.push_back(t);
    } else {
      factors.emplace_back(t, e);
    }
  }
  if (factors.empty() && shifts.empty() && !has_value) {
    return Node();
  }
  auto order = [](const auto &a, const auto &b) {
    return a.second > b.second || (a.second == b.second && a.first < b.first);
  };
  // A fixed order of the shift amounts makes equal sets of shifts nest the same way.
  std::sort(shifts.begin(), shifts.end(),
            [](const Node &a, const Node &b) { return a[1] < b[1]; });
  Node d;
  if (factors.empty()) {
    d = nm.mk_value(constant ? *constant : BitVector::mk_one(w));
  } else {
    // Square while the first exponent is at least twice the second, else
    // fold the first into the second. The entries stay in order after every
    // step, each of which lowers the sum of the exponents; an ordered set
    // keeps a product of many factors from being sorted once per step.
    std::multiset<std::pair<Node, mpz_class>, decltype(order)> sorted(
        factors.begin(), factors.end(), order);
    // Example: {x:3, y:2} folds to {x*y:2, x:1} because 3 is below 2 * 2. Squaring then gives
    // {(x*y)^2:1, x:1}, and a last fold leaves one entry with exponent 1: three multiplications
    // instead of four.
    while (sorted.size() > 1 || sorted.begin()->second != 1) {
      poll(w);
      auto [x0, e0] = *sorted.begin();
      sorted.erase(sorted.begin());
      if (sorted.empty() || e0 >= 2 * sorted.begin()->second) {
        sorted.emplace(nm.mk_node(Kind::BV_MUL, {x0, x0}), e0 / 2);
        // Halving an odd exponent drops one factor x0, which is put back on its own: x^5 continues
        // as (x*x)^2 and x.
        if (mpz_odd_p(e0.get_mpz_t())) {
          sorted.emplace(x0, 1);
        }
      } else {
        auto [x1, e1] = *sorted.begin();
        sorted.erase(sorted.begin());
        sorted.emplace(nm.mk_node(Kind::BV_MUL, {x0, x1}), e1);
        if (e0 > e1) {
          sorted.emplace(x0, e0 - e1);
        }
      }
    }
    factors.assign(sorted.begin(), sorted.end());
    d = factors[0].first;
    if (constant) {
      // The constant becomes a direct operand of the outermost multiplication, where value_operand
      // finds it when the product is taken apart again.
      d = nm.mk_node(Kind::BV_MUL, {nm.mk_value(*constant), d});
    }
  }
  for (const Node &s : shifts) {
    d = nm.mk_node(Kind::BV_SHL, {d, s[1]});
  }
  return d_rewriter.rewrite(d);
}

/* --- Relations ------------------------------------------------------------ */

std::pair<Node, bool> PassNormalize::normalize_eq(Kind kind,
                                                  const Node &l,
                                                  const Node &r) {
  // Reads both sides as sums or as products, as kind says; a side of another kind counts as a
  // single term. The flag in the result tells whether a side differs from what was passed in.
  NodeManager &nm = d_env.nm();
  uint64_t w = l.type().bv_size();
  Node nl, nr;
  if (kind == Kind::BV_ADD) {
    SumMap lo, ro;
    compute_occurrences_add(l, lo);
    compute_occurrences_add(r, ro);
    BitVector cl = normalize_add(l, lo, false, true);
    BitVector cr = normalize_add(r, ro, false, true);
    // Negative summands move to the other side.
    auto move = [this](SumMap &a, SumMap &b) {
      for (auto &[t, k] : a) {
        poll(k.size());
        // At width 4 the coefficient 15 on one side becomes 1 on the other. The minimum signed
        // value is left out because it is its own negation (-8 = 8 modulo 16), so moving it would
        // gain nothing.
        if (k.msb() && !k.is_min_signed()) {
          add_to(b, t, k.bvneg());
          k = BitVector::mk_zero(k.size());
        }
      }
    };
    move(lo, ro);
    // The second move runs on the updated map: a coefficient that turned negative through the
    // first move goes back with its sign changed.
    move(ro, lo);
    poll(w);
    // Both constants are merged on the left. For x + 5 = y + x + 2 the left gets 3, x then cancels
    // below, and 3 = y remains.
    BitVector diff = cl.bvsub(cr);
    poll(w);
    if (!diff.is_zero()) {
      add_to(lo, nm.mk_value(diff), BitVector::mk_one(w));
    }
    // The common part is dropped from both sides and used for the count alone. Subtracting the
    // same amount from both sides keeps an equality modulo 2^w.
    SumMap common = common_sum(lo, ro);
    d_no_stats.num_common_normalizations += common.size();
    nl = mk_sum(lo);
    nr = mk_sum(ro);
    Node zero = nm.mk_value(BitVector::mk_zero(w));
    nl = nl.is_null() ? zero : nl;
    nr = nr.is_null() ? zero : nr;
  } else {
    ProdMap lo, ro;
    compute_occurrences_mul(l, lo);
    compute_occurrences_mul(r, ro);
    BitVector cl = normalize_mul(l, lo, false);
    BitVector cr = normalize_mul(r, ro, false);
    // The constants were kept out of the maps, so they are put back here; a factor of 1 is not
    // worth a node.
    if (!cl.is_one()) {
      add_to(lo, nm.mk_value(cl), mpz_class(1));
    }
    if (!cr.is_one()) {
      add_to(ro, nm.mk_value(cr), mpz_class(1));
    }
    // Common factors do not cancel (x may be even): they stay on both
    // sides as one shared product.
    ProdMap common = common_prod(lo, ro);
    d_no_stats.num_common_normalizations += common.size();
    Node p = mk_prod(common);
    if (!p.is_null()) {
      // For x*y*a = x*y*b both sides receive the one node x*y as a factor, so the multiplication
      // x*y is built once and shared.
      add_to(lo, p, mpz_class(1));
      add_to(ro, p, mpz_class(1));
    }
    nl = mk_prod(lo);
    nr = mk_prod(ro);
    Node one = nm.mk_value(BitVector::mk_one(w));
    nl = nl.is_null() ? one : nl;
    nr = nr.is_null() ? one : nr;
  }
  if (nl == nr) {
    return {nm.mk_value(true), true};
  }
  return {d_rewriter.rewrite(nm.mk_node(Kind::EQUAL, {nl, nr})),
          nl != l || nr != r};
}

// Finds the sum or product below operators that wrap it: masks and concatenations with a value,
// extractions, shifts and negations. The negation of a sum is not entered, as is_sum treats it as
// a sum. The conditions must match those in rebuild_top, which retraces the same path.
Node PassNormalize::get_top(const Node &n) {
  Node cur = n;
  for (;;) {
    Kind k = cur.kind();
    if ((k == Kind::BV_AND || k == Kind::BV_CONCAT) && value_operand(cur) < 2) {
      cur = cur[1 - value_operand(cur)];
    } else if (k == Kind::BV_EXTRACT || k == Kind::BV_SHL ||
               k == Kind::BV_SHR) {
      cur = cur[0];
    } else if (k == Kind::BV_NOT && cur[0].kind() != Kind::BV_ADD) {
      cur = cur[0];
    } else {
      return cur;
    }
  }
}

// Puts new_top in the place of the term that get_top finds in n. The path is recorded on the way
// down and rebuilt from the inside out, so new_top must have the width of the term it replaces.
Node PassNormalize::rebuild_top(const Node &n, const Node &new_top) {
  NodeManager &nm = d_env.nm();
  std::vector<std::pair<Node, size_t>> path;
  Node cur = n;
  for (;;) {
    Kind k = cur.kind();
    size_t i;
    if ((k == Kind::BV_AND || k == Kind::BV_CONCAT) && value_operand(cur) < 2) {
      i = 1 - value_operand(cur);
    } else if (k == Kind::BV_EXTRACT || k == Kind::BV_SHL ||
               k == Kind::BV_SHR ||
               (k == Kind::BV_NOT && cur[0].kind() != Kind::BV_ADD)) {
      i = 0;
    } else {
      break;
    }
    path.emplace_back(cur, i);
    cur = cur[i];
  }
  Node res = new_top;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    std::vector<Node> children(it->first.begin(), it->first.end());
    children[it->second] = res;
    res = node::utils::rebuild_node(nm, it->first, children);
  }
  return res;
}

std::pair<Node, bool> PassNormalize::normalize_comm_assoc(Kind kind,
                                                          const Node &l,
                                                          const Node &r) {
  NodeManager &nm = d_env.nm();
  // The sum or product may sit below different wrappers on the two sides, so the two tops can
  // differ in width.
  Node tl = get_top(l), tr = get_top(r);
  auto mode_of = [](const Node &t) {
    return is_sum(t)
               ? Kind::BV_ADD
               : (t.kind() == Kind::BV_MUL ? Kind::BV_MUL : Kind::NULL_NODE);
  };
  // The left side decides between sum and product; the right one is asked just when the left is
  // neither.
  Kind mode = mode_of(tl);
  if (mode == Kind::NULL_NODE) {
    mode = mode_of(tr);
  }
  if (mode == Kind::NULL_NODE) {
    return {nm.mk_node(kind, {l, r}), false};
  }
  Node nl, nr;
  if (mode == Kind::BV_ADD) {
    SumMap lo, ro;
    compute_occurrences_add(tl, lo);
    compute_occurrences_add(tr, ro);
    normalize_add(tl, lo, true, true);
    normalize_add(tr, ro, true, true);
    // The common part is made one shared term and not cancelled, since an order relation does not
    // allow that: at width 4 with a = 1, b = 2 and x = 14, a < b holds, but a + x = 15 is not
    // below b + x = 0.
    SumMap common = common_sum(lo, ro);
    Node c = mk_sum(common);
    if (!c.is_null()) {
      // Tops of different widths have no term in common, so a non-null c has the width of both.
      add_to(lo, c, BitVector::mk_one(c.type().bv_size()));
      add_to(ro, c, BitVector::mk_one(c.type().bv_size()));
    }
    nl = mk_sum(lo);
    nr = mk_sum(ro);
    // Each zero takes the width of its own side, which need not be that of the other.
    nl = nl.is_null() ? nm.mk_value(BitVector::mk_zero(tl.type().bv_size()))
                      : nl;
    nr = nr.is_null() ? nm.mk_value(BitVector::mk_zero(tr.type().bv_size()))
                      : nr;
  } else {
    ProdMap lo, ro;
    compute_occurrences_mul(tl, lo);
    compute_occurrences_mul(tr, ro);
    normalize_mul(tl, lo, true);
    normalize_mul(tr, ro, true);
    ProdMap common = common_prod(lo, ro);
    Node c = mk_prod(common);
    if (!c.is_null()) {
      add_to(lo, c, mpz_class(1));
      add_to(ro, c, mpz_class(1));
    }
    nl = mk_prod(lo);
    nr = mk_prod(ro);
    nl =
        nl.is_null() ? nm.mk_value(BitVector::mk_one(tl.type().bv_size())) : nl;
    nr =
        nr.is_null() ? nm.mk_value(BitVector::mk_one(tr.type().bv_size())) : nr;
  }
  nl = rebuild_top(l, nl);
  nr = rebuild_top(r, nr);
  return {d_rewriter.rewrite(nm.mk_node(kind, {nl, nr})), nl != l || nr != r};
}

// Applies four kinds of steps until none changes the equality. After a change the round starts
// over, because the new form may suit an earlier step. p1 to p4 hold the last result of each step,
// so that a step is not repeated on its own output.
Node PassNormalize::normalize_equality(const Node &start) {
  Node e = start;
  Node p1, p2, p3, p4;
  std::unordered_set<Node> seen;
  auto is = [](const Node &n, Kind k) { return n.kind() == k; };
  for (uint64_t round = 0; round < s_max_eq_rounds; ++round) {
    // Steps can undo each other, so an equality met before ends the loop. A rewrite may also leave
    // a Boolean value or another kind of node, for which there is nothing more to do here.
    if (!seen.insert(e).second || e.kind() != Kind::EQUAL ||
        !e[0].type().is_bv()) {
      break;
    }
    const Node e0 = e[0], e1 = e[1];
    bool progressed = false;
    auto step = [&](Node &p, const std::pair<Node, bool> &res) {
      // The result is taken over even without a reported change, as it went through the rewriter.
      // It may therefore no longer be an equality, which is why the kind is tested again before
      // operands are read.
      e = res.first;
      if (res.second) {
        ++d_no_stats.num_normalizations;
        e = d_rewriter.rewrite(e);
        p = e;
        progressed = true;
      }
      return res.second;
    };
    if (e != p1 && e0.kind() == e1.kind() &&
        (is(e0, Kind::BV_ADD) || is(e0, Kind::BV_MUL))) {
      if (step(p1, normalize_eq(e0.kind(), e0, e1))) {
        continue;
      }
    }
    if (e.kind() != Kind::EQUAL) {
      break;
    }
    if (e != p2 && (is(e[0], Kind::BV_ADD) || is(e[1], Kind::BV_ADD))) {
      Node a = e[0], b = e[1];
      if (step(p2, normalize_eq(Kind::BV_ADD, a, b))) {
        continue;
      }
    }
    if (e.kind() != Kind::EQUAL) {
      break;
    }
    {
      Node a = e[0], b = e[1];
      // Equalities with a product on both sides were handled by the first step; this one covers a
      // product on one side and shifts, which normalize_mul reads as products.
      if (e != p3 && (((is(a, Kind::BV_MUL) || is(b, Kind::BV_MUL)) &&
                       a.kind() != b.kind()) ||
                      is(a, Kind::BV_SHL) || is(b, Kind::BV_SHL))) {
        if (step(p3, normalize_eq(Kind::BV_MUL, a, b))) {
          continue;
        }
      }
    }
    if (e.kind() != Kind::EQUAL) {
      break;
    }
    {
      Node a = e[0], b = e[1];
      // Neither side is a sum or product itself, but one may lie below extractions, masks or
      // shifts, where get_top finds it.
      if (e != p4 && !is(a, Kind::BV_ADD) && !is(a, Kind::BV_MUL) &&
          !is(b, Kind::BV_ADD) && !is(b, Kind::BV_MUL)) {
        if (step(p4, normalize_comm_assoc(Kind::EQUAL, a, b))) {
          continue;
        }
      }
    }
    if (!progressed) {
      break;
    }
  }
  return e;
}

// Rebuilds the assertion bottom-up without recursion. The cache is shared by the assertions of one
// run, so common subterms are normalized once.
Node PassNormalize::process(const Node &assertion) {
  NodeManager &nm = d_env.nm();
  Node a = d_rewriter.rewrite(assertion);
  std::vector<Node> visit{a};
  while (!visit.empty()) {
    Node cur = visit.back();
    poll(cur.type().is_bv() ? cur.type().bv_size() : 0);
    // A null entry marks a node whose operands are still pending. On the first visit the node
    // stays on the stack below its operands; on the next one their results are ready.
    auto [it, inserted] = d_cache.emplace(cur, Node());
    if (inserted) {
      if (d_enable_scoring && cur.type().is_bv() && cur.type().bv_size() > 64) {
        d_enable_scoring = false;
        if (d_logger.is_msg_enabled(1)) {
          d_logger.msg(1).stream()
              << "Disable AIG scoring, found bit-vector of size "
              << cur.type().bv_size();
        }
      }
      // Binders keep their bodies: nothing below them is an assertion.
      if (cur.kind() != Kind::FORALL && cur.kind() != Kind::EXISTS &&
          cur.kind() != Kind::LAMBDA) {
        visit.insert(visit.end(), cur.begin(), cur.end());
      } else {
        it->second = cur;
        visit.pop_back();
      }
      continue;
    }
    // A node that was pushed by several parents already has its result when it comes up again and
    // is simply removed.
    if (it->second.is_null()) {
      Node res;
      if (cur.num_children() == 0) {
        res = cur;
      } else {
        std::vector<Node> ops;
        for (const Node &c : cur) {
          ops.push_back(d_cache.at(c));
        }
        Kind k = cur.kind();
        if (k == Kind::BV_ULT || k == Kind::BV_SLT) {
          auto [r, changed] = normalize_comm_assoc(k, ops[0], ops[1]);
          if (changed) {
            ++d_no_stats.num_normalizations;
          }
          res = r;
        } else if (k == Kind::EQUAL && ops[0].type().is_bv()) {
          // The operands are replaced first, so the equality is normalized over operands that are
          // already in their final form.
          res = normalize_equality(nm.mk_node(Kind::EQUAL, ops));
        } else {
          res = node::utils::rebuild_node(nm, cur, ops);
        }
        res = d_rewriter.rewrite(res);
      }
      d_cache[cur] = res;
    }
    visit.pop_back();
  }
  return d_rewriter.rewrite(d_cache.at(a));
}

/* --- Adder chains -------------------------------------------------------- */

void PassNormalize::collect_adders(const std::vector<Node> &assertions,
                                   std::map<Node, SumMap> &adders) const {
  // Records the flattened coefficients of the sums it reaches. The walk goes on from the summands,
  // so an inner sum such as a + b in (a + b) + c gets no entry of its own unless it is also used
  // outside a sum.
  std::unordered_set<Node> visited;
  std::vector<Node> visit(assertions.begin(), assertions.end());
  while (!visit.empty()) {
    Node cur = visit.back();
    visit.pop_back();
    if (!visited.insert(cur).second) {
      continue;
    }
    if (cur.kind() == Kind::BV_ADD) {
      auto [it, inserted] = adders.emplace(cur, SumMap());
      if (inserted) {
        compute_occurrences_add(cur, it->second);
      }
      for (const auto &[s, k] : it->second) {
        visit.push_back(s);
      }
    } else {
      visit.insert(visit.end(), cur.begin(), cur.end());
    }
  }
}

void PassNormalize::normalize_adders(const std::vector<Node> &assertions,
                                     std::vector<Node> &result) {
  // Rebuilds the sums so that they add shared summands first and in the same order. For a + b + c
  // and a + b + d, both chains start with the node b + a, and one adder serves both. One entry per
  // assertion is appended to result, in the same order.
  util::Timer timer(d_no_stats.time_adder_chains);
  NodeManager &nm = d_env.nm();
  std::map<Node, SumMap> adders;
  collect_adders(assertions, adders);
  // Strips concatenations, extractions and negations, so that different slices of one term are
  // ranked together.
  auto base_of = [](Node t) {
    for (;;) {
      if (t.kind() == Kind::BV_CONCAT) {
        t = t[1];
      } else if (t.kind() == Kind::BV_EXTRACT || t.kind() == Kind::BV_NOT) {
        t = t[0];
      } else {
        return t;
      }
    }
  };
  std::unordered_map<Node, std::vector<Node>> parents;
  std::unordered_map<Node, std::unordered_set<Node>> bases;
  std::vector<std::pair<Node, size_t>> by_size;
  std::vector<Node> summands;
  for (auto &[adder, occs] : adders) {
    // Summands that cancelled are removed before counting. A sum without summands left gets no
    // chain and so is not replaced.
    for (auto it = occs.begin(); it != occs.end();) {
      it = it->second.is_zero() ? occs.erase(it) : std::next(it);
    }
    for (const auto &[s, k] : occs) {
      auto [pit, inserted] = parents.emplace(s, std::vector<Node>());
      if (inserted) {
        summands.push_back(s);
      }
      pit->second.push_back(adder);
      bases[base_of(s)].insert(adder);
    }
    by_size.emplace_back(adder, occs.size());
  }
  std::stable_sort(
      by_size.begin(), by_size.end(),
      [](const auto &a, const auto &b) { return a.second > b.second; });
  // A sum's id is its rank: 0 goes to the one with the most distinct summands.
  std::unordered_map<Node, uint64_t> adder_id;
  for (size_t i = 0; i < by_size.size(); ++i) {
    adder_id.emplace(by_size[i].first, i);
  }
  std::unordered_map<Node, std::vector<uint64_t>> base_ids;
  for (const auto &[b, set] : bases) {
    std::vector<uint64_t> ids;
    for (const Node &adder : set) {
      ids.push_back(adder_id.at(adder));
    }
    std::sort(ids.begin(), ids.end());
    base_ids.emplace(b, std::move(ids));
  }
  // Summands shared by more (and larger) sums first, so that their partial
  // sums are the same terms in every chain.
  std::unordered_map<Node, Node> base_cache;
  for (const Node &s : summands) {
    base_cache.emplace(s, base_of(s));
  }
  // Compares the sorted lists of sum ids: with [0, 1] against [0], the longer list goes first, and
  // [0] goes before [1]. The final ties on base and term make the order independent of the hash
  // maps it is built from.
  std::sort(summands.begin(), summands.end(),
            [&](const Node &a, const Node &b) {
              const Node &ba = base_cache.at(a), &bb = base_cache.at(b);
              const auto &ia = base_ids.at(ba), &ib = base_ids.at(bb);
              size_t n = std::min(ia.size(), ib.size());
              for (size_t i = 0; i < n; ++i) {
                if (ia[i] != ib[i]) {
                  return ia[i] < ib[i];
                }
              }
              if (ia.size() != ib.size()) {
                return ia.size() > ib.size();
              }
              if (ba != bb) {
                return ba < bb;
              }
              return a < b;
            });
  std::unordered_map<Node, Node> chains;
  for (const Node &s : summands) {
    for (const Node &adder : parents.at(s)) {
      auto [it, inserted] = chains.emplace(adder, s);
      if (!inserted) {
        it->second = nm.mk_node(Kind::BV_ADD, {s, it->second});
      }
      // One copy of the summand is now in the chain. With coefficient 3, 2 * s is left for the top
      // of the chain, and with coefficient 1 nothing is.
      BitVector &k = adders.at(adder).at(s);
      k.ibvsub(BitVector::mk_one(k.size()));
    }
  }
  // What is left of the coefficients goes on top of the chain.
  for (auto &[adder, chain] : chains) {
    for (const auto &[t, k] : adders.at(adder)) {
      if (k.is_zero()) {
        continue;
      }
      Node m = k.is_one() ? t : nm.mk_node(Kind::BV_MUL, {nm.mk_value(k), t});
      chain = nm.mk_node(Kind::BV_ADD, {m, chain});
    }
  }
  std::unordered_map<Node, Node> cache;
  for (const Node &a : assertions) {
    result.push_back(d_rewriter.rewrite(substitute(a, chains, cache)));
  }
}

/* --- Scoring and schedule ------------------------------------------------- */

PassNormalize::Verdict PassNormalize::verdict(uint64_t initial,
                                              bool initial_done,
                                              uint64_t pass1,
                                              bool pass1_done,
                                              uint64_t pass2,
                                              bool pass2_done) {
  // A count so far is a lower bound of the whole: a version wins once its
  // count is complete and below the count of the assertions so far.
  if (pass1_done && pass1 < initial && !(pass2_done && pass2 < pass1)) {
    // Example: pass 1 is complete with 400 gates while the assertions have reached 500 and are
    // still counting; their total can but grow, so pass 1 wins. On a tie between the two complete
    // versions, pass 1 is preferred.
    return Verdict::PASS1;
  }
  if (pass2_done && pass2 < initial) {
    return Verdict::PASS2;
  }
  // The assertions are complete and both versions have reached their count, so neither can end
  // below it.
  if (initial_done && pass1 >= initial && pass2 >= initial) {
    return Verdict::NONE;
  }
  return Verdict::OPEN;
}

// Follows the recorded replacements from `to` and tells whether they arrive at `from`. The bound
// covers the longest chain without repetition; a longer walk means the records already form a
// loop, which is also answered with true.
bool PassNormalize::leads_back(const Node &from, const Node &to) const {
  Node cur = to;
  for (size_t i = 0; i <= d_normalized.size(); ++i) {
    if (cur == from) {
      return true;
    }
    auto it = d_normalized.find(cur);
    if (it == d_normalized.end()) {
      return false;
    }
    cur = it->second;
  }
  return true;
}

void PassNormalize::apply(AssertionVector &assertions) {
  util::Timer timer(d_stats.time_apply);
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1).stream() << "Apply normalization";
  }
  d_cache.clear();
  d_sum_cache.clear();
  // A stop leaves the window as far as it got, every replacement made so
  // far an equivalent form; the next check takes it up again.
  struct Restore {
    // The destructor also runs when poll throws, so the rewriter gets its former setting back and
    // no half-finished cache entries survive into the next run.
    PassNormalize &pass;
    bool terminable;
    ~Restore() {
      pass.d_rewriter.set_terminable(terminable);
      pass.d_cache.clear();
      pass.d_sum_cache.clear();
    }
  } restore{*this, d_rewriter.terminable()};
  d_rewriter.set_terminable(true);
  std::vector<Node> current;
  bool found_false = false;
  bool any_processed = false;
  for (uint64_t i = 0, size = assertions.size(); i < size; ++i) {
    Node a = assertions[i];
    // Assertions handled before take their recorded replacement without new work. The same path
    // serves the ones after a false assertion, whose normal form no longer matters.
    if (processed(a) || found_false || d_reuse_only) {
      auto it = d_normalized.find(a);
      if (it != d_normalized.end() && it->second != a) {
        assertions.replace(i, it->second);
      }
      current.push_back(assertions[i]);
    } else {
      Node r = d_rewriter.rewrite(process(a));
      current.push_back(r);
      found_false = r.is_value() && !r.value<bool>();
      any_processed = true;
    }
  }
  bool replace = found_false;
  std::vector<Node> pass2;
  // Both versions hold one entry per assertion at the same index, so switching the pointer is
  // enough to choose between them.
  const std::vector<Node> *chosen = &current;
  if (d_enable_scoring && !found_false && any_processed) {
    normalize_adders(current, pass2);
    util::Timer timer_score(d_no_stats.time_score);
    // The managers ask the terminator while they make gates, so that a
    // limit stops a scoring of millions of gates at once.
    orvane::Terminator *terminator = d_env.terminator();
    auto s0 = std::make_unique<AigScore>(terminator);
    auto s1 = std::make_unique<AigScore>(terminator);
    auto s2 = std::make_unique<AigScore>(terminator);
    // Pass 2 equal to pass 1 would count the same gates again.
    bool same2 = pass2 == current;
    bool any = false;
    for (uint64_t i = 0, size = assertions.size(); i < size; ++i) {
      // An assertion that is the same in the three versions says nothing about which one is
      // smaller, so it is not counted. If nothing differs, the loop below does not run.
      if (assertions[i] != current[i] || assertions[i] != pass2[i]) {
        s0->push(assertions[i]);
        // The versions are rewritten as they will be on replacement further down, so the count
        // refers to the terms that would be installed.
        s1->push(d_env.rewriter().rewrite(current[i]));
        if (!same2) {
          s2->push(d_env.rewriter().rewrite(pass2[i]));
        }
        any = true;
      }
    }
    uint64_t initial = 0, p1 = 0, p2 = 0;
    bool out1 = false, out2 = same2;
    while (any) {
      // The versions advance by the same number of steps per round, so that a small one can win
      // before a large one has been built completely.
      if (!s0->done()) {
        s0->process(s_score_steps);
      }
      if (!out1) {
        s1->process(s_score_steps);
      }
      if (!out2) {
        s2->process(s_score_steps);
      }
      // Leaving here keeps `replace` false: without a decision the assertions stay as they are.
      if (s0->terminated() || (s1 && s1->terminated()) ||
          (s2 && s2->terminated()) || d_env.terminate()) {
        break;
      }
      initial = s0->num_ands();
      // A version that is out keeps its last count, which is at least the complete initial count,
      // so the verdict can still be formed after its gates are freed.
      p1 = out1 ? p1 : s1->num_ands();
      p2 = same2 ? p1 : (out2 ? p2 : s2->num_ands());
      bool done1 = !out1 && s1->done();
      bool done2 = same2 ? done1 : !out2 && s2->done();
      Verdict v = verdict(initial, s0->done(), p1, done1, p2, done2);
      if (v == Verdict::PASS1) {
        ++d_no_stats.num_pass1;
        replace = true;
        break;
      }
      if (v == Verdict::PASS2) {
        ++d_no_stats.num_pass2;
        replace = true;
        chosen = &pass2;
        break;
      }
      if (v == Verdict::NONE) {
        break;
      }
      // A version whose count so far reached the complete count of the
      // assertions cannot win any more: its gates go.
      if (s0->done() && !out1 && p1 >= initial) {
        out1 = true;
        s1.reset();
      }
      if (s0->done() && !out2 && p2 >= initial) {
        out2 = true;
        s2.reset();
      }
    }
    if (d_logger.is_msg_enabled(1)) {
      d_logger.msg(1).stream() << "AIG size initial: " << initial;
      d_logger.msg(1).stream() << "AIG size pass 1:  " << p1;
      d_logger.msg(1).stream() << "AIG size pass 2:  " << p2;
    }
  }
  if (replace) {
    for (uint64_t i = 0, size = assertions.size(); i < size; ++i) {
      Node a = assertions[i];
      Node n = d_env.rewriter().rewrite((*chosen)[i]);
      cache_assertion(a);
      if (a == n) {
        // An assertion that the chosen version left unchanged needs neither a record nor a
        // replacement.
        continue;
      }
      if (d_normalized.find(a) == d_normalized.end()) {
        // If n already leads back to a through earlier replacements, recording a -> n would close
        // a loop, and later runs could swap the two forms without end. The assertion is left as it
        // is.
        if (leads_back(a, n)) {
          ++d_no_stats.num_cycles_skipped;
          continue;
        }
        d_normalized.emplace(a, n);
      }
      cache_assertion(n);
      assertions.replace(i, n);
      ++d_no_stats.num_normalized_assertions;
    }
  }
}

}  // namespace vexa::preprocess::pass
