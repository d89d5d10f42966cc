// The front end: the camera of the start screen, the multiplayer options view
// and the social view (category NFrontend).
// A define manifest (defines_manifest.h): one row per define.
// clang-format off
#if !defined(KARVANE_DEFINES_FRONTEND_H) || defined(QOR_DEFINES_EMIT)
#define KARVANE_DEFINES_FRONTEND_H
#include "defines_manifest.h"

QOR_DEFINE(NFrontend, CAMERA_LOOKAT_X, SDefineKindFloat)
QOR_DEFINE(NFrontend, CAMERA_LOOKAT_Y, SDefineKindFloat)
QOR_DEFINE(NFrontend, CAMERA_LOOKAT_Z, SDefineKindFloat)
QOR_DEFINE(NFrontend, CAMERA_START_X, SDefineKindFloat)
QOR_DEFINE(NFrontend, CAMERA_START_Y, SDefineKindFloat)
QOR_DEFINE(NFrontend, CAMERA_START_Z, SDefineKindFloat)
QOR_DEFINE(NFrontend, CAMERA_END_X, SDefineKindFloat)
QOR_DEFINE(NFrontend, CAMERA_END_Y, SDefineKindFloat)
QOR_DEFINE(NFrontend, CAMERA_END_Z, SDefineKindFloat)
QOR_DEFINE(NFrontend, CAMERA_MIN_HEIGHT, SDefineKindFloat)
QOR_DEFINE(NFrontend, CAMERA_MAX_HEIGHT, SDefineKindFloat)
QOR_DEFINE(NFrontend, CAMERA_SPEED_IN_MENUS, SDefineKindFloat)
QOR_DEFINE(NFrontend, CAMERA_INTERPOLATION_SPEED, SDefineKindFloat)
QOR_DEFINE(NFrontend, FRONTEND_POS_X, SDefineKindFloat)
QOR_DEFINE(NFrontend, FRONTEND_POS_Y, SDefineKindFloat)
QOR_DEFINE(NFrontend, FRONTEND_POS_Z, SDefineKindFloat)
QOR_DEFINE(NFrontend, FRONTEND_LOOK_X, SDefineKindFloat)
QOR_DEFINE(NFrontend, FRONTEND_LOOK_Y, SDefineKindFloat)
QOR_DEFINE(NFrontend, FRONTEND_LOOK_Z, SDefineKindFloat)
QOR_DEFINE(NFrontend, MP_OPTIONS_POS_X, SDefineKindFloat)
QOR_DEFINE(NFrontend, MP_OPTIONS_POS_Y, SDefineKindFloat)
QOR_DEFINE(NFrontend, MP_OPTIONS_POS_Z, SDefineKindFloat)
QOR_DEFINE(NFrontend, MP_OPTIONS_LOOK_X, SDefineKindFloat)
QOR_DEFINE(NFrontend, MP_OPTIONS_LOOK_Y, SDefineKindFloat)
QOR_DEFINE(NFrontend, MP_OPTIONS_LOOK_Z, SDefineKindFloat)
QOR_DEFINE_BOUNDED(NFrontend, NEW_GAME_BUTTON_DISABLE_DELAY_ON_INVALID_MAP_DATA, SDefineKindFloat, SDefineBound::Float(0.0f), SDefineBound::None())
QOR_DEFINE(NFrontend, SOCIALVIEW_CONTEXT_MENU_MARGIN, SDefineKindInt)
QOR_DEFINE(NFrontend, SOCIALVIEW_CONTEXT_MENU_BUTTON_OFFSET, SDefineKindInt)

#endif
// clang-format on
