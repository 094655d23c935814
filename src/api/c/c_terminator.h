#ifndef ORVANE_API_C_C_TERMINATOR_H_INCLUDED
#define ORVANE_API_C_C_TERMINATOR_H_INCLUDED

#include <cstdint>

#include "orvane/terminator.h"

/** A terminator that asks a C callback with the caller's state. */
class CTerminator : public orvane::Terminator {
 public:
  CTerminator(int32_t (*fun)(void *), void *state)
      : d_fun(fun), d_state(state) {}
  ~CTerminator() override;
  bool terminate() override;

  void *state() const { return d_state; }

 private:
  int32_t (*d_fun)(void *);
  void *d_state;
};

#endif
