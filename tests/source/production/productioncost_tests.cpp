#include "production/productioncost.h"

#include "source/equipment/equipment_fixture.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <string>
#include <utility>
#include <vector>

using NEquipmentTest::Fixed;

namespace
{
// Steel 1, tungsten 2, oil 3, rubber 4.
struct SResources
{
  SResources()
  {
    BuildStaticTokenTable();
    int32_t nFrame = 0;
    for (const char* pszName : {"steel", "tungsten", "oil", "rubber"})
      Database.AddResource(pszName, CTokenNames::FindOrAddDynamicToken(pszName), nFrame++);
  }
  CStrategicResourceDatabase Database;
};

SResourcePoolEntry Entry(const char* pszKey, int32_t nRaw)
{
  SResourcePoolEntry Result;
  Result._Key.Set(pszKey);
  Result._Amount = Fixed(nRaw);
  return Result;
}

using CList = std::vector<std::pair<std::string, int32_t>>;

CList ListOf(const SProductionCost& Cost)
{
  CList List;
  for (const SResourcePoolEntry& Resource : Cost._Resources)
    List.emplace_back(Resource._Key.GetText().GetStdString(), Resource._Amount.GetRaw());
  return List;
}
} // namespace

TEST_CASE("A production cost keeps one entry per resource whatever its letter case", "[productioncost]")
{
  SResources Resources;
  SProductionCost Cost;
  Cost.AddResource(Entry("steel", 2000));
  Cost.AddResource(Entry("STEEL", 500));
  Cost.AddResource(Entry("Oil", 1000));
  CHECK(ListOf(Cost) == CList{{"steel", 2500}, {"oil", 1000}});
  CHECK(Cost.GetResource(Entry("sTeEl", 0)).GetRaw() == 2500);
  CHECK(Cost.GetResource(Entry("rubber", 0)).GetRaw() == 0);

  // 0 removes; setting it again appends at the end.
  Cost.SetResource(Entry("steel", 0), CFixedPoint());
  CHECK(ListOf(Cost) == CList{{"oil", 1000}});
  Cost.SetResource(Entry("steel", 0), Fixed(3000));
  CHECK(ListOf(Cost) == CList{{"oil", 1000}, {"steel", 3000}});
  Cost.GetOrAddResource(Entry("rubber", 0)) += Fixed(7);
  CHECK(ListOf(Cost) == CList{{"oil", 1000}, {"steel", 3000}, {"rubber", 7}});

  SProductionCost Other;
  Other._Cost = Fixed(1500);
  Other.AddResource(Entry("rubber", 3));
  Other.AddResource(Entry("tungsten", 1000));
  Cost._Cost = Fixed(500);
  Cost.Add(Other);
  CHECK(Cost._Cost.GetRaw() == 2000);
  CHECK(ListOf(Cost) == CList{{"oil", 1000}, {"steel", 3000}, {"rubber", 10}, {"tungsten", 1000}});

  // A list added to itself doubles.
  Other.AddResources(Other._Resources);
  CHECK(ListOf(Other) == CList{{"rubber", 6}, {"tungsten", 2000}});
}

TEST_CASE("Trimming drops the smallest amounts first, the earlier of equal ones, and rounds down", "[productioncost]")
{
  SResources Resources;
  struct SCase
  {
    CList In;
    int32_t nMax;
    bool bRound;
    CList Out;
  };
  const SCase aCases[] = {
      {{{"steel", 2000}, {"oil", 1000}, {"rubber", 3000}, {"tungsten", 1000}}, 2, false, {{"steel", 2000}, {"rubber", 3000}}},
      {{{"steel", 2000}, {"oil", 1000}}, 4, false, {{"steel", 2000}, {"oil", 1000}}},
      {{{"steel", 600}, {"oil", 2900}, {"rubber", -1500}}, 3, true, {{"steel", 0}, {"oil", 2000}, {"rubber", -1000}}},
      {{{"steel", 600}, {"oil", 2900}, {"rubber", -1500}}, 1, true, {{"oil", 2000}}},
      {{{"steel", 600}}, 0, false, {}},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.In.size() << " to " << Case.nMax);
    SProductionCost Cost;
    for (const auto& [sKey, nRaw] : Case.In)
      Cost.AddResource(Entry(sKey.c_str(), nRaw));
    Cost.TrimResources(Case.nMax, Case.bRound);
    CHECK(ListOf(Cost) == Case.Out);
  }
}

TEST_CASE("An unknown resource is reported and counted under the null resource once", "[productioncost]")
{
  SResources Resources;
  SProductionCost Cost;
  CAssertCapture Capture;
  Cost.AddResource(Entry("unobtainium", 1000));
  Cost.AddResource(Entry("mithril", 500));
  CHECK(Capture.Count("Resource.IsValid()") == 2);
  CHECK(ListOf(Cost) == CList{{"", 1500}});
  CHECK(Cost.GetResource(Entry("unobtainium", 0)).GetRaw() == 0);
}
