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
        value_(value),
        default_(value),
        mode2str_(modes) {
    for (const auto &[mode, name] : mode2str_) {
      str2mode_.emplace(name, mode);
    }
  }
  OptionModeT(const OptionModeT &) = default;

  /** The current value. */
  E operator()() const { return value_; }

  void set(E value, bool user) {
    is_user_set_ = user;
    value_ = value;
  }
  const E &get() const { return value_; }
  const E &dflt() const { return default_; }

  void set_str(const std::string &value, bool user) override {
    // Look up first, so that an unknown name leaves flag and value alone.
    E mode = str2mode_.at(value);
    set(mode, user);
  }
  const std::string &get_str() const override { return mode2str_.at(value_); }
  const std::string &dflt_str() const override {
    return mode2str_.at(default_);
  }
  bool is_valid(const std::string &value) const override {
    return str2mode_.find(value) != str2mode_.end();
  }
  std::vector<std::string> modes() const override {
    std::vector<std::pair<E, std::string>> entries(mode2str_.begin(),
                                                   mode2str_.end());
    std::sort(entries.begin(), entries.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<std::string> res;
    for (const auto &entry : entries) {
      res.push_back(entry.second);
    }
    return res;
  }

 private:
  E value_;
  E default_;
  std::unordered_map<E, std::string> mode2str_;
  std::unordered_map<std::string, E> str2mode_;
};

}  // namespace vexa::option

#endif
