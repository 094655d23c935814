#include "node/free_variables.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "node/kind_info.h"
#include "node/node_data.h"

namespace vexa::node {

namespace {

bool has_var(const Node &term) {
  return (term.node_info() & NodeData::s_info_var) != 0;
}

}  // namespace

bool FreeVariables::Set::contains(const Node &var) const {
  return d_vars && std::binary_search(d_vars->begin() + d_begin,
                                      d_vars->begin() + d_end, var);
}

const FreeVariables::Set &FreeVariables::operator()(const Node &term) {
  static const Set s_none;
  if (!has_var(term)) {
    return s_none;
  }
  std::vector<std::pair<Node, bool>> visit{{term, false}};
  while (!visit.empty()) {
    auto [cur, expanded] = visit.back();
    if (d_sets.find(cur) != d_sets.end()) {
      visit.pop_back();
      continue;
    }
    if (!expanded) {
      visit.back().second = true;
      for (const Node &child : cur) {
        if (has_var(child) && d_sets.find(child) == d_sets.end()) {
          visit.emplace_back(child, false);
        }
      }
      continue;
    }
    visit.pop_back();
    d_sets.emplace(cur, compute(cur));
  }
  return d_sets.at(term);
}

FreeVariables::Set FreeVariables::compute(const Node &term) {
  Set res;
  if (term.is_variable()) {
    res.d_vars = std::make_shared<std::vector<Node>>(1, term);
    res.d_end = 1;
    return res;
  }
  // The variable of a binder is no use of it.
  const bool binder = is_binder(term.kind());
  std::vector<const Set *> sets;
  const Set *largest = nullptr;
  for (size_t i = binder ? 1 : 0, n = term.num_children(); i < n; ++i) {
    if (!has_var(term[i])) {
      continue;
    }
    const Set &s = d_sets.at(term[i]);
    if (!s.empty()) {
      sets.push_back(&s);
      if (!largest || s.size() > largest->size()) {
        largest = &s;
      }
    }
  }
  if (!largest) {
    return res;
  }
  // The variables that the largest set lacks: finding them costs the sizes
  // of the other sets times a logarithm, which a merge would cost anyway.
  std::vector<Node> extra;
  for (const Set *s : sets) {
    if (s->d_vars == largest->d_vars && s->d_begin >= largest->d_begin &&
        s->d_end <= largest->d_end) {
      continue;
    }
    for (size_t i = s->d_begin; i < s->d_end; ++i) {
      const Node &v = (*s->d_vars)[i];
      if (!largest->contains(v)) {
        extra.push_back(v);
      }
    }
  }
  res = *largest;
  if (!extra.empty()) {
    std::sort(extra.begin(), extra.end());
    extra.erase(std::unique(extra.begin(), extra.end()), extra.end());
    std::vector<Node> &vars = *res.d_vars;
    if (res.d_end == vars.size() && vars.back() < extra.front()) {
      // Past the end of every set over this vector: a left-nested n-ary
      // term adds one variable per level.
      vars.insert(vars.end(), extra.begin(), extra.end());
      res.d_end = vars.size();
    } else {
      std::vector<Node> all;
      all.reserve(res.size() + extra.size());
      std::merge(vars.begin() + res.d_begin, vars.begin() + res.d_end,
                 extra.begin(), extra.end(), std::back_inserter(all));
      res.d_begin = 0;
      res.d_end = all.size();
      res.d_vars = std::make_shared<std::vector<Node>>(std::move(all));
    }
  }
  if (binder) {
    const Node &var = term[0];
    const std::vector<Node> &vars = *res.d_vars;
    auto it = std::lower_bound(vars.begin() + res.d_begin,
                               vars.begin() + res.d_end, var);
    if (it != vars.begin() + res.d_end && *it == var) {
      size_t pos = it - vars.begin();
      if (res.size() == 1) {
        return Set();
      }
      if (pos == res.d_begin) {
        ++res.d_begin;
      } else if (pos + 1 == res.d_end) {
        --res.d_end;
      } else {
        std::vector<Node> rest(vars.begin() + res.d_begin, vars.begin() + pos);
        rest.insert(rest.end(), vars.begin() + pos + 1,
                    vars.begin() + res.d_end);
        res.d_begin = 0;
        res.d_end = rest.size();
        res.d_vars = std::make_shared<std::vector<Node>>(std::move(rest));
      }
    }
  }
  return res;
}

}  // namespace vexa::node
