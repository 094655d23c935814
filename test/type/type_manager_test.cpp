/*
 * Checks that a type manager hands out one shared sort per structure, counts references to it
 * through Type handles, and frees it when the last reference goes. The tests build sorts through
 * the mk_ functions and watch size() and id() to see what was created, reused or released. Nested
 * sorts hold references to their components, so the later ownership tests drop handles in a chosen
 * order and check what survives. The last group computes how many values a sort has, with results
 * capped at 2^64.
 */
#include "type/type_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <unordered_set>
#include <variant>

#include "type/cardinality.h"
#include "type/type.h"
#include "util/heap_in_use.h"
#include "util/integer.h"

namespace vexa::type {

class TypeManagerTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so ids and size() start afresh every time. As a
  // member, the manager also outlives the handles that are local to a test body.
  TypeManager d_tm;
};

TEST_F(TypeManagerTest, StructurallyEqualSortsAreShared) {
  Type bv32a = d_tm.mk_bv_type(32);
  Type bv32b = d_tm.mk_bv_type(32);
  EXPECT_EQ(bv32a, bv32b);
  EXPECT_EQ(bv32a.id(), bv32b.id());
  // The handles above are still alive here, so the 32-bit sort exists and a near miss in width
  // must not find it.
  EXPECT_NE(d_tm.mk_bv_type(33), bv32a);

  EXPECT_EQ(d_tm.mk_bool_type(), d_tm.mk_bool_type());
  EXPECT_EQ(d_tm.mk_rm_type(), d_tm.mk_rm_type());
  EXPECT_NE(d_tm.mk_bool_type(), d_tm.mk_rm_type());

  Type f32 = d_tm.mk_fp_type(8, 24);
  Type f64 = d_tm.mk_fp_type(11, 53);
  EXPECT_NE(f32, f64);
  EXPECT_EQ(f32, d_tm.mk_fp_type(8, 24));
  // Swapped widths are another format.
  EXPECT_NE(d_tm.mk_fp_type(24, 8), f32);

  Type arr = d_tm.mk_array_type(bv32a, f32);
  EXPECT_EQ(arr, d_tm.mk_array_type(bv32b, d_tm.mk_fp_type(8, 24)));
  // Index and element are ordered: swapping them gives another sort although the components are
  // the same.
  EXPECT_NE(arr, d_tm.mk_array_type(f32, bv32a));

  Type fun = d_tm.mk_fun_type({bv32a, f32, d_tm.mk_bool_type()});
  EXPECT_EQ(fun, d_tm.mk_fun_type({bv32a, f32, d_tm.mk_bool_type()}));
  EXPECT_NE(fun, d_tm.mk_fun_type({f32, bv32a, d_tm.mk_bool_type()}));
  // A shorter list that shares its first and last entries must not match either, so the length
  // counts as well.
  EXPECT_NE(fun, d_tm.mk_fun_type({bv32a, d_tm.mk_bool_type()}));
  // A function and an array over the same list are different sorts.
  EXPECT_NE(d_tm.mk_fun_type({bv32a, f32}), arr);
}

TEST_F(TypeManagerTest, UninterpretedSortsAreAlwaysNew) {
  Type u1 = d_tm.mk_uninterpreted_type("U");
  Type u2 = d_tm.mk_uninterpreted_type("U");
  Type u3 = d_tm.mk_uninterpreted_type();
  // The symbol is only a label. Two sorts named "U" are never merged, unlike the structural sorts
  // above.
  EXPECT_NE(u1, u2);
  EXPECT_NE(u1.id(), u2.id());
  EXPECT_NE(u2, u3);
  EXPECT_EQ(*u1.uninterpreted_symbol(), "U");
  EXPECT_FALSE(u3.uninterpreted_symbol().has_value());
  // Sorts over distinct uninterpreted sorts differ too.
  EXPECT_NE(d_tm.mk_array_type(u1, u1), d_tm.mk_array_type(u2, u2));
}

TEST_F(TypeManagerTest, IdsFollowCreationAndAreNeverReused) {
  uint64_t first;
  {
    Type b = d_tm.mk_bool_type();
    first = b.id();
    // Ids start at 1 in a new manager.
    EXPECT_EQ(first, 1u);
    // A hit consumes no id.
    EXPECT_EQ(d_tm.mk_bool_type().id(), first);
    EXPECT_EQ(d_tm.mk_bv_type(4).id(), 2u);
  }
  // Both sorts are gone with their handles. Recreating them below must give ids above 2, so an id
  // kept from a freed sort can't come to name a new one.
  EXPECT_EQ(d_tm.size(), 0u);
  Type b = d_tm.mk_bool_type();
  EXPECT_GT(b.id(), 2u);
  Type c = d_tm.mk_bv_type(4);
  EXPECT_GT(c.id(), b.id());
}

TEST_F(TypeManagerTest, HandleSemantics) {
  Type null;
  EXPECT_TRUE(null.is_null());
  // The kind predicates may be called on a null handle and answer false, whereas the payload
  // accessors throw on a wrong kind.
  EXPECT_FALSE(null.is_bool() || null.is_bv() || null.is_fp() || null.is_rm() ||
               null.is_array() || null.is_fun() || null.is_uninterpreted());
  EXPECT_EQ(null.tm(), nullptr);
  EXPECT_EQ(null, Type());

  Type a = d_tm.mk_bv_type(8);
  EXPECT_EQ(a.tm(), &d_tm);
  Type b = a;
  Type c = std::move(b);
  // Moving hands over the reference and leaves the source null, so `a` and `c` are now the two
  // handles on the 8-bit sort.
  EXPECT_TRUE(b.is_null());
  EXPECT_EQ(c, a);
  c = c;  // self-assignment keeps the sort
  // Going through a reference makes this a self-move. It must not null the handle the way a move
  // from another object does.
  Type &alias = c;
  c = std::move(alias);
  EXPECT_EQ(c, a);
  a = Type();
  // `c` still holds the sort after `a` is cleared.
  EXPECT_EQ(d_tm.size(), 1u);
  c = d_tm.mk_bool_type();
  EXPECT_EQ(d_tm.size(), 1u);  // the bit-vector sort went with its last handle

  std::hash<Type> h;
  // The hash is the id itself, and hashing a pointer to a handle gives the same value as hashing
  // the handle.
  EXPECT_EQ(h(c), c.id());
  EXPECT_EQ(std::hash<Type *>()(&c), c.id());
  std::unordered_set<Type> set{c, d_tm.mk_bool_type(), d_tm.mk_bv_type(1)};
  // `c` is already the Bool sort, so the second element is a duplicate and only Bool and the 1-bit
  // sort remain.
  EXPECT_EQ(set.size(), 2u);
  // `c` keeps Bool alive, so its id is older than that of the new 3-bit sort whichever operand is
  // evaluated first.
  EXPECT_TRUE(d_tm.mk_bool_type() < d_tm.mk_bv_type(3));
}

TEST_F(TypeManagerTest, Accessors) {
  Type f = d_tm.mk_fp_type(5, 11);
  EXPECT_TRUE(f.is_fp());
  EXPECT_EQ(f.fp_exp_size(), 5u);
  EXPECT_EQ(f.fp_sig_size(), 11u);
  // The IEEE width is the sum of both sizes, 5 + 11 = 16, so the significand size already includes
  // the hidden bit and the sign takes its place.
  EXPECT_EQ(f.fp_ieee_bv_size(), 16u);
  EXPECT_EQ(d_tm.mk_bv_type(7).bv_size(), 7u);

  Type a = d_tm.mk_bool_type(), b = d_tm.mk_bv_type(2), c = d_tm.mk_rm_type();
  Type fun = d_tm.mk_fun_type({a, b, c});
  // The last entry of the list is the codomain and is not counted in the arity: three types give
  // arity 2.
  EXPECT_EQ(fun.fun_arity(), 2u);
  EXPECT_EQ(fun.fun_types().back(), c);
  Type arr = d_tm.mk_array_type(b, f);
  EXPECT_EQ(arr.array_index(), b);
  EXPECT_EQ(arr.array_element(), f);

  // The payload of another kind is not there.
  EXPECT_THROW(a.bv_size(), std::bad_variant_access);
  EXPECT_THROW(b.fp_exp_size(), std::bad_variant_access);
  EXPECT_THROW(f.fun_types(), std::bad_variant_access);
  EXPECT_THROW(b.uninterpreted_symbol(), std::bad_variant_access);
}

TEST_F(TypeManagerTest, NestedSortsAreFreedWithTheirLastHandle) {
  Type elem = d_tm.mk_bool_type();
  // The count is taken while `elem` is alive, so the checks below see only the sorts that are
  // added on top of it.
  size_t base = d_tm.size();
  {
    Type inner = d_tm.mk_array_type(elem, elem);
    Type outer = d_tm.mk_array_type(elem, inner);
    EXPECT_EQ(d_tm.size(), base + 2);
    inner = Type();
    EXPECT_EQ(d_tm.size(), base + 2);  // still held by the outer sort
  }
  EXPECT_EQ(d_tm.size(), base);
  // A shared component survives the sort that contained it.
  Type inner = d_tm.mk_array_type(elem, elem);
  { Type outer = d_tm.mk_fun_type({inner, inner, elem}); }
  // The function sort contained `inner` twice. Releasing it must give back exactly those
  // references and leave the one held by the local handle.
  EXPECT_EQ(d_tm.size(), base + 1);
  EXPECT_EQ(inner.array_element(), elem);
}

TEST_F(TypeManagerTest, DeepNestingIsReleasedWithoutRecursion) {
  // Each round wraps `t` in one more sort, alternating functions and arrays so that release is
  // exercised through both kinds. With one stack frame per level, 200000 levels could exhaust the
  // stack.
  const size_t depth = 200000;
  Type t = d_tm.mk_bv_type(1);
  for (size_t i = 0; i < depth; ++i) {
    t = (i % 2) ? d_tm.mk_array_type(d_tm.mk_bool_type(), t)
                : d_tm.mk_fun_type({t, d_tm.mk_bool_type()});
  }
  EXPECT_GE(d_tm.size(), depth);
  // This handle is the only outside reference to the chain, so dropping it releases the layers one
  // after another, down to the shared Bool and the 1-bit sort.
  t = Type();
  EXPECT_EQ(d_tm.size(), 0u);
}

TEST_F(TypeManagerTest, ManagerDestroysLiveNestedSorts) {
  // Sorts still alive when the manager goes are freed in id order; no
  // handle survives the manager here.
  auto tm = std::make_unique<TypeManager>();
  // Raw storage has no destructor call, so a handle built in it keeps its reference for good.
  alignas(Type) unsigned char storage[sizeof(Type)];
  Type t = tm->mk_bv_type(3);
  for (int i = 0; i < 1000; ++i) {
    t = tm->mk_array_type(t, t);
  }
  new (storage) Type(t);  // deliberately never released
  t = Type();
  // One bit-vector sort plus 1000 arrays, still alive through the handle in `storage` although `t`
  // is null.
  EXPECT_EQ(tm->size(), 1001u);
  size_t with_sorts = test::heap_in_use();
  tm.reset();
  if (with_sorts > 0) {  // 0: a sanitizer's allocator, which checks leaks
    // Demands that at least one pointer's worth of bytes per array came back, a loose bound that
    // does not depend on the exact size of a node.
    EXPECT_LE(test::heap_in_use() + 1000 * sizeof(void *), with_sorts);
  }
}

TEST_F(TypeManagerTest, Str) {
  Type bv = d_tm.mk_bv_type(8);
  Type f = d_tm.mk_fp_type(8, 24);
  Type u = d_tm.mk_uninterpreted_type("U");
  EXPECT_EQ(bv.str(), "(_ BitVec 8)");
  EXPECT_EQ(d_tm.mk_bool_type().str(), "Bool");
  EXPECT_EQ(d_tm.mk_rm_type().str(), "RoundingMode");
  EXPECT_EQ(f.str(), "(_ FloatingPoint 8 24)");
  EXPECT_EQ(d_tm.mk_array_type(bv, d_tm.mk_array_type(bv, f)).str(),
            "(Array (_ BitVec 8) (Array (_ BitVec 8) (_ FloatingPoint 8 24)))");
  EXPECT_EQ(d_tm.mk_fun_type({bv, u, d_tm.mk_bool_type()}).str(),
            "(_ BitVec 8) U -> Bool");
  Type anon = d_tm.mk_uninterpreted_type();
  // A sort without a symbol prints its id, which keeps two anonymous sorts apart in the output.
  EXPECT_EQ(anon.str(), "@vexa.sort" + std::to_string(anon.id()));
}

/* --- Cardinality --------------------------------------------------------- */

util::Integer pow2(uint32_t n) {
  return util::Integer(2).ipow(n);
}

TEST_F(TypeManagerTest, CardinalityOfFiniteSorts) {
  struct Case {
    Type type;
    util::Integer expected;
  };
  Type bv2 = d_tm.mk_bv_type(2), bv3 = d_tm.mk_bv_type(3);
  Type b = d_tm.mk_bool_type();
  // A floating-point sort with sizes e and s has 2^(e+s) bit patterns, of which 2^s - 2 are NaNs
  // that count as one value. That leaves 2^(e+s) - 2^s + 3; for sizes 2 and 3 this is 32 - 8 + 3 =
  // 27.
  std::vector<Case> cases = {
      {b, 2},
      {d_tm.mk_bv_type(1), 2},
      {d_tm.mk_bv_type(8), 256},
      {d_tm.mk_bv_type(63), pow2(63)},
      {d_tm.mk_bv_type(64), pow2(64)},
      {d_tm.mk_rm_type(), 5},
      {d_tm.mk_fp_type(2, 3), 27},
      {d_tm.mk_fp_type(5, 11), pow2(16) - pow2(11) + 3},
      {d_tm.mk_fp_type(8, 24), pow2(32) - pow2(24) + 3},
      {d_tm.mk_fp_type(11, 53), pow2(64) - pow2(53) + 3},
      // element count ^ index count
      {d_tm.mk_array_type(b, b), 4},
      {d_tm.mk_array_type(bv3, bv2), pow2(16)},
      {d_tm.mk_array_type(bv2, d_tm.mk_array_type(b, b)), 256},
      {d_tm.mk_array_type(bv2, d_tm.mk_bv_type(16)), pow2(64)},
      // codomain count ^ (product of domain counts)
      {d_tm.mk_fun_type({b, b, bv2}), 256},
      {d_tm.mk_fun_type({bv2, b, b}), 256},
      {d_tm.mk_fun_type({bv2, d_tm.mk_rm_type(), b}), pow2(20)},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(compute_cardinality(c.type), c.expected) << c.type;
  }
}

TEST_F(TypeManagerTest, CardinalityNeverBelowAnyOperandCount) {
  // Counts of 2^64 and more saturate. In particular a width of 2^32 or
  // more must not wrap around to a tiny count.
  const util::Integer cap = pow2(64);
  Type u = d_tm.mk_uninterpreted_type("U");
  Type b = d_tm.mk_bool_type();
  // If the width 2^32 + 3 were cut to 32 bits it would read as 3 and give a count of 8.
  // Uninterpreted sorts report the cap too, and so do arrays and functions that use them here.
  std::vector<Type> big = {
      d_tm.mk_bv_type(65),
      d_tm.mk_bv_type(uint64_t{1} << 32),
      d_tm.mk_bv_type((uint64_t{1} << 32) + 3),
      d_tm.mk_bv_type(UINT64_MAX),
      d_tm.mk_fp_type(15, 113),
      d_tm.mk_fp_type(64, 4),
      d_tm.mk_fp_type(3, 1000),
      u,
      d_tm.mk_array_type(u, b),
      d_tm.mk_array_type(b, u),
      d_tm.mk_array_type(d_tm.mk_bv_type(7), b),
      d_tm.mk_array_type(d_tm.mk_bv_type(uint64_t{1} << 32), b),
      d_tm.mk_fun_type({d_tm.mk_bv_type(1000), d_tm.mk_bv_type(1000), b}),
      d_tm.mk_fun_type({u, d_tm.mk_bv_type(2)}),
  };
  for (const Type &t : big) {
    EXPECT_EQ(compute_cardinality(t), cap) << t;
  }
  // A single-valued codomain stays exact, however large the domain.
  Type one = d_tm.mk_array_type(u, d_tm.mk_array_type(u, d_tm.mk_bv_type(0)));
  // A width of 0 has 2^0 = 1 value, and 1 to any power stays 1, so the capped index sorts must not
  // lift the result.
  EXPECT_EQ(compute_cardinality(d_tm.mk_bv_type(0)), 1);
  EXPECT_EQ(compute_cardinality(one), 1);
}

TEST_F(TypeManagerTest, CardinalityOfDeepSorts) {
  // Walked without recursion; (Array Bool (Array Bool ... Bool)) of depth n
  // has 2^(2^n) values.
  Type b = d_tm.mk_bool_type();
  Type t = b;
  for (int i = 0; i < 5; ++i) {
    t = d_tm.mk_array_type(b, t);
  }
  // The count is squared at each level: 2, 4, 16, 256, 65536, 2^32.
  EXPECT_EQ(compute_cardinality(t), pow2(32));
  for (int i = 0; i < 100000; ++i) {
    t = d_tm.mk_array_type(b, t);
  }
  // The first additional level reaches 2^64 exactly, and the others must stay at the cap.
  EXPECT_EQ(compute_cardinality(t), pow2(64));
}

}  // namespace vexa::type
