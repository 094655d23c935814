/*
 * Implements the string interface of a mode option over a typed enumeration value. Two maps,
 * filled at construction, translate between values and names; setting by name goes through the
 * reverse map and then the typed setter, so both ways update the same value and user flag.
 */
#ifndef VEXA_OPTION_OPTION_MODE_T_H_INCLUDED
#define VEXA_OPTION_OPTION_MODE_T_H_INCLUDED

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "option/option_mode.h"

namespace vexa::option {

/** A mode option over the mode enumeration E. */
template <typename E>
class OptionModeT : public OptionMode {
 public:
  OptionModeT(Options &owner,
              Option opt,
              E value,
              const std::unordered_map<E, std::string> &modes,
              const char *desc,
              const char *lng,
              const char *shrt = nullptr,
              bool is_expert = false)
      : OptionMode(owner, opt, desc, lng, shrt, is_expert),
        d_value(value),
        d_default(value),
        d_mode2str(modes) {
    // Inverts the map; the names must be distinct, because emplace ignores a name that is already
    // present.
    for (const auto &[mode, name] : d_mode2str) {
      d_str2mode.emplace(name, mode);
    }
  }
  OptionModeT(const OptionModeT &) = default;

  /** The current value. */
  E operator()() const { return d_value; }

  // Does not check the value against the map: one without a name is stored, and get_str then
  // throws std::out_of_range.
  void set(E value, bool user) {
    d_is_user_set = user;
    d_value = value;
  }
  const E &get() const { return d_value; }
  const E &dflt() const { return d_default; }

  void set_str(const std::string &value, bool user) override {
    // Look up first, so that an unknown name leaves flag and value alone.
    E mode = d_str2mode.at(value);
    set(mode, user);
  }
  const std::string &get_str() const override { return d_mode2str.at(d_value); }
  const std::string &dflt_str() const override {
    return d_mode2str.at(d_default);
  }
  bool is_valid(const std::string &value) const override {
    return d_str2mode.find(value) != d_str2mode.end();
  }
  std::vector<std::string> modes() const override {
    // The map iterates in no fixed order, hence the sort by enumeration value: ESSENTIAL (0) comes
    // before RANDOM (1). The entries are copied into pairs with a non-const key, which sorting
    // needs in order to move them.
    std::vector<std::pair<E, std::string>> entries(d_mode2str.begin(),
                                                   d_mode2str.end());
    std::sort(entries.begin(), entries.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<std::string> res;
    for (const auto &entry : entries) {
      res.push_back(entry.second);
    }
    return res;
  }

 private:
  E d_value;
  E d_default;
  // A copy of the map passed in, so the option does not depend on that map's lifetime.
  std::unordered_map<E, std::string> d_mode2str;
  std::unordered_map<std::string, E> d_str2mode;
};

}  // namespace vexa::option

#endif
