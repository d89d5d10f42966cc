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

#include <type_traits>
#include <vector>

namespace
{
// The headers' rows, listed (defines_manifest.h) as constant entries.
#define QOR_DEFINES_EMIT
#define QOR_DEFINES_LIST
#undef QOR_DEFINE
#undef QOR_DEFINE_BOUNDED
#undef QOR_DEFINE_COUNTED
#define QOR_DEFINE(Category, Name, Kind) SGameDefine{#Category "::" #Name, TDefineAddress(&NDefines::Category::Name)},
#define QOR_DEFINE_BOUNDED(Category, Name, Kind, Min, Max) QOR_DEFINE(Category, Name, Kind)
#define QOR_DEFINE_COUNTED(Category, Name, Count) QOR_DEFINE(Category, Name, SDefineKindFloatArray)
constexpr SGameDefine s_aGameDefines[] = {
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
#undef QOR_DEFINE_BOUNDED
#undef QOR_DEFINE_COUNTED
#undef QOR_DEFINES_LIST
#undef QOR_DEFINES_EMIT

// A define's value, of the type its address points to.
template <typename TAddress>
struct SDefineValueOf;
template <typename... T>
struct SDefineValueOf<std::variant<T*...>>
{
  using Type = std::variant<T...>;
};
using TDefineValue = SDefineValueOf<TDefineAddress>::Type;
} // namespace

std::span<const SGameDefine> GameDefines() { return s_aGameDefines; }

struct CDefinesRestore::SValues
{
  std::vector<TDefineValue> aValues; // in the order of GameDefines()
};

CDefinesRestore::CDefinesRestore() : _pValues(std::make_unique<SValues>())
{
  _pValues->aValues.reserve(GameDefines().size());
  for (const SGameDefine& Define : GameDefines())
    std::visit(
        [&](auto* pValue) {
          using T = std::remove_pointer_t<decltype(pValue)>;
          _pValues->aValues.emplace_back(std::in_place_type<T>, *pValue);
        },
        Define.Address);
}

CDefinesRestore::~CDefinesRestore()
{
  const std::span<const SGameDefine> Defines = GameDefines();
  for (size_t i = 0; i < Defines.size(); ++i)
    std::visit(
        [&](auto* pValue) {
          using T = std::remove_pointer_t<decltype(pValue)>;
          *pValue = std::get<T>(_pValues->aValues[i]);
        },
        Defines[i].Address);
}
