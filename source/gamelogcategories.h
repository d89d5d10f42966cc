#pragma once
// Keys of the game's own log categories. They lie above the engine's
// (qor_core/log.h); gamelogcategories.cpp enters each with its name into the
// category table at start-up. Key 65538 is not the game's.

#include <cstdint>

constexpr int32_t LOG_SETUP_CATEGORY = 65536;                  // "Setup"
constexpr int32_t LOG_AI_CATEGORY = 65537;                     // "AI"
constexpr int32_t LOG_GAME_CATEGORY = 65539;                   // "Game"
constexpr int32_t LOG_ERROR_CATEGORY = 65540;                  // "Error": data errors such as an unknown tag text
constexpr int32_t LOG_MEMORY_CATEGORY = 65541;                 // "Memory"
constexpr int32_t LOG_TIMING_CATEGORY = 65542;                 // "Timing"
constexpr int32_t LOG_GRAPHICS_CATEGORY = 65543;               // "Graphics"
constexpr int32_t LOG_SCRIPTED_EVENT_TESTS_CATEGORY = 65544;   // "ScriptedEventTests"
constexpr int32_t LOG_CUSTOM_AUTOMATED_STATS_CATEGORY = 65545; // "CustomAutomatedStats"
constexpr int32_t LOG_CODE_REVISIONS_CATEGORY = 65546;         // "CodeRevisions"
constexpr int32_t LOG_AB_TEST_CATEGORY = 65547;                // "ABTest"
