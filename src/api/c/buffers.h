#ifndef ORVANE_API_C_BUFFERS_H_INCLUDED
#define ORVANE_API_C_BUFFERS_H_INCLUDED

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "api/c/orvane_term_manager.h"

// Filling the per-thread result buffers of array results: emptied (not
// freed) before each fill, so that repeated calls reuse their storage.

namespace vexa::capi {

/** `buf` holds the exported `terms`; `*size` their number. The start of
 * `buf`, null when empty. */
orvane_term_t **export_terms(OrvaneTermManager *tm,
                             const std::vector<orvane::Term> &terms,
                             std::vector<orvane_term_t *> &buf,
                             size_t *size);
orvane_sort_t **export_sorts(OrvaneTermManager *tm,
                             const std::vector<orvane::Sort> &sorts,
                             std::vector<orvane_sort_t *> &buf,
                             size_t *size);

/** `map` takes `stats`; `keys` and `values` point into it, by name. */
void fill_statistics(std::map<std::string, std::string> &&stats,
                     std::map<std::string, std::string> &map,
                     std::vector<const char *> &keys,
                     std::vector<const char *> &values,
                     const char ***keys_out,
                     const char ***values_out,
                     size_t *size);

}  // namespace vexa::capi

#endif
