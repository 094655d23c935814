/*
 * Derives an interpolant for two sets of assertions, a and b, from the proof of an unsatisfiable
 * bit-vector solve. Three maps drive it: clause labels assign AIG nodes to a side, while variable
 * and term labels say whether a node or term belongs to one side or is GLOBAL. A query fills them
 * in a fixed order, first the clauses, then the variables and terms of the assertions, then the
 * cached lemmas, which build on the labels made before them. The tracer turns proof and maps into
 * a term, which is rewritten and then rejected if it names a constant that a and b do not share.
 */
#include "interpolants/bv_interpolator.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "env/env.h"
#include "node/kind.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "nodeblast/aig_bitblaster.h"
#include "rewrite/rewriter.h"
#include "rewrite/terminable_scope.h"
#include "sat/cadical_interpol.h"
#include "solver/bv/bv_bitblast_solver.h"
#include "solver/bv/bv_solver.h"
#include "solver/fp/fp_solver.h"
#include "solver/fp/word_blaster.h"
#include "solver/solver_state.h"
#include "util/logger.h"
#include "util/unsupported.h"

namespace vexa::bv {

using bitblast::AigNode;

namespace {

/** GLOBAL for a key labelled from both sides. */
template <typename Map, typename Key>
void merge(Map &map, const Key &key, BvInterpolator::VariableKind kind) {
  // emplace leaves an existing entry alone, so the first label stands until a different one
  // arrives: A then A stays A, A then B becomes GLOBAL, and GLOBAL is final.
  auto [it, inserted] = map.emplace(key, kind);
  if (!inserted && it->second != kind &&
      it->second != BvInterpolator::VariableKind::GLOBAL) {
    it->second = BvInterpolator::VariableKind::GLOBAL;
  }
}

// Variable labels are keyed by the absolute id, so that a node and its negation, whose ids differ
// in sign, share one label. Clause labels keep the signed id.
int64_t abs_id(const AigNode &n) {
  return std::llabs(n.get_id());
}

/**
 * Iterative post-order walk over term DAGs: `finish` runs once per term,
 * after all its children; `enter` may push more terms above the children.
 */
template <typename Enter, typename Finish>
void term_walk(const std::vector<Node> &roots, Enter enter, Finish finish) {
  std::vector<Node> stack(roots.begin(), roots.end());
  // Holds true while a term waits for its children and false once it is finished. The term stays
  // on the stack below its children and comes up again after them; a further copy pushed by
  // another parent is just popped.
  std::unordered_map<Node, bool> visited;
  while (!stack.empty()) {
    Node cur = stack.back();
    auto it = visited.find(cur);
    if (it == visited.end()) {
      visited.emplace(cur, true);
      stack.insert(stack.end(), cur.begin(), cur.end());
      enter(cur, stack);
    } else if (it->second) {
      it->second = false;
      // cur is still on top here. A callback that pushes terms has to pop cur first, or its pop
      // would remove what it just pushed.
      finish(cur, stack);
    } else {
      stack.pop_back();
    }
  }
}

/** The label of the first child not labelled GLOBAL; GLOBAL if none. A
 * child without a label (an internal of a word-blasted form) counts as
 * shared: only the check of the result's constants can tell. */
BvInterpolator::VariableKind label_by_children(
    const BvInterpolator::TermLabels &term_labels, const Node &term) {
  // The order of the children decides: labels GLOBAL, B, A give B. A term without children gives
  // GLOBAL.
  for (const Node &child : term) {
    auto it = term_labels.find(child);
    if (it != term_labels.end() &&
        it->second != BvInterpolator::VariableKind::GLOBAL) {
      return it->second;
    }
  }
  return BvInterpolator::VariableKind::GLOBAL;
}

}  // namespace

// The names are plain concatenations: with the prefix that the interpolator passes, time_sat is
// registered as "solver::bv::interpolator::time_sat".
BvInterpolator::Statistics::Statistics(util::Statistics &stats,
                                       const std::string &prefix)
    : time_sat(stats.new_stat<util::TimerStatistic>(prefix + "time_sat")),
      time_interpol(
          stats.new_stat<util::TimerStatistic>(prefix + "time_interpol")),
      time_bitblast(
          stats.new_stat<util::TimerStatistic>(prefix + "time_bitblast")),
      time_label(stats.new_stat<util::TimerStatistic>(prefix + "time_label")),
      time_encode(stats.new_stat<util::TimerStatistic>(prefix + "time_encode")),
      size_interpolant(stats.new_stat<uint64_t>(prefix + "size_interpolant")),
      num_ands(stats.new_stat<uint64_t>(prefix + "bb::aig::num_ands")),
      num_consts(stats.new_stat<uint64_t>(prefix + "bb::aig::num_consts")),
      num_shared(stats.new_stat<uint64_t>(prefix + "bb::aig::num_shared")),
      num_cnf_vars(stats.new_stat<uint64_t>(prefix + "bb::cnf::num_vars")),
      num_cnf_clauses(
          stats.new_stat<uint64_t>(prefix + "bb::cnf::num_clauses")),
      num_cnf_literals(
          stats.new_stat<uint64_t>(prefix + "bb::cnf::num_literals")) {}

BvInterpolator::BvInterpolator(Env &env,
                               SolverState &state,
                               BvBitblastSolver &solver)
    : d_stats(env.statistics(), "solver::bv::interpolator::"),
      d_env(env),
      d_logger(env.logger()),
      d_state(state),
      d_lemma_cache(state.lemma_cache()),
      d_bitblaster(solver.bitblaster()),
      d_sat(nullptr),
      d_tracer(nullptr),
      d_word_blaster(state.fp_solver().word_blaster()),
      d_solver(solver) {
  // The tracer is reachable only through the interpolating back end. If either cast fails,
  // d_tracer stays null, so the single test below covers both cases.
  d_sat = dynamic_cast<sat::CadicalInterpol *>(&solver.sat_solver());
  if (d_sat != nullptr) {
    d_tracer = dynamic_cast<sat::interpolants::Tracer *>(d_sat->tracer());
  }
  if (d_tracer == nullptr) {
    throw Unsupported(
        "interpolants not supported: the SAT back end cannot trace proofs");
  }
}

/* --- Labelling ------------------------------------------------------------ */

void BvInterpolator::label_clauses(ClauseLabels &clause_labels,
                                   const std::vector<Node> &terms,
                                   ClauseKind kind) {
  std::vector<AigNode> stack;
  for (const Node &t : terms) {
    for (const AigNode &bit : d_bitblaster.bits(t)) {
      stack.push_back(bit);
      // Root bits are overwritten, whereas the walk below uses emplace and keeps the first label.
      // With a labelled before b, an inner node of a stays A when it is also an inner node of b,
      // but becomes B when it is a root bit of b.
      clause_labels[bit.get_id()] = kind;
    }
  }
  std::unordered_set<int64_t> seen;
  while (!stack.empty()) {
    d_tracer->poll();
    AigNode cur = stack.back();
    stack.pop_back();
    int64_t key = cur.get_id();
    // The key is signed, so a node and its negation are visited and labelled separately.
    if (!seen.insert(key).second)
      continue;
    if (cur.is_and()) {
      stack.push_back(cur.left());
      stack.push_back(cur.right());
    }
    clause_labels.emplace(key, kind);
    // Id 1 gets a label under both signs, even if the walk meets just one of them.
    if (abs_id(cur) == 1)
      clause_labels.emplace(-key, kind);
  }
}

void BvInterpolator::label_var(VariableLabels &var_labels,
                               const std::vector<AigNode> &edges,
                               VariableKind kind) {
  std::vector<AigNode> stack(edges.begin(), edges.end());
  std::unordered_set<int64_t> seen;
  while (!stack.empty()) {
    d_tracer->poll();
    AigNode cur = stack.back();
    stack.pop_back();
    // Gates are labelled along with the inputs below them. Labels from earlier calls are merged,
    // so an input reached once for A and once for B ends up GLOBAL.
    int64_t key = abs_id(cur);
    if (!seen.insert(key).second)
      continue;
    if (cur.is_and()) {
      stack.push_back(cur.left());
      stack.push_back(cur.right());
    }
    merge(var_labels, key, kind);
  }
}

void BvInterpolator::label_consts(VariableLabels &var_labels,
                                  TermLabels &term_labels,
                                  const std::vector<Node> &terms,
                                  VariableKind kind) {
  term_walk(
      terms, [](const Node &, std::vector<Node> &) {},
      [&](const Node &cur, std::vector<Node> &stack) {
        stack.pop_back();
        // Only constants are labelled in this pass; the labels of other terms are derived from
        // them in label_terms_and_leafs.
        if (cur.kind() != node::Kind::CONSTANT)
          return;
        merge(term_labels, cur, kind);
        const Type &type = cur.type();
        if (type.is_bool() || type.is_bv()) {
          const AigBitblaster::Bits &bits = d_bitblaster.bits(cur);
          // A constant without bits still keeps its term label; there is just no AIG node to label
          // for it.
          if (!bits.empty())
            label_var(var_labels, bits, kind);
        } else if ((type.is_fp() || type.is_rm()) &&
                   d_word_blaster.is_word_blasted(cur)) {
          // Its word-blasted form carries its bits.
          stack.push_back(d_word_blaster.word_blasted(cur));
        }
      });
}

void BvInterpolator::label_terms_and_leafs(VariableLabels &var_labels,
                                           TermLabels &term_labels,
                                           const std::vector<Node> &terms) {
  term_walk(
      terms,
      [&](const Node &cur, std::vector<Node> &stack) {
        // The word-blasted form is not a child of the leaf, so the walk would not reach it through
        // the leaf. Pushed above the children, it is finished before the leaf is.
        if (BvSolver::is_leaf(cur) && cur.type().is_fp() &&
            d_word_blaster.is_word_blasted(cur)) {
          stack.push_back(d_word_blaster.word_blasted(cur));
        }
      },
      [&](const Node &cur, std::vector<Node> &stack) {
        stack.pop_back();
        // Constants keep the label that label_consts gave them. Without children they would
        // compute GLOBAL here, and the merge would then turn an A or B constant into a shared one.
        if (cur.kind() == node::Kind::CONSTANT)
          return;
        VariableKind label = label_by_children(term_labels, cur);
        merge(term_labels, cur, label);
        // Bits of a leaf can be AIG inputs that belong to no constant. They need a label from
        // here, since the gate pass in label_vars throws on an unlabelled input.
        if (BvSolver::is_leaf(cur)) {
          const AigBitblaster::Bits &bits = d_bitblaster.bits(cur);
          if (!bits.empty())
            label_var(var_labels, bits, label);
        }
      });
}

void BvInterpolator::label_vars(VariableLabels &var_labels,
                                TermLabels &term_labels,
                                const std::vector<Node> &a,
                                const std::vector<Node> &b) {
  // Constants of both sides come before the terms of either. If x occurs in a and b, a term over x
  // must see GLOBAL; walked after a alone, it would be labelled A.
  label_consts(var_labels, term_labels, a, VariableKind::A);
  label_consts(var_labels, term_labels, b, VariableKind::B);
  label_terms_and_leafs(var_labels, term_labels, a);
  label_terms_and_leafs(var_labels, term_labels, b);

  std::vector<AigNode> stack;
  for (const std::vector<Node> *side : {&a, &b}) {
    for (const Node &t : *side) {
      const AigBitblaster::Bits &bits = d_bitblaster.bits(t);
      stack.insert(stack.end(), bits.begin(), bits.end());
    }
  }
  // Labels the remaining gates bottom-up. An entry is true while the inputs of a gate are pending,
  // so both inputs have a label when at() reads them.
  std::unordered_map<int64_t, bool> visited;
  while (!stack.empty()) {
    d_tracer->poll();
    AigNode cur = stack.back();
    int64_t id = abs_id(cur);
    auto it = visited.find(id);
    if (it == visited.end()) {
      visited.emplace(id, true);
      if (cur.is_and()) {
        stack.push_back(cur.left());
        stack.push_back(cur.right());
      }
      continue;
    }
    stack.pop_back();
    if (!it->second)
      continue;
    it->second = false;
    // Labels that came from constants, leaves or the caller take precedence over the derived ones.
    if (var_labels.count(id))
      continue;
    if (!cur.is_and()) {
      throw std::out_of_range("interpolation: AIG input " + std::to_string(id) +
                              " has no label");
    }
    // The left label wins unless it is GLOBAL: A and B give A, GLOBAL and B give B. Unlike in
    // label_lemma, a gate over both sides is accepted.
    VariableKind left = var_labels.at(abs_id(cur.left()));
    var_labels.emplace(id, left != VariableKind::GLOBAL
                               ? left
                               : var_labels.at(abs_id(cur.right())));
  }
}

void BvInterpolator::label_lemma(VariableLabels &var_labels,
                                 ClauseLabels &clause_labels,
                                 TermLabels &term_labels,
                                 const Node &lemma) {
  const AigBitblaster::Bits &bits = d_bitblaster.bits(lemma);
  std::vector<AigNode> stack(bits.begin(), bits.end());
  // True marks a node whose inputs have been pushed and which is ready to be finished when it
  // comes up again. Other nodes with a label are popped at once, so the walk stops where the
  // labels of the assertions or of earlier lemmas begin.
  std::unordered_map<int64_t, bool> visited;
  while (!stack.empty()) {
    d_tracer->poll();
    AigNode cur = stack.back();
    int64_t id = abs_id(cur);
    auto it = visited.find(id);
    if (it != visited.end() && it->second) {
      it->second = false;
      stack.pop_back();
      // A node that gets here had no label on entry. A gate can derive one from its inputs, but an
      // input has nothing to derive it from.
      if (!cur.is_and()) {
        throw Unsupported(
            "interpolation queries with lemmas that use fresh variables not "
            "supported");
      }
      VariableKind l = var_labels.at(abs_id(cur.left()));
      VariableKind r = var_labels.at(abs_id(cur.right()));
      VariableKind res;
      // GLOBAL gives way to the other side: A and GLOBAL give A, GLOBAL and B give B, two GLOBAL
      // inputs stay GLOBAL. A and B together have no common side and are refused.
      if (l == r || r == VariableKind::GLOBAL) {
        res = l;
      } else if (l == VariableKind::GLOBAL) {
        res = r;
      } else {
        throw Unsupported(
            "interpolation queries with mixed lemmas not supported");
      }
      // This has to be an assignment, because emplace would leave the NONE placeholder in place.
      var_labels[id] = res;
      continue;
    }
    if (var_labels.count(id)) {
      stack.pop_back();
      continue;
    }
    // Marked until finished.
    var_labels.emplace(id, VariableKind::NONE);
    visited[id] = true;
    if (cur.is_and()) {
      stack.push_back(cur.left());
      stack.push_back(cur.right());
    }
  }

  // The first bit decides the side of the whole lemma, so bits must not be empty; interpolant()
  // tests this before the call.
  VariableKind side = var_labels.at(abs_id(bits[0]));

  // Below a labelled term every term has a label already: lemmas share
  // their subterms with the assertions and with each other.
  std::vector<Node> terms{lemma};
  std::unordered_map<Node, bool> entered;
  while (!terms.empty()) {
    Node cur = terms.back();
    auto it = entered.find(cur);
    if (it == entered.end()) {
      if (term_labels.count(cur)) {
        terms.pop_back();
        continue;
      }
      entered.emplace(cur, true);
      terms.insert(terms.end(), cur.begin(), cur.end());
      continue;
    }
    terms.pop_back();
    if (it->second) {
      it->second = false;
      // emplace rather than merge: a lemma adds labels for its new terms but does not alter those
      // of the assertions.
      term_labels.emplace(cur, label_by_children(term_labels, cur));
    }
  }

  // A GLOBAL lemma is counted as A; just the label B selects side B.
  ClauseKind kind = side == VariableKind::B ? ClauseKind::B : ClauseKind::A;
  if (d_logger.is_log_enabled(2)) {
    auto line = d_logger.log(2);
    line.stream() << "label lemma: " << lemma << " [" << kind << "]: aig:";
    for (const AigNode &bit : bits)
      line.stream() << " " << bit;
  }
  // The root bits of the lemma take this kind even if they had another, while inner nodes that
  // already have a clause label keep it.
  label_clauses(clause_labels, {lemma}, kind);
}

void BvInterpolator::log_bitblaster_cache(uint64_t level) const {
  if (!d_logger.is_log_enabled(level))
    return;
  const auto &cache = d_bitblaster.cache();
  d_logger.log(level);
  d_logger.log(level).stream()
      << "Bitblaster cache: " << cache.size() << " entries";
  d_logger.log(level);
  for (const auto &[term, bits] : cache) {
    auto line = d_logger.log(level);
    line.stream() << "@t" << term.id() << ": " << term << ": (";
    for (const AigNode &bit : bits)
      line.stream() << " " << bit.get_id();
    line.stream() << " )";
  }
}

/* --- Query ---------------------------------------------------------------- */

Node BvInterpolator::interpolant(const std::vector<Node> &a,
                                 const std::vector<Node> &b) {
  NodeManager &nm = d_env.nm();
  // An interpolant follows from a and contradicts b. With a empty, b alone is unsatisfiable and
  // true fits; with b empty, a alone is and false fits. Both answers rest on the query being
  // unsatisfiable and return before the last result is tested.
  if (a.empty())
    return nm.mk_value(true);
  if (b.empty())
    return nm.mk_value(false);

  // Id 1 starts as GLOBAL, and merging cannot change that. A gate over it and a B input is
  // therefore labelled B, and the gate pass finds a label for it.
  VariableLabels var_labels{{1, VariableKind::GLOBAL}};
  ClauseLabels clause_labels;
  TermLabels term_labels;
  {
    util::Timer timer(d_stats.time_label);
    // The order matters: an inner node with the same signed id on both sides keeps the label of
    // the first call, A.
    label_clauses(clause_labels, a, ClauseKind::A);
    label_clauses(clause_labels, b, ClauseKind::B);
    // Must precede the lemmas, since label_lemma throws on an AIG input that has no label yet.
    label_vars(var_labels, term_labels, a, b);
    for (const Node &cached : d_lemma_cache) {
      // The clauses are those of the form the bit-vector solver got.
      const Node &lemma = d_state.registered_lemma(cached);
      // A lemma never bit-blasted has no clauses to label.
      if (!d_bitblaster.bits(lemma).empty())
        label_lemma(var_labels, clause_labels, term_labels, lemma);
    }
  }
  log_bitblaster_cache(2);

  Node res;
  {
    util::Timer timer(d_stats.time_interpol);
    // The tracer works on the proof of the last solve, which refutes the assertions only if that
    // solve ended unsat.
    if (d_solver.last_result() != orvane::Result::UNSAT) {
      throw std::logic_error(
          "interpolation: the last bit-vector solve was not unsat");
    }
    d_sat->check_proof();
    res = d_tracer->get_interpolant(var_labels, clause_labels, term_labels);
    if (res.is_null()) {
      throw std::out_of_range("interpolation: the proof gave no interpolant");
    }
    {
      // The interpolant may be far larger than the assertions.
      TerminableScope terminable(d_env.rewriter());
      // Rewriting comes before the check of the constants, so a constant that simplification
      // removes does not cause a rejection.
      res = d_env.rewriter().rewrite(res);
    }
    d_stats.size_interpolant += d_tracer->statistics().size_interpolant;
  }

  // Only terms both sides name may occur. The word-blasted forms of
  // floating-point terms have constants of their own that no assertion
  // names; nothing maps them back.
  std::vector<Node> list_a = node::utils::collect_consts(a);
  std::vector<Node> list_b = node::utils::collect_consts(b);
  std::unordered_set<Node> consts_a(list_a.begin(), list_a.end());
  std::unordered_set<Node> consts_b(list_b.begin(), list_b.end());
  std::unordered_set<Node> consts_res;
  // Set by either of two findings: a term of a floating-point word-part kind, or a constant that
  // one of the sides does not name.
  bool word_parts = false;
  term_walk(
      {res}, [](const Node &, std::vector<Node> &) {},
      [&](const Node &cur, std::vector<Node> &stack) {
        stack.pop_back();
        if (cur.is_const())
          consts_res.insert(cur);
        if (node::is_fp_word_part(cur.kind()))
          word_parts = true;
      });
  for (const Node &c : consts_res) {
    // Membership in both sets is required. If a names x and y but b names only x, an interpolant
    // over y is refused.
    if (!consts_a.count(c) || !consts_b.count(c)) {
      word_parts = true;
      break;
    }
  }
  if (word_parts) {
    throw Unsupported(
        "interpolation queries over word-blasted floating-point terms not "
        "supported");
  }

  // The count is made for the log alone, so the extra walk is skipped at lower levels.
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1).stream() << "interpolant: " << res;
    uint64_t num_ands = 0;
    std::unordered_set<Node> seen;
    std::vector<Node> stack{res};
    while (!stack.empty()) {
      Node cur = stack.back();
      stack.pop_back();
      // Bit-vector terms are not entered, and shared terms count once. A conjunction of (p and q)
      // with an equality of two bit-vectors gives 2.
      if (!seen.insert(cur).second || cur.type().is_bv())
        continue;
      if (cur.kind() == node::Kind::AND)
        ++num_ands;
      stack.insert(stack.end(), cur.begin(), cur.end());
    }
    d_logger.log(1).stream() << "interpolant size: " << num_ands << " ands";
  }
  return res;
}

}  // namespace vexa::bv
