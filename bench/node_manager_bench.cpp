#include <benchmark/benchmark.h>

#include <vector>

#include "bv/bitvector.h"
#include "node/node_manager.h"

using vexa::BitVector;
using vexa::Node;
using vexa::NodeManager;
using vexa::node::Kind;

namespace {

std::vector<Node> make_consts(NodeManager &nm, size_t n) {
  std::vector<Node> res;
  for (size_t i = 0; i < n; ++i) {
    res.push_back(nm.mk_const(nm.mk_bv_type(32)));
  }
  return res;
}

// Lookups of terms that are alive: the hash-consing hit path.
void BM_mk_node_hit(benchmark::State &state) {
  NodeManager nm;
  std::vector<Node> consts = make_consts(nm, 256);
  std::vector<Node> keep;
  for (size_t i = 0; i + 1 < consts.size(); ++i) {
    keep.push_back(nm.mk_node(Kind::BV_ADD, {consts[i], consts[i + 1]}));
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        nm.mk_node(Kind::BV_ADD, {consts[i], consts[i + 1]}));
    i = (i + 1) % (consts.size() - 1);
  }
}
BENCHMARK(BM_mk_node_hit);

// Making new terms and freeing them again.
void BM_mk_node_new(benchmark::State &state) {
  NodeManager nm;
  std::vector<Node> consts = make_consts(nm, 1024);
  // Keep the result sort alive, as the rest of a real formula would.
  vexa::Type bv16 = nm.mk_bv_type(16);
  size_t i = 0;
  for (auto _ : state) {
    Node n = nm.mk_node(Kind::BV_EXTRACT, {consts[i]}, {15, 0});
    benchmark::DoNotOptimize(n);
    i = (i + 1) % consts.size();
  }
}
BENCHMARK(BM_mk_node_new);

void BM_mk_value(benchmark::State &state) {
  NodeManager nm;
  vexa::Type bv32 = nm.mk_bv_type(32);
  uint64_t v = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(nm.mk_value(BitVector::from_ui(32, v++ & 1023)));
  }
}
BENCHMARK(BM_mk_value);

// Building and releasing a deep chain.
void BM_chain(benchmark::State &state) {
  NodeManager nm;
  Node x = nm.mk_const(nm.mk_bv_type(8));
  for (auto _ : state) {
    Node t = x;
    for (int64_t i = 0; i < state.range(0); ++i) {
      t = nm.mk_node(Kind::BV_NOT, {t});
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_chain)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
