// The front end: the main menu, the lobby and the camera of the start screen
// (category NFrontend).
// A define manifest (defines_manifest.h): one row per define.
// clang-format off
#if !defined(KARVANE_DEFINES_FRONTEND_H) || defined(QOR_DEFINES_EMIT)
#define KARVANE_DEFINES_FRONTEND_H
#include "defines_manifest.h"

#endif
// clang-format on
