// Diplomacy: relations, guarantees, factions, war goals, tension and the
// peace conference (category NDiplomacy).
// A define manifest (defines_manifest.h): one row per define.
// clang-format off
#if !defined(KARVANE_DEFINES_DIPLOMACY_H) || defined(QOR_DEFINES_EMIT)
#define KARVANE_DEFINES_DIPLOMACY_H
#include "defines_manifest.h"

#endif
// clang-format on
