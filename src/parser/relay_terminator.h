#ifndef VEXA_PARSER_RELAY_TERMINATOR_H_INCLUDED
#define VEXA_PARSER_RELAY_TERMINATOR_H_INCLUDED

#include "orvane/terminator.h"

namespace vexa::parser {

/**
 * What a parser's solver polls in place of the caller's terminator. It
 * lives as long as the solver, which may outlive the parser's hold on it
 * (a reset, or the parser's end, while other holders keep the solver);
 * the parser detaches it then, so that the solver never asks a terminator
 * that the caller may already have freed.
 */
class RelayTerminator : public orvane::Terminator {
 public:
  ~RelayTerminator() override;
  bool terminate() override;

  /** Forwards to `target` from now on; null answers false. */
  void set_target(orvane::Terminator *target) { d_target = target; }

 private:
  orvane::Terminator *d_target = nullptr;
};

}  // namespace vexa::parser

#endif
