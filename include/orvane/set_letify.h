#ifndef ORVANE_SET_LETIFY_H_INCLUDED
#define ORVANE_SET_LETIFY_H_INCLUDED

#include <ostream>

namespace orvane {

/**
 * Stream manipulator: whether terms inserted into the stream afterwards
 * print shared subterms through let bindings (the default) or in full.
 */
struct set_letify {
  explicit set_letify(bool letify) : d_letify(letify) {}
  bool d_letify;
};

std::ostream &operator<<(std::ostream &out, const set_letify &l);

}  // namespace orvane

#endif
