// Supply: supply nodes, flow, trucks, trains and railways, and what supply
// gives and costs (category NSupply).
// A define manifest (defines_manifest.h): one row per define.
// clang-format off
#if !defined(KARVANE_DEFINES_SUPPLY_H) || defined(QOR_DEFINES_EMIT)
#define KARVANE_DEFINES_SUPPLY_H
#include "defines_manifest.h"

#endif
// clang-format on
