/*
 * Evaluates AIG cones in up to 64 stored models at once, bit i of a word standing for model i.
 * Adding a model writes its inputs into one lane; selecting ANDs the words of the roots and picks
 * a surviving lane, which value queries then read. Both evaluate through a shared memo, which is
 * dropped when inputs change or a new selection starts.
 */
#include "solver/bv/aig_model_cache.h"

#include <cstdlib>
#include <stdexcept>

namespace vexa::bv {

void AigModelCache::add(const std::vector<int64_t> &true_inputs) {
  size_t lane = 0;
  if (~d_held != 0) {
    while (d_held & (uint64_t{1} << lane)) {
      ++lane;
    }
  } else {
    for (size_t i = 1; i < s_capacity; ++i) {
      if (d_used[i] < d_used[lane]) {
        lane = i;
      }
    }
  }
  uint64_t bit = uint64_t{1} << lane;
  // The replaced model's bits must go first, or its true inputs would stay true in the new one; a
  // word left at zero can be erased because a missing input reads false.
  for (auto it = d_inputs.begin(); it != d_inputs.end();) {
    it->second &= ~bit;
    it = it->second == 0 ? d_inputs.erase(it) : std::next(it);
  }
  for (int64_t id : true_inputs) {
    d_inputs[std::llabs(id)] |= bit;
  }
  d_held |= bit;
  d_used[lane] = ++d_clock;
  d_selected = -1;
  d_memo.clear();
}

bool AigModelCache::select(const std::vector<bitblast::AigNode> &roots) {
  d_selected = -1;
  // Nodes of earlier checks are gone or irrelevant: start afresh, so that
  // the memo stays as small as the cones asked about.
  d_memo.clear();
  // Starting from the held lanes keeps out empty ones, where a negated input would read true.
  uint64_t sat = d_held;
  for (auto it = roots.rbegin(); it != roots.rend() && sat != 0; ++it) {
    sat &= eval(*it);
  }
  if (sat == 0) {
    return false;
  }
  int best = -1;
  for (size_t i = 0; i < s_capacity; ++i) {
    if ((sat & (uint64_t{1} << i)) && (best < 0 || d_used[i] > d_used[best])) {
      best = static_cast<int>(i);
    }
  }
  d_selected = best;
  d_used[best] = ++d_clock;
  return true;
}

bool AigModelCache::value(const bitblast::AigNode &aig) {
  if (d_selected < 0) {
    throw std::logic_error("model cache: no model selected");
  }
  return (eval(aig) >> d_selected) & 1;
}

void AigModelCache::forget_inputs(const std::vector<int64_t> &ids) {
  if (d_inputs.empty()) {
    return;
  }
  for (int64_t id : ids) {
    d_inputs.erase(std::llabs(id));
  }
  // Memoized words may rest on the dropped inputs, and the ids can come back for other nodes.
  d_memo.clear();
}

void AigModelCache::clear() {
  d_inputs.clear();
  d_held = 0;
  d_selected = -1;
  d_memo.clear();
}

size_t AigModelCache::size() const {
  size_t n = 0;
  // Each round clears the lowest set bit: 0b1011 becomes 0b1010, 0b1000, then 0, which counts 3.
  for (uint64_t h = d_held; h != 0; h &= h - 1) {
    ++n;
  }
  return n;
}

uint64_t AigModelCache::eval(const bitblast::AigNode &aig) {
  // The models in which the literal `n` is true, if known.
  auto known = [this](const bitblast::AigNode &n, uint64_t &res) {
    uint64_t node;
    if (n.is_const()) {
      auto it = d_inputs.find(std::llabs(n.get_id()));
      node = it == d_inputs.end() ? 0 : it->second;
    } else if (!n.is_and()) {
      // The constant node is true.
      node = ~uint64_t{0};
    } else {
      auto it = d_memo.find(std::llabs(n.get_id()));
      if (it == d_memo.end()) {
        return false;
      }
      node = it->second;
    }
    res = n.is_negated() ? ~node : node;
    return true;
  };
  uint64_t res = 0;
  if (known(aig, res)) {
    return res;
  }
  // An explicit stack instead of recursion keeps deep cones from exhausting the call stack.
  std::vector<const bitblast::AigNode *> visit{&aig};
  while (!visit.empty()) {
    const bitblast::AigNode *cur = visit.back();
    // A node shared by several parents can be pushed again before it is computed.
    if (d_memo.count(std::llabs(cur->get_id()))) {
      visit.pop_back();
      continue;
    }
    uint64_t l, r;
    bool lknown = known(cur->left(), l);
    bool rknown = known(cur->right(), r);
    if (lknown && rknown) {
      d_memo.emplace(std::llabs(cur->get_id()), l & r);
      visit.pop_back();
    } else {
      if (!lknown) {
        visit.push_back(&cur->left());
      }
      if (!rknown) {
        visit.push_back(&cur->right());
      }
    }
  }
  // The memo holds words without negation, so this second lookup applies the root's sign.
  known(aig, res);
  return res;
}

}  // namespace vexa::bv
