/*
 * Replaces costly bit-vector operators, as chosen by the options, with opaque AM_ABSTRACT terms
 * and adds facts about them when a model gives them a wrong value. process() and
 * process_assertion() build the abstracted terms and keep them in a cache; register_abstraction()
 * lists those to check. check() compares each listed term with its evaluated operator and refines
 * in stages: property lemmas first, then violated assertions, and last the buffered value
 * instances and circuits. Lemmas sent by lemma_no_abstract() enter the cache as their own result,
 * so their operators stay concrete. The printing and ranking methods at the end serve to study the
 * lemma tables.
 */
#include "abstract/abstraction_module.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "abstract/lemma.h"
#include "bv/bitvector.h"
#include "env/env.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "nodeblast/aig_bitblaster.h"
#include "option/options.h"
#include "rewrite/rewriter.h"
#include "rewrite/terminable_scope.h"
#include "solver/solver_state.h"
#include "util/logger.h"
#include "util/timer.h"

namespace vexa::abstract {

using node::Kind;

AbstractionModule::Statistics::Statistics(util::Statistics &stats,
                                          const std::string &prefix)
    : num_terms(stats.new_stat<uint64_t>(prefix + "terms::total")),
      num_checks(stats.new_stat<uint64_t>(prefix + "num_checks")),
      terms(stats.new_stat<util::HistogramStatistic>(prefix + "terms")),
      lemmas(stats.new_stat<util::HistogramStatistic>(prefix + "lemmas")),
      time_check(stats.new_stat<util::TimerStatistic>(prefix + "time_check")) {}

// The lists of abstractions, the refined assertions and the sent lemmas are tied to the backtrack
// manager of the solver state, so they shrink again with its levels. The minimum width is raised
// to 3 whatever the option says: an option of 1 still leaves 1-bit and 2-bit operators concrete.
AbstractionModule::AbstractionModule(Env &env, SolverState &state)
    : d_env(env),
      d_logger(env.logger()),
      d_solver_state(state),
      d_rewriter(env.rewriter()),
      d_term_abstractions(state.backtrack_mgr()),
      d_assertion_abstractions(state.backtrack_mgr()),
      d_refined_assertions(state.backtrack_mgr()),
      d_sent_lemmas(state.backtrack_mgr()),
      d_min_width(std::max<uint64_t>(3, env.options().abstraction_bv_size())),
      d_eager_refine(env.options().abstraction_eager_refine()),
      d_value_limit(env.options().abstraction_value_limit()),
      d_value_only(env.options().abstraction_value_only()),
      d_abstract_assertions(env.options().abstraction_assert()),
      d_assertion_refs(env.options().abstraction_assert_refs()),
      d_inc_bitblast(env.options().abstraction_inc_bitblast()),
      d_stats(env.statistics(), "solver::abstract::") {
  const option::Options &opts = env.options();
  bool initial_only = opts.abstraction_initial_lemmas();
  using K = LemmaKind;
  // Order within the lists matters: without eager refinement, check_term_abstraction() stops at
  // the first violated lemma that is accepted, so earlier entries win. An operator whose option is
  // off gets no list at all, which is how abstract() knows to leave it alone.
  if (opts.abstraction_bvmul()) {
    add_lemma_list(Kind::BV_MUL,
                   {K::MUL_POW2, K::MUL_NEG_POW2, K::MUL_IC, K::MUL_ODD},
                   {K::MUL_REF1, K::MUL_REF3, K::MUL_REFN3, K::MUL_REFN4,
                    K::MUL_REFN5, K::MUL_REFN6, K::MUL_REF14, K::MUL_REF15,
                    K::MUL_REFN9, K::MUL_REF18, K::MUL_REFN11, K::MUL_REFN12,
                    K::MUL_REFN13, K::MUL_REF13, K::MUL_REF12},
                   initial_only);
  }
  if (opts.abstraction_bvudiv()) {
    add_lemma_list(Kind::BV_UDIV,
                   {K::UDIV_POW2, K::UDIV_REF1, K::UDIV_REF2, K::UDIV_REF3,
                    K::UDIV_REF4, K::UDIV_REF5, K::UDIV_REF6},
                   {K::UDIV_REF7,  K::UDIV_REF8,  K::UDIV_REF9,  K::UDIV_REF10,
                    K::UDIV_REF11, K::UDIV_REF12, K::UDIV_REF13, K::UDIV_REF14,
                    K::UDIV_REF15, K::UDIV_REF16, K::UDIV_REF17, K::UDIV_REF18,
                    K::UDIV_REF19, K::UDIV_REF20, K::UDIV_REF21, K::UDIV_REF23,
                    K::UDIV_REF24, K::UDIV_REF25, K::UDIV_REF26, K::UDIV_REF27,
                    K::UDIV_REF28, K::UDIV_REF29, K::UDIV_REF30, K::UDIV_REF31,
                    K::UDIV_REF32, K::UDIV_REF33, K::UDIV_REF34, K::UDIV_REF36,
                    K::UDIV_REF37, K::UDIV_REF38},
                   initial_only);
  }
  if (opts.abstraction_bvurem()) {
    add_lemma_list(Kind::BV_UREM,
                   {K::UREM_POW2, K::UREM_REF1, K::UREM_REF2, K::UREM_REF3,
                    K::UREM_REF4, K::UREM_REF5},
                   {K::UREM_REF7, K::UREM_REF8, K::UREM_REF9, K::UREM_REF10,
                    K::UREM_REF11, K::UREM_REF12, K::UREM_REF13, K::UREM_REF14},
                   initial_only);
  }
  if (opts.abstraction_ite()) {
    // The empty list only marks ite as abstracted. Its refinement goes through
    // check_term_abstraction_ite(), which needs no lemma table.
    add_lemma_list(Kind::ITE, {}, {}, initial_only);
  }
  if (opts.abstraction_bvadd()) {
    add_lemma_list(Kind::BV_ADD,
                   {K::ADD_ZERO, K::ADD_SAME, K::ADD_INV, K::ADD_OVFL1,
                    K::ADD_OVFL2, K::ADD_OR},
                   {K::ADD_REF1, K::ADD_REF2, K::ADD_REF3, K::ADD_REF4,
                    K::ADD_REF5, K::ADD_REF6, K::ADD_REF7, K::ADD_REF8,
                    K::ADD_REF9, K::ADD_REF10, K::ADD_REF11, K::ADD_REF12},
                   initial_only);
  }
}

AbstractionModule::~AbstractionModule() {}

void AbstractionModule::add_lemma_list(Kind kind,
                                       const std::vector<LemmaKind> &initial,
                                       const std::vector<LemmaKind> &rest,
                                       bool initial_only) {
  // Indexing creates the entry even when both kind lists are empty; abstract() looks for the
  // entry, not for lemmas in it.
  LemmaList &list = d_lemma_lists[kind];
  for (LemmaKind k : initial) {
    list.push_back(make_lemma(d_env.nm(), k));
  }
  if (!initial_only) {
    for (LemmaKind k : rest) {
      list.push_back(make_lemma(d_env.nm(), k));
    }
  }
}

/* --- Abstraction ---------------------------------------------------------- */

const Node &AbstractionModule::process(const Node &term) {
  NodeManager &nm = d_env.nm();
  // Post-order walk without recursion: a term's first visit enters a null placeholder and stacks
  // its children, its second finds the children finished and fills the placeholder. A shared
  // subterm may be stacked several times, but only the first completed visit builds it; the others
  // just pop.
  std::vector<Node> visit{term};
  // The terms this call enters: a walk cut short (a limit stops the
  // rewriter) must not leave entries without their abstraction, which a
  // later walk would take for finished.
  std::vector<Node> entered;
  try {
    while (!visit.empty()) {
      // A copy, since stacking the children below may reallocate the vector.
      Node cur = visit.back();
      auto [it, inserted] = d_abstraction_cache.emplace(cur, Node());
      if (inserted) {
        entered.push_back(cur);
        Kind k = cur.kind();
        // Nothing under a binder is abstracted: the bit-vector model says
        // nothing about bound values.
        if (node::is_binder(k) || k == Kind::AM_ABSTRACT) {
          it->second = cur;
          visit.pop_back();
        } else {
          visit.insert(visit.end(), cur.begin(), cur.end());
        }
        continue;
      }
      if (it->second.is_null()) {
        // The rebuilt term is rewritten before it is tested, as the rewriter may turn it into
        // another operator or a value. Whether to abstract is therefore decided on the final kind.
        Node r = d_rewriter.rewrite(
            node::utils::rebuild_node(nm, cur, d_abstraction_cache));
        if (abstract(r)) {
          ++d_stats.num_terms;
          d_stats.terms << r.kind();
          r = nm.mk_node(Kind::AM_ABSTRACT, {r});
        }
        d_abstraction_cache[cur] = r;
      }
      visit.pop_back();
    }
  } catch (...) {
    // Finished entries are kept, so a repeated call resumes from them. Only placeholders that are
    // still null go.
    for (const Node &n : entered) {
      auto it = d_abstraction_cache.find(n);
      if (it != d_abstraction_cache.end() && it->second.is_null()) {
        d_abstraction_cache.erase(it);
      }
    }
    throw;
  }
  return d_abstraction_cache.at(term);
}

bool AbstractionModule::abstract(const Node &term) const {
  // The refinement compares binary operators (and ite) only.
  if (d_lemma_lists.find(term.kind()) == d_lemma_lists.end() ||
      term.num_children() != (term.kind() == Kind::ITE ? 3u : 2u)) {
    return false;
  }
  // Child 1 is the right operand of a binary operator and the first branch of an ite. Child 0
  // would not do, because for an ite it is the Boolean condition. This also limits ite to
  // bit-vector branches.
  const Type &type = term[1].type();
  return type.is_bv() && type.bv_size() >= d_min_width;
}

bool AbstractionModule::is_abstraction(const Node &term) {
  return term.kind() == Kind::AM_ABSTRACT;
}

void AbstractionModule::register_abstraction(const Node &term) {
  // Only wrappers that process_assertion() made have their own key in d_original_assertions while
  // assertion abstraction is on; these are refined as whole assertions, the rest as operators.
  if (d_abstract_assertions && d_original_assertions.count(term)) {
    d_assertion_abstractions.push_back(term);
  } else {
    d_term_abstractions.push_back(term);
  }
}

const Node &AbstractionModule::process_assertion(const Node &assertion,
                                                 bool is_lemma) {
  if (d_logger.is_log_enabled(2)) {
    d_logger.log(2).stream()
        << "process assertion: " << assertion << " (" << is_lemma << ")";
  }
  const Node &c = process(assertion);
  // With assertion abstraction on, the whole assertion is hidden behind one more AM_ABSTRACT, to
  // be opened only if a model violates it. Lemmas are exempt, since a hidden lemma would not
  // constrain the model it was meant to exclude. Values and plain constants are too simple to gain
  // from it.
  if (d_abstract_assertions && !c.is_value() && !is_lemma && !c.is_const()) {
    if (c.kind() == Kind::AM_ABSTRACT) {
      return c;
    }
    Node a = d_env.nm().mk_node(Kind::AM_ABSTRACT, {c});
    if (d_logger.is_log_enabled(2)) {
      d_logger.log(2).stream()
          << "abstract assertion: " << c << " (abstr: " << a
          << ", orig: " << assertion << ")";
    }
    // Mapping the wrapper to itself keeps a later process() from changing it, and gives the
    // returned reference something that outlives the local `a`.
    d_abstraction_cache[a] = a;
    // emplace keeps the first entry: when two assertions end up as the same term, the first one
    // stays its recorded original.
    d_original_assertions.emplace(a, assertion);
    d_assertion_abstractions.push_back(a);
    return d_abstraction_cache.at(a);
  }
  if (c != assertion) {
    d_original_assertions.emplace(c, assertion);
  }
  return c;
}

// Uses the same two-visit walk as process(), but with a map of its own, so the shared cache is
// untouched. An AM_ABSTRACT node becomes the image of its child, which also strips abstractions
// nested inside the operands.
Node AbstractionModule::remove_abstractions(const Node &term) const {
  NodeManager &nm = d_env.nm();
  std::unordered_map<Node, Node> map;
  std::vector<Node> visit{term};
  while (!visit.empty()) {
    Node cur = visit.back();
    auto [it, inserted] = map.emplace(cur, Node());
    if (inserted) {
      visit.insert(visit.end(), cur.begin(), cur.end());
      continue;
    }
    if (it->second.is_null()) {
      it->second = cur.kind() == Kind::AM_ABSTRACT
                       ? map.at(cur[0])
                       : node::utils::rebuild_node(nm, cur, map);
    }
    visit.pop_back();
  }
  return map.at(term);
}

bool AbstractionModule::is_processed_assertion(const Node &assertion) const {
  // An entry alone is not enough: the recorded original must also differ from the assertion.
  auto it = d_original_assertions.find(assertion);
  return it != d_original_assertions.end() && it->second != assertion;
}

const Node &AbstractionModule::get_original_assertion(
    const Node &assertion) const {
  // An assertion without an entry went through unchanged and is its own original. The result then
  // refers to the argument, so it lives only as long as the caller's node.
  auto it = d_original_assertions.find(assertion);
  return it == d_original_assertions.end() ? assertion : it->second;
}

/* --- Refinement ----------------------------------------------------------- */

namespace {

// Lemmas over wide values may take longer to evaluate and rewrite than the
// limit allows: these ask the terminator. A stop leaves nothing sent, and
// the next check refines from its own model.

Node stoppable_eval(Rewriter &rw, const Node &term) {
  TerminableScope terminable(rw);
  return rw.eval(term);
}

Node stoppable_rewrite(Rewriter &rw, const Node &term) {
  TerminableScope terminable(rw);
  return rw.rewrite(term);
}

/** Whether a lemma of `kind` is the operator's whole circuit. */
bool is_full_definition(LemmaKind kind) {
  // These kinds fix the result completely. BITBLAST_INC covers only low bits and
  // BITBLAST_BV_MUL_SQUARE only equal operands, so neither marks a term as defined.
  return kind == LemmaKind::BITBLAST_FULL ||
         kind == LemmaKind::BITBLAST_BV_MUL ||
         kind == LemmaKind::BITBLAST_BV_UDIV ||
         kind == LemmaKind::BITBLAST_BV_UREM;
}

}  // namespace

void AbstractionModule::check() {
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1);
    d_logger.log(1).stream() << "*** check abstractions";
  }
  util::Timer timer(d_stats.time_check);
  ++d_stats.num_checks;
  d_added_lemma = false;
  // Left over by a round that was stopped: its model is gone.
  d_lemma_buffer.clear();
  d_circuit_present = false;
  // Once some listed term has its full circuit, value instances are no longer used for any term in
  // this round; see the limit test in check_term_abstraction().
  for (size_t i = 0, size = d_term_abstractions.size(); i < size; ++i) {
    if (d_defined_terms.count(d_term_abstractions[i][0])) {
      d_circuit_present = true;
      break;
    }
  }
  // The size is read anew on each pass, so abstractions registered while lemmas are being sent are
  // checked in the same round.
  for (size_t i = 0; i < d_term_abstractions.size(); ++i) {
    // A copy: lemmas may append to the list.
    Node abstr = d_term_abstractions[i];
    check_term_abstraction(abstr);
  }
  // A property lemma already excludes this model, so the costlier buffered lemmas, which were
  // built for the same model, are dropped instead of sent.
  if (d_added_lemma) {
    d_lemma_buffer.clear();
    return;
  }
  if (d_abstract_assertions) {
    check_assertion_abstractions();
    if (d_added_lemma) {
      d_lemma_buffer.clear();
      return;
    }
  }
  std::vector<BufferedLemma> buffer;
  // Emptying the member first means that a stop during sending leaves no stale lemmas behind in
  // it.
  buffer.swap(d_lemma_buffer);
  for (const BufferedLemma &b : buffer) {
    // Only accepted lemmas count below. A rejected value instance does not use up the term's
    // allowance, and a rejected circuit does not mark the term as defined.
    if (!lemma_no_abstract(b.lemma, b.kind)) {
      continue;
    }
    if (is_lemma_kind_value(b.kind)) {
      ++d_value_insts[b.term];
    } else if (is_full_definition(b.kind)) {
      d_defined_terms.insert(b.term);
    }
  }
}

void AbstractionModule::check_term_abstraction(const Node &abstr) {
  const Node &n = abstr[0];
  if (d_logger.is_log_enabled(2)) {
    d_logger.log(2).stream() << "check abstraction: " << abstr;
    d_logger.log(2).stream() << "abstracted node: " << n;
  }
  if (n.kind() == Kind::ITE) {
    check_term_abstraction_ite(abstr, n);
    return;
  }
  NodeManager &nm = d_env.nm();
  Kind kind = n.kind();
  Node x = n[0], s = n[1], t = abstr;
  Node vx = d_solver_state.value(x);
  Node vs = d_solver_state.value(s);
  Node vt = d_solver_state.value(t);
  // The operator is evaluated over the model values of its operands, giving what the abstraction
  // should have been. For a multiplication with vx = 3 and vs = 5 at width 8, e is 15, and any
  // other vt calls for refinement.
  Node e = stoppable_eval(d_rewriter, nm.mk_node(kind, {vx, vs}));
  if (vt == e) {
    if (d_logger.is_log_enabled(2)) {
      d_logger.log(2).stream() << "skip: assignment correct";
    }
    return;
  }
  if (d_logger.is_log_enabled(2)) {
    d_logger.log(2).stream() << "x: " << x;
    d_logger.log(2).stream() << "s: " << s;
    d_logger.log(2).stream() << "t: " << t;
    d_logger.log(2).stream() << "val_x: " << vx;
    d_logger.log(2).stream() << "val_s: " << vs;
    d_logger.log(2).stream() << "val_t: " << vt;
  }
  if (!d_value_only) {
    bool commutative = node::s_info[kind].commutative;
    bool added = false;
    for (const auto &lemma : d_lemma_lists.at(kind)) {
      bool res = check_lemma(lemma.get(), vx, vs, vt, x, s, t);
      // Most lemmas treat x and s differently, so for a commutative operator the operands are
      // tried the other way round as well, but only when the first order yielded nothing.
      if (!res && commutative) {
        res = check_lemma(lemma.get(), vs, vx, vt, s, x, t);
      }
      added = added || res;
      if (res && !d_eager_refine) {
        return;
      }
    }
    if (added) {
      return;
    }
  }

  uint64_t w = vx.type().bv_size();
  // The allowance of value instances grows with the width: at width 32 an option of 8 allows 32 /
  // 8 = 4 per term. An option of 0, or one larger than the width, allows none and goes straight to
  // circuits.
  uint64_t limit = d_value_limit == 0 ? 0 : w / d_value_limit;
  auto count = [](const std::unordered_map<Node, uint64_t> &m,
                  const Node &key) {
    auto it = m.find(key);
    return it == m.end() ? uint64_t(0) : it->second;
  };
  uint64_t num_values = count(d_value_insts, n);
  if (num_values < limit && !d_circuit_present) {
    LemmaKind lk = lemma_kind_value(kind);
    if (d_logger.is_log_enabled(2)) {
      d_logger.log(2).stream() << lk << " inconsistent";
    }
    // The weakest refinement: it corrects the result for this one pair of operand values and says
    // nothing about others.
    Node ante = nm.mk_node(Kind::AND, {nm.mk_node(Kind::EQUAL, {x, vx}),
                                       nm.mk_node(Kind::EQUAL, {s, vs})});
    Node lemma =
        nm.mk_node(Kind::IMPLIES, {ante, nm.mk_node(Kind::EQUAL, {t, e})});
    if (kind == Kind::BV_MUL && vx == vs) {
      ++d_square_value_insts[n];
    }
    d_lemma_buffer.push_back({n, lemma, lk});
    return;
  }
  if (d_inc_bitblast && (kind == Kind::BV_ADD || kind == Kind::BV_MUL)) {
    BitVector diff = vt.value<BitVector>().bvxor(e.value<BitVector>());
    // The low bits of a sum or product depend only on the low bits of the operands, so equating a
    // low slice is sound. The slice reaches 32 bits from the lowest wrong bit. At width 64 with z
    // = 5, h is 36 and bits 0 to 36 are defined; with z = 40, h is capped at 63 and the lemma is
    // the full definition. z lies below w because vt and e differ.
    uint64_t z = diff.count_trailing_zeros();
    uint64_t h = std::min<uint64_t>(z + 32, w) - 1;
    auto ext = [&](const Node &a) {
      return nm.mk_node(Kind::BV_EXTRACT, {a}, {h, 0});
    };
    Node lemma =
        nm.mk_node(Kind::EQUAL, {ext(t), nm.mk_node(kind, {ext(x), ext(s)})});
    d_lemma_buffer.push_back(
        {n, lemma,
         z + 32 < w ? LemmaKind::BITBLAST_INC : LemmaKind::BITBLAST_FULL});
    return;
  }
  uint64_t num_squares = count(d_square_value_insts, n);
  // When equal operands account for the value instances so far and are equal again, a squaring
  // circuit guarded by x = s is tried before the general multiplier.
  if (kind == Kind::BV_MUL && num_squares != 0 && num_squares >= num_values &&
      vx == vs) {
    Node lemma = nm.mk_node(
        Kind::IMPLIES,
        {nm.mk_node(Kind::EQUAL, {x, s}),
         nm.mk_node(Kind::EQUAL, {t, nm.mk_node(Kind::BV_MUL, {x, x})})});
    d_lemma_buffer.push_back({n, lemma, LemmaKind::BITBLAST_BV_MUL_SQUARE});
    // Back at zero, the counter fails the test above, so the next wrong value is not answered with
    // the same square lemma again.
    d_square_value_insts[n] = 0;
    return;
  }
  // The last resort defines the abstraction as the operator itself. Addition has no kind of its
  // own and falls under BITBLAST_FULL.
  LemmaKind lk = kind == Kind::BV_UDIV   ? LemmaKind::BITBLAST_BV_UDIV
                 : kind == Kind::BV_UREM ? LemmaKind::BITBLAST_BV_UREM
                 : kind == Kind::BV_MUL  ? LemmaKind::BITBLAST_BV_MUL
                                         : LemmaKind::BITBLAST_FULL;
  d_lemma_buffer.push_back(
      {n, nm.mk_node(Kind::EQUAL, {t, nm.mk_node(kind, {x, s})}), lk});
}

void AbstractionModule::check_term_abstraction_ite(const Node &abstr,
                                                   const Node &ite) {
  NodeManager &nm = d_env.nm();
  const Node &c = ite[0];
  Node vc = d_solver_state.value(c);
  Node vt = d_solver_state.value(abstr);
  bool cond = vc.value<bool>();
  // Only the branch the model selects is compared. If the condition is true, the abstraction is 5
  // and the first branch is 3, the lemma says that the condition implies equality with the first
  // branch; the other branch stays open until a model selects it.
  const Node &branch = cond ? ite[1] : ite[2];
  if (d_solver_state.value(branch) == vt) {
    if (d_logger.is_log_enabled(2)) {
      d_logger.log(2).stream() << "skip: assignment correct";
    }
    return;
  }
  Node ante = cond ? c : nm.mk_node(Kind::NOT, {c});
  // Sent at once rather than buffered, so it counts as a cheap lemma and keeps check() from going
  // on to the later stages.
  lemma_no_abstract(
      nm.mk_node(Kind::IMPLIES,
                 {ante, nm.mk_node(Kind::EQUAL, {abstr, branch})}),
      LemmaKind::ITE_EXPAND);
}

bool AbstractionModule::check_lemma(const AbstractionLemma *lemma,
                                    const Node &vx,
                                    const Node &vs,
                                    const Node &vt,
                                    const Node &x,
                                    const Node &s,
                                    const Node &t) {
  Node inst;
  // The lemma is first built over the model values alone and evaluated, which shows whether the
  // model violates it. Only then is the instance over the real terms built and sent.
  Node plain = lemma->instance(vx, vs, vt);
  if (!plain.is_null()) {
    Node v = stoppable_eval(d_rewriter, plain);
    // Anything but a plain false, including a result that is not a value, counts as not violated.
    if (v.is_value() && !v.value<bool>()) {
      inst = lemma->instance(x, s, t);
    }
  } else {
    // In the value form the values take both roles: they decide whether the lemma applies and
    // stand in for x, s and t. A null node means its condition is not met, and nothing is sent.
    Node over_values = lemma->instance(vx, vs, vt, vx, vs, vt);
    if (!over_values.is_null()) {
      Node v = stoppable_eval(d_rewriter, over_values);
      if (v.is_value() && !v.value<bool>()) {
        inst = lemma->instance(vx, vs, vt, x, s, t);
      }
    }
  }
  if (inst.is_null()) {
    return false;
  }
  if (d_logger.is_log_enabled(2)) {
    d_logger.log(2).stream() << lemma->kind() << " inconsistent";
  }
  return lemma_no_abstract(inst, lemma->kind());
}

bool AbstractionModule::check_assertion_abstractions() {
  if (d_assertion_abstractions.empty()) {
    return false;
  }
  uint64_t refs = 0;
  for (size_t i = 0, size = d_assertion_abstractions.size(); i < size; ++i) {
    Node a = d_assertion_abstractions[i];
    // A refined assertion is already tied to its abstraction by an equality, so it needs no second
    // lemma. This also covers an assertion that is listed twice.
    if (d_refined_assertions.contains(a)) {
      continue;
    }
    const Node &c = a[0];
    Node vc = d_solver_state.value(c);
    if (vc.value<bool>()) {
      continue;
    }
    if (d_logger.is_log_enabled(2)) {
      d_logger.log(2).stream() << "violated assertion: " << a;
      d_logger.log(2).stream() << "abstr assertion:    " << c;
    }
    // The equality opens the wrapper: from here on, asserting `a` also asserts its content.
    lemma_no_abstract(d_env.nm().mk_node(Kind::EQUAL, {c, a}),
                      LemmaKind::ASSERTION);
    d_refined_assertions.insert(a);
    // The limit is tested after counting, so at least one violated assertion is refined even if
    // the option is 0.
    if (++refs >= d_assertion_refs) {
      break;
    }
  }
  return refs > 0;
}

bool AbstractionModule::lemma_no_abstract(const Node &lemma, LemmaKind kind) {
  Node r = stoppable_rewrite(d_rewriter, lemma);
  // Mapping the lemma to itself makes process() return it unchanged. Without this, the
  // multiplication in a circuit lemma would be abstracted again and the lemma would define
  // nothing.
  d_abstraction_cache.emplace(r, r);
  // Compared after rewriting, so two instances that simplify to the same term count as one.
  if (d_sent_lemmas.contains(r)) {
    return false;
  }
  // Listed as sent only once the engine took it: a lemma listed but lost
  // would never be sent again.
  bool res = d_solver_state.lemma(r);
  d_sent_lemmas.insert(r);
  if (res) {
    d_added_lemma = true;
    d_stats.lemmas << kind;
  }
  return res;
}

bool AbstractionModule::lemma_abstract(const Node &lemma, LemmaKind kind) {
  // Unlike lemma_no_abstract(), this makes no cache entry, so process() may abstract operators
  // inside the lemma. It also neither rewrites nor looks for duplicates.
  bool res = d_solver_state.lemma(lemma);
  if (res) {
    d_added_lemma = true;
    d_stats.lemmas << kind;
  }
  return res;
}

/* --- Tools ---------------------------------------------------------------- */

void AbstractionModule::print_initial_lemmas() const {
  // Prints the multiplication lemmas as SMT-LIB definitions over 4-bit x, s and t. The list must
  // exist, so multiplication abstraction has to be enabled; otherwise at() throws.
  NodeManager &nm = d_env.nm();
  Type type = nm.mk_bv_type(4);
  Node x = nm.mk_const(type, "x");
  Node s = nm.mk_const(type, "s");
  Node t = nm.mk_const(type, "t");
  auto print = [](const std::string &name, const Node &lemma) {
    std::cout << "(define-fun lemma_" << name
              << " ((x (_ BitVec 4)) (s (_ BitVec 4)) (t (_ BitVec 4))) Bool "
              << lemma << ")" << std::endl;
  };
  for (const auto &lemma : d_lemma_lists.at(Kind::BV_MUL)) {
    LemmaKind kind = lemma->kind();
    // MUL_REF1 is the first entry after the initial lemmas in the constructor's order, so it marks
    // their end.
    if (kind == LemmaKind::MUL_REF1) {
      break;
    }
    std::stringstream ss;
    ss << kind;
    std::string name = ss.str();
    // These two depend on the value of an operand, so one instance is printed for each value: 1,
    // 2, 4 and 8, and their negations modulo 16, where 15 is -1, 14 is -2 and 12 is -4. The "_c"
    // variants put the value on the other operand.
    if (kind == LemmaKind::MUL_POW2 || kind == LemmaKind::MUL_NEG_POW2) {
      std::vector<uint64_t> values = kind == LemmaKind::MUL_POW2
                                         ? std::vector<uint64_t>{1, 2, 4, 8}
                                         : std::vector<uint64_t>{15, 14, 12};
      uint64_t i = 1;
      for (uint64_t v : values) {
        Node vn = nm.mk_value(BitVector::from_ui(4, v));
        std::string n = std::to_string(i++);
        print(name + "_" + n, lemma->instance(vn, s, t, x, s, t));
        print(name + "_c" + n, lemma->instance(vn, x, t, s, x, t));
      }
    } else {
      print(name, lemma->instance(x, s, t));
      print(name + "_c", lemma->instance(s, x, t));
    }
  }
}

void AbstractionModule::score_lemmas(
    Kind kind, uint64_t width, std::map<LemmaKind, uint64_t> &scores) const {
  NodeManager &nm = d_env.nm();
  // Every triple (x, s, t) of the given width is tried, so the cost is cubic: width 6 gives n =
  // 64, which means 262144 triples, of which 4096 have the correct t.
  uint32_t n = uint32_t(1) << width;
  uint64_t n2 = uint64_t(n) * n, n3 = n2 * n;
  std::vector<Node> values;
  for (uint32_t i = 0; i < n; ++i) {
    values.push_back(nm.mk_value(BitVector::from_ui(width, i)));
  }
  Node true_value = nm.mk_value(true);
  uint64_t optimal = 0;
  for (uint32_t i = 0; i < n; ++i) {
    for (uint32_t j = 0; j < n; ++j) {
      Node e = nm.mk_node(kind, {values[i], values[j]});
      for (uint32_t k = 0; k < n; ++k) {
        optimal += d_rewriter.eval(nm.mk_node(Kind::EQUAL, {values[k], e})) ==
                   true_value;
      }
    }
  }
  std::cout << std::fixed;
  std::cout << "lemma score (worst: " << n3 << ", best: " << n2 << ")"
            << std::endl;
  // A triple stays open until some lemma excludes it; final_count is the number still open after
  // the lemmas so far, which shows what each lemma adds to those before it.
  std::vector<bool> open(n3, true);
  uint64_t final_count = n3, prev = n3;
  auto holds = [&](const AbstractionLemma &lemma, const Node &a, const Node &b,
                   const Node &c, bool &built) {
    // Falls back to the value form when there is no plain one. A lemma that cannot be built for a
    // triple excludes nothing and so counts as holding.
    Node l = lemma.instance(a, b, c);
    if (l.is_null()) {
      l = lemma.instance(a, b, c, a, b, c);
    }
    built = !l.is_null();
    return !built || d_rewriter.rewrite(l) == true_value;
  };
  for (const auto &lemma : d_lemma_lists.at(kind)) {
    uint64_t hits = 0;
    for (uint32_t i = 0; i < n; ++i) {
      for (uint32_t j = 0; j < n; ++j) {
        for (uint32_t k = 0; k < n; ++k) {
          bool built;
          bool res = holds(*lemma, values[i], values[j], values[k], built);
          // Refinement tries a multiplication lemma with both operand orders, so here a triple
          // passes only if both allow it.
          if (kind == Kind::BV_MUL) {
            bool swapped =
                holds(*lemma, values[j], values[i], values[k], built);
            if (built) {
              res = res && swapped;
            }
          }
          // Numbers the triples row by row: with n = 64, the triple (1, 2, 3) gets (1 * 64 + 2) *
          // 64 + 3 = 4227.
          uint64_t idx = (uint64_t(i) * n + j) * n + k;
          if (res) {
            ++hits;
          } else if (open[idx]) {
            open[idx] = false;
            --final_count;
          }
        }
      }
    }
    scores[lemma->kind()] = hits;
    int64_t diff =
        static_cast<int64_t>(final_count) - static_cast<int64_t>(prev);
    std::cout << lemma->kind() << ": " << hits << "/" << n3
              << " (final: " << final_count << ", diff: " << diff << ", "
              << static_cast<double>(diff) / n3 * 100 << "%)" << std::endl;
    prev = final_count;
  }
  std::cout << "final score:   " << final_count << " "
            << static_cast<double>(final_count) / n3 * 100
            << "% (wrong results: " << final_count - n2 << ")" << std::endl;
  std::cout << "optimal score: " << optimal << " "
            << static_cast<double>(optimal) / n3 * 100 << "%" << std::endl;
}

void AbstractionModule::rank_lemmas_by_score() const {
  // Ordered by kind, so that the table reads the same on every run.
  std::map<LemmaKind, uint64_t> scores;
  // All three operators need a lemma list, since score_lemmas() looks it up with at().
  for (Kind kind : {Kind::BV_MUL, Kind::BV_UDIV, Kind::BV_UREM}) {
    score_lemmas(kind, 6, scores);
  }
  std::cout << "std::unordered_map<LemmaKind, uint64_t> rank_map = {";
  for (const auto &[kind, score] : scores) {
    std::cout << "{LemmaKind::" << kind << "," << score << "}," << std::endl;
  }
  std::cout << "};" << std::endl;
}

void AbstractionModule::rank_lemmas_by_circuit_size() {
  NodeManager &nm = d_env.nm();
  option::Options options;
  // A separate environment with default options supplies the rewriter, so neither the solver's
  // settings nor its statistics play a part in the measurement.
  Env env(nm, d_env.sat_factory(), options);
  bv::AigBitblaster bitblaster;
  Type type = nm.mk_bv_type(32);
  // Gates shared with earlier terms are not counted again.
  auto aig_size = [&](const Node &term) {
    uint64_t before = bitblaster.amgr().statistics().num_ands;
    bitblaster.bitblast(term);
    return bitblaster.amgr().statistics().num_ands - before;
  };
  std::map<Kind, std::vector<std::pair<LemmaKind, uint64_t>>> sizes;
  std::map<Kind, uint64_t> circuit_sizes;
  std::map<LemmaKind, uint64_t> rank;
  for (const auto &[kind, list] : d_lemma_lists) {
    // Leaves out ite, whose table is empty and which has no x and s operands to fill in.
    if (node::s_info[kind].num_children != 2) {
      continue;
    }
    auto &pairs = sizes[kind];
    Node x = nm.mk_const(type), s = nm.mk_const(type), t = nm.mk_const(type);
    uint64_t before = bitblaster.amgr().statistics().num_ands;
    for (const auto &lemma : list) {
      Node l = lemma->instance(x, s, t);
      if (l.is_null()) {
        // MUL_POW2 and MUL_NEG_POW2 need a concrete value to apply, so 4 and -4 serve as samples.
        // Other value-form lemmas receive the symbolic terms as their own values and are skipped
        // if that gives nothing.
        BitVector four = BitVector::from_ui(32, 4);
        if (lemma->kind() == LemmaKind::MUL_POW2) {
          l = lemma->instance(nm.mk_value(four), s, t, x, s, t);
        } else if (lemma->kind() == LemmaKind::MUL_NEG_POW2) {
          l = lemma->instance(nm.mk_value(four.bvneg()), s, t, x, s, t);
        } else {
          l = lemma->instance(x, s, t, x, s, t);
        }
      }
      if (l.is_null()) {
        continue;
      }
      pairs.emplace_back(lemma->kind(), aig_size(env.rewriter().rewrite(l)));
    }
    std::cout << kind << " total lemma size: "
              << bitblaster.amgr().statistics().num_ands - before << std::endl;
    // New constants keep the operator's circuit from sharing the gates already built over x and s,
    // which would make it look too small.
    Node a = nm.mk_const(type), b = nm.mk_const(type);
    uint64_t size = aig_size(nm.mk_node(kind, {a, b}));
    std::cout << kind << " circuit size: " << size << std::endl;
    circuit_sizes[kind] = size;
  }
  for (auto &[kind, pairs] : sizes) {
    std::stable_sort(
        pairs.begin(), pairs.end(),
        [](const auto &p, const auto &q) { return p.second < q.second; });
    uint64_t sum = 0, circuit = circuit_sizes.at(kind);
    bool reached = false;
    for (const auto &[lemma, size] : pairs) {
      rank.emplace(lemma, size);
      sum += size;
      std::cout << size << " " << lemma << " (sum: " << sum << "/" << circuit
                << ")" << std::endl;
      // Marks the point in the table where the cheapest lemmas together cost as much as the
      // operator's own circuit.
      if (!reached && sum >= circuit) {
        std::cout << "--- circuit size reached (" << circuit << ") ---"
                  << std::endl;
        reached = true;
      }
    }
    LemmaList &list = d_lemma_lists.at(kind);
    for (const auto &lemma : list) {
      // Lemmas that could not be measured get rank 0 and sort to the front; without an entry, the
      // at() in the comparison would throw. Measured sizes are kept, as emplace does not
      // overwrite.
      rank.emplace(lemma->kind(), 0);
    }
    // This reorders the module's own list, so the scores below, and any later check(), go through
    // the lemmas from small circuits to large.
    std::stable_sort(list.begin(), list.end(),
                     [&rank](const auto &l, const auto &m) {
                       return rank.at(l->kind()) < rank.at(m->kind());
                     });
    std::cout << "score: " << kind << std::endl;
    std::map<LemmaKind, uint64_t> scores;
    score_lemmas(kind, 6, scores);
  }
  std::cout << "final ranking:" << std::endl;
  std::cout << "std::unordered_map<LemmaKind, uint64_t> rank_map = {";
  for (const auto &[lemma, size] : rank) {
    std::cout << "{LemmaKind::" << lemma << "," << size << "}," << std::endl;
  }
  std::cout << "};" << std::endl;
}

}  // namespace vexa::abstract
