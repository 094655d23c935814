/*
 * Counts references to exported terms and sorts, with one map node per distinct value. Exporting
 * finds or makes the node and copying raises its count; the matching releases bring it down again.
 * The release without an argument ignores the counts.
 */
#include "api/c/orvane_term_manager.h"

orvane_term_t *OrvaneTermManager::export_term(const orvane::Term &term) {
  // An existing record is left as it is. A new one starts at 0 and becomes 1 below; exporting an
  // equal term again gives 2 and the same address.
  auto [it, inserted] = d_terms.try_emplace(term, orvane_term_t{term, 0, this});
  it->second.d_refs += 1;
  return &it->second;
}

orvane_sort_t *OrvaneTermManager::export_sort(const orvane::Sort &sort) {
  auto [it, inserted] = d_sorts.try_emplace(sort, orvane_sort_t{sort, 0, this});
  it->second.d_refs += 1;
  return &it->second;
}

orvane_term_t *OrvaneTermManager::copy(orvane_term_t *term) {
  term->d_refs += 1;
  return term;
}

orvane_sort_t *OrvaneTermManager::copy(orvane_sort_t *sort) {
  sort->d_refs += 1;
  return sort;
}

void OrvaneTermManager::release(orvane_term_t *term) {
  if (--term->d_refs == 0) {
    // The key must not live in the node that the erase destroys.
    orvane::Term key = term->d_term;
    d_terms.erase(key);
  }
}

void OrvaneTermManager::release(orvane_sort_t *sort) {
  if (--sort->d_refs == 0) {
    // Copied for the same reason as the term key above.
    orvane::Sort key = sort->d_sort;
    d_sorts.erase(key);
  }
}

void OrvaneTermManager::release() {
  d_sorts.clear();
  d_terms.clear();
}
