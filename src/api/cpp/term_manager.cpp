#include "orvane/term_manager.h"

#include <gmp.h>

#include <limits>
#include <stdexcept>
#include <unordered_set>

#include "api/cpp/checks.h"
#include "api/cpp/enum_tables.h"
#include "api/cpp/node_manager_registry.h"
#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "fp/rounding_mode.h"
#include "node/kind_info.h"
#include "node/node.h"
#include "node/node_manager.h"
#include "solver/fp/symfpu_nm.h"
#include "util/number_string.h"

namespace orvane {

using vexa::BitVector;
using vexa::FloatingPoint;
using vexa::Node;
using vexa::Type;

namespace {

constexpr uint64_t s_max_width = BitVector::s_max_size;

/** The largest exponent width that the floating-point values support; it
 * depends on the width of GMP's limbs. */
uint64_t max_exp_size() {
  return mp_bits_per_limb == 64 ? 62 : 30;
}

// Values of a format are MPFR numbers of the significand's precision, and
// GMP aborts the process when it cannot allocate; keep a format's values
// within a size that can be allocated.
uint64_t max_sig_size() {
  return (uint64_t{1} << 31) - 1;
}

bool is_valid_value_base(uint8_t base) {
  return base == 2 || base == 10 || base == 16;
}

const char *invalid_bv_str_detail(uint8_t base) {
  switch (base) {
    case 2:
      return "invalid binary string";
    case 10:
      return "invalid decimal string";
    default:
      return "invalid hexadecimal string";
  }
}

/** Whether a (valid) real text denotes zero. */
bool is_zero_real_str(const std::string &s) {
  return s.find_first_not_of("-.0") == std::string::npos;
}

}  // namespace

#define ORVANE_CHECK_VALUE_BASE(base)                                        \
  ORVANE_CHECK(is_valid_value_base(base),                                    \
               "invalid base for string representations of values (must be " \
               "2 for binary, 10 for decimalor 16 for hexadecimal), is '"    \
                   << static_cast<uint32_t>(base) << "'")

#define ORVANE_CHECK_OWNS_SORT(sort, what)        \
  ORVANE_CHECK((sort).type().tm() == &d_nm->tm(), \
               "mismatching term manager for " << what)

#define ORVANE_CHECK_OWNS_TERM(term, what)       \
  ORVANE_CHECK((term).node().nm() == d_nm.get(), \
               "mismatching term manager for " << what)

TermManager::TermManager() : d_nm(NodeManagerRegistry::create()) {}

TermManager::~TermManager() {}

/* --- Sorts --------------------------------------------------------------- */

Sort TermManager::mk_bool_sort() {
  return Sort(d_nm->mk_bool_type(), d_nm);
}

Sort TermManager::mk_rm_sort() {
  return Sort(d_nm->mk_rm_type(), d_nm);
}

Sort TermManager::mk_bv_sort(uint64_t size) {
  ORVANE_CHECK(size > 0, "argument 'size' must be > 0");
  ORVANE_CHECK(size <= s_max_width,
               "expected bit-vector size <= " << s_max_width << ", got '"
                                              << size << "'");
  return Sort(d_nm->mk_bv_type(size), d_nm);
}

Sort TermManager::mk_fp_sort(uint64_t exp_size, uint64_t sig_size) {
  ORVANE_CHECK(exp_size > 1, "argument 'exp_size' must be > 1");
  ORVANE_CHECK(sig_size > 1, "argument 'sig_size' must be > 1");
  ORVANE_CHECK(exp_size <= max_exp_size(),
               "expected floating-point exponent size <= "
                   << max_exp_size() << ", got '" << exp_size << "'");
  ORVANE_CHECK(sig_size <= max_sig_size(),
               "expected floating-point significand size <= "
                   << max_sig_size() << ", got '" << sig_size << "'");
  return Sort(d_nm->mk_fp_type(exp_size, sig_size), d_nm);
}

Sort TermManager::mk_array_sort(const Sort &index, const Sort &element) {
  ORVANE_CHECK(!index.is_null(), "expected non-null sort");
  ORVANE_CHECK(!element.is_null(), "expected non-null sort");
  ORVANE_CHECK(!index.is_array(),
               "array sorts not supported as index sort of array");
  ORVANE_CHECK_OWNS_SORT(index, "index sort");
  ORVANE_CHECK_OWNS_SORT(element, "element sort");
  return Sort(d_nm->mk_array_type(index.type(), element.type()), d_nm);
}

Sort TermManager::mk_fun_sort(const std::vector<Sort> &domain,
                              const Sort &codomain) {
  ORVANE_CHECK(!domain.empty(), "function arity must be > 0");
  ORVANE_CHECK(!codomain.is_null(), "expected non-null sort");
  std::vector<Type> types = Sort::sort_vector_to_types(domain);
  // Reached with fewer sorts only when the conversion could not throw.
  if (types.size() != domain.size()) {
    return Sort();
  }
  for (size_t i = 0, n = domain.size(); i < n; ++i) {
    ORVANE_CHECK_OWNS_SORT(domain[i], "domain sort at index " << i);
  }
  ORVANE_CHECK_OWNS_SORT(codomain, "codomain sort");
  types.push_back(codomain.type());
  return Sort(d_nm->mk_fun_type(types), d_nm);
}

Sort TermManager::mk_uninterpreted_sort(
    const std::optional<std::string> &symbol) {
  return Sort(d_nm->mk_uninterpreted_type(symbol), d_nm);
}

Sort TermManager::mk_uninterpreted_sort_c(const char *symbol) {
  ORVANE_CHECK_SIG(
      "orvane::Sort orvane::TermManager::mk_uninterpreted_sort(const char*)",
      symbol != nullptr, "argument 'symbol' must not be a null pointer");
  return mk_uninterpreted_sort(std::optional<std::string>(symbol));
}

/* --- Boolean and bit-vector values ---------------------------------------- */

Term TermManager::mk_true() {
  return Term(d_nm->mk_value(true), d_nm);
}

Term TermManager::mk_false() {
  return Term(d_nm->mk_value(false), d_nm);
}

#define ORVANE_CHECK_BV_SORT(sort)                           \
  ORVANE_CHECK(!(sort).is_null(), "expected non-null sort"); \
  ORVANE_CHECK((sort).is_bv(), "expected bit-vector sort");  \
  ORVANE_CHECK_OWNS_SORT(sort, "bit-vector sort")

Term TermManager::mk_bv_zero(const Sort &sort) {
  ORVANE_CHECK_BV_SORT(sort);
  return Term(d_nm->mk_value(BitVector::mk_zero(sort.bv_size())), d_nm);
}

Term TermManager::mk_bv_one(const Sort &sort) {
  ORVANE_CHECK_BV_SORT(sort);
  return Term(d_nm->mk_value(BitVector::mk_one(sort.bv_size())), d_nm);
}

Term TermManager::mk_bv_ones(const Sort &sort) {
  ORVANE_CHECK_BV_SORT(sort);
  return Term(d_nm->mk_value(BitVector::mk_ones(sort.bv_size())), d_nm);
}

Term TermManager::mk_bv_min_signed(const Sort &sort) {
  ORVANE_CHECK_BV_SORT(sort);
  return Term(d_nm->mk_value(BitVector::mk_min_signed(sort.bv_size())), d_nm);
}

Term TermManager::mk_bv_max_signed(const Sort &sort) {
  ORVANE_CHECK_BV_SORT(sort);
  return Term(d_nm->mk_value(BitVector::mk_max_signed(sort.bv_size())), d_nm);
}

Term TermManager::mk_bv_value(const Sort &sort,
                              const std::string &value,
                              uint8_t base) {
  ORVANE_CHECK(!sort.is_null(), "expected non-null sort");
  ORVANE_CHECK(sort.is_bv(), "expected bit-vector sort");
  ORVANE_CHECK(!value.empty(), "argument 'value' must not be an empty string");
  ORVANE_CHECK_VALUE_BASE(base);
  ORVANE_CHECK(vexa::util::is_valid_bv_str(value, base),
               invalid_bv_str_detail(base));
  uint64_t size = sort.bv_size();
  ORVANE_CHECK(BitVector::fits_in_size(size, value, base),
               "value '" << value
                         << "' does not fit into a bit-vector of size '" << size
                         << "'");
  ORVANE_CHECK_OWNS_SORT(sort, "bit-vector sort");
  return Term(d_nm->mk_value(BitVector(size, value, base)), d_nm);
}

Term TermManager::mk_bv_value_uint64(const Sort &sort, uint64_t value) {
  ORVANE_CHECK(!sort.is_null(), "expected non-null sort");
  ORVANE_CHECK(sort.is_bv(), "expected bit-vector sort");
  uint64_t size = sort.bv_size();
  ORVANE_CHECK(BitVector::fits_in_size(size, value, false),
               "value '" << value
                         << "' does not fit into a bit-vector of size '" << size
                         << "'");
  ORVANE_CHECK_OWNS_SORT(sort, "bit-vector sort");
  return Term(d_nm->mk_value(BitVector::from_ui(size, value)), d_nm);
}

Term TermManager::mk_bv_value_int64(const Sort &sort, int64_t value) {
  ORVANE_CHECK(!sort.is_null(), "expected non-null sort");
  ORVANE_CHECK(sort.is_bv(), "expected bit-vector sort");
  uint64_t size = sort.bv_size();
  ORVANE_CHECK(
      BitVector::fits_in_size(size, static_cast<uint64_t>(value), true),
      "value '" << value << "' does not fit into a bit-vector of size '" << size
                << "'");
  ORVANE_CHECK_OWNS_SORT(sort, "bit-vector sort");
  return Term(d_nm->mk_value(BitVector::from_si(size, value)), d_nm);
}

/* --- Floating-point and rounding-mode values ------------------------------ */

namespace {

enum class FpSpecial { POS_ZERO, NEG_ZERO, POS_INF, NEG_INF, NAN_VALUE };

}  // namespace

#define ORVANE_CHECK_FP_SPECIAL_SORT(sort)                                \
  ORVANE_CHECK(!(sort).is_null(), "expected non-null sort");              \
  ORVANE_CHECK((sort).is_fp(), "expected floating-point sort");           \
  ORVANE_CHECK_OWNS_SORT(sort, "floating-point sort");                    \
  ORVANE_CHECK((sort).fp_exp_size() <= max_exp_size(),                    \
               "expected floating-point exponent size <= "                \
                   << max_exp_size() << ", got sort with exponent size '" \
                   << (sort).fp_exp_size() << "'")

static Term mk_fp_special(const std::shared_ptr<vexa::NodeManager> &nm,
                          const Sort &sort,
                          FpSpecial which) {
  uint64_t e = sort.fp_exp_size(), s = sort.fp_sig_size();
  vexa::fp::SymFpuNM::Scope scope(*nm);
  switch (which) {
    case FpSpecial::POS_ZERO:
      return Term(nm->mk_value(FloatingPoint::fpzero(e, s, false)), nm);
    case FpSpecial::NEG_ZERO:
      return Term(nm->mk_value(FloatingPoint::fpzero(e, s, true)), nm);
    case FpSpecial::POS_INF:
      return Term(nm->mk_value(FloatingPoint::fpinf(e, s, false)), nm);
    case FpSpecial::NEG_INF:
      return Term(nm->mk_value(FloatingPoint::fpinf(e, s, true)), nm);
    default:
      return Term(nm->mk_value(FloatingPoint::fpnan(e, s)), nm);
  }
}

Term TermManager::mk_fp_pos_zero(const Sort &sort) {
  ORVANE_CHECK_FP_SPECIAL_SORT(sort);
  return mk_fp_special(d_nm, sort, FpSpecial::POS_ZERO);
}

Term TermManager::mk_fp_neg_zero(const Sort &sort) {
  ORVANE_CHECK_FP_SPECIAL_SORT(sort);
  return mk_fp_special(d_nm, sort, FpSpecial::NEG_ZERO);
}

Term TermManager::mk_fp_pos_inf(const Sort &sort) {
  ORVANE_CHECK_FP_SPECIAL_SORT(sort);
  return mk_fp_special(d_nm, sort, FpSpecial::POS_INF);
}

Term TermManager::mk_fp_neg_inf(const Sort &sort) {
  ORVANE_CHECK_FP_SPECIAL_SORT(sort);
  return mk_fp_special(d_nm, sort, FpSpecial::NEG_INF);
}

Term TermManager::mk_fp_nan(const Sort &sort) {
  ORVANE_CHECK_FP_SPECIAL_SORT(sort);
  return mk_fp_special(d_nm, sort, FpSpecial::NAN_VALUE);
}

Term TermManager::mk_fp_value(const Term &bv_sign,
                              const Term &bv_exponent,
                              const Term &bv_significand) {
  ORVANE_CHECK(!bv_sign.is_null(), "expected non-null term");
  ORVANE_CHECK(!bv_exponent.is_null(), "expected non-null term");
  ORVANE_CHECK(!bv_significand.is_null(), "expected non-null term");
  const Node &sign = bv_sign.node();
  const Node &exp = bv_exponent.node();
  const Node &sig = bv_significand.node();
  ORVANE_CHECK(sign.is_value() && sign.type().is_bv(),
               "expected bit-vector value");
  ORVANE_CHECK(exp.is_value() && exp.type().is_bv(),
               "expected bit-vector value");
  uint64_t exp_size = exp.type().bv_size();
  ORVANE_CHECK(exp_size <= max_exp_size(),
               "expected floating-point exponent size <= "
                   << max_exp_size() << ", got '" << exp_size << "'");
  ORVANE_CHECK(sig.is_value() && sig.type().is_bv(),
               "expected bit-vector value");
  ORVANE_CHECK(sign.type().bv_size() == 1,
               "invalid bit-vector size for argument 'bv_sign', expected size "
               "1");
  ORVANE_CHECK(exp_size > 1,
               "invalid bit-vector size for argument 'bv_exponent', expected "
               "size > 1");
  ORVANE_CHECK_OWNS_TERM(bv_sign, "bv_sign");
  ORVANE_CHECK_OWNS_TERM(bv_exponent, "bv_exponent");
  ORVANE_CHECK_OWNS_TERM(bv_significand, "bv_significand");
  vexa::fp::SymFpuNM::Scope scope(*d_nm);
  return Term(d_nm->mk_value(FloatingPoint::fpfp(sign.value<BitVector>(),
                                                 exp.value<BitVector>(),
                                                 sig.value<BitVector>())),
              d_nm);
}

namespace {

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

Term TermManager::mk_rm_value(RoundingMode rm) {
  return Term(d_nm->mk_value(public_to_internal_rounding_mode(rm)), d_nm);
}

/* --- Constants, variables and constant arrays ----------------------------- */

Term TermManager::mk_const(const Sort &sort,
                           const std::optional<std::string> &symbol) {
  ORVANE_CHECK(!sort.is_null(), "expected non-null sort");
  ORVANE_CHECK_OWNS_SORT(sort, "sort");
  return Term(d_nm->mk_const(sort.type(), symbol), d_nm);
}

Term TermManager::mk_const_c(const Sort &sort, const char *symbol) {
  ORVANE_CHECK_SIG(
      "orvane::Term orvane::TermManager::mk_const(const orvane::Sort&, const "
      "char*)",
      symbol != nullptr, "argument 'symbol' must not be a null pointer");
  return mk_const(sort, std::optional<std::string>(symbol));
}

Term TermManager::mk_var(const Sort &sort,
                         const std::optional<std::string> &symbol) {
  ORVANE_CHECK(!sort.is_null(), "expected non-null sort");
  ORVANE_CHECK(!sort.is_fun(), "expected non-function sort");
  ORVANE_CHECK_OWNS_SORT(sort, "sort");
  return Term(d_nm->mk_var(sort.type(), symbol), d_nm);
}

Term TermManager::mk_var_c(const Sort &sort, const char *symbol) {
  ORVANE_CHECK_SIG(
      "orvane::Term orvane::TermManager::mk_var(const orvane::Sort&, const "
      "char*)",
      symbol != nullptr, "argument 'symbol' must not be a null pointer");
  return mk_var(sort, std::optional<std::string>(symbol));
}

Term TermManager::mk_const_array(const Sort &sort, const Term &value) {
  ORVANE_CHECK(!sort.is_null(), "expected non-null sort");
  ORVANE_CHECK(!value.is_null(), "expected non-null term");
  ORVANE_CHECK(sort.is_array(), "sort of constant array is not an array sort");
  ORVANE_CHECK(value.node().type() == sort.type().array_element(),
               "sort of constant array element does not match given array "
               "sort");
  ORVANE_CHECK_OWNS_SORT(sort, "array sort");
  ORVANE_CHECK_OWNS_TERM(value, "constant array element");
  return Term(d_nm->mk_const_array(sort.type(), value.node()), d_nm);
}

/* --- Operator terms --------------------------------------------------------
 */

namespace {

/** Kinds that share their argument checks. */
enum class Group {
  NONE,
  BOOL_NARY,
  NOT,
  EQUALITY,
  ITE,
  QUANT,
  LAMBDA,
  APPLY,
  SELECT,
  STORE,
  BV_NARY,
  BV_COMP,
  CONCAT,
  BV_BINARY,
  BV_UNARY,
  EXTRACT,
  REPEAT,
  ROTATE,
  EXTEND,
  FP_UNARY,
  FP_BINARY,
  FP_COMPARE,
  FP_ROUNDED,
  FP_FP,
  TO_FP_FROM_BV,
  TO_FP_FROM_FP,
  TO_FP_FROM_INT,
  TO_BV,
};

Group group_of(Kind kind) {
  switch (kind) {
    case Kind::AND:
    case Kind::OR:
    case Kind::XOR:
    case Kind::IMPLIES:
    case Kind::IFF:
      return Group::BOOL_NARY;
    case Kind::NOT:
      return Group::NOT;
    case Kind::EQUAL:
    case Kind::DISTINCT:
      return Group::EQUALITY;
    case Kind::ITE:
      return Group::ITE;
    case Kind::EXISTS:
    case Kind::FORALL:
      return Group::QUANT;
    case Kind::LAMBDA:
      return Group::LAMBDA;
    case Kind::APPLY:
      return Group::APPLY;
    case Kind::SELECT:
      return Group::SELECT;
    case Kind::STORE:
      return Group::STORE;
    case Kind::BV_ADD:
    case Kind::BV_AND:
    case Kind::BV_MUL:
    case Kind::BV_OR:
    case Kind::BV_XOR:
      return Group::BV_NARY;
    case Kind::BV_COMP:
      return Group::BV_COMP;
    case Kind::BV_CONCAT:
      return Group::CONCAT;
    case Kind::BV_ASHR:
    case Kind::BV_NAND:
    case Kind::BV_NOR:
    case Kind::BV_ROL:
    case Kind::BV_ROR:
    case Kind::BV_SADDO:
    case Kind::BV_SDIVO:
    case Kind::BV_SDIV:
    case Kind::BV_SGE:
    case Kind::BV_SGT:
    case Kind::BV_SHL:
    case Kind::BV_SHR:
    case Kind::BV_SLE:
    case Kind::BV_SLT:
    case Kind::BV_SMOD:
    case Kind::BV_SMULO:
    case Kind::BV_SREM:
    case Kind::BV_SSUBO:
    case Kind::BV_SUB:
    case Kind::BV_UADDO:
    case Kind::BV_UDIV:
    case Kind::BV_UGE:
    case Kind::BV_UGT:
    case Kind::BV_ULE:
    case Kind::BV_ULT:
    case Kind::BV_UMULO:
    case Kind::BV_UREM:
    case Kind::BV_USUBO:
    case Kind::BV_XNOR:
      return Group::BV_BINARY;
    case Kind::BV_DEC:
    case Kind::BV_INC:
    case Kind::BV_NEG:
    case Kind::BV_NEGO:
    case Kind::BV_NOT:
    case Kind::BV_REDAND:
    case Kind::BV_REDOR:
    case Kind::BV_REDXOR:
      return Group::BV_UNARY;
    case Kind::BV_EXTRACT:
      return Group::EXTRACT;
    case Kind::BV_REPEAT:
      return Group::REPEAT;
    case Kind::BV_ROLI:
    case Kind::BV_RORI:
      return Group::ROTATE;
    case Kind::BV_SIGN_EXTEND:
    case Kind::BV_ZERO_EXTEND:
      return Group::EXTEND;
    case Kind::FP_ABS:
    case Kind::FP_NEG:
    case Kind::FP_IS_INF:
    case Kind::FP_IS_NAN:
    case Kind::FP_IS_NEG:
    case Kind::FP_IS_NORMAL:
    case Kind::FP_IS_POS:
    case Kind::FP_IS_SUBNORMAL:
    case Kind::FP_IS_ZERO:
      return Group::FP_UNARY;
    case Kind::FP_REM:
    case Kind::FP_MAX:
    case Kind::FP_MIN:
      return Group::FP_BINARY;
    case Kind::FP_EQUAL:
    case Kind::FP_GEQ:
    case Kind::FP_GT:
    case Kind::FP_LEQ:
    case Kind::FP_LT:
      return Group::FP_COMPARE;
    case Kind::FP_SQRT:
    case Kind::FP_RTI:
    case Kind::FP_ADD:
    case Kind::FP_SUB:
    case Kind::FP_MUL:
    case Kind::FP_DIV:
    case Kind::FP_FMA:
      return Group::FP_ROUNDED;
    case Kind::FP_FP:
      return Group::FP_FP;
    case Kind::FP_TO_FP_FROM_BV:
      return Group::TO_FP_FROM_BV;
    case Kind::FP_TO_FP_FROM_FP:
      return Group::TO_FP_FROM_FP;
    case Kind::FP_TO_FP_FROM_SBV:
    case Kind::FP_TO_FP_FROM_UBV:
      return Group::TO_FP_FROM_INT;
    case Kind::FP_TO_SBV:
    case Kind::FP_TO_UBV:
      return Group::TO_BV;
    default:
      return Group::NONE;
  }
}

/** Whether the group's terms are built by the n-ary fold of their kind. */
bool is_folded(Kind kind, Group group) {
  switch (group) {
    case Group::BOOL_NARY:
    case Group::QUANT:
    case Group::LAMBDA:
    case Group::BV_NARY:
    case Group::CONCAT:
    case Group::FP_COMPARE:
      return true;
    case Group::EQUALITY:
      return kind == Kind::EQUAL;
    default:
      return false;
  }
}

/** The number of arguments of the rounded floating-point operations. */
size_t num_rounded_args(Kind kind) {
  switch (kind) {
    case Kind::FP_SQRT:
    case Kind::FP_RTI:
      return 2;
    case Kind::FP_FMA:
      return 4;
    default:
      return 3;
  }
}

/**
 * Folds `children` (at least two) by the associativity class of `kind`:
 * left ((a0 k a1) k a2) ..., right a0 k (a1 k (... k an)), chainable
 * AND(... AND(a0 k a1, a1 k a2) ..., a(n-1) k an).
 */
Node mk_nary(vexa::NodeManager &nm,
             vexa::node::Kind kind,
             const std::vector<Node> &children) {
  size_t n = children.size();
  if (n <= 2) {
    return nm.mk_node(kind, children);
  }
  Node res;
  switch (vexa::node::s_info[kind].assoc) {
    case vexa::node::AssocKind::LEFT:
      res = nm.mk_node(kind, {children[0], children[1]});
      for (size_t i = 2; i < n; ++i) {
        res = nm.mk_node(kind, {res, children[i]});
      }
      return res;
    case vexa::node::AssocKind::RIGHT:
      res = nm.mk_node(kind, {children[n - 2], children[n - 1]});
      for (size_t i = n - 2; i-- > 0;) {
        res = nm.mk_node(kind, {children[i], res});
      }
      return res;
    case vexa::node::AssocKind::CHAINABLE:
      res = nm.mk_node(kind, {children[0], children[1]});
      for (size_t i = 1; i + 1 < n; ++i) {
        res =
            nm.mk_node(vexa::node::Kind::AND,
                       {res, nm.mk_node(kind, {children[i], children[i + 1]})});
      }
      return res;
    default:
      return nm.mk_node(kind, children);
  }
}

enum class SortClass { ANY, BOOL, BV, FP };

/**
 * The argument checks of mk_term, in their fixed order. Each check throws
 * through the argument-check stream; a check returns false only when it
 * failed while it could not throw.
 */
class MkTermChecks {
 public:
  MkTermChecks(const char *sig,
               const vexa::NodeManager *nm,
               Kind kind,
               const std::vector<Term> &args,
               const std::vector<uint64_t> &indices)
      : d_sig(sig),
        d_nm(nm),
        d_kind(kind),
        d_args(args),
        d_indices(indices),
        d_n(args.size()) {}

  bool check(Group group);

 private:
  const Node &node(size_t i) const { return d_args[i].node(); }
  const Type &type(size_t i) const { return d_args[i].node().type(); }
  uint64_t max_exp() const { return max_exp_size(); }

  bool num_args(size_t expected, bool at_least) {
    ORVANE_CHECK_SIG(d_sig, at_least ? d_n >= expected : d_n == expected,
                     "invalid number of arguments for kind '"
                         << std::to_string(d_kind) << "', expected "
                         << (at_least ? "(at least)" : "") << " '" << expected
                         << "' but got '" << d_n << "'");
    return true;
  }
  bool num_indices(size_t expected) {
    ORVANE_CHECK_SIG(d_sig, d_indices.size() == expected,
                     "invalid number of indices for kind '"
                         << std::to_string(d_kind) << "', expected '"
                         << expected << "' but got '" << d_indices.size()
                         << "'");
    return true;
  }
  bool counts(size_t args, bool at_least, size_t indices) {
    return num_args(args, at_least) && num_indices(indices);
  }
  bool non_null(size_t i) {
    ORVANE_CHECK_SIG(d_sig, !d_args[i].is_null(),
                     "expected non-null object at index " << i);
    return true;
  }
  bool manager(size_t i) {
    ORVANE_CHECK_SIG(d_sig, node(i).nm() == d_nm,
                     "mismatching term manager for term at index " << i);
    return true;
  }
  bool sort_class(size_t i, SortClass sc) {
    const Type &t = type(i);
    bool ok = sc == SortClass::ANY || (sc == SortClass::BOOL && t.is_bool()) ||
              (sc == SortClass::BV && t.is_bv()) ||
              (sc == SortClass::FP && t.is_fp());
    ORVANE_CHECK_SIG(d_sig, ok, "term with unexpected sort at index " << i);
    return true;
  }
  bool same_sort(size_t i, size_t j) {
    ORVANE_CHECK_SIG(
        d_sig, type(i) == type(j),
        "terms with mismatching sort at indices " << i << " and " << j);
    return true;
  }
  /** The usual tests of the arguments from `from` on: non-null, manager,
   * sort class and, from the second tested one on, the sort of the one
   * before. */
  bool args(size_t from, SortClass sc, bool same) {
    for (size_t i = from; i < d_n; ++i) {
      if (!non_null(i) || !manager(i) || !sort_class(i, sc) ||
          (same && i > from && !same_sort(i - 1, i))) {
        return false;
      }
    }
    return true;
  }
  /** Non-null and manager only, for every argument. */
  bool present(size_t from = 0) {
    for (size_t i = from; i < d_n; ++i) {
      if (!non_null(i) || !manager(i)) {
        return false;
      }
    }
    return true;
  }
  bool rm_arg0() {
    ORVANE_CHECK_SIG(d_sig, type(0).is_rm(),
                     "expected rounding-mode term at index 0");
    return true;
  }
  /** The format indices of the to_fp kinds, as mk_fp_sort checks them. */
  bool fp_format_indices() {
    ORVANE_CHECK_SIG(d_sig, d_indices[0] > 1,
                     "argument 'indices[0]' must be > 1");
    ORVANE_CHECK_SIG(d_sig, d_indices[1] > 1,
                     "argument 'indices[1]' must be > 1");
    ORVANE_CHECK_SIG(d_sig, d_indices[0] <= max_exp(),
                     "expected floating-point exponent size <= "
                         << max_exp() << ", got '" << d_indices[0] << "'");
    ORVANE_CHECK_SIG(d_sig, d_indices[1] <= max_sig_size(),
                     "expected floating-point significand size <= "
                         << max_sig_size() << ", got '" << d_indices[1]
                         << "'");
    return true;
  }

  bool check_ite();
  bool check_quant();
  bool check_lambda();
  bool check_apply();
  bool check_select();
  bool check_store();
  bool check_concat();
  bool check_extract();
  bool check_repeat();
  bool check_extend();
  bool check_fp_rounded();
  bool check_fp_fp();
  bool check_to_fp_from_bv();
  bool check_to_fp(SortClass arg1);
  bool check_to_bv();

  const char *d_sig;
  const vexa::NodeManager *d_nm;
  Kind d_kind;
  const std::vector<Term> &d_args;
  const std::vector<uint64_t> &d_indices;
  size_t d_n;
};

bool MkTermChecks::check(Group group) {
  switch (group) {
    case Group::BOOL_NARY:
      return counts(2, true, 0) && args(0, SortClass::BOOL, true);
    case Group::NOT:
      return counts(1, false, 0) && args(0, SortClass::BOOL, false);
    case Group::EQUALITY:
      return counts(2, true, 0) && args(0, SortClass::ANY, true);
    case Group::ITE:
      return check_ite();
    case Group::QUANT:
      return check_quant();
    case Group::LAMBDA:
      return check_lambda();
    case Group::APPLY:
      return check_apply();
    case Group::SELECT:
      return check_select();
    case Group::STORE:
      return check_store();
    case Group::BV_NARY:
      return counts(2, true, 0) && args(0, SortClass::BV, true);
    case Group::BV_COMP:
      // Exactly two: a chain of comparisons would join 1-bit results with
      // the Boolean AND.
      return counts(2, false, 0) && args(0, SortClass::BV, true);
    case Group::CONCAT:
      return check_concat();
    case Group::BV_BINARY:
      return counts(2, false, 0) && args(0, SortClass::BV, true);
    case Group::BV_UNARY:
      return counts(1, false, 0) && args(0, SortClass::BV, false);
    case Group::EXTRACT:
      return check_extract();
    case Group::REPEAT:
      return check_repeat();
    case Group::ROTATE:
      return counts(1, false, 1) && args(0, SortClass::BV, false);
    case Group::EXTEND:
      return check_extend();
    case Group::FP_UNARY:
      return counts(1, false, 0) && args(0, SortClass::FP, false);
    case Group::FP_BINARY:
      return counts(2, false, 0) && args(0, SortClass::FP, true);
    case Group::FP_COMPARE:
      return counts(2, true, 0) && args(0, SortClass::FP, true);
    case Group::FP_ROUNDED:
      return check_fp_rounded();
    case Group::FP_FP:
      return check_fp_fp();
    case Group::TO_FP_FROM_BV:
      return check_to_fp_from_bv();
    case Group::TO_FP_FROM_FP:
      return check_to_fp(SortClass::FP);
    case Group::TO_FP_FROM_INT:
      return check_to_fp(SortClass::BV);
    case Group::TO_BV:
      return check_to_bv();
    case Group::NONE:
      break;
  }
  return false;
}

bool MkTermChecks::check_ite() {
  if (!counts(3, false, 0) || !present()) {
    return false;
  }
  ORVANE_CHECK_SIG(d_sig, type(1) == type(2),
                   "terms with mismatching sort at indices 1 and 2");
  ORVANE_CHECK_SIG(d_sig, type(0).is_bool(),
                   "expected Boolean term at index 0");
  return true;
}

bool MkTermChecks::check_quant() {
  if (!counts(2, true, 0)) {
    return false;
  }
  size_t body = d_n - 1;
  ORVANE_CHECK_SIG(d_sig, !d_args[body].is_null() && type(body).is_bool(),
                   "expected Boolean term at index " << body);
  if (!manager(body)) {
    return false;
  }
  std::unordered_set<Node> vars;
  for (size_t i = 0; i < body; ++i) {
    ORVANE_CHECK_SIG(d_sig, !d_args[i].is_null() && node(i).is_variable(),
                     "expected variable at index " << i);
    if (!manager(i)) {
      return false;
    }
    ORVANE_CHECK_SIG(d_sig, !type(i).is_fun(),
                     "quantified variable of function sort not supported");
    ORVANE_CHECK_SIG(d_sig, vars.insert(node(i)).second,
                     "expected set of distinct variables");
  }
  return true;
}

bool MkTermChecks::check_lambda() {
  if (!counts(2, true, 0)) {
    return false;
  }
  size_t body = d_n - 1;
  std::unordered_set<Node> vars;
  for (size_t i = 0; i < body; ++i) {
    ORVANE_CHECK_SIG(d_sig, !d_args[i].is_null() && node(i).is_variable(),
                     "expected variable at index " << i);
    if (!manager(i)) {
      return false;
    }
    ORVANE_CHECK_SIG(d_sig, vars.insert(node(i)).second,
                     "expected set of distinct variables");
  }
  return non_null(body) && manager(body);
}

bool MkTermChecks::check_apply() {
  ORVANE_CHECK_SIG(d_sig, d_n >= 2, "expected at least two arguments");
  ORVANE_CHECK_SIG(d_sig, !d_args[0].is_null() && type(0).is_fun(),
                   "expected function term at index 0");
  if (!manager(0)) {
    return false;
  }
  const std::vector<Type> &fun_types = type(0).fun_types();
  size_t arity = fun_types.size() - 1;
  if (!num_args(arity + 1, true) || !num_indices(0)) {
    return false;
  }
  ORVANE_CHECK_SIG(d_sig, d_n - 1 == arity,
                   "number of function arguments does not match function "
                   "arity, expected '"
                       << arity << "' but got '" << d_n - 1 << "'");
  for (size_t i = 1; i < d_n; ++i) {
    if (!non_null(i) || !manager(i)) {
      return false;
    }
    ORVANE_CHECK_SIG(d_sig, !type(i).is_fun(),
                     "expected non-function term at index " << i);
    ORVANE_CHECK_SIG(d_sig, type(i) == fun_types[i - 1],
                     "sort of argument at index "
                         << i << " does not match sort in function domain");
  }
  return true;
}

bool MkTermChecks::check_select() {
  if (!counts(2, false, 0) || !present()) {
    return false;
  }
  ORVANE_CHECK_SIG(d_sig, type(0).is_array(), "expected array term");
  ORVANE_CHECK_SIG(d_sig, type(1) == type(0).array_index(),
                   "sort of index term does not match index sort of array");
  return true;
}

bool MkTermChecks::check_store() {
  if (!counts(3, false, 0) || !present()) {
    return false;
  }
  ORVANE_CHECK_SIG(d_sig, type(0).is_array(), "expected array term at index 0");
  ORVANE_CHECK_SIG(d_sig, type(1) == type(0).array_index(),
                   "sort of index term does not match index sort of array");
  ORVANE_CHECK_SIG(d_sig, type(2) == type(0).array_element(),
                   "sort of element term does not match element sort of "
                   "array");
  return true;
}

bool MkTermChecks::check_concat() {
  if (!counts(2, true, 0) || !args(0, SortClass::BV, false)) {
    return false;
  }
  // The widths add up; they must not wrap around.
  uint64_t width = 0;
  bool fits = true;
  for (size_t i = 0; i < d_n && fits; ++i) {
    uint64_t w = type(i).bv_size();
    fits = w <= s_max_width - width;
    width += fits ? w : 0;
  }
  ORVANE_CHECK_SIG(d_sig, fits,
                   "resulting bit-vector size exceeds maximum bit-vector "
                   "size of "
                       << s_max_width);
  return true;
}

bool MkTermChecks::check_extract() {
  if (!counts(1, false, 2) || !args(0, SortClass::BV, false)) {
    return false;
  }
  ORVANE_CHECK_SIG(d_sig, d_indices[0] < type(0).bv_size(),
                   "upper index must be less than the bit-vector size of "
                   "given term");
  ORVANE_CHECK_SIG(d_sig, d_indices[0] >= d_indices[1],
                   "upper index must be greater or equal to lower index");
  return true;
}

bool MkTermChecks::check_repeat() {
  if (!counts(1, false, 1) || !args(0, SortClass::BV, false)) {
    return false;
  }
  // A bit-vector sort has at least one bit.
  ORVANE_CHECK_SIG(d_sig, d_indices[0] > 0,
                   "argument 'indices[0]' must be > 0");
  ORVANE_CHECK_SIG(d_sig, d_indices[0] <= s_max_width / type(0).bv_size(),
                   "resulting bit-vector size exceeds maximum bit-vector "
                   "size of "
                       << s_max_width);
  return true;
}

bool MkTermChecks::check_extend() {
  if (!counts(1, false, 1) || !args(0, SortClass::BV, false)) {
    return false;
  }
  uint64_t w = type(0).bv_size();
  ORVANE_CHECK_SIG(d_sig, d_indices[0] <= s_max_width - w,
                   "extending term of bit-vector size "
                       << w << " with " << d_indices[0]
                       << " bits exceeds maximum bit-vector size of "
                       << s_max_width);
  return true;
}

bool MkTermChecks::check_fp_rounded() {
  if (!counts(num_rounded_args(d_kind), false, 0)) {
    return false;
  }
  for (size_t i = 0; i < d_n; ++i) {
    if (!non_null(i) || !manager(i) ||
        (i >= 1 && !sort_class(i, SortClass::FP)) ||
        (i >= 2 && !same_sort(i - 1, i))) {
      return false;
    }
  }
  return rm_arg0();
}

bool MkTermChecks::check_fp_fp() {
  if (!counts(3, false, 0) || !args(0, SortClass::BV, false)) {
    return false;
  }
  ORVANE_CHECK_SIG(d_sig, type(0).bv_size() == 1,
                   "expected bit-vector term of size 1 at index 0");
  // The format (width of 1, width of 2 + 1) must be one that mk_fp_sort
  // accepts.
  uint64_t exp_size = type(1).bv_size();
  ORVANE_CHECK_SIG(d_sig, exp_size > 1,
                   "expected bit-vector term of size > 1 at index 1");
  ORVANE_CHECK_SIG(d_sig, exp_size <= max_exp(),
                   "expected floating-point exponent size <= "
                       << max_exp() << ", got '" << exp_size << "'");
  ORVANE_CHECK_SIG(
      d_sig, type(2).bv_size() < s_max_width,
      "expected bit-vector term of size < " << s_max_width << " at index 2");
  return true;
}

bool MkTermChecks::check_to_fp_from_bv() {
  if (!counts(1, false, 2) || !args(0, SortClass::BV, false) ||
      !fp_format_indices()) {
    return false;
  }
  uint64_t w = type(0).bv_size();
  ORVANE_CHECK_SIG(d_sig, d_indices[0] <= w && w - d_indices[0] == d_indices[1],
                   "size of bit-vector does not match given floating-point "
                   "format");
  return true;
}

bool MkTermChecks::check_to_fp(SortClass arg1) {
  if (!counts(2, false, 2) || !fp_format_indices() || !present() ||
      !sort_class(1, arg1)) {
    return false;
  }
  return rm_arg0();
}

bool MkTermChecks::check_to_bv() {
  if (!counts(2, false, 1) || !present() || !sort_class(1, SortClass::FP) ||
      !rm_arg0()) {
    return false;
  }
  // A bit-vector sort has at least one bit.
  ORVANE_CHECK_SIG(d_sig, d_indices[0] > 0,
                   "argument 'indices[0]' must be > 0");
  ORVANE_CHECK_SIG(d_sig, d_indices[0] <= s_max_width,
                   "expected bit-vector size <= " << s_max_width << ", got '"
                                                  << d_indices[0] << "'");
  return true;
}

}  // namespace

Term TermManager::mk_term(Kind kind,
                          const std::vector<Term> &args,
                          const std::vector<uint64_t> &indices) {
  Group group = group_of(kind);
  // Printing a value that is no kind throws the kind printer's error.
  ORVANE_CHECK(group != Group::NONE,
               "unexpected operator kind '" << std::to_string(kind) << "'");
  MkTermChecks checks(__PRETTY_FUNCTION__, d_nm.get(), kind, args, indices);
  if (!checks.check(group)) {
    return Term();
  }
  std::vector<Node> children = Term::term_vector_to_nodes(args);
  vexa::node::Kind ikind = kind == Kind::IFF ? vexa::node::Kind::EQUAL
                                             : public_to_internal_kind(kind);
  if (is_folded(kind, group)) {
    return Term(mk_nary(*d_nm, ikind, children), d_nm);
  }
  return Term(d_nm->mk_node(ikind, children, indices), d_nm);
}

/* --- Substitution ------------------------------------------------------------
 */

Term TermManager::substitute_term(const Term &term,
                                  const std::unordered_map<Term, Term> &map) {
  ORVANE_CHECK(!term.is_null(), "expected non-null term");
  std::vector<Term> terms{term};
  substitute_terms(terms, map);
  return terms[0];
}

void TermManager::substitute_terms(std::vector<Term> &terms,
                                   const std::unordered_map<Term, Term> &map) {
  if (terms.empty() || map.empty()) {
    return;
  }
  for (const auto &[key, value] : map) {
    ORVANE_CHECK_VOID(!key.is_null(), "expected non-null term");
    ORVANE_CHECK_VOID(!value.is_null(), "expected non-null term");
    ORVANE_CHECK_VOID(key.sort() == value.sort(),
                      "invalid term substitution, mismatching sorts: "
                          << key << " -> " << value);
  }
  for (size_t i = 0, n = terms.size(); i < n; ++i) {
    ORVANE_CHECK_VOID(!terms[i].is_null(),
                      "expected non-null term at index " << i);
  }

  // A term maps to its result; the null term marks a term whose children
  // are being processed.
  std::unordered_map<Term, Term> cache;
  std::vector<Term> visit(terms.begin(), terms.end());
  while (!visit.empty()) {
    Term cur = visit.back();
    auto it = cache.find(cur);
    if (it == cache.end()) {
      // A key is replaced as a whole: its children are never looked at, so
      // a key may be any term, such as a lambda application.
      auto mit = map.find(cur);
      if (mit != map.end()) {
        cache.emplace(cur, mit->second);
        visit.pop_back();
        continue;
      }
      cache.emplace(cur, Term());
      std::vector<Term> children = cur.children();
      visit.insert(visit.end(), children.begin(), children.end());
      continue;
    }
    visit.pop_back();
    if (!it->second.is_null()) {
      continue;
    }
    size_t n = cur.num_children();
    Term res;
    if (n == 0) {
      res = cur;
    } else {
      std::vector<Term> children;
      children.reserve(n);
      for (size_t i = 0; i < n; ++i) {
        children.push_back(cache.at(cur[i]));
      }
      Kind kind = cur.kind();
      if ((kind == Kind::EXISTS || kind == Kind::FORALL) &&
          !children[0].is_variable()) {
        // The bound variable was replaced by a non-variable: drop the binder.
        res = children[1];
      } else if (kind == Kind::CONST_ARRAY) {
        res = mk_const_array(cur.sort(), children[0]);
      } else {
        res = mk_term(kind, children, cur.indices());
      }
    }
    it->second = res;
  }
  for (Term &term : terms) {
    term = cache.at(term);
  }
}

}  // namespace orvane
