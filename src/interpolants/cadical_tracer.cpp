/*
 * Records the clauses of a SAT refutation as they are reported and turns the part that supports
 * the conclusion into an interpolant. The callbacks append to d_clauses, whose positions serve as
 * clause ids; conclude_unsat then collects the clauses the conclusion rests on. After that,
 * get_interpolant walks this core in ascending id order, gives each original clause a starting
 * formula and combines the formulas at each resolution step. The result is an AIG, which is
 * finally translated back into a term over the shared terms. Clauses must arrive in id order, and
 * a conclusion must be recorded before an interpolant is requested.
 */
#include "interpolants/cadical_tracer.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "bitblast/aig_manager.h"
#include "env/env.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "option/options.h"
#include "util/logger.h"

namespace vexa::sat::interpolants {

using bitblast::AigNode;

std::ostream &operator<<(std::ostream &out,
                         const CadicalTracer::ClauseType &type) {
  switch (type) {
    case CadicalTracer::ClauseType::NONE:
      return out << "NONE";
    case CadicalTracer::ClauseType::ORIGINAL:
      return out << "ORIGINAL";
    case CadicalTracer::ClauseType::DERIVED:
      return out << "DERIVED";
    case CadicalTracer::ClauseType::ASSUMPTION:
      return out << "ASSUMPTION";
  }
  return out;
}

std::ostream &operator<<(std::ostream &out,
                         const CadicalTracer::Interpolant &interpolant) {
  return out << interpolant.aig;
}

// The algorithm option is kept as a number. The value 1 selects one scheme in both the leaf case
// of get_interpolant and the shared-pivot case of extend_interpolant; the two tests belong
// together, because mixing leaves of one scheme with joins of the other breaks the interpolant.
CadicalTracer::CadicalTracer(Env &env, bv::AigBitblaster &bitblaster)
    : Tracer(env, bitblaster),
      d_algo(static_cast<uint32_t>(env.options().get<option::InterpolantsAlgo>(
          option::Option::INTERPOLANTS_ALGO))) {}

CadicalTracer::~CadicalTracer() {}

/* --- Callbacks ------------------------------------------------------------ */

void CadicalTracer::add_original_clause(uint64_t id,
                                        bool redundant,
                                        const std::vector<int32_t> &clause,
                                        bool restored) {
  if (d_logger.is_log_enabled(2)) {
    auto line = d_logger.log(2);
    line.stream() << "original clause [" << id << "] (" << redundant << "): {";
    for (int32_t l : clause)
      line.stream() << " " << l;
    line.stream() << " } [restore: " << restored << "]";
  }
  // A restored clause gets no second entry: an extra push would shift the position of everything
  // recorded later, and ids would no longer match. A new clause takes the value d_label has at
  // this moment, so the label has to be set before the clause is added.
  if (!restored) {
    d_clauses.push_back({clause, ClauseType::ORIGINAL, d_label, {}});
  }
}

void CadicalTracer::add_derived_clause(
    uint64_t id,
    bool redundant,
    const std::vector<int32_t> &clause,
    const std::vector<uint64_t> &antecedents) {
  if (d_logger.is_log_enabled(2)) {
    auto line = d_logger.log(2);
    line.stream() << "derived clause [" << id << "] (" << redundant << "): {";
    for (int32_t l : clause)
      line.stream() << " " << l;
    line.stream() << " } [";
    for (uint64_t a : antecedents)
      line.stream() << " " << a;
    line.stream() << " ]";
  }
  // Label 0 is a filler here. The side of a derived clause is not looked up during construction;
  // its interpolant comes from its antecedents alone.
  d_clauses.push_back({clause, ClauseType::DERIVED, 0, antecedents});
}

// Only logs. The entry stays in d_clauses because clauses derived earlier may still name it as an
// antecedent when the core is collected.
void CadicalTracer::delete_clause(uint64_t id,
                                  bool redundant,
                                  const std::vector<int32_t> &clause) {
  if (d_logger.is_log_enabled(2)) {
    auto line = d_logger.log(2);
    line.stream() << "delete clause: " << id << " (" << redundant << ") {";
    for (int32_t l : clause)
      line.stream() << " " << l;
    line.stream() << " }";
  }
}

void CadicalTracer::add_assumption(int32_t lit) {
  if (d_logger.is_log_enabled(2)) {
    d_logger.log(2).stream() << "assumption: " << lit;
  }
  d_assumptions.insert(lit);
}

void CadicalTracer::add_constraint(const std::vector<int32_t> &clause) {
  (void)clause;
}

void CadicalTracer::reset_assumptions() {
  // Entries are blanked in place rather than erased, so the ids of later clauses keep pointing at
  // the right positions.
  for (uint64_t id : d_assumption_clauses) {
    Clause &c = d_clauses[id];
    c.literals.clear();
    c.type = ClauseType::NONE;
    c.label = 0;
  }
  d_assumptions.clear();
  d_assumption_clauses.clear();
}

void CadicalTracer::add_assumption_clause(
    uint64_t id,
    const std::vector<int32_t> &clause,
    const std::vector<uint64_t> &antecedents) {
  if (d_logger.is_log_enabled(2)) {
    auto line = d_logger.log(2);
    line.stream() << "assumption clause [" << id << "]:";
    for (int32_t l : clause)
      line.stream() << " " << l;
  }
  // With antecedents this is an ordinary resolution result, recorded as derived. It is still
  // listed in d_assumption_clauses below, so that reset_assumptions blanks it with the others.
  if (!antecedents.empty()) {
    add_derived_clause(id, true, clause, antecedents);
  } else if (clause.size() < 2) {
    // Not produced by the replay; a unit over a negated assumption is all
    // it could mean.
    d_clauses.push_back({clause, ClauseType::ASSUMPTION, 0, {}});
  } else {
    // Keeps only literals whose negation is assumed. With 5 assumed, both {5, -5} and {-5, 5} are
    // stored as {-5}; with 5 and -5 both assumed, the pair is stored whole, since each literal
    // then negates an assumption.
    int32_t l0 = clause[0], l1 = clause[1];
    if (d_assumptions.count(-l0) && d_assumptions.count(-l1)) {
      d_clauses.push_back({clause, ClauseType::ASSUMPTION, 0, {}});
    } else if (!d_assumptions.count(-l0)) {
      d_clauses.push_back({{-l0}, ClauseType::ASSUMPTION, 0, {}});
    } else {
      d_clauses.push_back({{-l1}, ClauseType::ASSUMPTION, 0, {}});
    }
  }
  d_assumption_clauses.push_back(id);
}

// Collects everything reachable from `ids` through antecedents, using an explicit stack so that
// long proofs cannot exhaust the call stack.
void CadicalTracer::conclude_unsat(ConclusionType type,
                                   const std::vector<uint64_t> &ids) {
  d_conclusion_type = type;
  d_proof_core.clear();
  d_conclusion = ids;
  std::vector<uint64_t> work = ids;
  std::vector<bool> visited(d_clauses.size(), false);
  while (!work.empty()) {
    uint64_t id = work.back();
    work.pop_back();
    // An id can be pushed several times, once for each clause that uses it, but it enters the core
    // once.
    if (visited[id])
      continue;
    visited[id] = true;
    d_proof_core.push_back(id);
    const std::vector<uint64_t> &ants = d_clauses[id].antecedents;
    work.insert(work.end(), ants.begin(), ants.end());
  }
  // Ascending order puts antecedents before the clauses derived from them, as they were recorded
  // earlier. get_interpolant relies on this to find their partial interpolants ready.
  std::sort(d_proof_core.begin(), d_proof_core.end());
  d_stats.size_proof = d_clauses.size();
  d_stats.size_proof_core = d_proof_core.size();
}

/* --- Interpolant construction --------------------------------------------- */

AigNode CadicalTracer::node(int32_t lit) const {
  return d_amgr.get_node(lit);
}

// A variable without a label gives NONE instead of an error, and the callers decide whether that
// is fatal. The literal is widened before negation so that the smallest int32_t does not overflow.
VariableKind CadicalTracer::var_kind(const VariableLabels &var_labels,
                                     int32_t lit) const {
  auto it = var_labels.find(lit < 0 ? -static_cast<int64_t>(lit) : lit);
  return it == var_labels.end() ? VariableKind::NONE : it->second;
}

ClauseKind CadicalTracer::clause_kind(const ClauseLabels &clause_labels,
                                      const Clause &clause) const {
  // The side may be stored under either sign of the label: a clause labelled 12 also matches an
  // entry for -12.
  auto it = clause_labels.find(clause.label);
  if (it == clause_labels.end())
    it = clause_labels.find(-clause.label);
  if (it == clause_labels.end()) {
    // A clause of a root outside A, B and the lemmas: its side is unknown,
    // and guessing one could give a wrong interpolant.
    throw std::out_of_range("interpolation: original clause with label " +
                            std::to_string(clause.label) + " has no side");
  }
  return it->second;
}

// An AIG has only conjunction and negation, so a disjunction is built by De Morgan's law as not
// (not a and not b).
AigNode CadicalTracer::mk_or(const AigNode &a, const AigNode &b) {
  return ~d_amgr.rewrite_and(~a, ~b);
}

// No nodes give false, the neutral element of disjunction. This is what an A clause without shared
// literals needs as its starting formula.
AigNode CadicalTracer::mk_or(const std::vector<AigNode> &nodes) {
  if (nodes.empty())
    return d_amgr.mk_false();
  if (nodes.size() == 1)
    return nodes[0];
  AigNode acc = d_amgr.mk_true();
  for (const AigNode &n : nodes)
    acc = d_amgr.rewrite_and(acc, ~n);
  return ~acc;
}

// Notes the sign of `lit` in the marks of its variable (bit 1 positive, bit 2 negative) and
// returns nonzero if the opposite sign was noted before. For 7 and then -7, the first call returns
// 0 and the second returns 1, which tells the caller that 7 is a pivot.
uint8_t CadicalTracer::mark_var(std::unordered_map<uint32_t, uint8_t> &marks,
                                int32_t lit) {
  uint32_t v =
      static_cast<uint32_t>(lit < 0 ? -static_cast<int64_t>(lit) : lit);
  uint8_t own = lit > 0 ? 1 : 2;
  uint8_t &m = marks[v];
  uint8_t res = m & (lit > 0 ? 2 : 1);
  m |= own;
  return res;
}

// The starting formula of a leaf. Any kind other than A gives true. An A clause gives false under
// algorithm 1 and otherwise the disjunction of its shared literals: for {1, -2, 3} with 1 local to
// A and the others shared, it is (not 2 or 3).
CadicalTracer::Interpolant CadicalTracer::get_interpolant(
    const VariableLabels &var_labels,
    const std::vector<int32_t> &clause,
    ClauseKind kind) {
  if (kind != ClauseKind::A)
    return {d_amgr.mk_true()};
  if (d_algo == 1)
    return {d_amgr.mk_false()};
  std::vector<AigNode> global;
  for (int32_t l : clause) {
    if (var_kind(var_labels, l) == VariableKind::GLOBAL)
      global.push_back(node(l));
  }
  return {mk_or(global)};
}

// Joins the interpolants of two clauses resolved on `pivot`. `pivot` must be the literal as it
// occurs in the clause of `i2`, and the clause of `i1` holds its negation; swapping them would
// give a wrong result for a shared pivot under algorithm 1.
void CadicalTracer::extend_interpolant(Interpolant &i1,
                                       const Interpolant &i2,
                                       int32_t pivot,
                                       VariableKind kind) {
  switch (kind) {
    case VariableKind::A:
      i1.aig = mk_or(i1.aig, i2.aig);
      break;
    case VariableKind::B:
      i1.aig = d_amgr.rewrite_and(i1.aig, i2.aig);
      break;
    case VariableKind::GLOBAL:
      // Under algorithm 1 each side is first weakened by its own pivot literal. Resolving {-4}
      // from A (false) with {4} from B (true) on pivot 4 gives (false or not 4) and (true or 4),
      // which is not 4. The other scheme already carries shared literals in its A leaves, so a
      // conjunction is enough.
      if (d_algo == 1) {
        i1.aig = d_amgr.rewrite_and(mk_or(i1.aig, node(-pivot)),
                                    mk_or(i2.aig, node(pivot)));
      } else {
        i1.aig = d_amgr.rewrite_and(i1.aig, i2.aig);
      }
      break;
    default:
      // Every variable of a correctly labelled proof has a side; one
      // without is local in a leaf but would be joined like a shared one
      // here, which is unsound.
      throw std::out_of_range("interpolation: pivot variable " +
                              std::to_string(pivot < 0 ? -pivot : pivot) +
                              " has no label");
  }
}

void CadicalTracer::log_proof(const VariableLabels &var_labels,
                              const ClauseLabels &clause_labels) {
  // Unlike clause_kind, this lookup prints nothing for a clause without a side, so logging does
  // not throw.
  auto kind_suffix = [&](std::ostream &out, const Clause &c) {
    auto it = clause_labels.find(c.label);
    if (it == clause_labels.end() && c.literals.size() > 1)
      it = clause_labels.find(-c.label);
    if (it != clause_labels.end())
      out << " [" << it->second << "]";
  };
  d_logger.log(2);
  d_logger.log(2).stream() << "proof core:";
  for (uint64_t id : d_proof_core) {
    const Clause &c = d_clauses[id];
    auto line = d_logger.log(2);
    line.stream() << "  " << id << ": (";
    for (int32_t l : c.literals)
      line.stream() << " " << l;
    line.stream() << " ) [";
    for (uint64_t a : c.antecedents)
      line.stream() << "  " << a;
    line.stream() << " ]";
    kind_suffix(line.stream(), c);
  }
  d_logger.log(2);
  d_logger.log(2).stream() << "clause labels:";
  for (const auto &[id, kind] : clause_labels)
    d_logger.log(2).stream() << "  " << id << ": " << kind;
  d_logger.log(2);
  d_logger.log(2).stream() << "clauses:";
  for (size_t i = 0; i < d_clauses.size(); ++i) {
    const Clause &c = d_clauses[i];
    auto line = d_logger.log(2);
    line.stream() << "  " << i << ": [" << c.label << "]: (";
    for (int32_t l : c.literals)
      line.stream() << " " << l;
    line.stream() << " )";
    kind_suffix(line.stream(), c);
  }
  d_logger.log(2);
  d_logger.log(2).stream() << "variable labels:";
  for (const auto &[var, kind] : var_labels)
    d_logger.log(2).stream() << "  " << var << ": " << kind;
  d_logger.log(2);
}

Node CadicalTracer::get_interpolant(const VariableLabels &var_labels,
                                    const ClauseLabels &clause_labels,
                                    const TermLabels &term_labels) {
  // Clause ids are the keys, so results of an earlier call must not survive into this one.
  d_interpolants.clear();
  if (d_conclusion.empty()) {
    throw std::out_of_range("interpolation: no unsat conclusion recorded");
  }
  uint64_t c0 = d_conclusion[0];
  if (d_logger.is_log_enabled(2))
    log_proof(var_labels, clause_labels);
  // `itp` becomes its resolvent with the unit clause of assumption -l.
  auto resolve_assumption = [&](Interpolant &itp, int32_t l) {
    // The lookup uses the exact sign: an assumption must be labelled under its own literal, or
    // at() throws.
    Interpolant j = get_interpolant(var_labels, {-l}, clause_labels.at(-l));
    if (itp.aig.is_null()) {
      // A null formula means nothing has been resolved yet, so the first leaf is taken as it is.
      itp = j;
    } else {
      extend_interpolant(itp, j, -l, var_kind(var_labels, l));
    }
  };

  // A stop (or any failure) gives back the partial interpolants at once.
  struct Release {
    std::unordered_map<uint64_t, Interpolant> &partial;
    // Remembers how many exceptions were in flight at the start, so that the destructor recognises
    // only a new one, even if this call itself runs during unwinding.
    int uncaught = std::uncaught_exceptions();
    ~Release() {
      if (std::uncaught_exceptions() > uncaught) {
        partial.clear();
      }
    }
  } release{d_interpolants};

  for (uint64_t id : d_proof_core) {
    const Clause &r = d_clauses[id];
    poll(1 + r.literals.size());
    switch (r.type) {
      case ClauseType::ORIGINAL:
        for (int32_t l : r.literals) {
          // A leaf would take a variable without a side for a local one.
          if (var_kind(var_labels, l) == VariableKind::NONE) {
            throw std::out_of_range("interpolation: variable " +
                                    std::to_string(l < 0 ? -l : l) +
                                    " of the proof core has no label");
          }
        }
        d_interpolants[id] = get_interpolant(var_labels, r.literals,
                                             clause_kind(clause_labels, r));
        break;
      case ClauseType::DERIVED: {
        if (r.antecedents.empty()) {
          throw std::out_of_range("interpolation: derived clause " +
                                  std::to_string(id) + " without antecedents");
        }
        // Replays the resolution chain from the last antecedent back to the first: for antecedents
        // {4, 9, 12} it starts with clause 12, then resolves with 9 and then with 4. The marks
        // gather the literals met so far; a single antecedent just passes its interpolant on.
        std::unordered_map<uint32_t, uint8_t> marks;
        uint64_t last = r.antecedents.back();
        for (int32_t l : d_clauses[last].literals)
          mark_var(marks, l);
        // Taken as a copy, because the chain modifies it while other clauses may still need the
        // stored one.
        Interpolant itp = d_interpolants.at(last);
        for (size_t j = r.antecedents.size() - 1; j-- > 0;) {
          uint64_t a = r.antecedents[j];
          const Interpolant &ia = d_interpolants.at(a);
          poll(d_clauses[a].literals.size());
          for (int32_t l : d_clauses[a].literals) {
            // A literal whose negation is already marked is the pivot of this step; it comes from
            // the clause of `ia`, as extend_interpolant requires.
            if (mark_var(marks, l) != 0)
              extend_interpolant(itp, ia, l, var_kind(var_labels, l));
          }
        }
        d_interpolants[id] = itp;
        break;
      }
      case ClauseType::ASSUMPTION: {
        Interpolant itp;
        for (int32_t l : r.literals) {
          if (d_assumptions.count(-l))
            resolve_assumption(itp, l);
        }
        d_interpolants[id] = itp;
        break;
      }
      // Blanked entries get no interpolant, so a derived clause that depends on one fails in at()
      // above.
      case ClauseType::NONE:
        break;
    }
  }

  Interpolant itp;
  // When the refutation depends on assumptions, the concluding clause still holds negated
  // assumptions. Each is resolved away with the unit clause of its assumption; otherwise the
  // formula of the concluding clause is used directly.
  if (d_conclusion_type == ProofTracer::ASSUMPTIONS) {
    itp = d_interpolants.at(c0);
    for (int32_t l : d_clauses[c0].literals)
      resolve_assumption(itp, l);
  } else {
    itp = d_interpolants[c0];
  }
  return get_interpolant_node(itp, term_labels);
}

Node CadicalTracer::get_interpolant_node(const Interpolant &interpolant,
                                         const TermLabels &term_labels) {
  const AigNode &aig = interpolant.aig;
  if (aig.is_null())
    return Node();
  if (aig.is_true())
    return d_nm.mk_value(true);
  if (aig.is_false())
    return d_nm.mk_value(false);

  // Needed only for a formula that is not constant, hence built after the early returns.
  RevBitblasterCache cache = compute_rev_bb_cache();
  // A node and its negation share one entry in `terms`, which stands for the plain node. The sign
  // is applied where the entry is used: in `child` and at the final return.
  auto abs_id = [](const AigNode &n) {
    int64_t id = n.get_id();
    return id < 0 ? -id : id;
  };
  std::unordered_map<int64_t, Node> terms;
  std::vector<AigNode> visit{aig};
  uint64_t num_ands = 0;
  while (!visit.empty()) {
    poll();
    AigNode cur = visit.back();
    int64_t id = abs_id(cur);
    auto it = terms.find(id);
    // First visit: a null placeholder is stored and the node stays on the stack below its
    // children. When it surfaces again, both children have terms. A node pushed by several parents
    // is built once and skipped afterwards.
    if (it == terms.end()) {
      terms.emplace(id, Node());
      if (cur.is_and()) {
        visit.push_back(cur.left());
        visit.push_back(cur.right());
      }
      continue;
    }
    visit.pop_back();
    if (!it->second.is_null())
      continue;
    // An AND gate that is itself a bit of a shared term is replaced by that term, so only gates
    // without such a match become new AND terms and count in num_ands.
    Node t = get_node_from_bb_cache(cur, cache, term_labels);
    if (t.is_null()) {
      if (!cur.is_and()) {
        // An input that is no bit of a shared term: the labels let a local
        // variable into the interpolant.
        throw std::out_of_range("interpolation: AIG input " +
                                std::to_string(id) +
                                " is not a bit of a shared term");
      }
      auto child = [&](const AigNode &c) {
        const Node &ct = terms.at(abs_id(c));
        if (ct.is_null()) {
          throw std::out_of_range("interpolation: AIG node " +
                                  std::to_string(abs_id(c)) + " has no term");
        }
        return c.is_negated() ? node::utils::invert_node(d_nm, ct) : ct;
      };
      t = d_nm.mk_node(node::Kind::AND,
                       {child(cur.left()), child(cur.right())});
      ++num_ands;
    }
    terms[id] = t;
  }
  if (d_logger.is_log_enabled(2)) {
    d_logger.log(2);
    d_logger.log(2).stream() << "SAT vars to nodes:";
    for (const auto &[id, t] : terms)
      d_logger.log(2).stream() << id << ": " << t;
    d_logger.log(2);
  }
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1).stream() << "SAT interpolant: " << aig;
    d_logger.log(1).stream() << "SAT interpolant size: " << num_ands << " ands";
  }
  d_stats.size_interpolant = num_ands;
  const Node &res = terms.at(abs_id(aig));
  return aig.is_negated() ? node::utils::invert_node(d_nm, res) : res;
}

}  // namespace vexa::sat::interpolants
