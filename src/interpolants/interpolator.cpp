/*
 * Computes interpolants from up to three sources, moving on while the result is null: a side that
 * preprocessing reduced to false, then, by option, elimination of unshared constants in a scratch
 * context, then the solver engine's bit-level interpolant. The A side grows partition by partition
 * and each result feeds the next call, so the prefixes must be handled in order. Within a call the
 * original assertions decide which constants are shared, while their preprocessed forms are what
 * is solved. A query throws Unsupported if preprocessing alone refuted the assertions and the
 * first two sources fail, or if a bit-level result keeps an unshared constant.
 */
#include "interpolants/interpolator.h"

#include <memory>

#include "backtrack/backtrack_manager.h"
#include "bv/bitvector.h"
#include "env/env.h"
#include "node/assertion_stack.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "nodeblast/aig_bitblaster.h"
#include "option/options.h"
#include "preprocess/assertion_vector.h"
#include "preprocess/pass/pass_variable_substitution.h"
#include "rewrite/rewrite_rule_kind.h"
#include "rewrite/rules/rewrites.h"
#include "solver/solving_context.h"
#include "util/logger.h"
#include "util/timer.h"
#include "util/unsupported.h"

namespace vexa {

using node::Kind;

/* --- Local helpers -------------------------------------------------------- */

namespace interpolator_utils {

uint64_t aig_size(const Node &term) {
  // The bit-blaster is local, so the count starts from nothing and covers this term alone,
  // including gates for subterms that were already bit-blasted elsewhere.
  bv::AigBitblaster bitblaster;
  bitblaster.bitblast(term);
  return bitblaster.amgr().statistics().num_ands;
}

uint64_t node_size(const Node &term) {
  uint64_t res = 0;
  std::unordered_set<Node> visited;
  std::vector<Node> visit{term};
  while (!visit.empty()) {
    Node cur = visit.back();
    visit.pop_back();
    // The visited test is made when a term is popped, because a shared child can be pushed several
    // times before it is first handled. Leaves are skipped uncounted: and(x, not(x)) gives 2, one
    // for the conjunction and one for the negation.
    if (!visited.insert(cur).second || cur.num_children() == 0) {
      continue;
    }
    ++res;
    visit.insert(visit.end(), cur.begin(), cur.end());
  }
  return res;
}

Node mk_inverted(NodeManager &nm, const Node &term) {
  return term.is_inverted() ? term[0] : node::utils::invert_node(nm, term);
}

}  // namespace interpolator_utils

/* --- Rewriter ------------------------------------------------------------- */

Interpolator::Rewriter::Rewriter(Env &env, uint8_t level, const std::string &id)
    : vexa::Rewriter(env, level, id),
      // The base registered (and so reset) these entries just now.
      d_rewrites(env.statistics().new_stat<util::HistogramStatistic>(
          id.empty() ? "rewriter::rewrite"
                     : "rewriter::(" + id + ")::rewrite")),
      d_num_rewrites(env.statistics().new_stat<uint64_t>(
          id.empty() ? "rewriter::num_rewrites"
                     : "rewriter::(" + id + ")::num_rewrites")) {}

Node Interpolator::Rewriter::rewrite_bv_comp(const Node &node) {
  // Comparisons stay: post-processing builds and matches them. They are
  // only folded where that is free.
  Node res = RewriteRule<RewriteRuleKind::BV_COMP_EVAL>::_apply(*this, node);
  // A rule returns its argument unchanged when it does not apply, so this comparison decides
  // whether a rewrite is counted. The second rule is tried only on a node that the first left
  // alone, hence one call counts at most one rewrite.
  if (res != node) {
    d_rewrites << RewriteRuleKind::BV_COMP_EVAL;
    ++d_num_rewrites;
    return res;
  }
  res = RewriteRule<RewriteRuleKind::BV_COMP_BV1_CONST>::_apply(*this, node);
  if (res != node) {
    d_rewrites << RewriteRuleKind::BV_COMP_BV1_CONST;
    ++d_num_rewrites;
  }
  return res;
}

/* --- Statistics ----------------------------------------------------------- */

Interpolator::Statistics::Statistics(util::Statistics &stats,
                                     const std::string &prefix)
    : time_get_interpolant(stats.new_stat<util::TimerStatistic>(
          prefix + "time_get_interpolant")),
      interpolant_subst_a(
          stats.new_stat<uint64_t>(prefix + "interpolant_substA")),
      interpolant_subst_b(
          stats.new_stat<uint64_t>(prefix + "interpolant_substB")),
      interpolant_bitlevel(
          stats.new_stat<uint64_t>(prefix + "interpolant_bitlevel")),
      time_bit_level(
          stats.new_stat<util::TimerStatistic>(prefix + "time_bit_level")),
      post_time_total(
          stats.new_stat<util::TimerStatistic>(prefix + "post::time_total")),
      post_time_simplify(
          stats.new_stat<util::TimerStatistic>(prefix + "post::time_simplify")),
      post_time_lower_bv1(stats.new_stat<util::TimerStatistic>(
          prefix + "post::time_lower_bv1")),
      post_time_extract_gates(stats.new_stat<util::TimerStatistic>(
          prefix + "post::time_extract_gates")),
      post_time_bv1_bool(
          stats.new_stat<util::TimerStatistic>(prefix + "post::time_bv1_bool")),
      post_merged_eq(stats.new_stat<uint64_t>(prefix + "post::merged_eq")),
      post_extracted_xor(
          stats.new_stat<uint64_t>(prefix + "post::extracted_xor")),
      post_extracted_xnor(
          stats.new_stat<uint64_t>(prefix + "post::extracted_xnor")),
      post_merged_and(stats.new_stat<uint64_t>(prefix + "post::merged_and")),
      size_aig_bit_level(
          stats.new_stat<uint64_t>(prefix + "size::aig::0_bit_level")),
      size_aig_eq_subst(
          stats.new_stat<uint64_t>(prefix + "size::aig::eq_subst")),
      size_aig_post_extract_gates(
          stats.new_stat<uint64_t>(prefix + "size::aig::3_post_extract_gates")),
      size_aig_post_simplify(
          stats.new_stat<uint64_t>(prefix + "size::aig::1_post_simplify")),
      size_node_bit_level(
          stats.new_stat<uint64_t>(prefix + "size::node::0_bit_level")),
      size_node_eq_subst(
          stats.new_stat<uint64_t>(prefix + "size::node::eq_subst")),
      size_node_post_extract_gates(stats.new_stat<uint64_t>(
          prefix + "size::node::3_post_extract_gates")),
      size_node_post_simplify(
          stats.new_stat<uint64_t>(prefix + "size::node::1_post_simplify")) {}

/* --- Interpolator --------------------------------------------------------- */

Interpolator::Interpolator(SolvingContext &context)
    : d_ctx(context),
      d_env(context.env()),
      d_logger(d_env.logger()),
      d_rewriter(
          d_env, static_cast<uint8_t>(d_env.options().rewrite_level()), ""),
      d_original_assertions(context.original_assertions()),
      d_stats_on(d_env.options().interpolants_stats()),
      d_stats(d_env.statistics(), "interpolator::") {}

Interpolator::~Interpolator() {}

std::vector<Node> Interpolator::current_assertions(SolvingContext &ctx) {
  backtrack::AssertionView &view = ctx.assertions();
  std::vector<Node> res;
  res.reserve(view.end());
  for (uint64_t i = 0, n = view.end(); i < n; ++i) {
    res.push_back(view[i]);
  }
  // The terms are copied out before the view is released, so the returned vector no longer depends
  // on it.
  ctx.release_assertions(view);
  return res;
}

void Interpolator::record_sizes(const Node &term,
                                uint64_t &aig_size,
                                uint64_t &node_size) {
  // With statistics off, the extra bit-blasting is avoided. With them on, the entries are assigned
  // rather than added to, so they describe the latest term recorded. The calls are qualified
  // because the parameters hide the functions of the same names.
  if (d_stats_on) {
    aig_size = interpolator_utils::aig_size(term);
    node_size = interpolator_utils::node_size(term);
  }
}

Node Interpolator::mk_node(Rewriter &rewriter,
                           Kind kind,
                           const std::vector<Node> &children,
                           const std::vector<uint64_t> &indices) {
  return rewriter.rewrite(d_env.nm().mk_node(kind, children, indices));
}

std::vector<Node> Interpolator::get_interpolants(
    const std::vector<std::unordered_set<Node>> &partitions) {
  // Set before the loop because interpolant_by_substitution reads it: a single partition leaves it
  // false, which permits the fallback to the B side.
  d_sequence_mode = partitions.size() > 1;
  std::vector<Node> res;
  std::unordered_set<Node> a;
  Node prev;
  for (const std::unordered_set<Node> &part : partitions) {
    // The set accumulates. For partitions {p} and {q}, the first call gets a = {p}, part = {p} and
    // a null prev; the second gets a = {p, q}, part = {q} and the first interpolant as prev.
    a.insert(part.begin(), part.end());
    Node interpolant = get_interpolant(a, part, prev);
    res.push_back(interpolant);
    prev = interpolant;
  }
  return res;
}

Node Interpolator::get_interpolant(const std::unordered_set<Node> &a,
                                   const std::unordered_set<Node> &part,
                                   const Node &prev) {
  util::Timer timer(d_stats.time_get_interpolant);
  NodeManager &nm = d_env.nm();
  bool log = d_logger.is_log_enabled(1);

  if (log) {
    d_logger.log(1);
    d_logger.log(1).stream() << "*** interpolant";
    d_logger.log(1);
    d_logger.log(1).stream() << "expected assertion partitioning:";
    uint64_t ka = 0, kb = 0;
    for (const Node &o : d_original_assertions) {
      if (a.find(o) != a.end()) {
        d_logger.log(1).stream() << "A[" << ka++ << "]: " << o;
      } else {
        d_logger.log(1).stream() << "B[" << kb++ << "]: " << o;
      }
    }
    d_logger.log(1);
  }

  Node res;
  std::vector<Node> asserted = current_assertions(d_ctx);
  std::unordered_set<Node> current(asserted.begin(), asserted.end());

  std::unordered_set<Node> b, pp_a, pp_b, pp_a_part;
  preprocess::Preprocessor &pp = d_ctx.preprocessor();
  for (const Node &o : d_original_assertions) {
    std::vector<Node> derived = pp.preprocessed_assertions(o);
    std::vector<Node> forms;
    for (const Node &t : derived) {
      // Only derived forms that are still current assertions are kept, so both sides are made of
      // what the context holds after preprocessing.
      if (current.find(t) != current.end()) {
        forms.push_back(t);
      }
    }
    // An original without a current form stands for itself. This way each original assertion
    // contributes something to its side and none is silently lost from the partitioning.
    if (forms.empty()) {
      forms.push_back(o);
    }
    if (a.find(o) != a.end()) {
      pp_a.insert(forms.begin(), forms.end());
      if (part.find(o) != part.end()) {
        pp_a_part.insert(forms.begin(), forms.end());
      }
    } else {
      // The original goes into b for finding shared constants, its forms into pp_b for solving. A
      // form derived from assertions of both sides ends up in both pp_a and pp_b.
      b.insert(o);
      pp_b.insert(forms.begin(), forms.end());
    }
  }

  if (log) {
    d_logger.log(1).stream() << "actual assertion partitioning:";
    for (const Node &t : a) {
      d_logger.log(1).stream() << "A: " << t;
    }
    for (const Node &t : b) {
      d_logger.log(1).stream() << "B: " << t;
    }
    auto log_set = [&](const char *name, const std::unordered_set<Node> &set) {
      uint64_t k = 0;
      for (const Node &t : set) {
        d_logger.log(1).stream() << name << "[" << k++ << "]: " << t;
      }
    };
    log_set("ppA", pp_a);
    log_set("ppB", pp_b);
    log_set("ppA_part", pp_a_part);
  }

  bool pp_unsat = d_ctx.pp_result() == orvane::Result::UNSAT;
  // If the A side contains false, it implies false, which contradicts every B. If the B side
  // contains false, true is enough, since every A implies it. When both contain false, the second
  // test overrides the first and the result is true.
  if (pp_unsat) {
    Node f = nm.mk_value(false);
    if (pp_a.find(f) != pp_a.end()) {
      res = f;
    }
    if (pp_b.find(f) != pp_b.end()) {
      res = nm.mk_value(true);
    }
  }

  // This is tried even when preprocessing refuted the assertions, because it preprocesses one side
  // afresh and needs no SAT refutation. Only after it fails does that case have to throw.
  if (res.is_null() && d_env.options().interpolants_subst()) {
    res = interpolant_by_substitution(a, b, pp_a_part, pp_b, prev);
    if (!res.is_null()) {
      record_sizes(res, d_stats.size_aig_eq_subst, d_stats.size_node_eq_subst);
    }
  }

  if (res.is_null()) {
    if (pp_unsat) {
      // Preprocessing decided the check, so the SAT solver holds no
      // refutation to interpolate from.
      throw Unsupported(
          "interpolants not supported: preprocessing found the assertions "
          "inconsistent, but neither partition alone");
    }
    {
      // The inner block ends this timer before post-processing, so time_bit_level covers the
      // engine's query and the size recording. The sizes are likewise those of the interpolant
      // before it is simplified.
      util::Timer timer_bit_level(d_stats.time_bit_level);
      res = d_ctx.solver_engine().interpolant(pp_a, pp_b);
      ++d_stats.interpolant_bitlevel;
      record_sizes(res, d_stats.size_aig_bit_level,
                   d_stats.size_node_bit_level);
    }
    if (d_env.options().interpolants_simp()) {
      res = post_process_bit_level(res);
    }
    // The bit level sees the preprocessed sides: a constant that
    // preprocessing gave both of them is shared there but not here.
    std::unordered_set<Node> shared = shared_consts(a, b);
    // Checked after post-processing, so a constant that simplification removed does no harm.
    // Results of substitution need no such check here, since apply_substs gives up with null when
    // an unshared constant is left.
    for (const Node &c : get_consts({res})) {
      if (shared.find(c) == shared.end()) {
        throw Unsupported(
            "interpolation queries over symbols introduced by preprocessing "
            "not supported");
      }
    }
  }

  if (log) {
    d_logger.log(1).stream() << "I: " << res;
  }
  return res;
}

std::vector<Node> Interpolator::apply_substs_local(
    const std::vector<Node> &assertions) {
  auto options = std::make_unique<option::Options>();
  // The pass runs in a scratch environment with default options that shares the node manager, so
  // its terms can be mixed with those of d_env. The options are declared first and are therefore
  // destroyed after the environment built from them.
  Env env(d_env.nm(), d_env.sat_factory(), *options, "");
  backtrack::BacktrackManager mgr;
  preprocess::pass::PassVariableSubstitution pass(env, &mgr);
  backtrack::AssertionStack stack;
  for (const Node &assertion : assertions) {
    stack.push_back(assertion);
  }
  backtrack::AssertionView &view = stack.view();
  preprocess::AssertionVector vector(view, nullptr);
  pass.apply(vector);
  const std::unordered_map<Node, Node> &substs = pass.substitutions();
  if (substs.empty()) {
    return assertions;
  }
  std::vector<Node> res;
  for (size_t i = 0, n = vector.size(); i < n; ++i) {
    res.push_back(vector[i]);
  }
  for (const auto &[var, term] : substs) {
    (void)term;
    // Substitution replaces a variable by its term, so the defining assertion is added back to
    // keep the variable constrained in the result. These come after the rewritten assertions, in
    // the unspecified order of the map.
    res.push_back(pass.substitution_assertion(var));
  }
  return res;
}

/* --- Substitution-based interpolants -------------------------------------- */

std::unordered_set<Node> Interpolator::get_consts(
    const std::unordered_set<Node> &terms) {
  std::vector<Node> consts = node::utils::collect_consts(terms);
  return std::unordered_set<Node>(consts.begin(), consts.end());
}

std::unordered_set<Node> Interpolator::shared_consts(
    const std::unordered_set<Node> &x, const std::unordered_set<Node> &y) {
  std::unordered_set<Node> cx = get_consts(x);
  std::unordered_set<Node> cy = get_consts(y);
  std::unordered_set<Node> res;
  for (const Node &c : cx) {
    if (cy.find(c) != cy.end()) {
      res.insert(c);
    }
  }
  return res;
}

// Preprocesses the formulas in a context of their own, where unshared constants may be substituted
// away but shared ones may not. With s shared and x not, {x = s, x > 3} can become s > 3, which is
// a usable result; if x cannot be eliminated, the result is null.
Node Interpolator::apply_substs(const std::unordered_set<Node> &formulas,
                                const std::unordered_set<Node> &shared) {
  // Null rather than true: without formulas there is nothing to derive, and the caller moves on to
  // its next source. Formulas that all vanish in preprocessing give true further down.
  if (formulas.empty()) {
    return Node();
  }
  NodeManager &nm = d_env.nm();
  auto options = std::make_unique<option::Options>();
  options->pp_elim_extracts.set(false, false);
  // No terminator: preprocessing must reach its fixed point, or constants
  // that one more round would eliminate stay.
  SolvingContext ctx(nm, *options, d_env.sat_factory(), "", true);
  // Has to come before preprocess(). Otherwise an equation over shared constants could itself be
  // used as a substitution and disappear, and the result would lose a constraint that the other
  // side depends on.
  ctx.preprocessor().exclude(shared);
  for (const Node &f : formulas) {
    ctx.assert_formula(f);
  }
  ctx.preprocess();

  std::vector<Node> left = current_assertions(ctx);
  // One unshared constant is enough to reject the whole result, since dropping only the assertions
  // that mention it could leave a formula too weak to contradict the other side.
  for (const Node &c :
       get_consts(std::unordered_set<Node>(left.begin(), left.end()))) {
    if (shared.find(c) == shared.end()) {
      return Node();
    }
  }
  if (left.empty()) {
    return nm.mk_value(true);
  }
  return d_env.rewriter().rewrite(node::utils::mk_nary(nm, Kind::AND, left));
}

Node Interpolator::interpolant_by_substitution(
    const std::unordered_set<Node> &a,
    const std::unordered_set<Node> &b,
    const std::unordered_set<Node> &pp_a_part,
    const std::unordered_set<Node> &pp_b,
    const Node &prev) {
  // Taken from the original assertions, not the preprocessed ones, so a constant that
  // preprocessing introduced counts as unshared and must be eliminated too.
  std::unordered_set<Node> shared = shared_consts(a, b);
  if (d_logger.is_log_enabled(2)) {
    d_logger.log(2).stream() << "shared symbols";
    for (const Node &c : shared) {
      d_logger.log(2).stream() << "  " << c;
    }
  }

  // Only the newest partition is used, with prev standing for all earlier ones. Since prev follows
  // from them and contradicts everything after them, prev together with this partition still
  // contradicts B. It also makes the sequence inductive: prev and the new partition imply the new
  // interpolant.
  std::unordered_set<Node> s = pp_a_part;
  if (!prev.is_null()) {
    s.insert(prev);
  }
  Node res = apply_substs(s, shared);
  if (!res.is_null()) {
    ++d_stats.interpolant_subst_a;
    if (d_logger.is_log_enabled(1)) {
      d_logger.log(1).stream() << "substitution-based interpolant A";
    }
    return d_env.rewriter().rewrite(res);
  }
  if (d_sequence_mode) {
    // Only a sequence built from the A side is inductive by construction.
    return Node();
  }
  // The fallback works from the other side: if B reduces to R over shared constants, A must imply
  // the negation of R, because A and B cannot hold together.
  res = apply_substs(pp_b, shared);
  if (res.is_null()) {
    return Node();
  }
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1).stream() << "substitution-based interpolant ~B";
  }
  ++d_stats.interpolant_subst_b;
  // The negation turns the reduced B side into the interpolant: if B leaves s > 3, the result is
  // not(s > 3). If B vanishes to true, the result is false, meaning that A is inconsistent by
  // itself.
  return d_env.rewriter().rewrite(d_env.nm().mk_node(Kind::NOT, {res}));
}

}  // namespace vexa
