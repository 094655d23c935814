#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <vector>

#include "bitblast/aig_manager.h"
#include "env/env.h"
#include "interpolants/cadical_tracer.h"
#include "node/node_manager.h"
#include "nodeblast/aig_bitblaster.h"
#include "option/options.h"
#include "sat/sat_solver_factory.h"

namespace vexa::sat::interpolants {

namespace {

using Type = CadicalTracer::ClauseType;

class CadicalTracerTest : public ::testing::Test {
 protected:
  CadicalTracerTest() : d_factory(d_options) {}

  std::unique_ptr<CadicalTracer> mk_tracer(bool lift = true) {
    d_options.interpolants_lift.set(lift, true);
    d_env = std::make_unique<Env>(d_nm, d_factory, d_options);
    return std::make_unique<CadicalTracer>(*d_env, d_bb);
  }
  uint64_t stat(const std::string &name) {
    return std::stoull(
        d_env->statistics().get().at("sat::interpolants::tracer::" + name));
  }

  NodeManager d_nm;
  option::Options d_options;
  SatSolverFactory d_factory;
  std::unique_ptr<Env> d_env;
  bv::AigBitblaster d_bb;
};

}  // namespace

TEST_F(CadicalTracerTest, records_core_and_sizes) {
  auto t = mk_tracer();
  for (uint64_t id = 1; id <= 10; ++id) {
    t->set_clause_label(static_cast<int64_t>(id) * 10);
    t->add_original_clause(id, false, {static_cast<int32_t>(id)}, false);
  }
  // A restored clause keeps its first record.
  t->add_original_clause(3, false, {-3}, true);
  t->add_derived_clause(11, true, {1, 2}, {1, 2});
  t->add_derived_clause(12, true, {2}, {11, 2, 1});
  t->delete_clause(12, true, {2});
  t->conclude_unsat(ProofTracer::CONFLICT, {12});
  const auto &r = t->clauses();
  ASSERT_EQ(r.size(), 13u);
  EXPECT_EQ(r[3].literals, std::vector<int32_t>{3});
  EXPECT_EQ(r[3].label, 30);
  EXPECT_EQ(r[3].type, Type::ORIGINAL);
  EXPECT_EQ(r[11].type, Type::DERIVED);
  EXPECT_EQ(r[11].label, 0);
  // Shared antecedents once each, ascending.
  EXPECT_EQ(t->proof_core(), (std::vector<uint64_t>{1, 2, 11, 12}));
  EXPECT_EQ(stat("size_proof"), 13u);
  EXPECT_EQ(stat("size_proof_core"), 4u);
}

TEST_F(CadicalTracerTest, assumption_clauses_and_reset) {
  auto t = mk_tracer();
  t->add_original_clause(1, false, {-5, 6}, false);
  t->add_assumption(5);
  t->add_assumption(-6);
  t->add_assumption(7);
  t->add_assumption(-7);
  // With antecedents: a derived record, listed as an assumption clause.
  t->add_assumption_clause(2, {-5, 6}, {1});
  // Clashing assumptions: both literals.
  t->add_assumption_clause(3, {7, -7}, {});
  // Otherwise the unit over the negated assumption.
  t->add_assumption_clause(4, {-5, 9}, {});
  const auto &r = t->clauses();
  EXPECT_EQ(r[2].type, Type::DERIVED);
  EXPECT_EQ(r[3].type, Type::ASSUMPTION);
  EXPECT_EQ(r[3].literals, (std::vector<int32_t>{7, -7}));
  EXPECT_EQ(r[4].literals, std::vector<int32_t>{-9});
  t->reset_assumptions();
  for (uint64_t id : {2, 3, 4}) {
    EXPECT_EQ(r[id].type, Type::NONE);
    EXPECT_TRUE(r[id].literals.empty());
  }
  EXPECT_EQ(r[2].antecedents, std::vector<uint64_t>{1});
  EXPECT_EQ(r[1].type, Type::ORIGINAL);
}

TEST_F(CadicalTracerTest, reverse_bitblast_cache_and_lookup) {
  Node x = d_nm.mk_const(d_nm.mk_bv_type(2), "x");
  Node y = d_nm.mk_const(d_nm.mk_bv_type(2), "y");
  Node xy = d_nm.mk_node(node::Kind::BV_AND, {x, y});
  Node p = d_nm.mk_const(d_nm.mk_bool_type(), "p");
  for (const Node &n : {x, y, xy, p})
    d_bb.bitblast(n);
  TermLabels labels{{x, VariableKind::GLOBAL},
                    {y, VariableKind::A},
                    {xy, VariableKind::GLOBAL},
                    {p, VariableKind::GLOBAL}};
  for (bool lift : {true, false}) {
    auto t = mk_tracer(lift);
    Tracer::RevBitblasterCache cache = t->compute_rev_bb_cache();
    const bitblast::AigNode &x0 = d_bb.bits(x)[1];
    // Bit 0 of x, as a Boolean term.
    Node x0_term = t->get_node_from_bb_cache(x0, cache, labels);
    std::ostringstream s;
    s << x0_term;
    EXPECT_EQ(s.str(), "(= ((_ extract 0 0) x) #b1)");
    // A term labelled A is never returned.
    EXPECT_TRUE(
        t->get_node_from_bb_cache(d_bb.bits(y)[0], cache, labels).is_null());
    EXPECT_EQ(t->get_node_from_bb_cache(d_bb.bits(p)[0], cache, labels), p);
    // An AND node maps to the bit of a shared term only with lifting.
    const bitblast::AigNode &and0 = d_bb.bits(xy)[1];
    ASSERT_TRUE(and0.is_and());
    EXPECT_EQ(t->get_node_from_bb_cache(and0, cache, labels).is_null(), !lift);
  }
}

TEST_F(CadicalTracerTest, leaves_and_pivots_by_algorithm) {
  // A = (x | z), (!z) and B = (!x): x shared, z local to A.
  Node x = d_nm.mk_const(d_nm.mk_bool_type(), "x");
  Node z = d_nm.mk_const(d_nm.mk_bool_type(), "z");
  d_bb.bitblast(x);
  d_bb.bitblast(z);
  int32_t vx = static_cast<int32_t>(d_bb.bits(x)[0].get_id());
  int32_t vz = static_cast<int32_t>(d_bb.bits(z)[0].get_id());
  VariableLabels vars{{1, VariableKind::GLOBAL},
                      {vx, VariableKind::GLOBAL},
                      {vz, VariableKind::A}};
  ClauseLabels clauses{{100, ClauseKind::A}, {200, ClauseKind::B}};
  TermLabels terms{{x, VariableKind::GLOBAL}, {z, VariableKind::A}};
  for (auto algo :
       {option::InterpolantsAlgo::MCMILLAN, option::InterpolantsAlgo::PUDLAK}) {
    d_options.interpolants_algo.set(algo, true);
    auto t = mk_tracer();
    t->set_clause_label(100);
    t->add_original_clause(1, false, {vx, vz}, false);
    t->add_original_clause(2, false, {-vz}, false);
    t->set_clause_label(200);
    t->add_original_clause(3, false, {-vx}, false);
    // (x) from 1 and 2 on z, then the empty clause from (x) and 3 on x.
    t->add_derived_clause(4, true, {vx}, {2, 1});
    t->add_derived_clause(5, true, {}, {4, 3});
    t->conclude_unsat(ProofTracer::CONFLICT, {5});
    // Both systems give x here: A implies it, B refutes it.
    EXPECT_EQ(t->get_interpolant(vars, clauses, terms), x);
    // The conclusion on a B clause alone is true, on an A clause without
    // shared literals false.
    t->conclude_unsat(ProofTracer::CONFLICT, {3});
    EXPECT_EQ(t->get_interpolant(vars, clauses, terms), d_nm.mk_value(true));
    t->conclude_unsat(ProofTracer::CONFLICT, {2});
    EXPECT_EQ(t->get_interpolant(vars, clauses, terms), d_nm.mk_value(false));
  }
}

}  // namespace vexa::sat::interpolants
