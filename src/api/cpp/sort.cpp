/*
 * Wraps an internal type in a shared handle whose deleter also holds the node manager, so a sort
 * keeps its data alive on its own. Sorts derived from another one take the manager out of that
 * deleter with nm_ptr(), while a sort built from a bare type finds it through the registry. A null
 * sort has no handle at all: the is_* predicates answer false for it, and the accessors treat it
 * as a failed check.
 */
#include "orvane/sort.h"

#include "api/cpp/checks.h"
#include "api/cpp/node_manager_registry.h"
#include "node/node_manager.h"
#include "type/type.h"

namespace orvane {

namespace {

/** Frees the internal handle, then lets go of the node manager that the
 * sort data lives in. */
struct TypeDeleter {
  std::shared_ptr<vexa::NodeManager> d_nm;
  void operator()(vexa::Type *type) {
    // The order matters: this may be the last reference to the manager, and the handle must be
    // gone before the manager is.
    delete type;
    d_nm.reset();
  }
};

}  // namespace

// Keeps the order of the sorts. A null sort fails the check, as there is no type to copy.
std::vector<vexa::Type> Sort::sort_vector_to_types(
    const std::vector<Sort> &sorts) {
  std::vector<vexa::Type> res;
  res.reserve(sorts.size());
  for (const Sort &sort : sorts) {
    ORVANE_CHECK(!sort.is_null(), "expected non-null sort");
    res.push_back(*sort.d_type);
  }
  return res;
}

Sort::Sort() {}

// A null type belongs to no manager, so the registry is not asked.
Sort::Sort(const vexa::Type &type)
    : Sort(type,
           type.is_null() ? nullptr : NodeManagerRegistry::find(type.tm())) {}

Sort::Sort(const vexa::Type &type,
           const std::shared_ptr<vexa::NodeManager> &nm) {
  // The internal null sort is the null sort.
  if (!type.is_null()) {
    // Each construction allocates a handle of its own; copies of the Sort then share it.
    d_type = std::shared_ptr<vexa::Type>(new vexa::Type(type), TypeDeleter{nm});
  }
}

Sort::~Sort() {}

bool Sort::is_null() const {
  return d_type == nullptr;
}

uint64_t Sort::id() const {
  ORVANE_CHECK(!is_null(), "expected non-null object");
  return d_type->id();
}

uint64_t Sort::bv_size() const {
  ORVANE_CHECK(!is_null(), "expected non-null object");
  ORVANE_CHECK(d_type->is_bv(), "expected bit-vector sort");
  return d_type->bv_size();
}

uint64_t Sort::fp_exp_size() const {
  ORVANE_CHECK(!is_null(), "expected non-null object");
  ORVANE_CHECK(d_type->is_fp(), "expected floating-point sort");
  return d_type->fp_exp_size();
}

uint64_t Sort::fp_sig_size() const {
  ORVANE_CHECK(!is_null(), "expected non-null object");
  ORVANE_CHECK(d_type->is_fp(), "expected floating-point sort");
  return d_type->fp_sig_size();
}

Sort Sort::array_index() const {
  ORVANE_CHECK(!is_null(), "expected non-null object");
  ORVANE_CHECK(d_type->is_array(), "expected array sort");
  return Sort(d_type->array_index(), nm_ptr());
}

Sort Sort::array_element() const {
  ORVANE_CHECK(!is_null(), "expected non-null object");
  ORVANE_CHECK(d_type->is_array(), "expected array sort");
  return Sort(d_type->array_element(), nm_ptr());
}

std::vector<Sort> Sort::fun_domain() const {
  ORVANE_CHECK(!is_null(), "expected non-null object");
  ORVANE_CHECK(d_type->is_fun(), "expected function sort");
  // The internal list ends with the codomain.
  const std::vector<vexa::Type> &types = d_type->fun_types();
  // Taken once for the whole loop instead of from the deleter for each sort.
  std::shared_ptr<vexa::NodeManager> nm = nm_ptr();
  std::vector<Sort> res;
  // For a function from (A, B) to C the list is {A, B, C}: two sorts are reserved, i runs over 0
  // and 1, and C is left to fun_codomain(). The list has to hold at least the codomain, or size()
  // - 1 would wrap around.
  res.reserve(types.size() - 1);
  for (size_t i = 0, n = types.size() - 1; i < n; ++i) {
    res.emplace_back(types[i], nm);
  }
  return res;
}

Sort Sort::fun_codomain() const {
  ORVANE_CHECK(!is_null(), "expected non-null object");
  ORVANE_CHECK(d_type->is_fun(), "expected function sort");
  return Sort(d_type->fun_types().back(), nm_ptr());
}

size_t Sort::fun_arity() const {
  ORVANE_CHECK(!is_null(), "expected non-null object");
  ORVANE_CHECK(d_type->is_fun(), "expected function sort");
  return d_type->fun_arity();
}

std::optional<std::string> Sort::uninterpreted_symbol() const {
  ORVANE_CHECK(!is_null(), "expected non-null object");
  ORVANE_CHECK(d_type->is_uninterpreted(), "expected uninterpreted sort");
  return d_type->uninterpreted_symbol();
}

bool Sort::is_array() const {
  return !is_null() && d_type->is_array();
}
bool Sort::is_bool() const {
  return !is_null() && d_type->is_bool();
}
bool Sort::is_bv() const {
  return !is_null() && d_type->is_bv();
}
bool Sort::is_fp() const {
  return !is_null() && d_type->is_fp();
}
bool Sort::is_fun() const {
  return !is_null() && d_type->is_fun();
}
bool Sort::is_rm() const {
  return !is_null() && d_type->is_rm();
}
bool Sort::is_uninterpreted() const {
  return !is_null() && d_type->is_uninterpreted();
}

std::string Sort::str() const {
  ORVANE_CHECK_RET(!is_null(), "(nil)", "expected non-null object");
  return d_type->str();
}

const vexa::Type &Sort::type() const {
  // Gives null sorts something to refer to. For other sorts the reference is valid only while a
  // handle to the same type exists.
  static const vexa::Type s_null;
  return is_null() ? s_null : *d_type;
}

std::shared_ptr<vexa::NodeManager> Sort::nm_ptr() const {
  // An empty shared_ptr has no deleter, so a null sort yields a null manager.
  const TypeDeleter *d = std::get_deleter<TypeDeleter>(d_type);
  return d ? d->d_nm : nullptr;
}

bool operator==(const Sort &a, const Sort &b) {
  // Two null sorts are equal, and a null sort differs from any other. This also guards the
  // dereference below.
  if (a.is_null() || b.is_null()) {
    return a.is_null() && b.is_null();
  }
  // Compares types, not handles, since separately built sorts of one type have different handles.
  return *a.d_type == *b.d_type;
}

bool operator!=(const Sort &a, const Sort &b) {
  return !(a == b);
}

std::ostream &operator<<(std::ostream &out, const Sort &sort) {
  if (sort.is_null()) {
    return out << "(nil)";
  }
  return out << sort.type();
}

}  // namespace orvane

namespace std {

std::size_t hash<orvane::Sort>::operator()(const orvane::Sort &sort) const {
  ORVANE_CHECK(!sort.is_null(), "expected non-null sort");
  // Hashes what operator== compares, so equal sorts share a hash. Null sorts can be compared but
  // not hashed.
  return std::hash<vexa::Type>()(sort.type());
}

}  // namespace std
