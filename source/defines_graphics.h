// How the game looks: aircraft animation, the map's colours and effects, the
// top map icon and the interface (categories NAirGfx, NGraphics, NMapIcons,
// NInterface).
// A define manifest (defines_manifest.h): one row per define.
// clang-format off
#if !defined(KARVANE_DEFINES_GRAPHICS_H) || defined(QOR_DEFINES_EMIT)
#define KARVANE_DEFINES_GRAPHICS_H
#include "defines_manifest.h"

#endif
// clang-format on
