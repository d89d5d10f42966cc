#include "strategicresource.h"

#include "source/persistent_block.h"

#include "karvanelib/localize.h"
#include "qor_localize/qor_localize.h"
#include "qor_parser/tokennames.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <cstdint>
#include <string>
#include <vector>

using NPersistentBlock::EForm;
using NPersistentBlock::Mentions;
using NPersistentBlock::ReadBlock;
using NPersistentBlock::WriteBlock;

namespace
{
const char* const INDEX_ZERO = "nIndex != 0";
const char* const NULL_RESOURCE_ADDED = "nResourceIndex != 0";
const char* const DIFFERENT_SIZES = "nSize == nOtherSize && \"Resource pools of different sizes\"";

// The database of the tests: oil 1, aluminium 2, rubber 3, tungsten 4, steel
// 5, chromium 6, with icon frames 10 and up.
struct SResources
{
  SResources()
  {
    BuildStaticTokenTable();
    int32_t nFrame = 10;
    for (const char* pszKey : {"oil", "aluminium", "rubber", "tungsten", "steel", "chromium"})
      Database.AddResource(pszKey, CTokenNames::FindOrAddDynamicToken(pszKey), nFrame++);
  }

  const CStrategicResource& Get(const char* pszKey) const { return Database.GetByName(pszKey); }

  CStrategicResourceDatabase Database;
};

CFixedPoint Fixed(int32_t nRaw) { return CFixedPoint::FromRaw(nRaw); }

// The amounts of the pool's entries 1 and on, raw.
std::vector<int32_t> Amounts(const CStrategicResourcePool& Pool)
{
  std::vector<int32_t> Raw;
  for (int32_t i = 1; i < Pool.GetNumEntries(); ++i)
    Raw.push_back(Pool.GetEntry(i)._Amount.GetRaw());
  return Raw;
}

CStrategicResourcePool PoolOf(const std::vector<int32_t>& Raw)
{
  CStrategicResourcePool Pool;
  for (size_t i = 0; i < Raw.size(); ++i)
    Pool.Add(CStrategicResourceDatabase::GetInstance().GetResource(static_cast<int32_t>(i) + 1), Fixed(Raw[i]));
  return Pool;
}
} // namespace

TEST_CASE("Resources are found by name in any case, by index and by token, misses giving the null resource",
          "[strategicresource]")
{
  SResources Resources;
  const CStrategicResourceDatabase& Database = Resources.Database;
  REQUIRE(Database.GetNumResources() == 6);

  struct SNameCase
  {
    const char* pszName;
    int32_t nIndex;
  };
  const SNameCase aNames[] = {{"oil", 1}, {"OIL", 1}, {"Oil", 1}, {"sTeEl", 5}, {"chromium", 6},
                              {"coal", 0}, {"", 0},    {"oil ", 0}, {"oi", 0}};
  for (const SNameCase& Case : aNames)
  {
    INFO(Case.pszName);
    CHECK(Database.GetByName(Case.pszName).GetIndex() == Case.nIndex);
  }

  CHECK(Database.GetResource(4).GetKey() == "tungsten");
  CHECK(Database.GetResource(4).GetIconFrame() == 13);
  {
    CAssertCapture Capture;
    for (const int32_t nIndex : {7, 100, -1})
      CHECK(&Database.GetResource(nIndex) == &Database.GetNullResource());
    CHECK(Capture.Count() == 0);
    CHECK(&Database.GetResource(0) == &Database.GetNullResource());
    CHECK(Capture.Count(INDEX_ZERO) == 1);
  }

  CHECK(&Database.GetByToken(CTokenNames::FindOrAddDynamicToken("rubber")) == &Resources.Get("rubber"));
  CHECK(&Database.GetByToken(CTokenNames::FindOrAddDynamicToken("not_a_resource")) == &Database.GetNullResource());
  // The null resource's token is no resource's.
  CHECK(&Database.GetByToken(0) == &Database.GetNullResource());
}

TEST_CASE("A resource key added twice is reported and keeps its first resource", "[strategicresource]")
{
  SResources Resources;
  CAssertCapture Capture;
  const CStrategicResource& Again = Resources.Database.AddResource("STEEL", 1, 99);
  CHECK(Capture.Count("Strategic resource added twice") == 1);
  CHECK(&Again == &Resources.Get("steel"));
  CHECK(Again.GetIconFrame() == 14);
  CHECK(Resources.Database.GetNumResources() == 6);
}

TEST_CASE("The special resources are the ones set, and unset ones are the null resource", "[strategicresource]")
{
  SResources Resources;
  CStrategicResourceDatabase& Database = Resources.Database;
  {
    CAssertCapture Capture;
    CHECK(&Database.GetFirstSpecialResource() == &Database.GetNullResource());
    CHECK(Capture.Count(INDEX_ZERO) == 1);
  }
  Database.SetSpecialResources(1, 5);
  CHECK(&Database.GetFirstSpecialResource() == &Resources.Get("oil"));
  CHECK(&Database.GetSecondSpecialResource() == &Resources.Get("steel"));
  CHECK(Database.IsSecondSpecialResource(Resources.Get("steel")));
  CHECK_FALSE(Database.IsSecondSpecialResource(Resources.Get("oil")));
}

TEST_CASE("A resource's name is its localised materials key and its icon the inline strip frame",
          "[strategicresource]")
{
  SResources Resources;
  LocalizeDestroyTables();
  LocalizeCreateTables();
  LocalizeSetCurrentLanguage("l_english");
  LocalizeGetData()->GetCurrentLanguage()->AddEntry("PRODUCTION_MATERIALS_TUNGSTEN", "Tungsten", -1, -1, false);
  LocalizeSortAll();
  CHECK(Resources.Get("tungsten").GetLocalizedName() == "Tungsten");
  LocalizeDestroyTables();

  CHECK(Resources.Get("tungsten").GetTextIcon() == "\x13resources_strip|13 ");
}

TEST_CASE("A pool has an entry per resource after the null one, copies and combines amounts from entry 1",
          "[strategicresource]")
{
  SResources Resources;
  CStrategicResourcePool Pool;
  REQUIRE(Pool.GetNumEntries() == 7);
  CHECK(Pool.GetEntry(0)._Key.GetText() == "");
  CHECK(Pool.GetEntry(0)._Key.GetHash() == Resources.Database.GetNullResource().GetHashedKey().GetHash());
  CHECK(Pool.GetEntry(5)._Key.GetText() == "steel");
  CHECK(Pool.GetEntry(5)._Key.GetHash() == CHashedString::Hash("STEEL", 5));
  CHECK(Amounts(Pool) == std::vector<int32_t>(6, 0));

  Pool.Add(Resources.Get("oil"), Fixed(1500));
  Pool.AddEntry(SResourcePoolEntry(Resources.Get("steel"), Fixed(2000)));
  SResourcePoolEntry ByName;
  ByName._Key.Set("RUBBER");
  ByName._Amount = Fixed(250);
  Pool.AddEntry(ByName);
  Pool.SubtractEntry(ByName);
  Pool.SubtractEntry(ByName);
  CHECK(Amounts(Pool) == std::vector<int32_t>{1500, 0, -250, 0, 2000, 0});
  CHECK(Pool.GetAmount(Resources.Get("steel")) == Fixed(2000));
  CHECK(Pool.GetTotal() == Fixed(3250));

  const CStrategicResourcePool Copy(Pool);
  CHECK(Amounts(Copy) == Amounts(Pool));
  CStrategicResourcePool Sum = PoolOf({1, 2, 3, 4, 5, 6});
  Sum.AddPool(Copy);
  CHECK(Amounts(Sum) == std::vector<int32_t>{1501, 2, -247, 4, 2005, 6});
  Sum.SubtractPool(Copy);
  Sum.SubtractPool(Copy);
  CHECK(Amounts(Sum) == std::vector<int32_t>{-1499, 2, 253, 4, -1995, 6});
  Sum.Assign(Copy);
  CHECK(Amounts(Sum) == Amounts(Copy));
  Sum = PoolOf({7, 0, 0, 0, 0, 0});
  CHECK(Amounts(Sum) == std::vector<int32_t>{7, 0, 0, 0, 0, 0});
}

TEST_CASE("Adding to the null resource is reported and counts nowhere", "[strategicresource]")
{
  SResources Resources;
  CStrategicResourcePool Pool = PoolOf({1000, 0, 0, 0, 0, 0});
  CAssertCapture Capture;
  Pool.Add(Resources.Database.GetNullResource(), Fixed(5000));
  SResourcePoolEntry Unknown;
  Unknown._Key.Set("coal");
  Unknown._Amount = Fixed(5000);
  Pool.AddEntry(Unknown);
  CHECK(Capture.Count(NULL_RESOURCE_ADDED) == 2);
  CHECK(Pool.GetEntry(0)._Amount == CFixedPoint());
  CHECK(Pool.GetTotal() == Fixed(1000));
}

TEST_CASE("Pools of different lengths are reported and combined over the entries both have", "[strategicresource]")
{
  SResources Resources;
  CStrategicResourcePool Short = PoolOf({1000, 2000, 0, 0, 0, 0});
  Resources.Database.AddResource("coal", CTokenNames::FindOrAddDynamicToken("coal"), 0);
  CStrategicResourcePool Long;
  REQUIRE(Long.GetNumEntries() == 8);
  Long.Add(Resources.Get("oil"), Fixed(1));
  Long.Add(Resources.Get("coal"), Fixed(9));

  CAssertCapture Capture;
  Long.AddPool(Short);
  CHECK(Amounts(Long) == std::vector<int32_t>{1001, 2000, 0, 0, 0, 0, 9});
  Short.SubtractPool(Long);
  CHECK(Amounts(Short) == std::vector<int32_t>{-1, 0, 0, 0, 0, 0});
  const CStrategicResourcePool Copy(Short);
  CHECK(Copy.GetNumEntries() == 8);
  CHECK(Amounts(Copy) == std::vector<int32_t>{-1, 0, 0, 0, 0, 0, 0});
  CHECK(Capture.Count(DIFFERENT_SIZES) == 3);
  // A resource the pool has no entry for adds nothing.
  Short.Add(Resources.Get("coal"), Fixed(5));
  CHECK(Short.GetTotal() == Fixed(-1));
}

TEST_CASE("Rounding, scaling and clamping work on every amount from entry 1", "[strategicresource]")
{
  SResources Resources;
  struct SRoundCase
  {
    int32_t nRaw;
    int32_t nNearest;
    int32_t nHalfDown;
  };
  const SRoundCase aCases[] = {
      {2500, 3000, 2000},
      {2750, 3000, 3000},
      {1500, 2000, 1000},
      {-1500, -2000, -2000},
      {-2500, -3000, -3000},
      {-2250, -2000, -2000},
      {500, 1000, 0},
      {-500, -1000, -1000},
      {1, 0, 0},
      {-1, 0, 0},
      // Beyond the whole numbers a fixed-point value holds: the outermost one.
      {2147483647, 2147483000, 2147483000},
      {INT32_MIN, -2147483000, -2147483000},
  };
  for (const SRoundCase& Case : aCases)
  {
    INFO(Case.nRaw);
    CStrategicResourcePool Nearest = PoolOf({Case.nRaw, 0, 0, 0, 0, 0});
    Nearest.RoundToNearest();
    CHECK(Nearest.GetEntry(1)._Amount.GetRaw() == Case.nNearest);
    CStrategicResourcePool HalfDown = PoolOf({Case.nRaw, 0, 0, 0, 0, 0});
    HalfDown.RoundHalfDown();
    CHECK(HalfDown.GetEntry(1)._Amount.GetRaw() == Case.nHalfDown);
  }

  // The product is truncated toward zero: one and a half of the smallest
  // amount is the smallest amount.
  CStrategicResourcePool Scaled = PoolOf({1, -1, 3000, -2000, 0, 7});
  Scaled.Scale(Fixed(1500));
  CHECK(Amounts(Scaled) == std::vector<int32_t>{1, -1, 4500, -3000, 0, 10});
  Scaled.ClampNegativeToZero();
  CHECK(Amounts(Scaled) == std::vector<int32_t>{1, 0, 4500, 0, 0, 10});
  Scaled.Clear();
  CHECK(Amounts(Scaled) == std::vector<int32_t>(6, 0));
}

TEST_CASE("A pool is saved as the amounts that are not 0 and read back in text and binary", "[strategicresource]")
{
  SResources Resources;
  const EForm eForm = GENERATE(EForm::Text, EForm::Binary);
  INFO(NScriptRoundTrip::FormName(eForm));

  CStrategicResourcePool Zeros;
  const std::string sEmpty = WriteBlock(eForm, Zeros);
  if (eForm == EForm::Text)
    CHECK(sEmpty == "test_block={\n}\n");

  CStrategicResourcePool Pool = PoolOf({12500, 0, -250, 0, 3000, 0});
  const std::string sBytes = WriteBlock(eForm, Pool);
  if (eForm == EForm::Text)
    CHECK(sBytes == "test_block={\n\toil=12.500\n\trubber=-0.250\n\tsteel=3.000\n}\n");
  CStrategicResourcePool Read = PoolOf({0, 1000, 0, 0, 0, 0});
  CHECK(ReadBlock(eForm, sBytes, Read).empty());
  // Amounts the block does not name are kept.
  CHECK(Amounts(Read) == std::vector<int32_t>{12500, 1000, -250, 0, 3000, 0});
}

TEST_CASE("Reading a pool block skips what it cannot take, with an error, and keeps the rest", "[strategicresource]")
{
  SResources Resources;
  struct SReadCase
  {
    const char* pszName;
    const char* pszBlock;
    std::vector<int32_t> Amounts;
    const char* pszError; // null when the block reads without one
  };
  const SReadCase aCases[] = {
      {"any case", "x={ OIL=1 Steel=2.5 }", {1000, 0, 0, 0, 2500, 0}, nullptr},
      {"a key given twice", "x={ oil=1 oil=4 }", {4000, 0, 0, 0, 0, 0}, nullptr},
      {"a constant", "x={ @base=3 oil=@base }", {3000, 0, 0, 0, 0, 0}, nullptr},
      {"an unknown key", "x={ coal=7 oil=1 }", {1000, 0, 0, 0, 0, 0}, "Unknown strategic resource"},
      {"the null key", "x={ \"\"=7 oil=1 }", {1000, 0, 0, 0, 0, 0}, "Unknown strategic resource"},
      {"a word for a number", "x={ oil=lots steel=1 }", {0, 0, 0, 0, 1000, 0}, "Malformed token"},
      {"a block for a number", "x={ oil={ steel=9 } rubber=1 }", {0, 0, 1000, 0, 0, 0}, "Malformed token"},
      {"a missing value", "x={ steel=1 oil }", {0, 0, 0, 0, 1000, 0}, "Malformed token"},
      {"no closing brace", "x={ oil=2", {2000, 0, 0, 0, 0, 0}, "error reading file. check log"},
  };
  for (const SReadCase& Case : aCases)
  {
    INFO(Case.pszName);
    CStrategicResourcePool Pool;
    const std::vector<std::string> Reports = ReadBlock(EForm::Text, Case.pszBlock, Pool);
    CHECK(Amounts(Pool) == Case.Amounts);
    CHECK(Pool.GetEntry(0)._Amount == CFixedPoint());
    if (Case.pszError == nullptr)
      CHECK(Reports.empty());
    else
      CHECK(Mentions(Reports, Case.pszError));
    // Nothing read is written back under the null key.
    const std::string sWritten = WriteBlock(EForm::Text, Pool);
    CHECK(sWritten.find("\t=") == std::string::npos);
    CHECK(sWritten.find("coal") == std::string::npos);
  }
}

TEST_CASE("A resource list replaces the amount of a key it holds and appends new keys in order",
          "[strategicresource]")
{
  CQorArray<SResourcePoolEntry> Entries;
  SResourcePoolEntry Steel;
  Steel._Key.Set("steel");
  Steel._Amount = CFixedPoint(1);
  Entries.PushBack(Steel);

  NScriptRoundTrip::CScriptInput Input(EForm::Text, "list={ oil=2 STEEL=3 coal=1 oil=5 rubber=x } after=1");
  CReader& Reader = Input.Reader();
  REQUIRE(Reader.ReadStatement(false));
  CAssertCapture Capture;
  ReadResourceEntryList(Reader, Entries);
  CHECK(Reader.GetErrorText().GetStdString().find("Malformed token") != std::string::npos);
  Reader.ClearErrors();

  REQUIRE(Entries.GetSize() == 3);
  CHECK(Entries[0]._Key.GetText() == "steel");
  CHECK(Entries[0]._Amount == CFixedPoint(3));
  CHECK(Entries[1]._Key.GetText() == "oil");
  CHECK(Entries[1]._Amount == CFixedPoint(5));
  CHECK(Entries[2]._Key.GetText() == "coal");
  // The list's "}" was taken: the next statement is the one after it.
  REQUIRE(Reader.ReadStatement(false));
  CHECK(std::string(Reader.GetLeft().GetString()) == "after");

  // A value that is no block is refused whole.
  NScriptRoundTrip::CScriptInput NoList(EForm::Text, "list=3");
  REQUIRE(NoList.Reader().ReadStatement(false));
  ReadResourceEntryList(NoList.Reader(), Entries);
  CHECK(NoList.Reader().GetErrorText().GetStdString().find("Expected opening brace") != std::string::npos);
  NoList.Reader().ClearErrors();
  CHECK(Entries.GetSize() == 3);
}
