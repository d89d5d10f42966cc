// Sound: the height and battle sounds and the voice-over category
// (category NSound).
// A define manifest (defines_manifest.h): one row per define.
// clang-format off
#if !defined(KARVANE_DEFINES_SOUND_H) || defined(QOR_DEFINES_EMIT)
#define KARVANE_DEFINES_SOUND_H
#include "defines_manifest.h"

#endif
// clang-format on
