#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "node/node_manager.h"
#include "orvane/term_manager.h"

namespace orvane {
namespace {

// Run these under AddressSanitizer: a handle that outlives its term manager
// must still point at live data.

TEST(Lifetime, HandlesOutliveTheirTermManager) {
  auto tm = std::make_unique<TermManager>();
  std::weak_ptr<vexa::NodeManager> nm = tm->nm_ptr();
  Sort bv8 = tm->mk_bv_sort(8);
  Sort fun = tm->mk_fun_sort({bv8}, bv8);
  Term x = tm->mk_const(bv8, "x");
  Term f = tm->mk_const(fun, "f");
  Term app = tm->mk_term(Kind::APPLY, {f, x});
  Term sum = tm->mk_term(Kind::BV_ADD, {app, tm->mk_bv_one(bv8)});
  Term fp = tm->mk_fp_nan(tm->mk_fp_sort(5, 11));
  tm.reset();

  EXPECT_FALSE(nm.expired());
  EXPECT_EQ(sum.kind(), Kind::BV_ADD);
  EXPECT_EQ(sum.sort(), bv8);
  EXPECT_EQ(sum[0], app);
  EXPECT_EQ(sum[0][0].symbol()->get(), "f");
  EXPECT_EQ(sum[1].value<std::string>(), "00000001");
  EXPECT_EQ(fun.fun_codomain().bv_size(), 8u);
  EXPECT_TRUE(fp.is_fp_value_nan());
  std::stringstream ss;
  ss << sum;
  EXPECT_EQ(ss.str(), sum.str());
  EXPECT_EQ(std::hash<Term>()(x), x.id());

  // The last handle frees the term data and then the node manager.
  sum = Term();
  app = x = f = fp = Term();
  bv8 = fun = Sort();
  EXPECT_TRUE(nm.expired());
}

TEST(Lifetime, SymbolStaysValidWhileAHandleExists) {
  auto tm = std::make_unique<TermManager>();
  Sort bv8 = tm->mk_bv_sort(8);
  Term x = tm->mk_const(bv8, "a longer symbol that is not stored inline");
  // The temporary handle goes at once; x still holds the term.
  auto symbol = Term(x).symbol();
  auto child_symbol = tm->mk_term(Kind::BV_NOT, {x})[0].symbol();
  tm.reset();
  ASSERT_TRUE(symbol.has_value());
  EXPECT_EQ(symbol->get(), "a longer symbol that is not stored inline");
  EXPECT_EQ(&child_symbol->get(), &symbol->get());
}

TEST(Lifetime, HandlesFromInternalTermsFindTheirOwner) {
  auto tm = std::make_unique<TermManager>();
  std::weak_ptr<vexa::NodeManager> nm = tm->nm_ptr();
  vexa::NodeManager &inm = tm->nm();
  Term t(inm.mk_const(inm.mk_bv_type(4), "t"));
  Sort s(inm.mk_bv_type(4));
  EXPECT_EQ(t.nm_ptr(), tm->nm_ptr());
  EXPECT_EQ(s.nm_ptr(), tm->nm_ptr());
  std::vector<Term> ts =
      Term::node_vector_to_terms({t.node(), inm.mk_value(true)});
  tm.reset();
  EXPECT_FALSE(nm.expired());
  EXPECT_EQ(t.sort(), s);
  EXPECT_TRUE(ts[1].is_true());
  t = Term();
  s = Sort();
  ts.clear();
  EXPECT_TRUE(nm.expired());
}

TEST(Lifetime, HandlesOfABareNodeManagerWork) {
  // A node manager owned by no term manager: handles keep nothing alive and
  // must not outlive it.
  vexa::NodeManager inm;
  Term t(inm.mk_const(inm.mk_bool_type(), "b"));
  EXPECT_EQ(t.nm_ptr(), nullptr);
  EXPECT_TRUE(t.sort().is_bool());
  EXPECT_EQ(t.symbol()->get(), "b");
}

TEST(Lifetime, ManagersAreIndependent) {
  std::vector<Term> terms;
  for (int i = 0; i < 3; ++i) {
    TermManager tm;
    terms.push_back(tm.mk_const(tm.mk_bv_sort(8 + i)));
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(terms[i].sort().bv_size(), 8u + i);
    // Ids count from 1 in every manager.
    EXPECT_EQ(terms[i].id(), terms[0].id());
  }
}

}  // namespace
}  // namespace orvane
