/*
 * Translates Boolean and bit-vector assertions into nodes of a local-search engine and runs that
 * engine until it answers or is stopped. An assertion is walked children first, checked for
 * unsupported operators, then built term by term into d_node_map, and its node becomes a root.
 * Both d_linear and, when constant bits are in use, the bit-blaster must know a term before its
 * node is made, since the node's shape and fixed bits come from them. The solving loop then counts
 * work across moves to decide when to poll, and model values and cores are read back through the
 * two maps. Nothing here erases map entries when a scope closes, so later assertions reuse the
 * node ids.
 */
#include "solver/bv/bv_prop_solver.h"

#include <cassert>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_set>

#include "env/env.h"
#include "ls/bit_vector_node.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "option/options.h"
#include "solver/bv/bv_solver.h"
#include "solver/solver_state.h"
#include "util/logger.h"
#include "util/terminated.h"
#include "util/unsupported.h"

namespace vexa::bv {

using ls::NodeKind;
using node::Kind;

namespace {

const char *const STATS_PREFIX = "solver::bv::prop::";

/**
 * Work (moves, propagation steps and node updates) between two polls of the
 * terminator. A poll reads the clock and, under a memory limit,
 * /proc/self/statm, which costs many cheap moves (a conflict takes well
 * under a microsecond); bounding the work rather than the moves keeps the
 * stop prompt when single moves are costly.
 */
constexpr uint64_t POLL_WORK = 1024;

/** Bits of translated terms between two polls of the terminator. */
constexpr uint64_t POLL_TRANSLATION_WORK = 1 << 12;

}  // namespace

/* --- LsBacktrack ---------------------------------------------------------- */

BvPropSolver::LsBacktrack::LsBacktrack(backtrack::BacktrackManager *mgr)
    : Backtrackable(mgr) {}

// Must run before any push or pop arrives, as both dereference d_ls without a check. The pointer
// is set before catch_up() because the levels replayed there go through push().
void BvPropSolver::LsBacktrack::attach(ls::LocalSearchBV *ls) {
  d_ls = ls;
  // Levels already open reach the engine too, so that their pops balance.
  catch_up();
}

void BvPropSolver::LsBacktrack::push() {
  d_ls->push();
}

void BvPropSolver::LsBacktrack::pop() {
  d_ls->pop();
}

/* --- Statistics ----------------------------------------------------------- */

BvPropSolver::Statistics::Statistics(util::Statistics &stats,
                                     const std::string &prefix)
    : num_checks(stats.new_stat<uint64_t>(prefix + "num_checks")),
      num_assertions(stats.new_stat<uint64_t>(prefix + "num_assertions")),
      num_bits_fixed(stats.new_stat<uint64_t>(prefix + "num_bits_fixed")),
      num_bits_total(stats.new_stat<uint64_t>(prefix + "num_bits_total")),
      time_mk_node(
          stats.new_stat<util::TimerStatistic>(prefix + "time_mk_node")),
      time_check(stats.new_stat<util::TimerStatistic>(prefix + "time_check")) {}

/* --- BvPropSolver --------------------------------------------------------- */

BvPropSolver::BvPropSolver(Env &env,
                           SolverState &state,
                           AigBitblaster &bitblaster)
    : Solver(env, state),
      d_bitblaster(bitblaster),
      d_backtrack(state.backtrack_mgr()),
      d_stats(env.statistics(), STATS_PREFIX) {
  // d_backtrack is built in the initializer list, when the engine does not exist yet; that is why
  // it receives the engine separately at the end of the setup.
  const option::Options &options = env.options();
  d_ls = std::make_unique<ls::LocalSearchBV>(
      options.prop_nprops(), options.prop_nupdates(),
      static_cast<uint32_t>(options.seed()),
      static_cast<uint32_t>(options.log_level()),
      static_cast<uint32_t>(options.verbosity()), STATS_PREFIX,
      &env.statistics());
  d_ls->set_use_ineq_bounds(options.prop_ineq_bounds());
  d_ls->set_use_opt_lt_concat_sext(options.prop_opt_lt_concat_sext());
  d_ls->set_path_sel_essential(options.prop_path_sel() ==
                               option::PropPathSelection::ESSENTIAL);
  d_ls->set_prob_pick_inv_value(
      static_cast<uint32_t>(options.prop_prob_pick_inv_value()));
  // The option gives the chance of a random input, the engine wants that of an essential one, both
  // out of 1000: an option value of 10 is passed on as 990.
  d_ls->set_prob_pick_ess_input(
      static_cast<uint32_t>(1000 - options.prop_prob_pick_rand_input()));
  d_ls->init();
  // Attached after init(), so that scopes already open are replayed into an engine that is fully
  // configured.
  d_backtrack.attach(d_ls.get());
  d_use_sext = options.prop_sext();
  d_use_const_bits = options.prop_const_bits();
}

BvPropSolver::~BvPropSolver() {}

void BvPropSolver::register_assertion(const Node &assertion,
                                      bool top,
                                      bool lemma) {
  (void)lemma;
  ++d_stats.num_assertions;

  // The new terms, children before parents. They are all checked before
  // anything is built, so that a refused assertion leaves nothing behind.
  std::vector<Node> order;
  std::unordered_set<Node> seen;
  // An explicit stack instead of recursion, so that deeply nested terms cannot exhaust the call
  // stack. The flag tells whether the children of a term have been pushed already.
  std::vector<std::pair<Node, bool>> visit{{assertion, false}};
  while (!visit.empty()) {
    // This has to be a copy: the entry is popped, or the vector reallocated by the pushes below,
    // while cur is still in use.
    auto [cur, expanded] = visit.back();
    if (d_node_map.find(cur) != d_node_map.end()) {
      visit.pop_back();
      continue;
    }
    // A leaf is taken without looking at its children, since the bit-blaster treats it as a free
    // input. Other terms get here on their second visit, when their children are already in the
    // order.
    if (expanded || BvSolver::is_leaf(cur)) {
      visit.pop_back();
      // A term shared by several parents can be on the stack more than once before it is first
      // finished; the set keeps it from entering the order twice.
      if (seen.insert(cur).second) {
        check_supported(cur);
        order.push_back(cur);
      }
      continue;
    }
    if (seen.count(cur) > 0) {
      visit.pop_back();
      continue;
    }
    // The flag is set before the children are pushed, because afterwards back() would be a child.
    visit.back().second = true;
    for (const Node &child : cur) {
      if (d_node_map.find(child) == d_node_map.end() &&
          seen.count(child) == 0) {
        visit.emplace_back(child, false);
      }
    }
  }

  // Done ahead of the loop because mk_node() reads the constant bits of every non-value term from
  // the bit-blaster.
  if (d_use_const_bits) {
    d_bitblaster.bitblast(assertion);
  }
  // Large assertions take memory and time before the first move: ask the
  // terminator on the way, weighed by width as wide terms cost more. What is
  // translated by then stays, each term whole, and is reused when the
  // assertion is registered again.
  uint64_t work = 0;
  for (const Node &term : order) {
    const Type &type = term.type();
    work += type.is_bv() ? type.bv_size() : 1;
    // With 64-bit terms the poll comes at every 64th term, as 64 * 64 = 4096. The exception leaves
    // before the current term enters either d_linear or d_node_map, so a retry continues with
    // exactly this term.
    if (work >= POLL_TRANSLATION_WORK) {
      work = 0;
      if (d_env.terminate()) {
        throw Terminated("terminated while translating for local search");
      }
    }
    // The linear form has to exist before mk_node() runs, which looks up the form of this very
    // term through as_multiple().
    d_linear.add_term(term, BvSolver::is_leaf(term));
    d_node_map.emplace(term, mk_node(term));
  }

  uint64_t root = d_node_map.at(assertion);
  // Reached when the whole assertion is translated, so a stop on the way leaves no root behind.
  // The reverse map lets unsat_core() get from a false root back to the assertion.
  d_ls->register_root(root, top);
  d_root_to_assertion[root] = assertion;
}

// Boolean and bit-vector variants share a kind where a Boolean can be handled as a vector of size
// 1. OR maps to AND because mk_node() builds it from an AND with negated inputs and output; a
// caller that used the result directly for OR would build the wrong function.
std::optional<NodeKind> BvPropSolver::node_kind(Kind kind) {
  switch (kind) {
    case Kind::EQUAL:
    case Kind::BV_COMP:
      return NodeKind::EQ;
    case Kind::ITE:
      return NodeKind::ITE;
    case Kind::AND:
    case Kind::OR:
      return NodeKind::AND;
    case Kind::XOR:
      return NodeKind::XOR;
    case Kind::NOT:
      return NodeKind::NOT;
    case Kind::BV_ADD:
      return NodeKind::BV_ADD;
    case Kind::BV_AND:
      return NodeKind::BV_AND;
    case Kind::BV_ASHR:
      return NodeKind::BV_ASHR;
    case Kind::BV_CONCAT:
      return NodeKind::BV_CONCAT;
    case Kind::BV_EXTRACT:
      return NodeKind::BV_EXTRACT;
    case Kind::BV_MUL:
      return NodeKind::BV_MUL;
    case Kind::BV_NOT:
      return NodeKind::BV_NOT;
    case Kind::BV_SHL:
      return NodeKind::BV_SHL;
    case Kind::BV_SHR:
      return NodeKind::BV_SHR;
    case Kind::BV_SLT:
      return NodeKind::BV_SLT;
    case Kind::BV_UDIV:
      return NodeKind::BV_UDIV;
    case Kind::BV_ULT:
      return NodeKind::BV_ULT;
    case Kind::BV_UREM:
      return NodeKind::BV_UREM;
    case Kind::BV_XOR:
      return NodeKind::BV_XOR;
    default:
      return std::nullopt;
  }
}

void BvPropSolver::check_supported(const Node &term) {
  const Type &type = term.type();
  if (!type.is_bool() && !type.is_bv()) {
    throw Unsupported(
        "local search: term of a sort other than Boolean or bit-vector");
  }
  if (BvSolver::is_leaf(term)) {
    return;
  }
  Kind kind = term.kind();
  // These connectives may have more than two children, but their translation reads just child 0
  // and child 1. A conjunction of three would lose its last operand, so it is refused.
  bool nary = kind == Kind::AND || kind == Kind::OR || kind == Kind::XOR;
  if (kind == Kind::VARIABLE ||
      (node_kind(kind) && (!nary || term.num_children() == 2))) {
    return;
  }
  // Taking an operator for a free input would let local search answer sat
  // where the formula is not.
  std::ostringstream msg;
  msg << "local search: no node for operator " << kind;
  throw Unsupported(msg.str());
}

uint64_t BvPropSolver::mk_node(const Node &term) {
  util::Timer timer(d_stats.time_mk_node);
  const Type &type = term.type();
  // A Boolean is a vector of size 1 in the engine, with true as 1 and false as 0.
  uint64_t size = type.is_bool() ? 1 : type.bv_size();
  BitVectorDomain domain(size);

  if (term.is_value()) {
    if (type.is_bool()) {
      domain.fix_bit(0, term.value<bool>());
    } else {
      domain.fix(term.value<BitVector>());
    }
  } else if (d_use_const_bits) {
    const AigBitblaster::Bits &bits = d_bitblaster.bits(term);
    // Bits are used if there is one for every position of the domain; otherwise the domain stays
    // unconstrained, which is weaker but still correct.
    if (bits.size() == size) {
      for (uint64_t i = 0; i < size; ++i) {
        const bitblast::AigNode &bit = bits[i];
        if (bit.is_true() || bit.is_false()) {
          // The bit-blaster lists the most significant bit first while the domain counts from the
          // least significant one. For size 8, bits[0] fixes position 7 and bits[7] fixes position
          // 0.
          domain.fix_bit(size - 1 - i, bit.is_true());
          ++d_stats.num_bits_fixed;
        }
      }
      d_stats.num_bits_total += size;
    }
  }

  std::optional<std::string> symbol;
  if (auto s = term.symbol()) {
    symbol = s->get();
  } else {
    // Unnamed terms get a name made from their id, so that engine output can be traced back to the
    // term.
    symbol = "@t" + std::to_string(term.id());
  }

  // Children must be in d_node_map already; at() throws if the order built by register_assertion()
  // is broken.
  auto child = [&](size_t i) { return d_node_map.at(term[i]); };
  auto binary = [&](NodeKind kind) {
    return d_ls->mk_node(kind, domain, {child(0), child(1)}, {}, symbol);
  };

  if (BvSolver::is_leaf(term) || term.kind() == Kind::VARIABLE) {
    // The initial assignment is the lower bound of the domain and so agrees with the fixed bits.
    // For a value all bits are fixed, which makes it the value itself.
    return d_ls->mk_node(domain.lo(), domain, symbol);
  }

  switch (term.kind()) {
    case Kind::ITE:
      return d_ls->mk_node(NodeKind::ITE, domain,
                           {child(0), child(1), child(2)}, {}, symbol);
    case Kind::OR: {
      // a or b = not (not a and not b)
      uint64_t a = d_ls->invert_node(child(0));
      uint64_t b = d_ls->invert_node(child(1));
      // The inner AND computes the negated result, hence the inverted domain: if the OR is known
      // to be 1, the AND is fixed to 0. The outer NOT carries the original domain and the symbol.
      uint64_t conj = d_ls->mk_node(NodeKind::AND, domain.bvnot(), {a, b});
      return d_ls->mk_node(NodeKind::NOT, domain, {conj}, {}, symbol);
    }
    case Kind::NOT:
    case Kind::BV_NOT:
      return d_ls->mk_node(*node_kind(term.kind()), domain, {child(0)}, {},
                           symbol);
    case Kind::BV_ADD:
      // A sum that is c * x for an operand x (x + (x << 2), or the
      // rewriter's split forms of it) becomes that product: with the
      // other summand fixed, neither summand can move x towards a target.
      if (auto m = d_linear.as_multiple(term)) {
        BitVectorDomain cdom(m->second.size());
        cdom.fix(m->second);
        uint64_t c = d_ls->mk_node(m->second, cdom, std::nullopt);
        return d_ls->mk_node(NodeKind::BV_MUL, domain,
                             {d_node_map.at(m->first), c}, {}, symbol);
      }
      return binary(NodeKind::BV_ADD);
    case Kind::BV_CONCAT: {
      Node x;
      // A sign extension keeps x as its single input, whereas a concatenation would have two
      // inputs that both depend on x. The index is the number of added bits: for 8 bits extended
      // to 32 it is the width 24 of the upper part.
      if (d_use_sext && node::utils::is_bv_sext(term, x)) {
        return d_ls->mk_node(NodeKind::BV_SEXT, domain, {d_node_map.at(x)},
                             {term[0].type().bv_size()}, symbol);
      }
      return binary(NodeKind::BV_CONCAT);
    }
    case Kind::BV_EXTRACT:
      return d_ls->mk_node(NodeKind::BV_EXTRACT, domain, {child(0)},
                           {term.index(0), term.index(1)}, symbol);
    default:
      // The binary operators; check_supported() let nothing else through.
      assert(node_kind(term.kind()));
      return binary(*node_kind(term.kind()));
  }
}

orvane::Result BvPropSolver::solve() {
  util::Timer timer(d_stats.time_check);
  ++d_stats.num_checks;
  const option::Options &options = d_env.options();
  uint64_t verbosity = options.verbosity();

  uint64_t nprops = options.prop_nprops();
  // The engine's counters run on across checks, so the limit is the current count plus the budget:
  // after 5000 steps a budget of 1000 gives 6000. Zero stands for no limit and must stay zero
  // instead of being added.
  uint64_t max_nprops = nprops == 0 ? 0 : d_ls->num_props() + nprops;
  d_ls->set_max_nprops(max_nprops);
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1).stream() << "set propagation limit to " << max_nprops;
  }
  uint64_t nupdates = options.prop_nupdates();
  uint64_t max_nupdates = nupdates == 0 ? 0 : d_ls->num_updates() + nupdates;
  d_ls->set_max_nupdates(max_nupdates);
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1).stream() << "set cone update limit to " << max_nupdates;
  }

  orvane::Result res = orvane::Result::UNKNOWN;
  uint64_t interval = 100;
  uint64_t threshold = 1000;
  // Zero forces a poll before the first move.
  uint64_t poll_at = 0;
  for (uint64_t i = 0;; ++i) {
    // The move index is part of the sum so that moves without propagation steps or updates still
    // bring the next poll closer.
    uint64_t work = i + d_ls->num_props() + d_ls->num_updates();
    if (work >= poll_at) {
      if (d_env.terminate()) {
        break;
      }
      poll_at = work + POLL_WORK;
    }
    if ((max_nprops > 0 && d_ls->num_props() >= max_nprops) ||
        (max_nupdates > 0 && d_ls->num_updates() >= max_nupdates)) {
      break;
    }
    if (verbosity > 0) {
      if (i % interval == 0) {
        print_progress();
      }
      // Progress lines thin out as the search goes on: every 100 moves up to move 1000, then every
      // 1000 up to 10000, and so on by factors of ten. The last change is at move 1000000, after
      // which the interval stays at 1000000.
      if (i <= 1000000 && i >= threshold) {
        interval = threshold;
        threshold *= 10;
      }
    }
    int32_t r = d_ls->move();
    // Any result other than UNSAT and SAT means that the search goes on; leaving the loop by a
    // limit or the terminator keeps UNKNOWN.
    if (r == ls::LocalSearchBV::UNSAT) {
      res = orvane::Result::UNSAT;
      break;
    }
    if (r == ls::LocalSearchBV::SAT) {
      res = orvane::Result::SAT;
      break;
    }
  }
  print_progress();
  return res;
}

Node BvPropSolver::value(const Node &term) {
  NodeManager &nm = d_env.nm();
  auto it = d_node_map.find(term);
  if (it == d_node_map.end()) {
    return node::utils::mk_default_value(nm, term.type());
  }
  // The engine holds an assignment for inner nodes too, so a compound term is read directly and
  // not evaluated from its leaves.
  const BitVector &a = d_ls->get_assignment(it->second);
  if (term.type().is_bool()) {
    return nm.mk_value(a.is_true());
  }
  return nm.mk_value(a);
}

// Valid after solve() returned UNSAT, when the engine can name its false root. One assertion is
// enough for the core, since it is false by itself.
void BvPropSolver::unsat_core(std::vector<Node> &core) const {
  core.push_back(d_root_to_assertion.at(d_ls->get_false_root()));
}

void BvPropSolver::print_progress() {
  if (!d_logger.is_msg_enabled(2)) {
    return;
  }
  uint64_t roots = d_ls->get_num_roots();
  uint64_t sat = roots - d_ls->get_num_roots_unsat();
  // Without roots nothing is left to satisfy; the special case also avoids dividing by zero.
  double percent =
      roots == 0 ? 100.0
                 : static_cast<double>(sat) / static_cast<double>(roots) * 100;
  auto line = d_logger.msg(1);
  line.stream() << sat << "/" << roots << " roots satisfied ("
                << std::setprecision(3) << percent
                << "%), moves: " << d_ls->num_moves()
                << ", propagation steps: " << d_ls->num_props()
                << ", updates: " << d_ls->num_updates();
}

}  // namespace vexa::bv
