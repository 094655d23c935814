/*
 * Turns C++ result containers into the pointer arrays and sizes that the C interface hands out.
 * The caller supplies the buffers, and a returned array stays usable only until its buffer is
 * filled again.
 */
#include "api/c/buffers.h"

namespace vexa::capi {

orvane_term_t **export_terms(OrvaneTermManager *tm,
                             const std::vector<orvane::Term> &terms,
                             std::vector<orvane_term_t *> &buf,
                             size_t *size) {
  buf.clear();
  for (const orvane::Term &t : terms) {
    buf.push_back(tm->export_term(t));
  }
  *size = buf.size();
  // data() of an empty vector may be non-null, so the empty case is spelled out.
  return buf.empty() ? nullptr : buf.data();
}

orvane_sort_t **export_sorts(OrvaneTermManager *tm,
                             const std::vector<orvane::Sort> &sorts,
                             std::vector<orvane_sort_t *> &buf,
                             size_t *size) {
  buf.clear();
  for (const orvane::Sort &s : sorts) {
    buf.push_back(tm->export_sort(s));
  }
  *size = buf.size();
  return buf.empty() ? nullptr : buf.data();
}

void fill_statistics(std::map<std::string, std::string> &&stats,
                     std::map<std::string, std::string> &map,
                     std::vector<const char *> &keys,
                     std::vector<const char *> &values,
                     const char ***keys_out,
                     const char ***values_out,
                     size_t *size) {
  keys.clear();
  values.clear();
  // Moved before any c_str() is taken: the pointers must refer to strings held by `map`, which
  // outlives this call.
  map = std::move(stats);
  for (const auto &[k, v] : map) {
    keys.push_back(k.c_str());
    values.push_back(v.c_str());
  }
  *keys_out = keys.data();
  *values_out = values.data();
  *size = map.size();
}

}  // namespace vexa::capi
