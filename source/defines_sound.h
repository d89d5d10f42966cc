// Sound: the height sound of the map camera, the ambient battle sound and the
// voice lines of divisions (category NSound).
// A define manifest (defines_manifest.h): one row per define.
// clang-format off
#if !defined(KARVANE_DEFINES_SOUND_H) || defined(QOR_DEFINES_EMIT)
#define KARVANE_DEFINES_SOUND_H
#include "defines_manifest.h"

QOR_DEFINE(NSound, HEIGHT_SOUND_CATEGORY, SDefineKindString)
QOR_DEFINE(NSound, HEIGHT_SOUND_MIN_ALTITUDE, SDefineKindFloat)
QOR_DEFINE(NSound, HEIGHT_SOUND_MAX_ALTITUDE, SDefineKindFloat)
QOR_DEFINE(NSound, HEIGHT_SOUND_MIN_VOLUME, SDefineKindFloat)
QOR_DEFINE(NSound, HEIGHT_SOUND_MAX_VOLUME, SDefineKindFloat)
QOR_DEFINE(NSound, BATTLE_SOUND_NAME, SDefineKindString)
QOR_DEFINE(NSound, BATTLE_SOUND_INIT_RADIUS, SDefineKindFloat)
QOR_DEFINE(NSound, BATTLE_SOUND_FALLOFF_DEFAULT, SDefineKindFloat)
QOR_DEFINE(NSound, BATTLE_SOUND_MIN_UNIT_COUNT, SDefineKindInt)
QOR_DEFINE(NSound, VOICE_OVER_CATEGORY, SDefineKindString)
QOR_DEFINE(NSound, VOICE_OVER_COOL_DOWN, SDefineKindFloat)

#endif
// clang-format on
