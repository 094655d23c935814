/*
 * Walks a term bottom-up with an explicit stack, so deep nesting cannot exhaust the call stack,
 * and caches one sorted set per term that has variables. Sets are windows of positions onto runs
 * they may share, and a new set reuses its largest child's run where it can. Growing a run must
 * leave older windows valid, so positions are fixed once assigned and only their offset into the
 * storage changes.
 */
#include "node/free_variables.h"

#include <algorithm>
#include <utility>

#include "node/kind_info.h"
#include "node/node_data.h"

namespace vexa::node {

namespace {

bool has_var(const Node &term) {
  return (term.node_info() & NodeData::s_info_var) != 0;
}

}  // namespace

// Goes negative once variables have been prepended, which is why positions are signed.
int64_t FreeVariables::Set::Run::begin() const {
  return static_cast<int64_t>(d_first) - d_offset;
}

int64_t FreeVariables::Set::Run::end() const {
  return static_cast<int64_t>(d_nodes.size()) - d_offset;
}

const Node &FreeVariables::Set::Run::at(int64_t pos) const {
  return d_nodes[static_cast<size_t>(pos + d_offset)];
}

void FreeVariables::Set::Run::prepend(const std::vector<Node> &vars) {
  size_t n = vars.size();
  if (d_first < n) {
    // At least as much room as there are variables: a run grown at the
    // front one variable at a time is copied a logarithmic number of times.
    size_t size = d_nodes.size() - d_first;
    size_t room = std::max(n, size);
    std::vector<Node> nodes(room + size);
    std::move(d_nodes.begin() + static_cast<int64_t>(d_first), d_nodes.end(),
              nodes.begin() + static_cast<int64_t>(room));
    // Keeps every position on its variable: with three variables at indices 0 to 2, prepending one
    // makes room 3 and the offset 3, so position 0 moves to index 3 and the run then begins at -1.
    d_offset += static_cast<int64_t>(room) - static_cast<int64_t>(d_first);
    d_first = room;
    d_nodes = std::move(nodes);
  }
  d_first -= n;
  std::copy(vars.begin(), vars.end(),
            d_nodes.begin() + static_cast<int64_t>(d_first));
}

bool FreeVariables::Set::contains(const Node &var) const {
  if (!d_run) {
    return false;
  }
  // Searches only this set's window, since the shared run may hold variables that belong to other
  // sets.
  const Node *first = d_run->d_nodes.data() + (d_begin + d_run->d_offset);
  return std::binary_search(first, first + size(), var);
}

const FreeVariables::Set &FreeVariables::operator()(const Node &term) {
  static const Set s_none;
  if (!has_var(term)) {
    return s_none;
  }
  std::vector<std::pair<Node, bool>> visit{{term, false}};
  while (!visit.empty()) {
    // Copied rather than referenced, because pushing children can reallocate the stack.
    auto [cur, expanded] = visit.back();
    // A subterm shared by several parents can be stacked more than once before it is computed;
    // later copies are dropped here.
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

// Needs `vars` free of duplicates too, since the size is taken from positions.
FreeVariables::Set FreeVariables::mk_set(std::vector<Node> vars) {
  Set res;
  res.d_run = std::make_shared<Set::Run>();
  res.d_run->d_nodes = std::move(vars);
  res.d_end = res.d_run->end();
  return res;
}

FreeVariables::Set FreeVariables::compute(const Node &term) {
  if (term.is_variable()) {
    return mk_set({term});
  }
  // The variable of a binder is no use of it.
  const bool binder = is_binder(term.kind());
  // Pointers into the cache stay valid here because nothing is inserted until the result is
  // returned.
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
    return Set();
  }
  // The variables that the largest set lacks: finding them costs the sizes
  // of the other sets times a logarithm, which a merge would cost anyway.
  std::vector<Node> extra;
  for (const Set *s : sets) {
    if (s->d_run == largest->d_run && s->d_begin >= largest->d_begin &&
        s->d_end <= largest->d_end) {
      continue;
    }
    for (int64_t p = s->d_begin; p < s->d_end; ++p) {
      const Node &v = s->d_run->at(p);
      if (!largest->contains(v)) {
        extra.push_back(v);
      }
    }
  }
  Set res = *largest;
  if (!extra.empty()) {
    std::sort(extra.begin(), extra.end());
    extra.erase(std::unique(extra.begin(), extra.end()), extra.end());
    // Beyond an end of the run that the set reaches: a left-nested n-ary
    // term adds one variable per level.
    Set::Run &run = *res.d_run;
    // Only a set that reaches the end may append. If a child's set [0, 2) was extended to [0, 3)
    // for one parent, a second parent adding another variable finds the end at 3 and takes its own
    // run instead.
    if (res.d_end == run.end() && run.at(res.d_end - 1) < extra.front()) {
      run.d_nodes.insert(run.d_nodes.end(), extra.begin(), extra.end());
      res.d_end = run.end();
    } else if (res.d_begin == run.begin() &&
               extra.back() < run.at(res.d_begin)) {
      run.prepend(extra);
      res.d_begin = run.begin();
    } else {
      std::vector<Node> all;
      all.reserve(res.size() + extra.size());
      for (int64_t p = res.d_begin; p < res.d_end; ++p) {
        all.push_back(run.at(p));
      }
      size_t mid = all.size();
      all.insert(all.end(), extra.begin(), extra.end());
      // Both halves are sorted and disjoint, so the merged run has no duplicates.
      std::inplace_merge(all.begin(), all.begin() + mid, all.end());
      res = mk_set(std::move(all));
    }
  }
  if (binder && res.contains(term[0])) {
    if (res.size() == 1) {
      return Set();
    }
    const Set::Run &run = *res.d_run;
    // Narrowing moves only this copy's bounds; the body's cached set still includes the variable.
    if (run.at(res.d_begin) == term[0]) {
      ++res.d_begin;
    } else if (run.at(res.d_end - 1) == term[0]) {
      --res.d_end;
    } else {
      // A window cannot skip a variable in its middle, so the others are copied to a new run.
      std::vector<Node> rest;
      rest.reserve(res.size() - 1);
      for (int64_t p = res.d_begin; p < res.d_end; ++p) {
        if (run.at(p) != term[0]) {
          rest.push_back(run.at(p));
        }
      }
      res = mk_set(std::move(rest));
    }
  }
  return res;
}

}  // namespace vexa::node
