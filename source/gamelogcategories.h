#pragma once
// Keys of the game's own log categories, which lie above the engine's
// (qor_core/log.h). The game's start-up registrations will enter them with
// their names into the category table; until then game code logs under these
// keys and nothing names them.

#include <cstdint>

constexpr int32_t LOG_GAME_CATEGORY = 65539;  // "Game"
constexpr int32_t LOG_ERROR_CATEGORY = 65540; // "Error": data errors such as an unknown tag text
