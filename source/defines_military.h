// The armed forces: deployment, land combat and unit leaders, air wings and
// air missions, navies and railway guns (categories NDeployment, NMilitary,
// NAir, NNavy, NRailwayGun).
// A define manifest (defines_manifest.h): one row per define.
// clang-format off
#if !defined(KARVANE_DEFINES_MILITARY_H) || defined(QOR_DEFINES_EMIT)
#define KARVANE_DEFINES_MILITARY_H
#include "defines_manifest.h"

#endif
// clang-format on
