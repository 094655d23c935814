// Must not compile: OptionInfo::value has only the four option kinds.
#include "orvane/option_info.h"

int value_of(const orvane::OptionInfo &info) {
  return info.value<int>();
}
