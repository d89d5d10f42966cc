// The AI theatre model's tuning (category NAITheatre): how a country's land
// theatres are generated and kept up to date, and how its units are
// distributed to fronts. All zero until a define file has been loaded, which
// the model copes with.
// A define manifest (defines_manifest.h): one row per define.
// clang-format off
#if !defined(KARVANE_DEFINES_AI_THEATRE_H) || defined(QOR_DEFINES_EMIT)
#define KARVANE_DEFINES_AI_THEATRE_H
#include "defines_manifest.h"

// Generation, copied into a country's input each time its theatres are built
// from scratch. Steps count neighbour steps from the capital state; the two
// distances are map units, taken as whole fixed-point numbers.
QOR_DEFINE(NAITheatre, AI_THEATRE_GENERATION_HOME_THEATRE_DEPTH_RESTRICTION, SDefineKindInt)
QOR_DEFINE(NAITheatre, AI_THEATRE_GENERATION_BORDER_SIZE_RESTRICTION, SDefineKindInt)
QOR_DEFINE(NAITheatre, AI_THEATRE_GENERATION_DEPTH_TO_START_CONSIDERING_BORDERSTATES, SDefineKindInt)
QOR_DEFINE(NAITheatre, AI_THEATRE_GENERATION_MINIMUM_STATE_COUNT, SDefineKindInt)
QOR_DEFINE(NAITheatre, AI_THEATRE_GENERATION_MAX_DISTANCE_TO_MERGE, SDefineKindInt)
QOR_DEFINE(NAITheatre, AI_THEATRE_GENERATION_MAX_DISTANCE_TO_FILL, SDefineKindInt)
// Distribution of units to fronts.
QOR_DEFINE_BOUNDED(NAITheatre, AI_THEATRE_DISTRIBUTION_SAME_THEATRE_SCORE_MODIFIER, SDefineKindFixed, SDefineBound::Fixed(0), SDefineBound::Fixed(1))
QOR_DEFINE(NAITheatre, AI_THEATRE_DISTRIBUTION_MAX_SCORE, SDefineKindInt)
QOR_DEFINE(NAITheatre, AI_THEATRE_DISTRIBUTION_PERCENTAGE_OF_MINIMUM_UNITS_TO_KEEP, SDefineKindFixed)
QOR_DEFINE(NAITheatre, AI_THEATRE_DISTRIBUTION_MAX_PERCENT_UNMET_DEMAND_PER_FRONT, SDefineKindFixed)
// Updates after the generation: a state entering the model, and the
// breakdown check of small theatres (the distance in map units, as above).
QOR_DEFINE(NAITheatre, AI_THEATRE_STATE_UPDATE_MAX_STATE_COUNT_TO_EXPAND, SDefineKindInt)
QOR_DEFINE(NAITheatre, AI_THEATRE_BREAKDOWN_MIN_STATE_COUNT, SDefineKindInt)
QOR_DEFINE(NAITheatre, AI_THEATRE_BREAKDOWN_MAX_DISTANCE_TO_MERGE, SDefineKindInt)
QOR_DEFINE(NAITheatre, AI_THEATRE_PERCENTAGE_OF_UNITS_TO_KEEP_IN_NEIGHBOR_DEFENSIVE_ORDERS, SDefineKindFixed)
// Province steps of the AI general's search for a supply node.
QOR_DEFINE(NAITheatre, AI_THEATRE_SEARCH_SUPPLY_NODE_MAX_DEPTH, SDefineKindFixed)
QOR_DEFINE(NAITheatre, AI_THEATRE_SUPPLY_CRISIS_LIMIT, SDefineKindFixed)
// Above 1 the proportional pass's lower bound exceeds its upper one.
QOR_DEFINE(NAITheatre, AI_THEATRE_AI_FRONT_MIN_DESIRED_RATIO, SDefineKindFixed)

#endif
// clang-format on
