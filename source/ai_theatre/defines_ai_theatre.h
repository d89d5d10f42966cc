#pragma once
// The defines of the category NAITheatre that the theatre model reads: the
// six that shape a country's theatre generation (copied into its input each
// time the theatres are built from scratch) and the four that tune the
// distribution of units to fronts. Filled by LoadDefines (defines.h); zero
// until a define file has been loaded, which the model copes with.

#include "qor_core/fixed.h"

#include <cstdint>

namespace NDefines::NAITheatre
{
// Neighbour steps from the capital state up to which a state may join the
// home theatre.
extern int32_t AI_THEATRE_GENERATION_HOME_THEATRE_DEPTH_RESTRICTION;
// A border theatre stops growing once it holds more states than this.
extern int32_t AI_THEATRE_GENERATION_BORDER_SIZE_RESTRICTION;
// From this step count on, border states stay out of the home theatre.
extern int32_t AI_THEATRE_GENERATION_DEPTH_TO_START_CONSIDERING_BORDERSTATES;
// A new theatre with no more states than this is merged into a near one.
extern int32_t AI_THEATRE_GENERATION_MINIMUM_STATE_COUNT;
// Map units; taken as whole fixed-point numbers.
extern int32_t AI_THEATRE_GENERATION_MAX_DISTANCE_TO_MERGE;
extern int32_t AI_THEATRE_GENERATION_MAX_DISTANCE_TO_FILL;
// 0 to 1.
extern CFixedPoint AI_THEATRE_DISTRIBUTION_SAME_THEATRE_SCORE_MODIFIER;
extern int32_t AI_THEATRE_DISTRIBUTION_MAX_SCORE;
extern CFixedPoint AI_THEATRE_DISTRIBUTION_PERCENTAGE_OF_MINIMUM_UNITS_TO_KEEP;
extern CFixedPoint AI_THEATRE_DISTRIBUTION_MAX_PERCENT_UNMET_DEMAND_PER_FRONT;
} // namespace NDefines::NAITheatre
