#include "gametweakables.h"

#include "qor_parser/tweakables.h"

bool g_bDebugDeleteUnitEachTick = false;
bool g_bResistanceSystem = true;
bool g_bDecisionNoChecks = false;
bool g_bDecisionFastRemove = false;
bool g_bPostEffectVolumesDraw = false;
bool g_bShowBorderTypes = false;
bool g_bDrawObjects = true;
bool g_bDrawTransparent = true;
bool g_bDrawShadows = true;
bool g_bDrawShadowBlur = true;
bool g_bBorderLODThreaded = true;
bool g_bDrawTree = true;
bool g_bDrawTerrain = true;
bool g_bDrawRivers = true;
bool g_bDrawWater = true;
bool g_bDrawBorders = true;
bool g_bDrawRefractions = true;
bool g_bTreeMipLevels = false;
bool g_bTerrainMipLevels = false;
bool g_bBattleSoundPlayBackground = true;
bool g_bBattleSoundDebug = false;
bool g_bSupplyDebugShowLinesSupply = false;
bool g_bSupplyDebugShowRivers = false;
bool g_bSupplyDebugShowLinesRail = false;
bool g_bSupplyDebugShowLinesTrain = false;
bool g_bDebugOldCombat = false;
bool g_bOperationInstant = false;
bool g_bIntelNetworkInstant = false;
bool g_bFocusAutoComplete = false;
bool g_bFocusIgnorePrerequisites = false;
bool g_bFocusNoChecks = false;
bool g_bAgencyAutoComplete = false;
bool g_bAgencyKeepExcessOperatives = false;
bool g_bAgencyInstantSlotUnlock = false;
bool g_bDrawPostfx = true;
bool g_bPostEffectVolumesEnabled = true;
bool g_bShowTechBonus = false;
bool g_bCounterIntelligenceTestShieldColors = false;

namespace
{
constexpr int32_t GAME_TWEAKABLE_DEVELOPER_ONLY = 0;
constexpr int32_t GAME_TWEAKABLE_OPEN = TWEAKABLE_AVAILABLE_IN_RELEASE;

// Registration order is the order of the console's listings.
CTweakableRegistrar s_DebugDeleteUnitEachTick("Debug.DeleteUnitEachTick", GAME_TWEAKABLE_DEVELOPER_ONLY,
                                              &g_bDebugDeleteUnitEachTick);
CTweakableRegistrar s_ResistanceSystem("resistance_system", GAME_TWEAKABLE_OPEN, &g_bResistanceSystem);
CTweakableRegistrar s_DecisionNoChecks("Decision.NoChecks", GAME_TWEAKABLE_OPEN, &g_bDecisionNoChecks);
CTweakableRegistrar s_DecisionFastRemove("Decision.FastRemove", GAME_TWEAKABLE_OPEN, &g_bDecisionFastRemove);
CTweakableRegistrar s_PostEffectVolumesDraw("PostEffectVolumes.Draw", GAME_TWEAKABLE_DEVELOPER_ONLY,
                                            &g_bPostEffectVolumesDraw);
CTweakableRegistrar s_ShowBorderTypes("ShowBorderTypes", GAME_TWEAKABLE_OPEN, &g_bShowBorderTypes);
CTweakableRegistrar s_DrawObjects("Draw.Objects", GAME_TWEAKABLE_DEVELOPER_ONLY, &g_bDrawObjects);
CTweakableRegistrar s_DrawTransparent("Draw.Transparent", GAME_TWEAKABLE_DEVELOPER_ONLY, &g_bDrawTransparent);
CTweakableRegistrar s_DrawShadows("Draw.Shadows", GAME_TWEAKABLE_DEVELOPER_ONLY, &g_bDrawShadows);
CTweakableRegistrar s_DrawShadowBlur("Draw.ShadowBlur", GAME_TWEAKABLE_DEVELOPER_ONLY, &g_bDrawShadowBlur);
CTweakableRegistrar s_BorderLODThreaded("BorderLOD.Threaded", GAME_TWEAKABLE_DEVELOPER_ONLY, &g_bBorderLODThreaded);
CTweakableRegistrar s_DrawTree("Draw.Tree", GAME_TWEAKABLE_DEVELOPER_ONLY, &g_bDrawTree);
CTweakableRegistrar s_DrawTerrain("Draw.Terrain", GAME_TWEAKABLE_DEVELOPER_ONLY, &g_bDrawTerrain);
CTweakableRegistrar s_DrawRivers("Draw.Rivers", GAME_TWEAKABLE_DEVELOPER_ONLY, &g_bDrawRivers);
CTweakableRegistrar s_DrawWater("Draw.Water", GAME_TWEAKABLE_DEVELOPER_ONLY, &g_bDrawWater);
CTweakableRegistrar s_DrawBorders("Draw.Borders", GAME_TWEAKABLE_DEVELOPER_ONLY, &g_bDrawBorders);
CTweakableRegistrar s_DrawRefractions("Draw.Refractions", GAME_TWEAKABLE_DEVELOPER_ONLY, &g_bDrawRefractions);
CTweakableRegistrar s_TreeMipLevels("Tree.MipLevels", GAME_TWEAKABLE_DEVELOPER_ONLY, &g_bTreeMipLevels);
CTweakableRegistrar s_TerrainMipLevels("Terrain.MipLevels", GAME_TWEAKABLE_DEVELOPER_ONLY, &g_bTerrainMipLevels);
CTweakableRegistrar s_BattleSoundPlayBackground("BattleSound.PlayBackground", GAME_TWEAKABLE_DEVELOPER_ONLY,
                                                &g_bBattleSoundPlayBackground);
CTweakableRegistrar s_BattleSoundDebug("BattleSound.Debug", GAME_TWEAKABLE_DEVELOPER_ONLY, &g_bBattleSoundDebug);
CTweakableRegistrar s_SupplyDebugShowLinesSupply("supply_debug.show_debug_lines_supply", GAME_TWEAKABLE_OPEN,
                                                 &g_bSupplyDebugShowLinesSupply);
CTweakableRegistrar s_SupplyDebugShowRivers("supply_debug.show_debug_rivers", GAME_TWEAKABLE_OPEN,
                                            &g_bSupplyDebugShowRivers);
CTweakableRegistrar s_SupplyDebugShowLinesRail("supply_debug.show_debug_lines_rail", GAME_TWEAKABLE_OPEN,
                                               &g_bSupplyDebugShowLinesRail);
CTweakableRegistrar s_SupplyDebugShowLinesTrain("supply_debug.show_debug_lines_train", GAME_TWEAKABLE_OPEN,
                                                &g_bSupplyDebugShowLinesTrain);
CTweakableRegistrar s_DebugOldCombat("Debug.OldCombat", GAME_TWEAKABLE_OPEN, &g_bDebugOldCombat);
CTweakableRegistrar s_OperationInstant("Operation.Instant", GAME_TWEAKABLE_OPEN, &g_bOperationInstant);
CTweakableRegistrar s_IntelNetworkInstant("IntelNetwork.Instant", GAME_TWEAKABLE_OPEN, &g_bIntelNetworkInstant);
CTweakableRegistrar s_FocusAutoComplete("Focus.AutoComplete", GAME_TWEAKABLE_OPEN, &g_bFocusAutoComplete);
CTweakableRegistrar s_FocusAutoCompleteShort("fa", GAME_TWEAKABLE_OPEN, &g_bFocusAutoComplete);
CTweakableRegistrar s_FocusIgnorePrerequisites("Focus.IgnorePrerequisites", GAME_TWEAKABLE_OPEN,
                                               &g_bFocusIgnorePrerequisites);
CTweakableRegistrar s_FocusNoChecks("Focus.NoChecks", GAME_TWEAKABLE_OPEN, &g_bFocusNoChecks);
CTweakableRegistrar s_AgencyAutoComplete("Agency.AutoComplete", GAME_TWEAKABLE_OPEN, &g_bAgencyAutoComplete);
CTweakableRegistrar s_AgencyKeepExcessOperatives("Agency.KeepExcessOperatives", GAME_TWEAKABLE_OPEN,
                                                 &g_bAgencyKeepExcessOperatives);
CTweakableRegistrar s_AgencyInstantSlotUnlock("Agency.InstantSlotUnlock", GAME_TWEAKABLE_OPEN,
                                              &g_bAgencyInstantSlotUnlock);
CTweakableRegistrar s_DrawPostfx("Draw.Postfx", GAME_TWEAKABLE_DEVELOPER_ONLY, &g_bDrawPostfx);
CTweakableRegistrar s_PostEffectVolumesEnabled("PostEffectVolumes.Enabled", GAME_TWEAKABLE_DEVELOPER_ONLY,
                                               &g_bPostEffectVolumesEnabled);
CTweakableRegistrar s_ShowTechBonus("ShowTechBonus", GAME_TWEAKABLE_OPEN, &g_bShowTechBonus);
CTweakableRegistrar s_CounterIntelligenceTestShieldColors("CounterIntelligence.TestShieldColors", GAME_TWEAKABLE_OPEN,
                                                          &g_bCounterIntelligenceTestShieldColors);
} // namespace
