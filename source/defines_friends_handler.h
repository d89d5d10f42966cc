// The friends list: the colours of friends online and offline (category
// NFriendGUI).
// A define manifest (defines_manifest.h): one row per define.
// clang-format off
#if !defined(KARVANE_DEFINES_FRIENDS_HANDLER_H) || defined(QOR_DEFINES_EMIT)
#define KARVANE_DEFINES_FRIENDS_HANDLER_H
#include "defines_manifest.h"

QOR_DEFINE(NFriendGUI, OFFLINE_COLOR, SDefineKindColor)
QOR_DEFINE(NFriendGUI, ONLINE_COLOR, SDefineKindColor)

#endif
// clang-format on
