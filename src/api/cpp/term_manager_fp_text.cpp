#include "orvane/term_manager.h"

#include "api/cpp/checks.h"
#include "api/cpp/term_manager_checks.h"
#include "fp/floating_point.h"
#include "fp/rounding_mode.h"
#include "node/node.h"
#include "node/node_manager.h"
#include "solver/fp/symfpu_nm.h"
#include "util/number_string.h"

// Floating-point values from decimal and rational text.

namespace orvane {

using vexa::FloatingPoint;
using vexa::Node;

namespace {

/** Whether a (valid) real text denotes zero. */
bool is_zero_real_str(const std::string &s) {
  return s.find_first_not_of("-.0") == std::string::npos;
}

/**
 * The value of the decimal `num` (divided by `den` if given) rounded into
 * the format of `sort` under `rm`: one value for a rounding-mode value,
 * else the choice among the five rounded values by `rm`.
 */
Term mk_fp_from_text(const std::shared_ptr<vexa::NodeManager> &nm,
                     const Sort &sort,
                     const Term &rm,
                     const std::string &num,
                     const std::string *den) {
  uint64_t e = sort.fp_exp_size(), s = sort.fp_sig_size();
  vexa::fp::SymFpuNM::Scope scope(*nm);
  auto rounded = [&](vexa::RoundingMode mode) {
    return nm->mk_value(
        den ? FloatingPoint::from_rational(e, s, mode, num, *den)
            : FloatingPoint::from_real(e, s, mode, num));
  };
  const Node &r = rm.node();
  if (r.is_value()) {
    return Term(rounded(r.value<vexa::RoundingMode>()), nm);
  }
  // Innermost first: ITE(r = RNA, vRNA, ITE(r = RNE, vRNE, ITE(r = RTN,
  // vRTN, ITE(r = RTP, vRTP, vRTZ)))).
  using vexa::RoundingMode;
  using vexa::node::Kind;
  Node res = rounded(RoundingMode::RTZ);
  for (RoundingMode mode : {RoundingMode::RTP, RoundingMode::RTN,
                            RoundingMode::RNE, RoundingMode::RNA}) {
    Node cond = nm->mk_node(Kind::EQUAL, {r, nm->mk_value(mode)});
    res = nm->mk_node(Kind::ITE, {cond, rounded(mode), res});
  }
  return Term(res, nm);
}

}  // namespace

#define ORVANE_CHECK_FP_TEXT_SORT_RM(sort, rm)                  \
  ORVANE_CHECK(!(sort).is_null(), "expected non-null sort");    \
  ORVANE_CHECK(!(rm).is_null(), "expected non-null term");      \
  ORVANE_CHECK((sort).is_fp(), "expected floating-point sort"); \
  ORVANE_CHECK((rm).node().type().is_rm(), "expected rounding-mode term")

#define ORVANE_CHECK_FP_TEXT_OWNERS(sort, rm)                             \
  ORVANE_CHECK_OWNS_SORT(sort, "floating-point sort");                    \
  ORVANE_CHECK((sort).fp_exp_size() <= max_exp_size(),                    \
               "expected floating-point exponent size <= "                \
                   << max_exp_size() << ", got sort with exponent size '" \
                   << (sort).fp_exp_size() << "'");                       \
  ORVANE_CHECK_OWNS_TERM(rm, "rounding mode")

Term TermManager::mk_fp_value(const Sort &sort,
                              const Term &rm,
                              const std::string &real) {
  ORVANE_CHECK_FP_TEXT_SORT_RM(sort, rm);
  ORVANE_CHECK(vexa::util::is_valid_real_str(real), "invalid real string");
  ORVANE_CHECK_FP_TEXT_OWNERS(sort, rm);
  return mk_fp_from_text(d_nm, sort, rm, real, nullptr);
}

Term TermManager::mk_fp_value(const Sort &sort,
                              const Term &rm,
                              const std::string &num,
                              const std::string &den) {
  ORVANE_CHECK_FP_TEXT_SORT_RM(sort, rm);
  ORVANE_CHECK(vexa::util::is_valid_real_str(num),
               "invalid real string for argument 'num'");
  ORVANE_CHECK(vexa::util::is_valid_real_str(den),
               "invalid real string for argument 'den'");
  // A zero denominator has no rational value; it must never reach the
  // division.
  ORVANE_CHECK(!is_zero_real_str(den), "argument 'den' must not be zero");
  ORVANE_CHECK_FP_TEXT_OWNERS(sort, rm);
  return mk_fp_from_text(d_nm, sort, rm, num, &den);
}

}  // namespace orvane
