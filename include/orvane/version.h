#ifndef ORVANE_VERSION_H_INCLUDED
#define ORVANE_VERSION_H_INCLUDED

namespace orvane {

/** The release, a hyphen and the build identification of `git_id`. */
const char *version();
/** The source branch and abbreviated revision, joined by '@'. */
const char *git_id();
/** The copyright and licence notice, with the linked libraries. */
const char *copyright();

}  // namespace orvane

#endif
