/*
 * Wraps an internal node in a shared handle whose deleter also holds the node manager, so a term
 * stays usable even after other owners of the manager are gone. Terms and sorts obtained from a
 * term receive the manager through nm_ptr(); terms built from a bare node find it through the
 * registry. A null term has no handle: predicates answer false for it, node() gives a shared null
 * node, and most accessors fail a check. Values are read by testing the kind and type first and
 * only then asking for the matching C++ type.
 */
#include "orvane/term.h"

#include "api/cpp/checks.h"
#include "api/cpp/enum_tables.h"
#include "api/cpp/node_manager_registry.h"
#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "node/node.h"
#include "node/node_manager.h"

namespace orvane {

namespace {

/** Frees the internal handle, then lets go of the node manager that the
 * term data lives in. */
struct NodeDeleter {
  std::shared_ptr<vexa::NodeManager> d_nm;
  void operator()(vexa::Node *node) {
    // The node has to be deleted while its manager still exists, and the reset below may release
    // the last reference to it.
    delete node;
    d_nm.reset();
  }
};

bool is_valid_value_base(uint8_t base) {
  return base == 2 || base == 10 || base == 16;
}

/** The node of a null term; at namespace scope, so that node(), which
 * mk_term calls several times per argument, needs no guard. */
const vexa::Node s_null_node;

}  // namespace

// The base is widened before printing because a uint8_t is streamed as a character: 10 would come
// out as a line break.
#define ORVANE_CHECK_VALUE_BASE(base)                                        \
  ORVANE_CHECK(is_valid_value_base(base),                                    \
               "invalid base for string representations of values (must be " \
               "2 for binary, 10 for decimalor 16 for hexadecimal), is '"    \
                   << static_cast<uint32_t>(base) << "'")

// Null terms are let through as null nodes, unlike null sorts in Sort::sort_vector_to_types(), so
// the caller has to deal with them.
std::vector<vexa::Node> Term::term_vector_to_nodes(
    const std::vector<Term> &terms) {
  std::vector<vexa::Node> res;
  res.reserve(terms.size());
  for (const Term &term : terms) {
    res.push_back(term.node());
  }
  return res;
}

std::vector<Term> Term::node_vector_to_terms(
    const std::vector<vexa::Node> &nodes) {
  std::vector<Term> res;
  res.reserve(nodes.size());
  // Nodes of one vector come from one manager: look its owner up once.
  const vexa::NodeManager *last = nullptr;
  std::shared_ptr<vexa::NodeManager> owner;
  for (const vexa::Node &node : nodes) {
    // Null nodes are skipped and leave the last owner in place: for {a, null, b} of one manager
    // there is a single lookup. If the manager does change within the vector, the owner is looked
    // up again, so mixed vectors also get the right one.
    if (!node.is_null() && node.nm() != last) {
      last = node.nm();
      owner = NodeManagerRegistry::find(last);
    }
    // For a null node the owner is ignored, and the result is a null term at the same position.
    res.emplace_back(node, owner);
  }
  return res;
}

Term::Term() {}

// A null node has no manager to look up.
Term::Term(const vexa::Node &node)
    : Term(node,
           node.is_null() ? nullptr : NodeManagerRegistry::find(node.nm())) {}

Term::Term(const vexa::Node &node,
           const std::shared_ptr<vexa::NodeManager> &nm) {
  // The internal null term is the null term.
  if (!node.is_null()) {
    // The deleter's copy of `nm` ties the manager's lifetime to this handle and all terms sharing
    // it.
    d_node = std::shared_ptr<vexa::Node>(new vexa::Node(node), NodeDeleter{nm});
  }
}

Term::~Term() {}

bool Term::is_null() const {
  return d_node == nullptr;
}

uint64_t Term::id() const {
  ORVANE_CHECK(!is_null(), "expected non-null object");
  return d_node->id();
}

Kind Term::kind() const {
  ORVANE_CHECK(!is_null(), "expected non-null object");
  // The internal kinds are a separate enumeration, so they are mapped and not cast.
  return internal_to_public_kind(d_node->kind());
}

Sort Term::sort() const {
  ORVANE_CHECK(!is_null(), "expected non-null object");
  // The sort gets the manager as well and may therefore outlive this term.
  return Sort(d_node->type(), nm_ptr());
}

size_t Term::num_children() const {
  ORVANE_CHECK(!is_null(), "expected non-null object");
  return d_node->num_children();
}

std::vector<Term> Term::children() const {
  ORVANE_CHECK(!is_null(), "expected non-null object");
  // Fetched once and shared by all children, each of which then keeps the manager alive by itself.
  std::shared_ptr<vexa::NodeManager> nm = nm_ptr();
  std::vector<Term> res;
  res.reserve(d_node->num_children());
  for (const vexa::Node &child : *d_node) {
    res.emplace_back(child, nm);
  }
  return res;
}

// Indices start at 0, so a term with two children accepts 0 and 1. On a null term every index
// fails the check, which also keeps the null handle from being dereferenced.
Term Term::operator[](size_t index) const {
  // The null term has no children.
  ORVANE_CHECK(index < (is_null() ? 0 : d_node->num_children()),
               "invalid access into term children, index '"
                   << index << "' is greater than number of children");
  return Term((*d_node)[index], nm_ptr());
}

size_t Term::num_indices() const {
  ORVANE_CHECK(!is_null(), "expected non-null object");
  return d_node->num_indices();
}

std::vector<uint64_t> Term::indices() const {
  ORVANE_CHECK(!is_null(), "expected non-null object");
  return d_node->indices();
}

std::optional<std::reference_wrapper<const std::string>> Term::symbol() const {
  ORVANE_CHECK(!is_null(), "expected non-null object");
  // Refers into the term data, which every handle of this term keeps alive,
  // together with its node manager.
  return d_node->symbol();
}

// Here and in the predicates below, null is tested first and gives false, so they can be called on
// any term.
bool Term::is_const() const {
  return !is_null() && d_node->is_const();
}

bool Term::is_variable() const {
  return !is_null() && d_node->is_variable();
}

bool Term::is_value() const {
  return !is_null() && d_node->is_value();
}

bool Term::is_true() const {
  // The tests run from left to right: the value may be read as bool only once the term is known to
  // be a value of Boolean type.
  return is_value() && d_node->type().is_bool() && d_node->value<bool>();
}

bool Term::is_false() const {
  return is_value() && d_node->type().is_bool() && !d_node->value<bool>();
}

bool Term::is_bv_value_zero() const {
  // As for Booleans, the type test has to come before the value is read as a bit-vector. The
  // predicates below follow the same pattern.
  return is_value() && d_node->type().is_bv() &&
         d_node->value<vexa::BitVector>().is_zero();
}

bool Term::is_bv_value_one() const {
  return is_value() && d_node->type().is_bv() &&
         d_node->value<vexa::BitVector>().is_one();
}

bool Term::is_bv_value_ones() const {
  return is_value() && d_node->type().is_bv() &&
         d_node->value<vexa::BitVector>().is_ones();
}

bool Term::is_bv_value_min_signed() const {
  return is_value() && d_node->type().is_bv() &&
         d_node->value<vexa::BitVector>().is_min_signed();
}

bool Term::is_bv_value_max_signed() const {
  return is_value() && d_node->type().is_bv() &&
         d_node->value<vexa::BitVector>().is_max_signed();
}

bool Term::is_fp_value_pos_zero() const {
  if (!is_value() || !d_node->type().is_fp()) {
    return false;
  }
  const vexa::FloatingPoint &fp = d_node->value<vexa::FloatingPoint>();
  // Both tests are needed: every positive number passes the sign test, and both zeros pass the
  // zero test.
  return fp.fpiszero() && fp.fpispos();
}

bool Term::is_fp_value_neg_zero() const {
  if (!is_value() || !d_node->type().is_fp()) {
    return false;
  }
  const vexa::FloatingPoint &fp = d_node->value<vexa::FloatingPoint>();
  return fp.fpiszero() && fp.fpisneg();
}

bool Term::is_fp_value_pos_inf() const {
  if (!is_value() || !d_node->type().is_fp()) {
    return false;
  }
  const vexa::FloatingPoint &fp = d_node->value<vexa::FloatingPoint>();
  // The sign separates the two infinities, as it does the two zeros.
  return fp.fpisinf() && fp.fpispos();
}

bool Term::is_fp_value_neg_inf() const {
  if (!is_value() || !d_node->type().is_fp()) {
    return false;
  }
  const vexa::FloatingPoint &fp = d_node->value<vexa::FloatingPoint>();
  return fp.fpisinf() && fp.fpisneg();
}

bool Term::is_fp_value_nan() const {
  // NaN is tested without regard to sign, so there is one predicate for it and not a pair.
  return is_value() && d_node->type().is_fp() &&
         d_node->value<vexa::FloatingPoint>().fpisnan();
}

namespace {

// Takes a node and not a term, so callers have to rule out the null term before dereferencing the
// handle.
bool is_rm_value(const vexa::Node &node, vexa::RoundingMode rm) {
  return node.is_value() && node.type().is_rm() &&
         node.value<vexa::RoundingMode>() == rm;
}

}  // namespace

bool Term::is_rm_value_rna() const {
  return !is_null() && is_rm_value(*d_node, vexa::RoundingMode::RNA);
}

bool Term::is_rm_value_rne() const {
  return !is_null() && is_rm_value(*d_node, vexa::RoundingMode::RNE);
}

bool Term::is_rm_value_rtn() const {
  return !is_null() && is_rm_value(*d_node, vexa::RoundingMode::RTN);
}

bool Term::is_rm_value_rtp() const {
  return !is_null() && is_rm_value(*d_node, vexa::RoundingMode::RTP);
}

bool Term::is_rm_value_rtz() const {
  return !is_null() && is_rm_value(*d_node, vexa::RoundingMode::RTZ);
}

// The base is checked for every term, even one that contains no bit-vector value.
std::string Term::str(uint8_t base) const {
  ORVANE_CHECK_RET(!is_null(), "(nil)", "expected non-null object");
  // Checked as the output manipulator checks it.
  ORVANE_CHECK(base == 2 || base == 10 || base == 16,
               "invalid bit-vector output number format, expected '2', '10' "
               "or '16'");
  return d_node->str(base);
}

std::string Term::fp_value_to_real_str() const {
  ORVANE_CHECK(!is_null(), "expected non-null object");
  const vexa::Type &type = d_node->type();
  ORVANE_CHECK(type.is_fp() && d_node->is_value(),
               "expected floating-point value term");
  // Both sizes are limited. Double precision, with 11 exponent bits, passes; quadruple precision
  // is refused because of its significand of more than 100 bits.
  ORVANE_CHECK(type.fp_exp_size() < 64 && type.fp_sig_size() < 64,
               "unsupported floating-point format for to_real string "
               "conversion");
  return d_node->value<vexa::FloatingPoint>().to_real_str();
}

// The base has no meaning for a Boolean, so the parameter is left unnamed and is not checked.
template <>
bool Term::value(uint8_t) const {
  ORVANE_CHECK(!is_null(), "expected non-null object");
  ORVANE_CHECK(d_node->is_value() && d_node->type().is_bool(),
               "expected boolean value");
  return d_node->value<bool>();
}

template <>
RoundingMode Term::value(uint8_t) const {
  ORVANE_CHECK(!is_null(), "expected non-null object");
  ORVANE_CHECK(d_node->is_value() && d_node->type().is_rm(),
               "expected rounding-mode value");
  // Mapped to the public enumeration, which is separate from the internal one.
  return internal_to_public_rounding_mode(d_node->value<vexa::RoundingMode>());
}

// The type of the value decides the form of the string. The base is checked and used only for
// bit-vectors; for the other types it is ignored, so no check fails on it there.
template <>
std::string Term::value(uint8_t base) const {
  ORVANE_CHECK(!is_null(), "expected non-null object");
  ORVANE_CHECK(d_node->is_value(), "expected value term");
  const vexa::Type &type = d_node->type();
  if (type.is_bool()) {
    return d_node->value<bool>() ? "true" : "false";
  }
  if (type.is_bv()) {
    ORVANE_CHECK_VALUE_BASE(base);
    return d_node->value<vexa::BitVector>().str(base);
  }
  if (type.is_fp()) {
    // The IEEE bit pattern, always in binary.
    return d_node->value<vexa::FloatingPoint>().as_bv().str(2);
  }
  if (type.is_rm()) {
    return std::to_string(
        internal_to_public_rounding_mode(d_node->value<vexa::RoundingMode>()));
  }
  ORVANE_CHECK(false, "unsupported type encountered");
  return "";
}

// Splits the IEEE bit pattern into sign, exponent and significand, each written in `base`. Unlike
// the single-string form, this one checks and uses the base for floating-point values. In half
// precision, 1.0 has sign bit 0, exponent bits 01111 and ten zero bits as its stored significand.
template <>
std::tuple<std::string, std::string, std::string> Term::value(
    uint8_t base) const {
  ORVANE_CHECK(!is_null(), "expected non-null object");
  const vexa::Type &type = d_node->type();
  ORVANE_CHECK(type.is_fp(), "expected floating-point term");
  ORVANE_CHECK(d_node->is_value(), "expected value term");
  ORVANE_CHECK_VALUE_BASE(base);
  // Filled by the call below, which needs both format sizes to know where to cut the pattern.
  vexa::BitVector sign, exp, sig;
  vexa::FloatingPoint::ieee_bv_as_bvs(
      type.fp_exp_size(), type.fp_sig_size(),
      d_node->value<vexa::FloatingPoint>().as_bv(), sign, exp, sig);
  return {sign.str(base), exp.str(base), sig.str(base)};
}

// Never fails, so it can be used before a null check. For a non-null term the reference is valid
// only while some handle of that term exists.
const vexa::Node &Term::node() const {
  return is_null() ? s_null_node : *d_node;
}

std::shared_ptr<vexa::NodeManager> Term::nm_ptr() const {
  // A null term has no deleter to ask, so its manager is null as well.
  const NodeDeleter *d = std::get_deleter<NodeDeleter>(d_node);
  return d ? d->d_nm : nullptr;
}

bool operator==(const Term &a, const Term &b) {
  // Null equals only null; past this test both handles can be dereferenced.
  if (a.is_null() || b.is_null()) {
    return a.is_null() && b.is_null();
  }
  // Compares the nodes, because two terms built separately from one node hold different handles.
  return *a.d_node == *b.d_node;
}

bool operator!=(const Term &a, const Term &b) {
  return !(a == b);
}

std::ostream &operator<<(std::ostream &out, const Term &term) {
  // A null term prints as text here, without any check, so streaming one is allowed.
  if (term.is_null()) {
    return out << "(nil)";
  }
  return out << term.node();
}

}  // namespace orvane

namespace std {

std::size_t hash<orvane::Term>::operator()(const orvane::Term &term) const {
  // A null term can be compared but not hashed, so it cannot serve as a key in a hash container.
  ORVANE_CHECK(!term.is_null(), "expected non-null term");
  // Uses the node, as operator== does, so equal terms have equal hashes.
  return std::hash<vexa::Node>()(term.node());
}

}  // namespace std
