#ifndef ORVANE_API_C_ORVANE_OPTIONS_H_INCLUDED
#define ORVANE_API_C_ORVANE_OPTIONS_H_INCLUDED

#include <fstream>

#include "orvane/c/orvane.h"
#include "orvane/options.h"

/** The option set of the C interface and the diagnostic file it may own. */
struct OrvaneOptions {
  orvane::Options d_options;
  /** Open once a file was named as diagnostic output. */
  std::ofstream d_diagnostic_file;
};

#endif
