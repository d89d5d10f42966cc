// The country and the game itself: the calendar and game speeds, countries,
// production, technology, politics, buildings, trade, focuses, the wiki
// links, operatives and resistance (categories NGame, NCountry, NProduction,
// NTechnology, NPolitics, NBuildings, NTrade, NFocus, NWiki, NOperatives,
// NResistance).
// A define manifest (defines_manifest.h): one row per define.
// clang-format off
#if !defined(KARVANE_DEFINES_GAME_H) || defined(QOR_DEFINES_EMIT)
#define KARVANE_DEFINES_GAME_H
#include "defines_manifest.h"

#endif
// clang-format on
