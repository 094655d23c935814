/*
 * Two implementations of the clause interface the bit-blaster writes to, for use in tests: one
 * passes literals on to a CaDiCaL solver, the other keeps the clauses in memory with their ids. In
 * both, a clause arrives either whole or literal by literal with a closing 0.
 */
#ifndef VEXA_TEST_BITBLAST_CADICAL_SINK_H_INCLUDED
#define VEXA_TEST_BITBLAST_CADICAL_SINK_H_INCLUDED

#include <cstdint>
#include <vector>

#include "bitblast/sat_interface.h"
#include "sat/cadical.h"

namespace vexa::test {

/** A clause sink over a CaDiCaL back end, as the solver's engine has. */
class CadicalSink : public bitblast::SatInterface {
 public:
  void add(int64_t lit, int64_t id) override {
    (void)id;
    d_sat.add(static_cast<int32_t>(lit), 0);
  }
  void add_clause(std::initializer_list<int64_t> literals,
                  int64_t id) override {
    for (int64_t lit : literals)
      add(lit, id);
    // The 0 ends the clause; without it the next clause's literals would join this one.
    add(0, id);
  }
  bool value(int64_t var) override {
    return d_sat.value(static_cast<int32_t>(var)) == 1;
  }

  sat::Cadical &sat() { return d_sat; }

 private:
  sat::Cadical d_sat;
};

/** A clause sink that records every clause with its id. */
class RecordingSink : public bitblast::SatInterface {
 public:
  struct Clause {
    std::vector<int64_t> literals;
    int64_t id;
    bool operator==(const Clause &o) const {
      return literals == o.literals && id == o.id;
    }
  };

  void add(int64_t lit, int64_t id) override {
    if (lit == 0) {
      d_clauses.push_back({d_current, id});
      d_current.clear();
    } else {
      d_current.push_back(lit);
    }
  }
  void add_clause(std::initializer_list<int64_t> literals,
                  int64_t id) override {
    // Bypasses d_current, so literals of a clause still open there stay pending.
    d_clauses.push_back({literals, id});
  }
  bool value(int64_t var) override {
    (void)var;
    return false;
  }

  const std::vector<Clause> &clauses() const { return d_clauses; }

 private:
  // Literals received since the last 0.
  std::vector<int64_t> d_current;
  std::vector<Clause> d_clauses;
};

}  // namespace vexa::test

#endif
