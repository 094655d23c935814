/*
 * Destroys the C solver record and replaces its terminator, ordering the steps around the plain
 * pointer to that terminator which the solver was given.
 */
#include "api/c/orvane.h"

Orvane::~Orvane() {
  if (d_owned) {
    delete d_orvane;
  }
  d_shared.reset();
  d_orvane = nullptr;
  d_terminator.reset();
}

void Orvane::set_terminator(std::unique_ptr<CTerminator> terminator) {
  // The solver must get the new pointer before the move below destroys the old terminator. If this
  // call throws, the parameter frees the new one.
  d_orvane->configure_terminator(terminator.get());
  d_terminator = std::move(terminator);
}
