#ifndef VEXA_BITBLAST_SAT_INTERFACE_H_INCLUDED
#define VEXA_BITBLAST_SAT_INTERFACE_H_INCLUDED

#include <cstdint>
#include <initializer_list>

namespace vexa::bitblast {

/** The clause sink that the CNF encoder writes to. */
class SatInterface {
 public:
  virtual ~SatInterface() = default;
  /** Adds one literal; 0 ends the clause. The id labels the clause. */
  virtual void add(int64_t lit, int64_t id) = 0;
  /** Adds a whole clause with its label. */
  virtual void add_clause(std::initializer_list<int64_t> literals,
                          int64_t id) = 0;
  /** Whether the variable is true in the last model. */
  virtual bool value(int64_t var) = 0;
};

}  // namespace vexa::bitblast

#endif
