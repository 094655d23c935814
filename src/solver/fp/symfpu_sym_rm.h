#ifndef VEXA_SOLVER_FP_SYMFPU_SYM_RM_H_INCLUDED
#define VEXA_SOLVER_FP_SYMFPU_SYM_RM_H_INCLUDED

#include <ostream>
#include <string>

#include "fp/rounding_mode.h"
#include "node/node.h"
#include "solver/fp/symfpu_sym_prop.h"

namespace vexa::fp {

/** A symbolic rounding mode: a 3-bit term holding the internal number of
 * the mode (RNA 0 ... RTZ 4); 5 to 7 are no mode. */
class SymFpuSymRM {
 public:
  /** A 3-bit term is kept; a rounding-mode value becomes its number; any
   * other term gets a new 3-bit constant "_rm_var_<id>_", at every call. */
  SymFpuSymRM(const Node &node);
  SymFpuSymRM(const RoundingMode rm);
  SymFpuSymRM(const SymFpuSymRM &other) = default;
  SymFpuSymRM &operator=(const SymFpuSymRM &other) = default;

  /** The 3-bit value of `rm`. */
  static Node mk_value(const RoundingMode rm);

  /** Whether the term is below 5. */
  SymFpuSymProp valid() const;
  SymFpuSymProp operator==(const SymFpuSymRM &op) const;

  const Node &getNode() const { return d_node; }
  std::string str() const;

 private:
  static bool check_node(const Node &node);

  Node d_node;
};

std::ostream &operator<<(std::ostream &out, const SymFpuSymRM &rm);

}  // namespace vexa::fp

#endif
