// Installs the abstraction module as the one the solver engine makes.

#include "abstract/abstraction_module.h"

namespace vexa::abstract {

namespace {

std::unique_ptr<AbstractionModuleInterface> make_abstraction_module(
    Env &env, SolverState &state) {
  return std::make_unique<AbstractionModule>(env, state);
}

struct Installer {
  Installer() { AbstractionModuleInterface::install(&make_abstraction_module); }
} s_installer;

}  // namespace

}  // namespace vexa::abstract
