#include "preprocess/pass/pass_rewrite.h"

#include "env/env.h"
#include "preprocess/assertion_vector.h"
#include "rewrite/rewriter.h"

namespace vexa::preprocess::pass {

PassRewrite::PassRewrite(Env &env, backtrack::BacktrackManager *mgr)
    : PreprocessingPass(env, mgr, "rw", "rewrite") {}

void PassRewrite::apply(AssertionVector &assertions) {
  util::Timer timer(d_stats.time_apply);
  Rewriter &rewriter = d_env.rewriter();
  // A stop leaves the window as far as it got; the next check takes it up
  // again from its start.
  struct Restore {
    Rewriter &rw;
    bool terminable;
    ~Restore() { rw.set_terminable(terminable); }
  } restore{rewriter, rewriter.terminable()};
  rewriter.set_terminable(true);
  for (uint64_t i = 0, size = assertions.size(); i < size; ++i) {
    const Node &assertion = assertions[i];
    if (processed(assertion)) {
      continue;
    }
    // A copy: the rewriter's result lives in its cache, the window's entry
    // changes with replace.
    Node rewritten = rewriter.rewrite(assertion);
    assertions.replace(i, rewritten);
    cache_assertion(rewritten);
  }
}

Node PassRewrite::process(const Node &term) {
  return d_env.rewriter().rewrite(term);
}

}  // namespace vexa::preprocess::pass
