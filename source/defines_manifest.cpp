// The one source that defines the game's defines: every row of the 14 define
// headers becomes its global, its helper and the helper's registration
// (defines_manifest.h). The headers come in their fixed order, so the
// registry lists the game's defines header by header, each in row order,
// from NAI::GARRISON_FRACTION to NSupply::NON_CORE_MANPOWER_STATE_SUPPLY.
// This source is never part of a unity batch (source/CMakeLists.txt): the
// emit mode must reach these headers only.
#define QOR_DEFINES_EMIT
#include "defines_manifest.h"

#include "defines_ai.h"
#include "defines_ai_theatre.h"
#include "defines_career_profile.h"
#include "defines_character.h"
#include "defines_diplomacy.h"
#include "defines_friends_handler.h"
#include "defines_frontend.h"
#include "defines_game.h"
#include "defines_graphics.h"
#include "defines_intel.h"
#include "defines_mapmode.h"
#include "defines_military.h"
#include "defines_sound.h"
#include "defines_supply.h"
