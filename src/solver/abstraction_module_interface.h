#ifndef VEXA_SOLVER_ABSTRACTION_MODULE_INTERFACE_H_INCLUDED
#define VEXA_SOLVER_ABSTRACTION_MODULE_INTERFACE_H_INCLUDED

#include <memory>
#include <stdexcept>

#include "node/node.h"

namespace vexa {

class Env;
class SolverState;

/**
 * What the solver engine asks of the abstraction module, which sits above
 * the engine (abstract::AbstractionModule) and installs the factory that
 * makes it when the library is loaded.
 */
class AbstractionModuleInterface {
 public:
  using Factory = std::unique_ptr<AbstractionModuleInterface> (*)(
      Env &env, SolverState &state);

  virtual ~AbstractionModuleInterface() = default;

  /** `term` with every abstractable operator term replaced by its
   * abstraction; terms under binders are left alone. */
  virtual const Node &process(const Node &term) = 0;
  /** Records an abstraction term that the engine registered. */
  virtual void register_abstraction(const Node &term) = 0;
  /** The form in which the engine registers an assertion or a lemma. */
  virtual const Node &process_assertion(const Node &assertion,
                                        bool is_lemma) = 0;
  /** `term` with every abstraction replaced by the term it stands for. */
  virtual Node remove_abstractions(const Node &term) const = 0;
  /** One refinement round; lemmas go to the solver state. */
  virtual void check() = 0;

  /** A new module over `env` and `state`; throws std::logic_error when no
   * factory is installed. */
  static std::unique_ptr<AbstractionModuleInterface> make(Env &env,
                                                          SolverState &state) {
    if (s_factory == nullptr) {
      throw std::logic_error("no abstraction module installed");
    }
    return s_factory(env, state);
  }
  static void install(Factory factory) { s_factory = factory; }

 private:
  static inline Factory s_factory = nullptr;
};

}  // namespace vexa

#endif
