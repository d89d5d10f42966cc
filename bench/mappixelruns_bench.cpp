// The map's pixel pass (CMap::BuildProvincePixelRuns: every province's runs
// and box from the province bitmap) on a generated map the size of the
// game's: 5,632 x 2,048 pixels, 15,000 provinces. No packaged library builds
// run lists and boxes per label, so the baseline is the least any such pass
// does: one read of every pixel, counting the places where the id changes
// along a row. The ratio of the two times is the pass's cost per pixel over
// a bare scan.
//
//   out/dev/bench/mappixelruns_bench --benchmark_repetitions=5

#include "map.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
constexpr int32_t WIDTH = 5632;
constexpr int32_t HEIGHT = 2048;
constexpr int32_t COLUMNS = 150;
constexpr int32_t ROWS = 100; // 15,000 provinces

// Provinces on a grid of 150 x 100 cells whose borders wander with the row
// and the column, so that runs and boxes have uneven lengths.
std::vector<uint16_t> GenerateIds()
{
  std::vector<uint16_t> Ids(static_cast<size_t>(WIDTH) * HEIGHT);
  const int32_t nCellWidth = WIDTH / COLUMNS;
  const int32_t nCellHeight = HEIGHT / ROWS;
  for (int32_t y = 0; y < HEIGHT; ++y)
  {
    for (int32_t x = 0; x < WIDTH; ++x)
    {
      const uint32_t nHash = static_cast<uint32_t>((x / 7) * 73856093) ^ static_cast<uint32_t>((y / 5) * 19349663);
      const int32_t nJitterX = static_cast<int32_t>(nHash % 9) - 4;
      const int32_t nJitterY = static_cast<int32_t>((nHash >> 8) % 5) - 2;
      const int32_t nColumn = ((x + nJitterX + WIDTH) % WIDTH) / nCellWidth % COLUMNS;
      const int32_t nRow = std::min(std::max(y + nJitterY, 0) / nCellHeight, ROWS - 1);
      Ids[static_cast<size_t>(y) * WIDTH + x] = static_cast<uint16_t>(1 + nRow * COLUMNS + nColumn);
    }
  }
  return Ids;
}

const std::vector<uint16_t>& Ids()
{
  static const std::vector<uint16_t> s_Ids = GenerateIds();
  return s_Ids;
}

void BuildProvincePixelRuns(benchmark::State& State)
{
  CMap Map;
  Map.CreateProvinceTemplates(1 + COLUMNS * ROWS);
  CQorArray<uint16_t> Array;
  Array.Assign(Ids().data(), static_cast<int32_t>(Ids().size()));
  Map.SetProvinceBitmap(WIDTH, HEIGHT, std::move(Array));
  for (auto _ : State)
  {
    Map.BuildProvincePixelRuns();
    benchmark::DoNotOptimize(Map.GetProvinceTemplate(1).GetBox());
  }
  int64_t nRuns = 0;
  for (int32_t i = 0; i < Map.GetNumProvinces(); ++i)
    nRuns += Map.GetProvinceTemplate(i).GetPixelRuns().GetSize();
  State.counters["runs"] = static_cast<double>(nRuns);
  State.SetItemsProcessed(State.iterations() * WIDTH * HEIGHT);
}

void ScanRowChanges(benchmark::State& State)
{
  const std::vector<uint16_t>& Pixels = Ids();
  for (auto _ : State)
  {
    int64_t nChanges = 0;
    for (int32_t y = 0; y < HEIGHT; ++y)
    {
      const uint16_t* pRow = Pixels.data() + static_cast<size_t>(y) * WIDTH;
      for (int32_t x = 1; x < WIDTH; ++x)
        nChanges += pRow[x] != pRow[x - 1];
    }
    benchmark::DoNotOptimize(nChanges);
  }
  State.SetItemsProcessed(State.iterations() * WIDTH * HEIGHT);
}
} // namespace

BENCHMARK(BuildProvincePixelRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanRowChanges)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
