// The career profile: the statistics group of modded games, the medal and
// award thresholds, and the timing of the profile's pop-ups (categories
// NCareerProfile, NCareerProfileGUI).
// A define manifest (defines_manifest.h): one row per define.
// clang-format off
#if !defined(KARVANE_DEFINES_CAREER_PROFILE_H) || defined(QOR_DEFINES_EMIT)
#define KARVANE_DEFINES_CAREER_PROFILE_H
#include "defines_manifest.h"

QOR_DEFINE(NCareerProfile, MOD_STATISTICS_GROUP, SDefineKindString)
QOR_DEFINE(NCareerProfile, MOD_STATISTICS_GROUP_NAME, SDefineKindString)
QOR_DEFINE(NCareerProfile, NAVAL_INVASION_MEDAL_MAX_DURATION, SDefineKindInt)
QOR_DEFINE(NCareerProfile, PARADROP_AWARD_DIVISION_MIN_BATTALION_COUNT, SDefineKindInt)
QOR_DEFINE(NCareerProfile, NAVAL_INVASION_MEDAL_DIVISION_MIN_BATTALION_COUNT, SDefineKindInt)
QOR_DEFINE(NCareerProfile, TURNING_TIDE_MEDAL_DIVISION_MIN_BATTALION_COUNT, SDefineKindInt)
QOR_DEFINE(NCareerProfile, LORD_OF_THE_SEAS_MEDAL_MIN_SUPREMACY, SDefineKindFixed)

QOR_DEFINE(NCareerProfileGUI, AWARD_POPUP_DURATION, SDefineKindInt)
QOR_DEFINE(NCareerProfileGUI, AWARD_POPUP_CONTENT_DELAY, SDefineKindInt)
QOR_DEFINE(NCareerProfileGUI, CAREER_POINTS_ANIMATION_DELAY, SDefineKindInt)
QOR_DEFINE(NCareerProfileGUI, CAREER_POINTS_ANIMATION_DURATION, SDefineKindInt)

#endif
// clang-format on
