#ifndef VEXA_REWRITE_TERMINABLE_SCOPE_H_INCLUDED
#define VEXA_REWRITE_TERMINABLE_SCOPE_H_INCLUDED

#include "rewrite/rewriter.h"

namespace vexa {

/** Lets the rewriter stop at a limit while it lives. */
class TerminableScope {
 public:
  explicit TerminableScope(Rewriter &rw) : d_rw(rw), d_before(rw.terminable()) {
    d_rw.set_terminable(true);
  }
  ~TerminableScope() { d_rw.set_terminable(d_before); }
  TerminableScope(const TerminableScope &) = delete;
  TerminableScope &operator=(const TerminableScope &) = delete;

 private:
  Rewriter &d_rw;
  bool d_before;
};

}  // namespace vexa

#endif
