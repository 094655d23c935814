#ifndef VEXA_TYPE_TYPE_MANAGER_H_INCLUDED
#define VEXA_TYPE_TYPE_MANAGER_H_INCLUDED

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "type/type.h"
#include "type/type_data.h"

namespace vexa::type {

/** Structural hash of a sort record; component sorts enter by id. */
struct TypeDataHash {
  static constexpr uint64_t s_primes[4] = {333444569u, 76891121u, 456790003u,
                                           111130391u};
  size_t operator()(const TypeData *d) const;
};

/** Structural equality; uninterpreted sorts are never equal, so they can
 * never be found in the unique set. */
struct TypeDataKeyEqual {
  bool operator()(const TypeData *a, const TypeData *b) const;
};

/**
 * Makes and owns the sorts of one node manager. Sorts other than
 * uninterpreted ones are hash-consed, so sort equality is identity. A sort
 * is freed as soon as its last handle goes.
 */
class TypeManager {
 public:
  TypeManager() = default;
  ~TypeManager();

  TypeManager(const TypeManager &) = delete;
  TypeManager &operator=(const TypeManager &) = delete;

  Type mk_bool_type();
  Type mk_rm_type();
  Type mk_bv_type(uint64_t size);
  Type mk_fp_type(uint64_t exp_size, uint64_t sig_size);
  Type mk_array_type(const Type &index, const Type &element);
  /** Domain sorts first, the codomain last; not validated. */
  Type mk_fun_type(const std::vector<Type> &types);
  /** A new sort on every call, whatever the symbol. */
  Type mk_uninterpreted_type(const std::optional<std::string> &symbol = {});

  /** Number of live sorts. */
  size_t size() const { return d_num_live; }

 private:
  friend class TypeData;

  /** Registers `data` under the next id and takes ownership. */
  TypeData *init_id(std::unique_ptr<TypeData> data);
  /** The live sort equal to `candidate`, else `candidate` registered. */
  TypeData *find_or_create(std::unique_ptr<TypeData> candidate);
  TypeData *find_or_create_type(TypeData::Kind kind,
                                const std::vector<Type> &types);
  TypeData *find_or_create_bv_type(uint64_t size);
  TypeData *find_or_create_fp_type(uint64_t exp_size, uint64_t sig_size);
  /** Frees `data`, whose count reached zero, and every component sort that
   * it held last, without recursion. */
  void garbage_collect(TypeData *data);

  uint64_t d_next_id = 1;
  /** Indexed by id - 1; freed entries stay empty. */
  std::vector<std::unique_ptr<TypeData>> d_types;
  std::unordered_set<TypeData *, TypeDataHash, TypeDataKeyEqual> d_unique;
  size_t d_num_live = 0;
  std::vector<TypeData *> d_gc_stack;
  bool d_in_gc = false;
};

}  // namespace vexa::type

#endif
