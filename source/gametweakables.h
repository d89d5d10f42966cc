#pragma once
// The game's console variables ("tweakables", qor_parser/tweakables.h). Each
// global is a switch that game code reads without locks from any thread; the
// developer console flips it by the name beside it, on the main thread.
// gametweakables.cpp registers them at start-up in this order; the value
// there is the default. "(open)" marks a switch the console offers outside
// developer mode too.
//
// "fa" is a short second name of g_bFocusAutoComplete: both names flip the
// same bool.
//
// Several switches belong to front-end drawing and sound that this program
// does not run; they are registered so that the console knows their names.

extern bool g_bDebugDeleteUnitEachTick;           // "Debug.DeleteUnitEachTick": a country queues one unit for deletion each tick
extern bool g_bResistanceSystem;                  // "resistance_system" (open): off, resistance evaluates to 0
extern bool g_bDecisionNoChecks;                  // "Decision.NoChecks" (open): decision costs count as 0
extern bool g_bDecisionFastRemove;                // "Decision.FastRemove" (open): a positive decision duration counts as 1 day
extern bool g_bPostEffectVolumesDraw;             // "PostEffectVolumes.Draw"
extern bool g_bShowBorderTypes;                   // "ShowBorderTypes" (open)
extern bool g_bDrawObjects;                       // "Draw.Objects"
extern bool g_bDrawTransparent;                   // "Draw.Transparent"
extern bool g_bDrawShadows;                       // "Draw.Shadows"
extern bool g_bDrawShadowBlur;                    // "Draw.ShadowBlur"
extern bool g_bBorderLODThreaded;                 // "BorderLOD.Threaded"
extern bool g_bDrawTree;                          // "Draw.Tree"
extern bool g_bDrawTerrain;                       // "Draw.Terrain"
extern bool g_bDrawRivers;                        // "Draw.Rivers"
extern bool g_bDrawWater;                         // "Draw.Water"
extern bool g_bDrawBorders;                       // "Draw.Borders"
extern bool g_bDrawRefractions;                   // "Draw.Refractions"
extern bool g_bTreeMipLevels;                     // "Tree.MipLevels"
extern bool g_bTerrainMipLevels;                  // "Terrain.MipLevels"
extern bool g_bBattleSoundPlayBackground;         // "BattleSound.PlayBackground"
extern bool g_bBattleSoundDebug;                  // "BattleSound.Debug"
extern bool g_bSupplyDebugShowLinesSupply;        // "supply_debug.show_debug_lines_supply" (open): the supply overlay draws its debug lines
extern bool g_bSupplyDebugShowRivers;             // "supply_debug.show_debug_rivers" (open)
extern bool g_bSupplyDebugShowLinesRail;          // "supply_debug.show_debug_lines_rail" (open)
extern bool g_bSupplyDebugShowLinesTrain;         // "supply_debug.show_debug_lines_train" (open)
extern bool g_bDebugOldCombat;                    // "Debug.OldCombat" (open)
extern bool g_bOperationInstant;                  // "Operation.Instant" (open): the player's operations finish at once
extern bool g_bIntelNetworkInstant;               // "IntelNetwork.Instant" (open): the player's operatives build networks 100 times faster
extern bool g_bFocusAutoComplete;                 // "Focus.AutoComplete" and "fa" (open): the player's focus completes at once
extern bool g_bFocusIgnorePrerequisites;          // "Focus.IgnorePrerequisites" (open)
extern bool g_bFocusNoChecks;                     // "Focus.NoChecks" (open): focus availability is not checked
extern bool g_bAgencyAutoComplete;                // "Agency.AutoComplete" (open): the agency and its upgrades complete at once
extern bool g_bAgencyKeepExcessOperatives;        // "Agency.KeepExcessOperatives" (open)
extern bool g_bAgencyInstantSlotUnlock;           // "Agency.InstantSlotUnlock" (open)
extern bool g_bDrawPostfx;                        // "Draw.Postfx"
extern bool g_bPostEffectVolumesEnabled;          // "PostEffectVolumes.Enabled"
extern bool g_bShowTechBonus;                     // "ShowTechBonus" (open)
extern bool g_bCounterIntelligenceTestShieldColors; // "CounterIntelligence.TestShieldColors" (open)
