// Cost of the common bit-vector operations on both representations, in the
// in-place form (a reused receiver) and the value-returning form.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bv/bitvector.h"
#include "util/rng.h"

namespace {

using vexa::BitVector;

// Both operands come from one generator with a fixed seed, so every benchmark at a given width
// works on the same two values.
struct Operands {
  explicit Operands(uint64_t width) : rng(1234), a(width, rng), b(width, rng) {
    // Odd, non-zero operands keep products and quotients non-trivial.
    a.set_bit(0, true);
    b.set_bit(0, true);
    // Together with bit 0 this bounds the divisor from below: at width 32, b is at least 65537, so
    // a udiv b is at most 65535.
    b.set_bit(width / 2, true);
  }
  // Must stay declared before a and b, whose initializers draw from it in declaration order.
  vexa::RNG rng;
  BitVector a;
  BitVector b;
};

template <class F>
void run(benchmark::State &state, F op) {
  Operands ops(static_cast<uint64_t>(state.range(0)));
  // Copying a gives the receiver the operands' width before timing starts.
  BitVector res(ops.a);
  for (auto _ : state) {
    op(res, ops.a, ops.b);
    // Without these two barriers the compiler could drop an operation whose result is never read.
    benchmark::DoNotOptimize(res);
    benchmark::ClobberMemory();
  }
}

void BM_add_inplace(benchmark::State &s) {
  run(s, [](BitVector &r, const BitVector &a, const BitVector &b) {
    r.ibvadd(a, b);
  });
}
void BM_add_value(benchmark::State &s) {
  run(s, [](BitVector &r, const BitVector &a, const BitVector &b) {
    r = a.bvadd(b);
  });
}
void BM_mul_inplace(benchmark::State &s) {
  run(s, [](BitVector &r, const BitVector &a, const BitVector &b) {
    r.ibvmul(a, b);
  });
}
void BM_mul_value(benchmark::State &s) {
  run(s, [](BitVector &r, const BitVector &a, const BitVector &b) {
    r = a.bvmul(b);
  });
}
void BM_udiv_inplace(benchmark::State &s) {
  run(s, [](BitVector &r, const BitVector &a, const BitVector &b) {
    r.ibvudiv(a, b);
  });
}
void BM_udiv_value(benchmark::State &s) {
  run(s, [](BitVector &r, const BitVector &a, const BitVector &b) {
    r = a.bvudiv(b);
  });
}
void BM_shl_inplace(benchmark::State &s) {
  run(s, [](BitVector &r, const BitVector &a, const BitVector &) {
    // Rounds down: widths 32, 64, 128 and 256 shift by 10, 21, 42 and 85.
    r.ibvshl(a, a.size() / 3);
  });
}
void BM_shl_value(benchmark::State &s) {
  run(s, [](BitVector &r, const BitVector &a, const BitVector &) {
    r = a.bvshl(a.size() / 3);
  });
}
// Has its own loop because run passes only the two random operands; the shift amount is built
// outside the timed part.
void BM_shl_bv_inplace(benchmark::State &s) {
  Operands ops(static_cast<uint64_t>(s.range(0)));
  BitVector amount = BitVector::from_ui(ops.a.size(), ops.a.size() / 3);
  BitVector res(ops.a);
  for (auto _ : s) {
    res.ibvshl(ops.a, amount);
    benchmark::DoNotOptimize(res);
    benchmark::ClobberMemory();
  }
}

// Starts with Arg so that it can follow the arrow; each width arrives as range(0).
#define VEXA_BV_WIDTHS Arg(32)->Arg(64)->Arg(128)->Arg(256)

BENCHMARK(BM_add_inplace)->VEXA_BV_WIDTHS;
BENCHMARK(BM_add_value)->VEXA_BV_WIDTHS;
BENCHMARK(BM_mul_inplace)->VEXA_BV_WIDTHS;
BENCHMARK(BM_mul_value)->VEXA_BV_WIDTHS;
BENCHMARK(BM_udiv_inplace)->VEXA_BV_WIDTHS;
BENCHMARK(BM_udiv_value)->VEXA_BV_WIDTHS;
BENCHMARK(BM_shl_inplace)->VEXA_BV_WIDTHS;
BENCHMARK(BM_shl_value)->VEXA_BV_WIDTHS;
BENCHMARK(BM_shl_bv_inplace)->VEXA_BV_WIDTHS;

}  // namespace

BENCHMARK_MAIN();
