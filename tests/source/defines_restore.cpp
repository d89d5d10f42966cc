#include "source/defines_restore.h"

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

#include "qor_lua/qor_lua.h"

// The headers' rows, listed (defines_manifest.h): once as the members that
// keep the values, once as the statements that put them back.
#define QOR_DEFINES_EMIT
#define QOR_DEFINES_LIST

#undef QOR_DEFINE
#undef QOR_DEFINE_BOUNDED
#undef QOR_DEFINE_COUNTED
#define QOR_DEFINE(Category, Name, Kind) NDefines::Kind::Type Category##_##Name = NDefines::Category::Name;
#define QOR_DEFINE_BOUNDED(Category, Name, Kind, Min, Max) QOR_DEFINE(Category, Name, Kind)
#define QOR_DEFINE_COUNTED(Category, Name, Count) QOR_DEFINE(Category, Name, SDefineKindFloatArray)
struct CDefinesRestore::SValues
{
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
};

#undef QOR_DEFINE
#define QOR_DEFINE(Category, Name, Kind) NDefines::Category::Name = _pValues->Category##_##Name;
CDefinesRestore::~CDefinesRestore()
{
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
}

#undef QOR_DEFINE
#undef QOR_DEFINE_BOUNDED
#undef QOR_DEFINE_COUNTED
#undef QOR_DEFINES_LIST
#undef QOR_DEFINES_EMIT

CDefinesRestore::CDefinesRestore() : _pValues(std::make_unique<SValues>()) {}
