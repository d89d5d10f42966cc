// The career profile's tuning: the statistics groups and the profile window
// (categories NCareerProfile, NCareerProfileGUI).
// A define manifest (defines_manifest.h): one row per define.
// clang-format off
#if !defined(KARVANE_DEFINES_CAREER_PROFILE_H) || defined(QOR_DEFINES_EMIT)
#define KARVANE_DEFINES_CAREER_PROFILE_H
#include "defines_manifest.h"

#endif
// clang-format on
