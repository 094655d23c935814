#ifndef VEXA_REWRITE_RULES_REWRITES_H_INCLUDED
#define VEXA_REWRITE_RULES_REWRITES_H_INCLUDED

// Every rule family: the rules declared here cover each rewrite rule kind
// except FP_MIN_EVAL and FP_MAX_EVAL, which have no rule.

#include "rewrite/rules/rewrites_array.h"
#include "rewrite/rules/rewrites_bool.h"
#include "rewrite/rules/rewrites_bv_add.h"
#include "rewrite/rules/rewrites_bv_cmp.h"
#include "rewrite/rules/rewrites_bv_concat.h"
#include "rewrite/rules/rewrites_bv_elim.h"
#include "rewrite/rules/rewrites_bv_eval.h"
#include "rewrite/rules/rewrites_bv_mul.h"
#include "rewrite/rules/rewrites_bv_norm.h"
#include "rewrite/rules/rewrites_comm.h"
#include "rewrite/rules/rewrites_distinct.h"
#include "rewrite/rules/rewrites_eq.h"
#include "rewrite/rules/rewrites_fp.h"
#include "rewrite/rules/rewrites_ite.h"
#include "rewrite/rules/rewrites_quant.h"

#endif
