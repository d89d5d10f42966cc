// The AI's tuning: what every country's AI weighs when it plans, builds,
// researches, trades, deploys and fights (category NAI).
// A define manifest (defines_manifest.h): one row per define.
// clang-format off
#if !defined(KARVANE_DEFINES_AI_H) || defined(QOR_DEFINES_EMIT)
#define KARVANE_DEFINES_AI_H
#include "defines_manifest.h"

#endif
// clang-format on
