/*
 * Stores what defines a sort and counts the references to it. The kind decides which payload
 * alternative is filled, and the inline members of Type read it through their handle. When the
 * last reference goes, the record passes itself to its owner to be freed. This header and
 * type/type.h include each other, and in either order Type is declared before the inline bodies
 * below.
 */
#ifndef VEXA_TYPE_TYPE_DATA_H_INCLUDED
#define VEXA_TYPE_TYPE_DATA_H_INCLUDED

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "type/type.h"

namespace vexa::type {

class TypeManager;

/** The record of one sort, owned by its sort manager. */
class TypeData {
 public:
  enum Kind : uint32_t {
    BOOL,
    BV,
    FP,
    RM,
    ARRAY,
    FUN,
    UNINTERPRETED,
  };

  /** BOOL, RM, ARRAY and FUN; the list is copied. */
  TypeData(TypeManager *owner, Kind kind, const std::vector<Type> &types);
  /** BV. */
  TypeData(TypeManager *owner, uint64_t size);
  /** FP. */
  TypeData(TypeManager *owner, uint64_t exp_size, uint64_t sig_size);
  /** UNINTERPRETED. */
  TypeData(TypeManager *owner, const std::optional<std::string> &symbol);

  // Sort identity is the address of the record, so a copy would be a different sort with the same
  // id.
  TypeData(const TypeData &) = delete;
  TypeData &operator=(const TypeData &) = delete;

  uint64_t get_id() const { return d_id; }
  Kind get_kind() const { return d_kind; }

  // Reading the payload of another kind throws std::bad_variant_access.
  uint64_t get_bv_size() const { return std::get<0>(d_payload); }
  uint64_t get_fp_exp_size() const { return std::get<1>(d_payload).first; }
  uint64_t get_fp_sig_size() const { return std::get<1>(d_payload).second; }
  const std::vector<Type> &get_types() const { return std::get<2>(d_payload); }
  const std::optional<std::string> &get_symbol() const {
    return std::get<3>(d_payload);
  }

  TypeManager *tm() { return d_owner; }
  const TypeManager *tm() const { return d_owner; }

  void inc_ref() { ++d_refs; }
  // The record may be destroyed inside this call, so nothing may touch it afterwards.
  void dec_ref() {
    if (--d_refs == 0) {
      gc();
    }
  }

 private:
  friend class TypeManager;

  /** Hands this record, now unreferenced, to its owner for freeing. */
  void gc();

  std::vector<Type> &types() { return std::get<2>(d_payload); }

  TypeManager *d_owner;
  // Zero until TypeManager::init_id registers the record; lookup probes keep zero.
  uint64_t d_id = 0;
  Kind d_kind;
  // Starts at zero; the handle that the manager wraps around a new record takes the first
  // reference.
  uint32_t d_refs = 0;
  // The getters and constructors select alternatives by number, so their order is fixed: 0 for BV,
  // 1 for FP, 2 for component lists, 3 for the symbol. BOOL and RM hold an empty list.
  std::variant<uint64_t,
               std::pair<uint64_t, uint64_t>,
               std::vector<Type>,
               std::optional<std::string>>
      d_payload;
};

}  // namespace vexa::type

namespace vexa {

// The kind tests answer false for the null sort, whereas the payload readers further down need a
// non-null one.
inline bool Type::is_bool() const {
  return d_data && d_data->get_kind() == type::TypeData::BOOL;
}
inline bool Type::is_bv() const {
  return d_data && d_data->get_kind() == type::TypeData::BV;
}
inline bool Type::is_fp() const {
  return d_data && d_data->get_kind() == type::TypeData::FP;
}
inline bool Type::is_rm() const {
  return d_data && d_data->get_kind() == type::TypeData::RM;
}
inline bool Type::is_array() const {
  return d_data && d_data->get_kind() == type::TypeData::ARRAY;
}
inline bool Type::is_fun() const {
  return d_data && d_data->get_kind() == type::TypeData::FUN;
}
inline bool Type::is_uninterpreted() const {
  return d_data && d_data->get_kind() == type::TypeData::UNINTERPRETED;
}

inline uint64_t Type::bv_size() const {
  return d_data->get_bv_size();
}
inline uint64_t Type::fp_exp_size() const {
  return d_data->get_fp_exp_size();
}
inline uint64_t Type::fp_sig_size() const {
  return d_data->get_fp_sig_size();
}
// The sign bit is stored and the hidden bit is not, so the two cancel out: widths 8 and 24 give
// 32.
inline uint64_t Type::fp_ieee_bv_size() const {
  return d_data->get_fp_exp_size() + d_data->get_fp_sig_size();
}
inline const Type &Type::array_index() const {
  return d_data->get_types().at(0);
}
inline const Type &Type::array_element() const {
  return d_data->get_types().at(1);
}
inline const std::vector<Type> &Type::fun_types() const {
  return d_data->get_types();
}
// The codomain comes last and is not counted, so [A, B, C] has arity 2. The list must not be
// empty, as the subtraction is unsigned.
inline size_t Type::fun_arity() const {
  return d_data->get_types().size() - 1;
}
inline const std::optional<std::string> &Type::uninterpreted_symbol() const {
  return d_data->get_symbol();
}

inline uint64_t Type::id() const {
  return d_data->get_id();
}
inline type::TypeManager *Type::tm() {
  return d_data ? d_data->tm() : nullptr;
}
inline const type::TypeManager *Type::tm() const {
  return d_data ? d_data->tm() : nullptr;
}

}  // namespace vexa

namespace std {

inline size_t hash<vexa::Type>::operator()(const vexa::Type &type) const {
  return type.d_data ? type.d_data->get_id() : 0;
}

}  // namespace std

#endif
