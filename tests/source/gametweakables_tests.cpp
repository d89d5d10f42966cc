#include "gametweakables.h"

#include "qor_parser/tweakables.h"

#include <catch2/catch.hpp>

namespace
{
int32_t IndexOf(const char* pszName)
{
  const CQorArray<CTweakable*>& Tweakables = GetTweakables();
  int32_t nFound = -1;
  for (int32_t i = 0; i < Tweakables.GetSize(); ++i)
  {
    if (Tweakables[i]->GetName() == CString(pszName))
    {
      // Each name once.
      CHECK(nFound == -1);
      nFound = i;
    }
  }
  return nFound;
}
} // namespace

TEST_CASE("The game's console switches are registered once each, in order, over their own bools", "[tweakables]")
{
  struct SSwitch
  {
    const char* pszName;
    const bool* pbValue;
    bool bDefault;
    bool bOpen;
  };
  const SSwitch aSwitches[] = {
      {"Debug.DeleteUnitEachTick", &g_bDebugDeleteUnitEachTick, false, false},
      {"resistance_system", &g_bResistanceSystem, true, true},
      {"Decision.NoChecks", &g_bDecisionNoChecks, false, true},
      {"Decision.FastRemove", &g_bDecisionFastRemove, false, true},
      {"PostEffectVolumes.Draw", &g_bPostEffectVolumesDraw, false, false},
      {"ShowBorderTypes", &g_bShowBorderTypes, false, true},
      {"Draw.Objects", &g_bDrawObjects, true, false},
      {"Draw.Transparent", &g_bDrawTransparent, true, false},
      {"Draw.Shadows", &g_bDrawShadows, true, false},
      {"Draw.ShadowBlur", &g_bDrawShadowBlur, true, false},
      {"BorderLOD.Threaded", &g_bBorderLODThreaded, true, false},
      {"Draw.Tree", &g_bDrawTree, true, false},
      {"Draw.Terrain", &g_bDrawTerrain, true, false},
      {"Draw.Rivers", &g_bDrawRivers, true, false},
      {"Draw.Water", &g_bDrawWater, true, false},
      {"Draw.Borders", &g_bDrawBorders, true, false},
      {"Draw.Refractions", &g_bDrawRefractions, true, false},
      {"Tree.MipLevels", &g_bTreeMipLevels, false, false},
      {"Terrain.MipLevels", &g_bTerrainMipLevels, false, false},
      {"BattleSound.PlayBackground", &g_bBattleSoundPlayBackground, true, false},
      {"BattleSound.Debug", &g_bBattleSoundDebug, false, false},
      {"supply_debug.show_debug_lines_supply", &g_bSupplyDebugShowLinesSupply, false, true},
      {"supply_debug.show_debug_rivers", &g_bSupplyDebugShowRivers, false, true},
      {"supply_debug.show_debug_lines_rail", &g_bSupplyDebugShowLinesRail, false, true},
      {"supply_debug.show_debug_lines_train", &g_bSupplyDebugShowLinesTrain, false, true},
      {"Debug.OldCombat", &g_bDebugOldCombat, false, true},
      {"Operation.Instant", &g_bOperationInstant, false, true},
      {"IntelNetwork.Instant", &g_bIntelNetworkInstant, false, true},
      {"Focus.AutoComplete", &g_bFocusAutoComplete, false, true},
      {"fa", &g_bFocusAutoComplete, false, true},
      {"Focus.IgnorePrerequisites", &g_bFocusIgnorePrerequisites, false, true},
      {"Focus.NoChecks", &g_bFocusNoChecks, false, true},
      {"Agency.AutoComplete", &g_bAgencyAutoComplete, false, true},
      {"Agency.KeepExcessOperatives", &g_bAgencyKeepExcessOperatives, false, true},
      {"Agency.InstantSlotUnlock", &g_bAgencyInstantSlotUnlock, false, true},
      {"Draw.Postfx", &g_bDrawPostfx, true, false},
      {"PostEffectVolumes.Enabled", &g_bPostEffectVolumesEnabled, true, false},
      {"ShowTechBonus", &g_bShowTechBonus, false, true},
      {"CounterIntelligence.TestShieldColors", &g_bCounterIntelligenceTestShieldColors, false, true},
  };
  int32_t nPrevious = -1;
  for (const SSwitch& Switch : aSwitches)
  {
    INFO(Switch.pszName);
    const int32_t nIndex = IndexOf(Switch.pszName);
    REQUIRE(nIndex > nPrevious);
    nPrevious = nIndex;
    const CTweakable* pTweakable = GetTweakables()[nIndex];
    CHECK(pTweakable->GetType() == ETweakableType::Bool);
    CHECK(pTweakable->GetValuePointer() == Switch.pbValue);
    CHECK(pTweakable->IsAvailableInRelease() == Switch.bOpen);
    CHECK(*Switch.pbValue == Switch.bDefault);
  }
}

TEST_CASE("The short name and the long name of focus completion flip the same switch", "[tweakables]")
{
  REQUIRE_FALSE(g_bFocusAutoComplete);
  CTweakable* pShort = FindTweakable(CString("fa"));
  CTweakable* pLong = FindTweakable(CString("Focus.AutoComplete"));
  REQUIRE(pShort != nullptr);
  REQUIRE(pLong != nullptr);
  CHECK(pShort->RunAction(CQorArray<CString>())._bSuccess);
  CHECK(g_bFocusAutoComplete);
  CHECK(pLong->RunAction(CQorArray<CString>())._bSuccess);
  CHECK_FALSE(g_bFocusAutoComplete);
}
