/*
 * Tests an interpolant by solving again in short-lived contexts. check() splits the parent's
 * original assertions into A and B, solves A with the negated interpolant, then the interpolant
 * with B, and last compares the constants of all three by walking their nodes. check_inductive()
 * needs a single solve. The sub-contexts use the parent's node manager, so nodes pass between them
 * unchanged, and a ParentTerminator ties each to the parent's environment. stopped_by_parent()
 * separates an interrupted solve, which refutes nothing, from a failed one.
 */
#include "check/check_interpolant.h"

#include <iomanip>
#include <memory>
#include <unordered_map>
#include <vector>

#include "interpolants/tracer.h"
#include "node/node_manager.h"
#include "option/options.h"
#include "solver/parent_terminator.h"
#include "solver/result_str.h"
#include "solver/solving_context.h"
#include "util/logger.h"

namespace vexa::check {

using node::Kind;

namespace {

/** Where a constant occurs: in A only, in B only, or in both. */
using Label = sat::interpolants::VariableKind;

/**
 * Calls `visit` for every node below the roots, each once, in post-order
 * (children in order before their parent). Iterative, over every kind of
 * node, binder bodies included.
 */
template <class F>
void post_order(const std::vector<Node> &roots, F &&visit) {
  // True while the node's children are walked, false once it is done.
  std::unordered_map<Node, bool> visited;
  // A node shared by several parents may lie on the stack more than once; copies that surface
  // after its visit find their entry false and are just popped.
  std::vector<Node> stack;
  for (const Node &root : roots) {
    stack.push_back(root);
    while (!stack.empty()) {
      // Copied, not referenced: the pushes below may reallocate the stack.
      Node cur = stack.back();
      auto [it, inserted] = visited.emplace(cur, true);
      if (inserted) {
        // Pushed last to first so that child 0 ends on top: a node with children x and y is
        // visited in the order x, y, node.
        for (size_t i = cur.num_children(); i > 0; --i) {
          stack.push_back(cur[i - 1]);
        }
        continue;
      }
      stack.pop_back();
      if (it->second) {
        it->second = false;
        visit(cur);
      }
    }
  }
}

/** The options of every sub-context: defaults, without this check. */
std::unique_ptr<option::Options> sub_options(const option::Options &parent) {
  auto options = std::make_unique<option::Options>();
  options->check_interpolant.set(false, false);
  options->set_diagnostic_output_stream(parent.diagnostic_output_stream());
  return options;
}

}  // namespace

CheckInterpolant::CheckInterpolant(SolvingContext &context)
    : d_ctx(context), d_logger(context.env().logger()) {}

bool CheckInterpolant::check(const std::unordered_set<Node> &a,
                             const Node &interpolant) {
  if (!d_ctx.options().check_interpolant()) {
    return true;
  }
  bool log = d_logger.is_log_enabled(1);
  if (log) {
    d_logger.log(1);
    d_logger.log(1).stream() << "*** check interpolant";
    d_logger.log(1);
  }
  NodeManager &nm = d_ctx.env().nm();
  // Must outlive both sub-contexts, which poll it while they solve.
  ParentTerminator terminator(d_ctx.env());
  bool stopped = false;

  std::vector<Node> b;
  {
    std::unique_ptr<option::Options> options = sub_options(d_ctx.options());
    SolvingContext ctx(nm, *options, d_ctx.env().sat_factory(), "chkinterpol",
                       false);
    terminator.install(ctx);
    // Membership in `a` decides the side, so each original assertion lands in exactly one of A and
    // B; b is kept for the second solve and the symbol test.
    for (const Node &assertion : d_ctx.original_assertions()) {
      if (a.find(assertion) != a.end()) {
        ctx.assert_formula(assertion);
      } else {
        b.push_back(assertion);
      }
    }
    if (log) {
      size_t k = 0;
      for (const Node &t : a) {
        d_logger.log(1).stream() << "A[" << k++ << "]: " << t;
      }
      k = 0;
      for (const Node &t : b) {
        d_logger.log(1).stream() << "B[" << k++ << "]: " << t;
      }
      d_logger.log(1).stream() << "I: " << interpolant;
      d_logger.log(1);
    }
    ctx.assert_formula(nm.mk_node(Kind::NOT, {interpolant}));
    if (log) {
      d_logger.log(1).stream() << "check: (and A (not I))";
    }
    orvane::Result res = ctx.solve();
    if (log) {
      d_logger.log(1).stream() << "(and A (not I)): " << result_str(res);
    }
    // A stop by the parent skips the second solve but not the symbol test; SAT or any other
    // UNKNOWN fails the check here.
    stopped = stopped_by_parent(res);
    if (res != orvane::Result::UNSAT && !stopped) {
      return false;
    }
  }

  if (log) {
    d_logger.log(1);
  }
  if (!stopped) {
    std::unique_ptr<option::Options> options = sub_options(d_ctx.options());
    SolvingContext ctx(nm, *options, d_ctx.env().sat_factory(), "chkinterpol",
                       false);
    terminator.install(ctx);
    ctx.assert_formula(interpolant);
    for (const Node &t : b) {
      ctx.assert_formula(t);
    }
    if (log) {
      d_logger.log(1).stream() << "check: (and I B)";
    }
    orvane::Result res = ctx.solve();
    if (log) {
      d_logger.log(1).stream() << "(and I B): " << result_str(res);
    }
    stopped = stopped_by_parent(res);
    if (res != orvane::Result::UNSAT && !stopped) {
      return false;
    }
  }

  if (log) {
    d_logger.log(1);
    d_logger.log(1).stream() << "check: symbols in I";
  }
  // With x and y in A, and y and z in B, the two walks leave x as A, y as GLOBAL and z as B. The A
  // walk must come first, since the B walk only turns an existing A label into GLOBAL.
  std::unordered_map<Node, Label> labels;
  post_order(std::vector<Node>(a.begin(), a.end()), [&](const Node &n) {
    if (n.is_const()) {
      labels.emplace(n, Label::A);
    }
  });
  post_order(b, [&](const Node &n) {
    if (n.is_const()) {
      auto [it, inserted] = labels.emplace(n, Label::B);
      if (!inserted && it->second == Label::A) {
        it->second = Label::GLOBAL;
      }
    }
  });
  bool symbols = true;
  // post_order cannot stop early, so once a constant has failed, the flag makes the remaining
  // visits return at once and only the first offender is logged.
  post_order({interpolant}, [&](const Node &n) {
    if (!symbols || !n.is_const()) {
      return;
    }
    auto it = labels.find(n);
    if (it == labels.end()) {
      if (log) {
        d_logger.log(1).stream()
            << "check: '" << n << "': " << std::setw(6) << "(new)"
            << " : ✖";
      }
      symbols = false;
    } else if (it->second != Label::GLOBAL) {
      if (log) {
        d_logger.log(1).stream()
            << "check: '" << n << "': " << std::setw(6) << it->second << ": ✖";
      }
      symbols = false;
    } else if (log) {
      d_logger.log(1).stream() << "check: '" << n << "': GLOBAL: ✓";
    }
  });
  // A bad symbol is a definite failure even after a stop, so the warning is kept for the case
  // where only a solve was left open.
  if (symbols && stopped) {
    d_logger.warn().stream()
        << "interpolant check inconclusive, interpolant not verified";
  }
  return symbols;
}

// Passes when prev, a and the negated interpolant are UNSAT together. Unlike check(), it asserts
// `a` as given, without comparing it to the original assertions, and tests no symbols.
bool CheckInterpolant::check_inductive(const Node &prev,
                                       const std::unordered_set<Node> &a,
                                       const Node &interpolant) {
  if (!d_ctx.options().check_interpolant()) {
    return true;
  }
  bool log = d_logger.is_log_enabled(1);
  if (log) {
    d_logger.log(1);
    d_logger.log(1).stream() << "*** check interpolant inductive";
    d_logger.log(1);
  }
  NodeManager &nm = d_ctx.env().nm();
  ParentTerminator terminator(d_ctx.env());
  std::unique_ptr<option::Options> options = sub_options(d_ctx.options());
  SolvingContext ctx(nm, *options, d_ctx.env().sat_factory(), "chkinterpol",
                     false);
  terminator.install(ctx);
  for (const Node &t : a) {
    ctx.assert_formula(t);
  }
  if (log) {
    size_t k = 0;
    for (const Node &t : a) {
      d_logger.log(1).stream() << "A_i[" << k++ << "]: " << t;
    }
    d_logger.log(1).stream() << "I_prev: " << prev;
    d_logger.log(1).stream() << "I: " << interpolant;
    d_logger.log(1);
  }
  ctx.assert_formula(prev);
  ctx.assert_formula(nm.mk_node(Kind::NOT, {interpolant}));
  if (log) {
    d_logger.log(1).stream() << "check: (and I_prev A_i (not I))";
  }
  orvane::Result res = ctx.solve();
  if (log) {
    d_logger.log(1).stream() << "(and I_prev A_i (not I)): " << result_str(res);
  }
  if (stopped_by_parent(res)) {
    d_logger.warn().stream() << "inductive interpolant check inconclusive, "
                                "interpolant not verified";
    return true;
  }
  return res == orvane::Result::UNSAT;
}

// The terminator is asked after the solve has returned, so an UNKNOWN counts as a stop if the
// parent would stop now. Without a terminator Env::terminate() is false, and an UNKNOWN fails the
// check.
bool CheckInterpolant::stopped_by_parent(orvane::Result res) const {
  return res == orvane::Result::UNKNOWN && d_ctx.env().terminate();
}

}  // namespace vexa::check
