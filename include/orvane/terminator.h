#ifndef ORVANE_TERMINATOR_H_INCLUDED
#define ORVANE_TERMINATOR_H_INCLUDED

namespace orvane {

/**
 * A callback polled during checks. Answering true asks the running check to
 * stop; it then answers unknown. It is called on the thread that runs the
 * check.
 */
class Terminator {
 public:
  virtual ~Terminator() {}
  /** True asks the running check to stop. */
  virtual bool terminate() = 0;
};

}  // namespace orvane

#endif
