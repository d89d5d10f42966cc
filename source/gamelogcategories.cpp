#include "gamelogcategories.h"

#include "qor_core/log.h"

// Registered once, by construction during static initialisation; a key that
// is already taken is reported by the category table.
static CLogCategory s_LogSetup(LOG_SETUP_CATEGORY, "Setup");
static CLogCategory s_LogAI(LOG_AI_CATEGORY, "AI");
static CLogCategory s_LogGame(LOG_GAME_CATEGORY, "Game");
static CLogCategory s_LogError(LOG_ERROR_CATEGORY, "Error");
static CLogCategory s_LogMemory(LOG_MEMORY_CATEGORY, "Memory");
static CLogCategory s_LogTiming(LOG_TIMING_CATEGORY, "Timing");
static CLogCategory s_LogGraphics(LOG_GRAPHICS_CATEGORY, "Graphics");
static CLogCategory s_LogScriptedEventTests(LOG_SCRIPTED_EVENT_TESTS_CATEGORY, "ScriptedEventTests");
static CLogCategory s_LogCustomAutomatedStats(LOG_CUSTOM_AUTOMATED_STATS_CATEGORY, "CustomAutomatedStats");
static CLogCategory s_LogCodeRevisions(LOG_CODE_REVISIONS_CATEGORY, "CodeRevisions");
static CLogCategory s_LogABTest(LOG_AB_TEST_CATEGORY, "ABTest");
