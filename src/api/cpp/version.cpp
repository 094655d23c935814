/*
 * Supplies the version, source revision and licence text as string literals fixed at compile time,
 * so the returned pointers stay valid for the whole run and must not be freed.
 */
#include "orvane/version.h"

// The build passes the release and the source revision; a build outside a
// repository has no revision to name.
#ifndef ORVANE_RELEASE
#define ORVANE_RELEASE "0.1.0"
#endif
#ifndef ORVANE_GIT_ID
// A value set by the build must itself be a quoted literal, since version() joins it by literal
// concatenation.
#define ORVANE_GIT_ID "unknown@unknown"
#endif

namespace orvane {

// With neither macro set by the build this gives "0.1.0-unknown@unknown".
const char *version() {
  return ORVANE_RELEASE "-" ORVANE_GIT_ID;
}

const char *git_id() {
  return ORVANE_GIT_ID;
}

// The adjacent literals form one string. Concatenation adds no separators, so each line of the
// text must carry its own \n.
const char *copyright() {
  return "Orvane: a solver for satisfiability modulo theories of fixed-size\n"
         "bit-vectors, floating-point arithmetic, arrays, uninterpreted\n"
         "functions and quantifiers.\n"
         "\n"
         "Copyright (C) the Orvane developers.\n"
         "\n"
         "Permission is hereby granted, free of charge, to any person\n"
         "obtaining a copy of this software and associated documentation\n"
         "files (the \"Software\"), to deal in the Software without\n"
         "restriction, including without limitation the rights to use, copy,\n"
         "modify, merge, publish, distribute, sublicense, and/or sell copies\n"
         "of the Software, and to permit persons to whom the Software is\n"
         "furnished to do so, subject to the following conditions: the above\n"
         "copyright notice and this permission notice shall be included in\n"
         "all copies or substantial portions of the Software.\n"
         "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND.\n"
         "\n"
         "This library is linked against the following libraries, each under\n"
         "its own copyright and licence:\n"
         "  CaDiCaL  https://github.com/arminbiere/cadical (see its LICENSE)\n"
         "  GMP      https://gmplib.org (see its COPYING files)\n"
         "  MPFR     https://www.mpfr.org (see its COPYING files)\n"
         "  SymFPU   https://github.com/martin-cs/symfpu (see its LICENSE)\n";
}

}  // namespace orvane
