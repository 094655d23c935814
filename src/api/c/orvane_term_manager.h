#ifndef ORVANE_API_C_ORVANE_TERM_MANAGER_H_INCLUDED
#define ORVANE_API_C_ORVANE_TERM_MANAGER_H_INCLUDED

#include <cstdint>
#include <unordered_map>

#include "orvane/c/orvane.h"
#include "orvane/sort.h"
#include "orvane/term.h"
#include "orvane/term_manager.h"

/** The record behind an OrvaneTerm: the caller's references to one term. */
struct orvane_term_t {
  orvane::Term d_term;
  /** At least 1 while the record exists. */
  uint32_t d_refs;
  OrvaneTermManager *d_tm;
};

/** The record behind an OrvaneSort. */
struct orvane_sort_t {
  orvane::Sort d_sort;
  uint32_t d_refs;
  OrvaneTermManager *d_tm;
};

/**
 * A term manager of the C interface with the handle records of its terms
 * and sorts, at most one per term or sort. A handle is the address of the
 * mapped value, which rehashing does not move.
 */
struct OrvaneTermManager {
  /** A handle with one more reference for the caller. */
  orvane_term_t *export_term(const orvane::Term &term);
  orvane_sort_t *export_sort(const orvane::Sort &sort);
  orvane_term_t *copy(orvane_term_t *term);
  orvane_sort_t *copy(orvane_sort_t *sort);
  /** Drops one reference; the last one erases the record. */
  void release(orvane_term_t *term);
  void release(orvane_sort_t *sort);
  /** Erases every record: every handle of this manager ends. */
  void release();

  // Destroyed in reverse: the term records, the sort records, then the
  // term manager.
  orvane::TermManager d_tm;
  std::unordered_map<orvane::Sort, orvane_sort_t> d_sorts;
  std::unordered_map<orvane::Term, orvane_term_t> d_terms;
};

#endif
