/*
 * Creates and frees sorts so that structurally equal ones share one record, which lets handles
 * compare by identity. A factory method probes the unique set, registers a new record on a miss
 * and wraps the result in a handle; uninterpreted sorts skip the set, so each call makes a new
 * one. Dropping the last reference leads through TypeData::gc to garbage_collect, which takes the
 * record out of the set and destroys it.
 */
#include "type/type_manager.h"

#include <algorithm>

namespace vexa::type {

// Component ids are enough because components are themselves unique records. The factor depends on
// the position, which helps to tell [A, B] from [B, A]; remaining collisions are settled by
// TypeDataKeyEqual.
size_t TypeDataHash::operator()(const TypeData *d) const {
  uint64_t h = d->get_kind();
  switch (d->get_kind()) {
    case TypeData::BV:
      h += d->get_bv_size() * s_primes[0];
      break;
    case TypeData::FP:
      h += d->get_fp_exp_size() * s_primes[0] +
           d->get_fp_sig_size() * s_primes[1];
      break;
    case TypeData::ARRAY:
    case TypeData::FUN: {
      const std::vector<Type> &types = d->get_types();
      for (size_t i = 0, n = types.size(); i < n; ++i) {
        h += s_primes[i % 4] * types[i].id();
      }
      break;
    }
    default:
      break;
  }
  return h;
}

bool TypeDataKeyEqual::operator()(const TypeData *a, const TypeData *b) const {
  if (a->get_kind() != b->get_kind()) {
    return false;
  }
  switch (a->get_kind()) {
    case TypeData::BV:
      return a->get_bv_size() == b->get_bv_size();
    case TypeData::FP:
      return a->get_fp_exp_size() == b->get_fp_exp_size() &&
             a->get_fp_sig_size() == b->get_fp_sig_size();
    case TypeData::ARRAY:
    case TypeData::FUN: {
      const std::vector<Type> &ta = a->get_types();
      const std::vector<Type> &tb = b->get_types();
      if (ta.size() != tb.size()) {
        return false;
      }
      for (size_t i = 0, n = ta.size(); i < n; ++i) {
        if (ta[i].id() != tb[i].id()) {
          return false;
        }
      }
      return true;
    }
    case TypeData::BOOL:
    case TypeData::RM:
      return true;
    // Uninterpreted sorts equal nothing here, not even themselves, so a lookup never finds one.
    default:
      return false;
  }
}

/* --- TypeData ------------------------------------------------------------ */

TypeData::TypeData(TypeManager *owner,
                   Kind kind,
                   const std::vector<Type> &types)
    : d_owner(owner), d_kind(kind), d_payload(std::in_place_index<2>, types) {}

TypeData::TypeData(TypeManager *owner, uint64_t size)
    : d_owner(owner), d_kind(BV), d_payload(std::in_place_index<0>, size) {}

TypeData::TypeData(TypeManager *owner, uint64_t exp_size, uint64_t sig_size)
    : d_owner(owner),
      d_kind(FP),
      d_payload(std::in_place_index<1>, exp_size, sig_size) {}

TypeData::TypeData(TypeManager *owner, const std::optional<std::string> &symbol)
    : d_owner(owner),
      d_kind(UNINTERPRETED),
      d_payload(std::in_place_index<3>, symbol) {}

void TypeData::gc() {
  d_owner->garbage_collect(this);
}

/* --- TypeManager --------------------------------------------------------- */

TypeManager::~TypeManager() {
  // Records are destroyed in id order, not by reference, so their component
  // handles must not release anything.
  for (std::unique_ptr<TypeData> &d : d_types) {
    // Slots of collected sorts are null.
    if (d && (d->d_kind == TypeData::ARRAY || d->d_kind == TypeData::FUN)) {
      for (Type &t : d->types()) {
        t.d_data.release();
      }
    }
  }
  // Emptied before the records go, so that the set never points to freed memory. Handles kept
  // elsewhere must be gone by now, since the records are destroyed whatever their count.
  d_unique.clear();
  for (std::unique_ptr<TypeData> &d : d_types) {
    d.reset();
  }
}

Type TypeManager::mk_bool_type() {
  return Type(find_or_create_type(TypeData::BOOL, {}));
}

Type TypeManager::mk_rm_type() {
  return Type(find_or_create_type(TypeData::RM, {}));
}

Type TypeManager::mk_bv_type(uint64_t size) {
  return Type(find_or_create_bv_type(size));
}

Type TypeManager::mk_fp_type(uint64_t exp_size, uint64_t sig_size) {
  return Type(find_or_create_fp_type(exp_size, sig_size));
}

Type TypeManager::mk_array_type(const Type &index, const Type &element) {
  return Type(find_or_create_type(TypeData::ARRAY, {index, element}));
}

Type TypeManager::mk_fun_type(const std::vector<Type> &types) {
  return Type(find_or_create_type(TypeData::FUN, types));
}

Type TypeManager::mk_uninterpreted_type(
    const std::optional<std::string> &symbol) {
  return Type(init_id(std::make_unique<TypeData>(this, symbol)));
}

// Ids follow the order of registration and are not reused; garbage_collect relies on id n sitting
// in slot n - 1. The record comes back with no reference yet, so the caller must wrap it in a
// handle.
TypeData *TypeManager::init_id(std::unique_ptr<TypeData> data) {
  data->d_id = d_next_id++;
  d_types.push_back(std::move(data));
  ++d_num_live;
  return d_types.back().get();
}

TypeData *TypeManager::find_or_create(std::unique_ptr<TypeData> candidate) {
  auto it = d_unique.find(candidate.get());
  if (it != d_unique.end()) {
    return *it;
  }
  // Make room in the owning list first, so that registering cannot fail
  // once the record is in the unique set.
  if (d_types.size() == d_types.capacity()) {
    // Growing by doubling keeps the cost of many registrations linear overall.
    d_types.reserve(std::max<size_t>(16, 2 * d_types.size()));
  }
  // The id is still 0 here, which does no harm because neither the hash nor the equality reads the
  // record's own id.
  d_unique.insert(candidate.get());
  return init_id(std::move(candidate));
}

TypeData *TypeManager::find_or_create_type(TypeData::Kind kind,
                                           const std::vector<Type> &types) {
  // Probe with a record on the stack: the common case is a hit, and the
  // Boolean and rounding-mode sorts then need no allocation at all.
  TypeData probe(this, kind, types);
  auto it = d_unique.find(&probe);
  if (it != d_unique.end()) {
    return *it;
  }
  return find_or_create(std::make_unique<TypeData>(this, kind, types));
}

TypeData *TypeManager::find_or_create_bv_type(uint64_t size) {
  TypeData probe(this, size);
  auto it = d_unique.find(&probe);
  if (it != d_unique.end()) {
    return *it;
  }
  return find_or_create(std::make_unique<TypeData>(this, size));
}

TypeData *TypeManager::find_or_create_fp_type(uint64_t exp_size,
                                              uint64_t sig_size) {
  TypeData probe(this, exp_size, sig_size);
  auto it = d_unique.find(&probe);
  if (it != d_unique.end()) {
    return *it;
  }
  return find_or_create(std::make_unique<TypeData>(this, exp_size, sig_size));
}

void TypeManager::garbage_collect(TypeData *data) {
  d_gc_stack.push_back(data);
  // A call made while the loop runs only queues its record for that loop. With the explicit stack,
  // freeing a deeply nested sort does not recurse.
  if (d_in_gc) {
    return;
  }
  d_in_gc = true;
  while (!d_gc_stack.empty()) {
    TypeData *r = d_gc_stack.back();
    d_gc_stack.pop_back();
    // Erase before the components go: the hash reads their ids.
    d_unique.erase(r);
    if (r->d_kind == TypeData::ARRAY || r->d_kind == TypeData::FUN) {
      for (Type &t : r->types()) {
        // The handle gives up its pointer without lowering the count, so that is done by hand, and
        // the destructor of the dying record finds only null handles. When an array has the same
        // index and element sort, the count drops twice and only the drop to zero queues the
        // component.
        TypeData *c = t.d_data.release();
        if (c && --c->d_refs == 0) {
          d_gc_stack.push_back(c);
        }
      }
    }
    --d_num_live;
    // Destroys the record but keeps its slot, so that the positions of all later ids stay valid.
    d_types[r->d_id - 1].reset();
  }
  d_in_gc = false;
}

}  // namespace vexa::type
