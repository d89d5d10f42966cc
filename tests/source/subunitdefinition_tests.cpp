#include "subunitdefinition.h"

#include "terraintype.h"

#include "qor_parser/tokennames.h"
#include "support/assert_capture.h"

#include "tavo_tokens.h"

#include <catch2/catch.hpp>

namespace
{
const char* const NO_ADJUSTER = "Should not ever happen!";

// Terrain types plains, forest and one that shares the fort adjuster's name.
struct STerrain
{
  STerrain()
  {
    BuildStaticTokenTable();
    for (const char* pszName : {"plains", "forest", "fort"})
      Database.AddTerrainType(pszName);
  }
  CTerrainDatabase Database;
};

CUnitAdjuster Attack(int32_t nKey, int32_t nRaw)
{
  return CUnitAdjuster(nKey, CFixedPoint::FromRaw(nRaw), CFixedPoint(), CFixedPoint());
}
} // namespace

TEST_CASE("A sub-unit definition has an adjuster per terrain and the four special ones", "[subunitdefinition]")
{
  STerrain Terrain;
  CSubUnitDefinition Infantry("infantry", 7);
  CHECK(Infantry.GetName() == "infantry");
  CHECK(Infantry.GetToken() == CTokenNames::GetTokenId("infantry"));
  CHECK(Infantry.GetIndex() == 7);
  CHECK(Infantry.IsValid());

  const int32_t nPlains = CTokenNames::GetTokenId("plains");
  const int32_t nForest = CTokenNames::GetTokenId("forest");
  Infantry.SetAdjuster(Attack(nForest, 100));
  Infantry.SetAdjuster(Attack(_fort_, 200));
  Infantry.SetAdjuster(Attack(_night_, 300));

  CAssertCapture Capture;
  CHECK(Infantry.GetAdjuster(nForest).GetAttack().GetRaw() == 100);
  CHECK(Infantry.GetAdjuster(nForest).GetToken() == nForest);
  CHECK(Infantry.GetAdjuster(nPlains).GetAttack().GetRaw() == 0);
  CHECK(Infantry.GetAdjuster(_night_).GetAttack().GetRaw() == 300);
  CHECK(Infantry.GetAdjuster(_river_).GetToken() == _river_);
  CHECK(Infantry.GetAdjuster(_amphibious_).GetToken() == _amphibious_);
  CHECK(Infantry.GetTerrainAdjuster(Terrain.Database.FindByName("forest")).GetAttack().GetRaw() == 100);
  // "fort" names the fort adjuster even where a terrain of that name exists.
  CHECK(&Infantry.GetAdjuster(_fort_) == &Infantry.GetAdjuster(CTokenNames::GetTokenId("fort")));
  CHECK(Infantry.GetAdjuster(_fort_).GetAttack().GetRaw() == 200);
  CHECK(Capture.Count() == 0);

  // A key nobody has gives the fort adjuster, reported.
  CHECK(&Infantry.GetAdjuster(_attack_) == &Infantry.GetAdjuster(_fort_));
  CHECK(&Infantry.GetTerrainAdjuster(Terrain.Database.GetNullTerrain()) == &Infantry.GetAdjuster(_fort_));
  Infantry.SetAdjuster(Attack(_attack_, 5));
  CHECK(Capture.Count(NO_ADJUSTER) == 3);
  CHECK(Infantry.GetAdjuster(_fort_).GetAttack().GetRaw() == 200);
}

TEST_CASE("Sub-unit definitions made as accumulators and the null definition", "[subunitdefinition]")
{
  STerrain Terrain;
  const CSubUnitDefinition Accumulator(12);
  CHECK(Accumulator.GetName() == "---");
  CHECK(Accumulator.GetToken() == _none_);
  CHECK(Accumulator.GetIndex() == 12);

  const CSubUnitDefinition Temporary;
  CHECK(Temporary.GetName().IsEmpty());
  CHECK(Temporary.GetHashedName().GetHash() == 0xFFFFFFFFu);
  CHECK(Temporary.IsValid());

  CHECK_FALSE(CSubUnitDefinition::GetNullObject().IsValid());
  CHECK(&CSubUnitDefinition::GetNullObject() == &CSubUnitDefinition::GetNullObject());
}
