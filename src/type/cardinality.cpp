/*
 * Counts the values of a sort bottom-up with an explicit work stack instead of recursion.
 * Component counts land in a cache, and array and function sorts combine them by exponentiation.
 * Results are clamped at the cap before they are cached, so operands stay small however deep the
 * sort nests.
 */
#include "type/cardinality.h"

#include <unordered_map>
#include <vector>

namespace vexa::type {

namespace {

constexpr uint32_t s_cap_bits = 64;

const util::Integer &cap() {
  static const util::Integer c = util::Integer(2).ipow(s_cap_bits);
  return c;
}

util::Integer saturate(util::Integer v) {
  return v > cap() ? cap() : v;
}

util::Integer pow2(uint64_t exp) {
  // Returning early also keeps the cast below lossless and a huge width from building a huge
  // integer.
  if (exp >= s_cap_bits) {
    return cap();
  }
  return util::Integer(2).ipow(static_cast<uint32_t>(exp));
}

/** base^exp, saturated; base and exp are counts of values, so at least 1. */
util::Integer pow_sat(const util::Integer &base, const util::Integer &exp) {
  if (base <= util::Integer(1)) {
    return base;
  }
  // With a base of at least 2, an exponent of 64 already reaches the cap, so a real power is
  // computed only up to exponent 63.
  if (exp >= util::Integer(s_cap_bits)) {
    return cap();
  }
  util::Integer res(base);
  res.ipow(static_cast<uint32_t>(exp.to_uint64()));
  return saturate(std::move(res));
}

}  // namespace

util::Integer compute_cardinality(const Type &type) {
  // Post-order over the component sorts, each computed once.
  std::unordered_map<Type, util::Integer> cache;
  std::vector<std::pair<const Type *, bool>> work{{&type, false}};
  while (!work.empty()) {
    auto [t, expanded] = work.back();
    // A sort used as both index and element of an array is queued twice; the second entry is
    // dropped here.
    if (cache.find(*t) != cache.end()) {
      work.pop_back();
      continue;
    }
    if ((t->is_array() || t->is_fun()) && !expanded) {
      // Mark the entry while it is still on top; it is met again once the components pushed above
      // it are cached.
      work.back().second = true;
      for (const Type &c : t->fun_types()) {
        work.emplace_back(&c, false);
      }
      continue;
    }
    work.pop_back();
    util::Integer res;
    if (t->is_bool()) {
      res = 2;
    } else if (t->is_bv()) {
      res = pow2(t->bv_size());
    } else if (t->is_rm()) {
      res = 5;
    } else if (t->is_fp()) {
      // Example: widths 2 and 2 give 4 * 3 + 3 = 15.
      uint64_t e = t->fp_exp_size(), s = t->fp_sig_size();
      if (e >= s_cap_bits || s >= s_cap_bits) {
        res = cap();
      } else {
        // Both signs, every exponent but all ones, every stored significand;
        // plus two infinities and one NaN.
        res = saturate(pow2(s) * (pow2(e) - 1) + 3);
      }
    } else if (t->is_array()) {
      // One element is chosen per index: Bool elements over 3-bit indices give 2^8 = 256.
      res = pow_sat(cache.at(t->array_element()), cache.at(t->array_index()));
    } else if (t->is_fun()) {
      const std::vector<Type> &types = t->fun_types();
      util::Integer domain(1);
      for (size_t i = 0; i + 1 < types.size(); ++i) {
        domain = saturate(domain * cache.at(types[i]));
      }
      res = types.empty() ? util::Integer(1)
                          : pow_sat(cache.at(types.back()), domain);
    } else {
      // Uninterpreted: no finite bound.
      res = cap();
    }
    cache.emplace(*t, std::move(res));
  }
  return cache.at(type);
}

}  // namespace vexa::type
