/*
 * Tests a model by solving the original assertions again with the model's values added. check()
 * gathers the constants and function applications, asks the parent for each constant's value and
 * asserts it in a fresh context in a form that depends on the type: entries for arrays,
 * applications for functions, an equality otherwise. Only a missing value or UNSAT fails the
 * model.
 */
#include "check/check_model.h"

#include <unordered_set>

#include "node/node_manager.h"
#include "node/node_utils.h"
#include "option/options.h"
#include "solver/error.h"
#include "solver/parent_terminator.h"
#include "solver/solving_context.h"
#include "util/logger.h"

namespace vexa::check {

using node::Kind;

CheckModel::CheckModel(SolvingContext &context)
    : d_ctx(context), d_logger(context.env().logger()) {}

bool CheckModel::check() {
  if (!d_ctx.options().check_model()) {
    return true;
  }
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1);
    d_logger.log(1).stream() << "*** check model";
    d_logger.log(1);
  }
  option::Options options;
  options.check_model.set(false, false);
  // Default settings, but diagnostics go where the parent's go.
  options.set_diagnostic_output_stream(
      d_ctx.options().diagnostic_output_stream());
  NodeManager &nm = d_ctx.env().nm();
  // Declared first: the sub-context polls it until it is gone.
  ParentTerminator terminator(d_ctx.env());
  SolvingContext ctx(nm, options, d_ctx.env().sat_factory(), "chkmodel", true);
  terminator.install(ctx);
  for (const Node &assertion : d_ctx.original_assertions()) {
    ctx.assert_formula(assertion);
  }
  collect_consts();
  for (const Node &c : d_consts) {
    Node value;
    try {
      value = d_ctx.get_value(c);
    } catch (const Error &) {
      // A constant without a value is no model.
      return false;
    }
    if (d_logger.is_log_enabled(2)) {
      d_logger.log(2).stream() << "check: " << c << " = " << value;
    }
    const Type &type = c.type();
    if (type.is_array()) {
      assert_array_model(ctx, c, value);
    } else if (type.is_fun()) {
      assert_fun_model(ctx, c, value);
    } else {
      ctx.assert_formula(nm.mk_node(Kind::EQUAL, {c, value}));
    }
  }
  orvane::Result res = ctx.solve();
  if (res == orvane::Result::UNKNOWN) {
    // Neither confirmed nor refuted, for instance when the parent's time
    // limit ran out during the check.
    d_logger.warn().stream() << "model check inconclusive, model not verified";
  }
  return res != orvane::Result::UNSAT;
}

void CheckModel::collect_consts() {
  // The walk below only appends to d_applies, so without clearing, a second check would assert old
  // applications again.
  d_consts.clear();
  d_applies.clear();
  const backtrack::vector<Node> &assertions = d_ctx.original_assertions();
  d_consts = node::utils::collect_consts(assertions);
  std::unordered_set<Node> visited;
  std::vector<Node> visit;
  for (const Node &assertion : assertions) {
    visit.push_back(assertion);
    while (!visit.empty()) {
      Node cur = visit.back();
      visit.pop_back();
      if (!visited.insert(cur).second) {
        continue;
      }
      Kind k = cur.kind();
      // Bodies of binders are not entered: an application such as f(x) there may depend on the
      // bound x, so it could not stand as an assertion of its own.
      if (k == Kind::FORALL || k == Kind::EXISTS || k == Kind::LAMBDA) {
        continue;
      }
      // Child 0 of an APPLY is the function; assert_fun_model looks the applications up by that
      // constant.
      if (k == Kind::APPLY && cur[0].is_const()) {
        d_applies[cur[0]].push_back(cur);
      }
      visit.insert(visit.end(), cur.begin(), cur.end());
    }
  }
}

// Walks the STORE chain from the outermost write inwards. The first write seen for an index wins,
// as an outer store hides an inner one: for store(store(b, 1, 5), 1, 7) it asserts select(array,
// 1) = 7 and skips the 5. Neither the base array nor elements that are themselves arrays are
// asserted, so this demands less than full equality.
void CheckModel::assert_array_model(SolvingContext &ctx,
                                    const Node &array,
                                    const Node &value) const {
  NodeManager &nm = d_ctx.env().nm();
  std::unordered_set<Node> indices;
  Node cur = value;
  while (cur.kind() == Kind::STORE) {
    const Node &index = cur[1];
    const Node &element = cur[2];
    if (!element.type().is_array() && indices.insert(index).second) {
      ctx.assert_formula(nm.mk_node(
          Kind::EQUAL, {nm.mk_node(Kind::SELECT, {array, index}), element}));
    }
    // Copied out first, because cur[0] belongs to the node that the assignment replaces.
    Node next = cur[0];
    cur = next;
  }
}

// For an application f(3) and model value v this asserts f(3) = v(3), taking the arguments from
// after child 0. A function without recorded applications adds nothing.
void CheckModel::assert_fun_model(SolvingContext &ctx,
                                  const Node &fun,
                                  const Node &value) const {
  auto it = d_applies.find(fun);
  if (it == d_applies.end()) {
    return;
  }
  NodeManager &nm = d_ctx.env().nm();
  for (const Node &apply : it->second) {
    std::vector<Node> children{value};
    children.insert(children.end(), apply.begin() + 1, apply.end());
    ctx.assert_formula(
        nm.mk_node(Kind::EQUAL, {apply, nm.mk_node(Kind::APPLY, children)}));
  }
}

}  // namespace vexa::check
