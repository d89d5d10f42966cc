// CFixedPoint arithmetic against plain int and float on the same data.
//
// Each benchmark applies one operation element by element over the same 4096
// pairs (the int variant works on the raw values, the float variant on the
// values as floats), so the time per item compares the fixed-point operation
// with the native one it replaces. Compare the three rows of an operation:
//   fixed/int   the cost of the 64-bit intermediate and the rescaling;
//   fixed/float the cost against the floating point the game avoids.

#include "qor_core/fixed.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{
constexpr size_t PAIR_COUNT = 4096;

struct SOperands
{
  std::vector<int32_t> a, b;
  std::vector<CFixedPoint> fa, fb;
  std::vector<float> xa, xb;
};

// Values from -1000.000 to 1000.000; divisors never zero.
const SOperands& Operands()
{
  static const SOperands operands = [] {
    SOperands o;
    std::mt19937 random(12345);
    std::uniform_int_distribution<int32_t> distribution(-1000000, 1000000);
    for (size_t i = 0; i < PAIR_COUNT; ++i)
    {
      const int32_t a = distribution(random);
      int32_t b = distribution(random);
      if (b == 0)
        b = 1;
      o.a.push_back(a);
      o.b.push_back(b);
      o.fa.push_back(CFixedPoint::FromRaw(a));
      o.fb.push_back(CFixedPoint::FromRaw(b));
      o.xa.push_back(CFixedPoint::FromRaw(a).Get());
      o.xb.push_back(CFixedPoint::FromRaw(b).Get());
    }
    return o;
  }();
  return operands;
}

template <typename T, typename Op>
void RunPairs(benchmark::State& state, const std::vector<T>& a, const std::vector<T>& b, Op op)
{
  std::vector<T> out(a.size());
  for (auto _ : state)
  {
    for (size_t i = 0; i < a.size(); ++i)
      out[i] = op(a[i], b[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(a.size()));
}

void BM_Add_Fixed(benchmark::State& state)
{
  RunPairs(state, Operands().fa, Operands().fb, [](CFixedPoint x, CFixedPoint y) { return x + y; });
}
void BM_Add_Int(benchmark::State& state)
{
  RunPairs(state, Operands().a, Operands().b, [](int32_t x, int32_t y) { return x + y; });
}
void BM_Add_Float(benchmark::State& state)
{
  RunPairs(state, Operands().xa, Operands().xb, [](float x, float y) { return x + y; });
}

void BM_Multiply_Fixed(benchmark::State& state)
{
  RunPairs(state, Operands().fa, Operands().fb, [](CFixedPoint x, CFixedPoint y) { return x * y; });
}
void BM_Multiply_Int(benchmark::State& state)
{
  // Wrapping, as the fixed product's low bits are.
  RunPairs(state, Operands().a, Operands().b, [](int32_t x, int32_t y) {
    return static_cast<int32_t>(static_cast<uint32_t>(x) * static_cast<uint32_t>(y));
  });
}
void BM_Multiply_Float(benchmark::State& state)
{
  RunPairs(state, Operands().xa, Operands().xb, [](float x, float y) { return x * y; });
}

void BM_Divide_Fixed(benchmark::State& state)
{
  RunPairs(state, Operands().fa, Operands().fb, [](CFixedPoint x, CFixedPoint y) { return x / y; });
}
void BM_Divide_Int(benchmark::State& state)
{
  RunPairs(state, Operands().a, Operands().b, [](int32_t x, int32_t y) { return x / y; });
}
void BM_Divide_Float(benchmark::State& state)
{
  RunPairs(state, Operands().xa, Operands().xb, [](float x, float y) { return x / y; });
}
} // namespace

BENCHMARK(BM_Add_Fixed);
BENCHMARK(BM_Add_Int);
BENCHMARK(BM_Add_Float);
BENCHMARK(BM_Multiply_Fixed);
BENCHMARK(BM_Multiply_Int);
BENCHMARK(BM_Multiply_Float);
BENCHMARK(BM_Divide_Fixed);
BENCHMARK(BM_Divide_Int);
BENCHMARK(BM_Divide_Float);

BENCHMARK_MAIN();
