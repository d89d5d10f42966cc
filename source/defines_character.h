// Characters: advisors, officer corps entries and the costs and limits of
// character roles (category NCharacter).
// A define manifest (defines_manifest.h): one row per define.
// clang-format off
#if !defined(KARVANE_DEFINES_CHARACTER_H) || defined(QOR_DEFINES_EMIT)
#define KARVANE_DEFINES_CHARACTER_H
#include "defines_manifest.h"

#endif
// clang-format on
