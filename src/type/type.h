#ifndef VEXA_TYPE_TYPE_H_INCLUDED
#define VEXA_TYPE_TYPE_H_INCLUDED

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "util/ref_handle.h"

namespace vexa {

namespace type {
class TypeData;
class TypeManager;
}  // namespace type

/**
 * Handle to a hash-consed sort. Holds one (non-atomic) reference on the sort
 * record; the null handle is the null sort. Equality is identity.
 */
class Type {
 public:
  Type() = default;

  bool is_null() const { return !d_data; }
  bool is_bool() const;
  bool is_bv() const;
  bool is_fp() const;
  bool is_rm() const;
  bool is_array() const;
  bool is_fun() const;
  bool is_uninterpreted() const;

  uint64_t bv_size() const;
  uint64_t fp_exp_size() const;
  /** Significand width, hidden bit included. */
  uint64_t fp_sig_size() const;
  /** Width of the IEEE 754 bit pattern of the format. */
  uint64_t fp_ieee_bv_size() const;
  const Type &array_index() const;
  const Type &array_element() const;
  /** Domain sorts, then the codomain. */
  const std::vector<Type> &fun_types() const;
  size_t fun_arity() const;
  const std::optional<std::string> &uninterpreted_symbol() const;

  uint64_t id() const;
  type::TypeManager *tm();
  const type::TypeManager *tm() const;

  std::string str() const;

 private:
  friend class type::TypeManager;
  friend bool operator==(const Type &a, const Type &b);
  friend struct std::hash<Type>;

  /** Takes one reference; used by the sort manager only. */
  explicit Type(type::TypeData *data) : d_data(data) {}

  util::RefHandle<type::TypeData> d_data;
};

inline bool operator==(const Type &a, const Type &b) {
  return a.d_data == b.d_data;
}
inline bool operator!=(const Type &a, const Type &b) {
  return !(a == b);
}
/** By id; both sorts must be non-null. */
inline bool operator<(const Type &a, const Type &b) {
  return a.id() < b.id();
}

std::ostream &operator<<(std::ostream &out, const Type &type);

}  // namespace vexa

namespace std {

template <>
struct hash<vexa::Type> {
  size_t operator()(const vexa::Type &type) const;
};

template <>
struct hash<vexa::Type *> {
  size_t operator()(const vexa::Type *type) const {
    return hash<vexa::Type>()(*type);
  }
};

template <>
struct hash<const vexa::Type *> {
  size_t operator()(const vexa::Type *type) const {
    return hash<vexa::Type>()(*type);
  }
};

}  // namespace std

// The inline members of Type need the complete record.
#include "type/type_data.h"

#endif
