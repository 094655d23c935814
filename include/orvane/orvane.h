#ifndef ORVANE_ORVANE_H_INCLUDED
#define ORVANE_ORVANE_H_INCLUDED

// Everything public.

#include "orvane/enums.h"
#include "orvane/exception.h"
#include "orvane/kind.h"
#include "orvane/option.h"
#include "orvane/option_info.h"
#include "orvane/options.h"
#include "orvane/orvane_solver.h"
#include "orvane/parser.h"
#include "orvane/result.h"
#include "orvane/rounding_mode.h"
#include "orvane/sat_solver.h"
#include "orvane/sat_solver_factory.h"
#include "orvane/set_bv_format.h"
#include "orvane/set_letify.h"
#include "orvane/sort.h"
#include "orvane/term.h"
#include "orvane/term_manager.h"
#include "orvane/terminator.h"
#include "orvane/version.h"

#endif
