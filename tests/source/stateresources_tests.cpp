// A state's resources: permanent and temporary grants with their expiry, the
// state factor, the cut of negative amounts and the buildings' output; on
// state 1 of the test world with a small resource database.
#include "state.h"

#include "source/testworld/testbuildings.h"
#include "source/testworld/testworld.h"
#include "strategicresource.h"

#include "qor_parser/script_fixture.h"
#include "qor_parser/writer.h"
#include "support/blob_bytes.h"

#include "qor_core/blob.h"
#include "qor_core/memoryfile.h"

#include <catch2/catch.hpp>

#include <string>

namespace
{
struct SResources
{
  CStrategicResourceDatabase Database;
  const CStrategicResource& Steel = Database.AddResource("steel", 0, 1);
  const CStrategicResource& Oil = Database.AddResource("oil", 0, 2);
  const CStrategicResource& Chromium = Database.AddResource("chromium", 0, 3);
  CTestWorld World{CTestWorld::WithTestMap()};
  CTestBuildings Buildings{World.GameState()};
  CState& State = World.State(1);

  CFixedPoint Extra(const CStrategicResource& Resource) const
  {
    for (const SResourcePoolEntry& Entry : State.GetExtraResources())
    {
      if (Entry._Key == Resource.GetHashedKey())
        return Entry._Amount;
    }
    return CFixedPoint::VZERO;
  }
  CFixedPoint Yield(const CStrategicResource& Resource) const
  {
    CStrategicResourcePool Pool;
    State.GetResources(Pool);
    return Pool.GetAmount(Resource);
  }
  void SetFactor(int32_t nRaw)
  {
    CModifier Category;
    Category.SetValue(_MODIFIER_STATE_RESOURCES_FACTOR_, CFixedPoint::FromRaw(nRaw));
    State.SetCategory("city", Category);
    State.RecalculateModifiers();
  }
};
} // namespace

TEST_CASE("Resource grants: permanent ones stay, timed ones are taken back when their days pass",
          "[state][resources]")
{
  SResources S;
  S.State.AddResourceGrant(SResourcePoolEntry(S.Steel, CFixedPoint::FromInt(5)), 0);
  S.State.AddResourceGrant(SResourcePoolEntry(S.Oil, CFixedPoint::FromInt(3)), 1);
  S.State.AddResourceGrant(SResourcePoolEntry(S.Steel, CFixedPoint::FromInt(2)), 1);
  S.State.AddResourceGrant(SResourcePoolEntry(S.Chromium, CFixedPoint::FromInt(4)), 3);
  CHECK(S.Extra(S.Steel) == CFixedPoint::FromInt(7));
  CHECK(S.State.GetTemporaryResources().GetSize() == 3);

  // Oil and the timed steel run out the same day; chromium, moved into the
  // first one's place, still counts its own days.
  S.State.ExpireTemporaryResources();
  CHECK(S.Extra(S.Steel) == CFixedPoint::FromInt(5));
  CHECK(S.Extra(S.Oil) == CFixedPoint::VZERO);
  REQUIRE(S.State.GetTemporaryResources().GetSize() == 1);
  CHECK(S.State.GetTemporaryResources()[0]._nDaysLeft == 2);
  S.State.ExpireTemporaryResources();
  S.State.ExpireTemporaryResources();
  CHECK(S.Extra(S.Chromium) == CFixedPoint::VZERO);
  CHECK(S.State.GetTemporaryResources().IsEmpty());
  CHECK(S.Yield(S.Steel) == CFixedPoint::FromInt(5));
}

TEST_CASE("The state factor scales the amounts before buildings, which are added unscaled", "[state][resources]")
{
  SResources S;
  CQorArray<SResourcePoolEntry> Base;
  Base.PushBack(SResourcePoolEntry(S.Steel, CFixedPoint::FromInt(10)));
  S.State.SetTemplateResources(Base);
  S.Buildings.Military().AddResourceOutput(S.Steel.GetIndex(), CFixedPoint::FromInt(2));
  CTestBuildings::Level(S.State, S.Buildings.Military(), 3);

  struct SCase
  {
    int32_t nFactorRaw;
    int32_t nGrant;
    int32_t nSteel;
  };
  const SCase Cases[] = {
      {0, 0, 16},     // 10 + 6 from the buildings
      {500, 0, 21},   // 10 x 1.5 + 6
      {-1000, 0, 6},  // a factor of -1 leaves the buildings only
      {-2500, 0, 6},  // below -1 the scale stays 0
      {0, -30, 6},    // 10 - 30 is cut to 0 before the buildings add theirs
  };
  for (const SCase& Case : Cases)
  {
    CAPTURE(Case.nFactorRaw, Case.nGrant);
    S.SetFactor(Case.nFactorRaw);
    if (Case.nGrant != 0)
      S.State.AddResourceGrant(SResourcePoolEntry(S.Steel, CFixedPoint::FromInt(Case.nGrant)), 1);
    CHECK(S.Yield(S.Steel) == CFixedPoint::FromInt(Case.nSteel));
  }
}

TEST_CASE("A temporary grant writes its days and resource and reads them back", "[state][resources]")
{
  SResources S;
  CState::STemporaryResourceData Grant(4, SResourcePoolEntry(S.Oil, CFixedPoint::FromRaw(2500)));
  CBlob Blob;
  {
    CMemoryFile File(&Blob, 1, OPEN_WRITE, false);
    CWriter Writer(&File, false);
    Grant.WriteMembers(Writer);
  }
  NScriptTest::CScript Script("g = { " + BytesOf(Blob) + " }");
  Script.Reader().ReadStatement(false);
  CState::STemporaryResourceData Read;
  Script.Reader().ReadObject(Read);
  CHECK(Read._nDaysLeft == 4);
  CHECK(Read._Entry._Key == S.Oil.GetHashedKey());
  CHECK(Read._Entry._Amount.GetRaw() == 2500);
}
