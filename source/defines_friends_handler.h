// The friends list: the colours of online and offline friends
// (category NFriendGUI).
// A define manifest (defines_manifest.h): one row per define.
// clang-format off
#if !defined(KARVANE_DEFINES_FRIENDS_HANDLER_H) || defined(QOR_DEFINES_EMIT)
#define KARVANE_DEFINES_FRIENDS_HANDLER_H
#include "defines_manifest.h"

#endif
// clang-format on
