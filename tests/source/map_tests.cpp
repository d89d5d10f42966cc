#include "map.h"

#include "defines_graphics.h"
#include "graphics/consolecmdimpl.h"

#include "karvanelib/bitmap.h"
#include "qor_core/blob.h"
#include "qor_core/memoryfile.h"

#include "qor_core/vfs_fixture.h"
#include "province.h"
#include "source/testworld/testmap.h"
#include "source/testworld/testworld.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// Debug mode and the minimum province size for one test.
class CDebugPixelChecks
{
public:
  explicit CDebugPixelChecks(int32_t nMinimumPixels)
      : _bOldDebug(g_bDebugMode), _nOldMinimum(NDefines::NGraphics::MINIMUM_PROVINCE_SIZE_IN_PIXELS)
  {
    g_bDebugMode = true;
    NDefines::NGraphics::MINIMUM_PROVINCE_SIZE_IN_PIXELS = nMinimumPixels;
  }
  ~CDebugPixelChecks()
  {
    g_bDebugMode = _bOldDebug;
    NDefines::NGraphics::MINIMUM_PROVINCE_SIZE_IN_PIXELS = _nOldMinimum;
  }

private:
  bool _bOldDebug;
  int32_t _nOldMinimum;
};

std::vector<std::tuple<int, int, int>> Runs(const CProvinceTemplate& Template)
{
  std::vector<std::tuple<int, int, int>> Result;
  for (const SProvincePixelRun& Run : Template.GetPixelRuns())
    Result.emplace_back(Run._nX, Run._nY, Run._nLength);
  return Result;
}

// A bare map of nWidth x nHeight pixels whose ids come row by row from Ids.
void SetBitmap(CMap& Map, int32_t nWidth, int32_t nHeight, const std::vector<uint16_t>& Ids)
{
  CQorArray<uint16_t> Array;
  for (const uint16_t nId : Ids)
    Array.PushBack(nId);
  REQUIRE(Map.SetProvinceBitmap(nWidth, nHeight, std::move(Array)));
}

std::unique_ptr<CBitmap> ByteBitmap(int32_t nWidth, int32_t nHeight, uint8_t nValue)
{
  auto pBitmap = std::make_unique<CBitmap>(nWidth, nHeight, 8);
  for (int32_t y = 0; y < nHeight; ++y)
    for (int32_t x = 0; x < nWidth; ++x)
      pBitmap->GetPixels()[y * pBitmap->GetPitch() + x] = nValue;
  return pBitmap;
}
} // namespace

// Pixel runs and boxes ---------------------------------------------------------------

TEST_CASE("The pixel pass gives every province its runs and an even box", "[map][pixels]")
{
  CTestMap TestMap;
  const CMap& Map = TestMap.Map();

  struct SCase
  {
    int32_t nProvince;
    SMapBox Box;
    int64_t nPixels;
  };
  const SCase aCases[] = {
      // Pixels at both edges: a box across the whole width.
      {CTestMap::EDGE, {0, 0, 64, 4}, 18},
      {CTestMap::LAKE, {10, 10, 2, 2}, 2},
      // Starts at column 5 and row 5: the box starts one earlier on both.
      {CTestMap::ODD, {4, 4, 4, 4}, 6},
      {CTestMap::WEST, {20, 10, 4, 4}, 12},
      {CTestMap::SMALL, {30, 20, 2, 2}, 2},
      {CTestMap::FAR_EAST, {60, 20, 4, 2}, 6},
      {CTestMap::SEA, {0, 0, 64, 64}, 64 * 64 - 18 - 2 - 6 - 12 * 3 - 2 - 6 * 2},
  };
  for (const SCase& Case : aCases)
  {
    INFO("province " << Case.nProvince);
    const CProvinceTemplate& Template = Map.GetProvinceTemplate(Case.nProvince);
    CHECK(Template.GetBox() == Case.Box);
    CHECK(Template.GetPixelCount() == Case.nPixels);
  }

  using TRuns = std::vector<std::tuple<int, int, int>>;
  CHECK(Runs(Map.GetProvinceTemplate(CTestMap::EDGE)) ==
        TRuns{{0, 0, 3}, {61, 0, 3}, {0, 1, 3}, {61, 1, 3}, {0, 2, 3}, {61, 2, 3}});
  CHECK(Runs(Map.GetProvinceTemplate(CTestMap::ODD)) == TRuns{{5, 5, 3}, {5, 6, 3}});
  // The sea's first run lies between the edge province's two.
  CHECK(std::get<0>(Runs(Map.GetProvinceTemplate(CTestMap::SEA)).front()) == 3);

  // Every pixel lies in exactly one run.
  int64_t nTotal = 0;
  for (int32_t i = 0; i < Map.GetNumProvinces(); ++i)
    nTotal += Map.GetProvinceTemplate(i).GetPixelCount();
  CHECK(nTotal == CTestMap::WIDTH * CTestMap::HEIGHT);
}

TEST_CASE("A second pixel pass gives the same runs and boxes, not twice the runs", "[map][pixels]")
{
  CTestMap TestMap;
  CMap& Map = TestMap.Map();
  const auto Before = Runs(Map.GetProvinceTemplate(CTestMap::EDGE));
  const SMapBox Box = Map.GetProvinceTemplate(CTestMap::EDGE).GetBox();
  Map.BuildProvincePixelRuns();
  CHECK(Runs(Map.GetProvinceTemplate(CTestMap::EDGE)) == Before);
  CHECK(Map.GetProvinceTemplate(CTestMap::EDGE).GetBox() == Box);
  CHECK(Map.GetProvinceTemplate(CTestMap::SEA).GetPixelCount() <= CTestMap::WIDTH * CTestMap::HEIGHT);
}

TEST_CASE("Bitmap ids the map has no province for are skipped and logged once", "[map][pixels]")
{
  CMap Map;
  Map.CreateProvinceTemplates(3);
  // Row 0: 1 1 9 9 2 2 7 1; row 1: 2 2 2 2 2 2 2 2.
  SetBitmap(Map, 8, 2, {1, 1, 9, 9, 2, 2, 7, 1, 2, 2, 2, 2, 2, 2, 2, 2});
  CScopedCapturingLogger Logger;
  Map.BuildProvincePixelRuns();
  CHECK(Logger->Count("Province bitmap holds id 9 at (x=2,y=0), but the map has 3 provinces") == 1);
  CHECK(Logger->Lines().size() == 1);
  using TRuns = std::vector<std::tuple<int, int, int>>;
  CHECK(Runs(Map.GetProvinceTemplate(1)) == TRuns{{0, 0, 2}, {7, 0, 1}});
  CHECK(Runs(Map.GetProvinceTemplate(2)) == TRuns{{4, 0, 2}, {0, 1, 8}});
  CHECK(Map.GetProvinceTemplate(1).GetBox() == SMapBox{0, 0, 8, 2});
}

TEST_CASE("A province bitmap whose size does not match its ids is refused", "[map][pixels]")
{
  CMap Map;
  CAssertCapture Capture;
  CQorArray<uint16_t> Ids;
  Ids.Resize(10, 1);
  CHECK_FALSE(Map.SetProvinceBitmap(4, 3, Ids));
  CHECK_FALSE(Map.SetProvinceBitmap(0, 0, CQorArray<uint16_t>()));
  CHECK_FALSE(Map.SetProvinceBitmap(70000, 1, CQorArray<uint16_t>()));
  CHECK(Capture.Count("Province bitmap size does not match its ids") == 3);
  CHECK(Map.GetWidth() == 0);
  CHECK(Map.SetProvinceBitmap(5, 2, Ids));
  CHECK(Map.GetWidth() == 5);
}

TEST_CASE("In debug mode the pixel pass logs provinces without pixels, too large or too small", "[map][pixels]")
{
  SECTION("the test map")
  {
    CTestMap TestMap(false);
    const int32_t nSmallPixels = 2;
    const int32_t nMinimum = GENERATE(2, 3);
    CDebugPixelChecks Debug(nMinimum);
    CScopedCapturingLogger Logger;
    TestMap.Map().BuildProvincePixelRuns();

    const std::string sEdge =
        "Province 1 has TOO LARGE BOX. Perhaps pixels are spread around the world in provinces.bmp";
    CHECK(Logger->Count(sEdge) == 1);
    CHECK(Logger->Count("Province 3 has TOO LARGE BOX") == 1);
    CHECK(Logger->Count("TOO LARGE BOX") == 2);
    // Exactly the minimum passes; one pixel fewer is reported, lakes aside.
    const std::string sSmall = "Province 7 has only 2 pixels around (x=30,y=44). Should have at least 3\n";
    CHECK(Logger->Count(sSmall) == (nMinimum > nSmallPixels ? 1u : 0u));
    CHECK(Logger->Count("Province 2 has only") == 0);
    CHECK(Logger->Count("has no pixels") == 0);
    for (const SLoggedLine& Line : Logger->Lines())
      CHECK(Line.nCategory == 65540);
  }
  SECTION("a province without pixels is reported for that alone")
  {
    CMap Map;
    Map.CreateProvinceTemplates(4);
    SetBitmap(Map, 16, 16, std::vector<uint16_t>(256, 1));
    CDebugPixelChecks Debug(1000);
    CScopedCapturingLogger Logger;
    Map.BuildProvincePixelRuns();
    CHECK(Logger->Count("Province 2 has no pixels in provinces.bmp") == 1);
    CHECK(Logger->Count("Province 3 has no pixels in provinces.bmp") == 1);
    CHECK(Logger->Count("Province 2 has only") == 0);
  }
  SECTION("nothing outside debug mode")
  {
    CTestMap TestMap(false);
    CScopedCapturingLogger Logger;
    TestMap.Map().BuildProvincePixelRuns();
    CHECK(Logger->Lines().empty());
  }
}

// Distances --------------------------------------------------------------------------

TEST_CASE("Distances between provinces are measured across the wrap when that is shorter", "[map][distance]")
{
  CTestMap TestMap;
  CMap& Map = TestMap.Map();
  // Lengths are the fixed-point square root of the squared length.
  const auto Root = [](int32_t nSquared) { return CFixedPoint::SqrtOfInt(nSquared); };

  CHECK(Map.GetDistance(CTestMap::WEST, CTestMap::EAST) == Root(16));
  // x 61 and x 2 on a map 64 wide: 5 apart, not 59.
  CHECK(Map.GetDistance(CTestMap::FAR_EAST, CTestMap::FAR_WEST) == Root(25));
  CHECK(Map.GetSquaredDistance(CTestMap::FAR_WEST, CTestMap::FAR_EAST) == 25);
  // A difference of exactly half the width is measured directly.
  CHECK(Map.GetPositionDistance({0, 0}, {32, 0}) == Root(32 * 32));
  CHECK(Map.GetPositionDistance({0, 0}, {33, 0}) == Root(31 * 31));
  CHECK(Map.GetPositionDistance({3, 4}, {0, 0}) == Root(25));

  // An id with itself is 0, valid or not; another invalid id measures from
  // the null province's position (0, 0).
  for (const int32_t nId : {0, -4, 99, int32_t{CTestMap::WEST}})
  {
    CHECK(Map.GetDistance(nId, nId) == CFixedPoint::VZERO);
    CHECK(Map.GetSquaredDistance(nId, nId) == 0);
  }
  CHECK(Map.GetSquaredDistance(CTestMap::WEST, 99) == 21 * 21 + 11 * 11);
  CHECK(Map.GetDistance(CTestMap::WEST, 99) == Root(21 * 21 + 11 * 11));
}

TEST_CASE("Squared distances beyond 32 bits neither wrap nor overflow", "[map][distance]")
{
  CTestMap TestMap;
  CMap& Map = TestMap.Map();
  Map.AccessProvinceTemplate(CTestMap::WEST).SetPosition({0, 0});
  Map.AccessProvinceTemplate(CTestMap::EAST).SetPosition({0, 100000});
  CHECK(Map.GetSquaredDistance(CTestMap::WEST, CTestMap::EAST) == int64_t{100000} * 100000);
  CHECK(Map.GetDistance(CTestMap::WEST, CTestMap::EAST) == CFixedPoint::FromInt(100000));

  constexpr int32_t nFar = std::numeric_limits<int32_t>::max();
  Map.AccessProvinceTemplate(CTestMap::WEST).SetPosition({-nFar, -nFar});
  Map.AccessProvinceTemplate(CTestMap::EAST).SetPosition({0, nFar});
  CHECK(Map.GetSquaredDistance(CTestMap::WEST, CTestMap::EAST) > int64_t{nFar} * nFar);
  CHECK(Map.GetDistance(CTestMap::WEST, CTestMap::EAST) == CFixedPoint::GetMaxInteger());
}

TEST_CASE("WrapXNear moves x by whole widths to within half a width of the reference", "[map][distance]")
{
  CTestMap TestMap;
  const CMap& Map = TestMap.Map();
  struct SCase
  {
    int32_t nReference;
    int32_t nX;
    int32_t nExpected;
  };
  const SCase aCases[] = {
      {0, 63, -1}, {0, 32, 32}, {0, 33, -31}, {63, 0, 64}, {10, -100, 28}, {10, 1000, 40}, {-5, -5, -5},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.nReference << " " << Case.nX);
    int32_t nX = Case.nX;
    Map.WrapXNear(Case.nReference, nX);
    CHECK(nX == Case.nExpected);

    CPreciseFixedPoint Precise = CPreciseFixedPoint(Case.nX);
    Map.WrapXNearPrecise(CPreciseFixedPoint(Case.nReference), Precise);
    CHECK(Precise == CPreciseFixedPoint(Case.nExpected));
  }
  // Half a width in precise units is compared as such: a step beyond it wraps.
  CPreciseFixedPoint Beyond = CPreciseFixedPoint::FromRaw((int64_t{32} << 15) + 1);
  Map.WrapXNearPrecise(CPreciseFixedPoint(0), Beyond);
  CHECK(Beyond == CPreciseFixedPoint::FromRaw(-(int64_t{32} << 15) + 1));
}

TEST_CASE("WrapXNear on a map without width leaves x alone", "[map][distance]")
{
  CMap Map;
  int32_t nX = 12345;
  Map.WrapXNear(0, nX);
  CHECK(nX == 12345);
  CPreciseFixedPoint X(7);
  Map.WrapXNearPrecise(CPreciseFixedPoint(-9000), X);
  CHECK(X == CPreciseFixedPoint(7));
}

TEST_CASE("Naval distances come from the matrix's upper triangle by the provinces' nodes", "[map][naval]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CTestMap& TestMap = World.TestMap();
  struct SCase
  {
    int32_t nFrom;
    int32_t nTo;
    int32_t nExpected;
  };
  const SCase aCases[] = {
      {CTestMap::SEA, CTestMap::SEA, 5},          // the diagonal
      {CTestMap::SEA, CTestMap::ISLAND, 7},       // (0, 1)
      {CTestMap::ISLAND, CTestMap::SEA, 7},       // swapped into the triangle
      {CTestMap::SEA, CTestMap::FAR_EAST, 9},     // (0, 2)
      {CTestMap::ISLAND, CTestMap::ISLAND, 11},   // (1, 1)
      {CTestMap::FAR_EAST, CTestMap::ISLAND, 13}, // (1, 2): 1 x 2 - 0 + 2
      {CTestMap::FAR_EAST, CTestMap::FAR_EAST, 17},
      {CTestMap::EAST, CTestMap::ISLAND, 7}, // through its linked sea province
      {CTestMap::WEST, CTestMap::ISLAND, 0}, // no node, no linked sea province
      {CTestMap::SEA, 99, 0},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.nFrom << " to " << Case.nTo);
    CHECK(World.Province(Case.nFrom).GetNavalDistanceTo(Case.nTo) == CFixedPoint::FromInt(Case.nExpected));
  }

  // A node outside the matrix counts as none.
  TestMap.Map().AccessProvinceTemplate(CTestMap::WEST).SetNavalNode(3);
  CHECK(World.Province(CTestMap::WEST).GetNavalDistanceTo(CTestMap::SEA) == CFixedPoint::VZERO);

  CAssertCapture Capture;
  CQorArray<uint16_t> WrongSize;
  WrongSize.Resize(4, 1);
  CHECK_FALSE(TestMap.Map().SetNavalDistances(3, WrongSize));
  CHECK(Capture.Count("Naval distance matrix size does not match its node count") == 1);
  CHECK(World.Province(CTestMap::SEA).GetNavalDistanceTo(CTestMap::FAR_EAST) == CFixedPoint::FromInt(9));
}

// Heights and masks --------------------------------------------------------------------

TEST_CASE("Heights read the clamped pixel, bilinear heights extend the border linearly", "[map][height]")
{
  CTestMap TestMap;
  const CMap& Map = TestMap.Map();
  // The height map's byte at (x, y) is x + 2y.
  const auto Linear = [](float x, float y) { return (x + 2.0f * y) * 0.1f; };

  CHECK(Map.GetHeightAtPixel(3, 4) == Approx(1.1f));
  CHECK(Map.GetHeightAtPixel(-5, 100) == Approx(Linear(0, 63)));
  CHECK(Map.GetHeightAtPixel(500, -500) == Approx(Linear(63, 0)));
  CHECK(Map.GetHeight(2.4f, 3.6f, false) == Approx(Linear(2, 4)));
  CHECK(Map.GetHeight(2.6f, 3.4f, false) == Approx(Linear(3, 3)));

  struct SPoint
  {
    float x;
    float y;
  };
  // Inside the bitmap and outside it: the height map is linear, so a
  // bilinear sample whose weights come from the unclamped position is the
  // same linear function everywhere.
  const SPoint aPoints[] = {{5.5f, 7.5f}, {10.2f, 3.9f}, {-10.0f, 4.0f}, {70.0f, 80.0f}, {0.0f, 0.0f}};
  for (const SPoint& Point : aPoints)
  {
    INFO(Point.x << "," << Point.y);
    CHECK(Map.GetHeightBilinear(Point.x, Point.y, false) == Approx(Linear(Point.x - 0.5f, Point.y - 0.5f)));
  }
  // The shifted sample reads clamped pixels: outside it stays at the border.
  CHECK(Map.GetHeightBilinearShifted(10.2f, 3.9f, false) == Approx(Linear(10.7f, 4.4f)));
  CHECK(Map.GetHeightBilinearShifted(-10.0f, 0.0f, false) == Approx(0.1f));

  // Raised heights are never below 9.5.
  CHECK(Map.GetHeight(0.0f, 0.0f, true) == 9.5f);
  CHECK(Map.GetHeightBilinear(1.0f, 1.0f, true) == 9.5f);
  CHECK(Map.GetHeightBilinearShifted(1.0f, 1.0f, true) == 9.5f);
  CHECK(Map.GetHeight(63.0f, 63.0f, true) == Approx(Linear(63, 63)));

  // Far-off and undefined positions read a border pixel.
  CHECK(Map.GetHeight(1e30f, -1e30f, false) == Approx(Linear(63, 0)));
  const float fNaN = std::numeric_limits<float>::quiet_NaN();
  CHECK(Map.GetHeight(fNaN, fNaN, false) == Approx(Linear(0, 0)));
}

TEST_CASE("A height map one pixel wide or high gives its pixel to bilinear sampling", "[map][height]")
{
  CTestMap TestMap;
  CMap& Map = TestMap.Map();
  const int32_t nWidth = GENERATE(1, 5);
  const int32_t nHeight = nWidth == 1 ? 5 : 1;
  auto pBitmap = ByteBitmap(nWidth, nHeight, 40);
  pBitmap->GetPixels()[0] = 20;
  Map.SetTopologyBitmap(std::move(pBitmap));
  CHECK(Map.GetHeightBilinear(0.2f, 0.2f, false) == Approx(2.0f));
  CHECK(Map.GetHeightBilinear(3.0f, 3.0f, false) == Approx(4.0f));
  CHECK(Map.GetHeightBilinearShifted(3.0f, 3.0f, false) == Approx(4.0f));
}

TEST_CASE("Height queries without a height map report and give 0", "[map][height]")
{
  CMap Map;
  CAssertCapture Capture;
  CHECK(Map.GetHeightAtPixel(1, 1) == 0.0f);
  CHECK(Map.GetHeightBilinear(1.0f, 1.0f, false) == 0.0f);
  CHECK(Capture.Count("_pTopologyDefinition") == 2);

  Map.SetTopologyBitmap(std::make_unique<CBitmap>());
  Capture.Clear();
  CHECK(Map.GetHeightAtPixel(1, 1) == 0.0f);
  CHECK(Capture.Count("LowerBound <= UpperBound && \"Clamp bounds are reversed!\"") == 2);
  CHECK(Capture.Count("_pMemBuffer") == 1);
}

TEST_CASE("Mask values are read at the pixel clamped into the mask", "[map][mask]")
{
  CTestMap TestMap;
  const CMap& Map = TestMap.Map();
  CHECK(Map.GetMaskValue(5, 3) == (5 ^ 3));
  CHECK(Map.GetMaskValue(-4, 70) == (0 ^ 63));
  CHECK(Map.GetMaskValue(100, -1) == (63 ^ 0));
  CHECK(Map.GetMaskValue(std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()) == 63);
}

TEST_CASE("A map without a mask reports and gives 0", "[map][mask]")
{
  CMap Bare;
  CAssertCapture Capture;
  CHECK(Bare.GetMaskValue(0, 0) == 0);
  CHECK(Capture.Count("_pMemBuffer") == 1);
}

// Terrain bitmap and map script -----------------------------------------------------------

TEST_CASE("The terrain bitmap is loaded, replaced on reload, and gone when its file is missing", "[map][terrain]")
{
  CVfsFixture Vfs;
  CTestMap TestMap;
  CMap& Map = TestMap.Map();
  for (const auto& [sPath, sBytes] : CTestMap::Files())
    Vfs.MakeDataFile(sPath, sBytes);

  Map.LoadTerrainBitmap();
  const CBitmap* pFirst = Map.GetTerrainBitmap();
  REQUIRE(pFirst != nullptr);
  CHECK(pFirst->GetWidth() == CTestMap::WIDTH);
  CHECK(pFirst->GetBitsPerPixel() == 8);
  const auto Pixel = [&](int32_t x, int32_t y)
  { return Map.GetTerrainBitmap()->GetPixels()[y * Map.GetTerrainBitmap()->GetPitch() + x]; };
  CHECK(Pixel(0, 0) == TestMap.Map().GetProvinceTemplate(CTestMap::EDGE).GetTerrain()->GetIndex());
  CHECK(Pixel(10, 10) == TestMap.Map().GetProvinceTemplate(CTestMap::LAKE).GetTerrain()->GetIndex());
  CHECK(Pixel(40, 40) == TestMap.Map().GetProvinceTemplate(CTestMap::SEA).GetTerrain()->GetIndex());

  Map.ReloadTerrainBitmap();
  REQUIRE(Map.GetTerrainBitmap() != nullptr);
  CHECK(Pixel(10, 10) == 2);

  Map.SetTerrainPath("map/missing.bmp");
  CAssertCapture Capture; // the file system reports the missing file
  CHECK_THROWS_AS(Map.LoadTerrainBitmap(), CFileException);
  CHECK(Map.GetTerrainBitmap() == nullptr);
}

TEST_CASE("A terrain bitmap that is not 8 bits per pixel is reported and kept", "[map][terrain]")
{
  CVfsFixture Vfs;
  CTestMap TestMap;
  CBitmap Wide(4, 4, 24);
  std::memset(Wide.GetPixels(), 0, static_cast<size_t>(Wide.GetPixelBufferSize()));
  CBlob Blob;
  {
    CMemoryFile File(&Blob, 0, OPEN_WRITE, false);
    Wide.Save(File);
  }
  Vfs.MakeDataFile("map/wide.bmp", std::string(reinterpret_cast<const char*>(Blob.GetData()), Blob.GetSize()));
  TestMap.Map().SetTerrainPath("map/wide.bmp");
  CAssertCapture Capture;
  TestMap.Map().LoadTerrainBitmap();
  CHECK(Capture.Count("_pTerrainDefinition->GetBitDepth() == 8") == 1);
  REQUIRE(TestMap.Map().GetTerrainBitmap() != nullptr);
  CHECK(TestMap.Map().GetTerrainBitmap()->GetBitsPerPixel() == 24);
}

TEST_CASE("The map script is read only when its file exists", "[map][script]")
{
  CVfsFixture Vfs;
  CTestMap TestMap;
  // Missing: nothing happens.
  TestMap.Map().ReadMapScript();
  Vfs.MakeDataFile(CTestMap::MapScriptPath(), "# no settings yet\n");
  TestMap.Map().ReadMapScript();
  SUCCEED();
}
