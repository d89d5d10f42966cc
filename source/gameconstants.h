#pragma once
// Fixed names and small tables of the game that several places refer to:
// widget and sprite names that different windows must agree on, script
// keywords, and the texts of the loading screen and of the version output.
// All are constants made before the program's entry (the icon entry on first
// use) and never change.
//
// The scope keywords decide whether a script text may stand where a country
// is expected (IsCountryScopeText):
//
//   "var:x"                       yes (a variable is resolved later)
//   "root" "prev" "this" "from"   yes
//   any other text not 3 long     no
//   a 3-letter text               when the country database knows it as a
//                                 tag or a named country selector holds it

#include "qor_core/text.h"

#include <array>
#include <cstdint>
#include <span>

class CIconEntry;

constexpr std::array<const char*, 4> SCOPE_KEYWORDS = {"root", "prev", "this", "from"};

bool IsCountryScopeText(const CString& sText);

// The icon entry that stands for "no icon": the path ".", set but loading
// nothing. Equipment variants, production and the military AI compare icons
// with it.
const CIconEntry& GetNoIconEntry();

// Keys of the supply overlay's line style.
constexpr std::array<const char*, 6> SUPPLY_LINE_STYLE_KEYS = {"alpha", "blue",  "green",
                                                               "highlighted", "red", "thickness"};
// Autonomy levels that end and that never begin a subject relation.
constexpr const char* AUTONOMY_ANNEX = "autonomy_annex";
constexpr const char* AUTONOMY_FREE = "autonomy_free";
// Localisation keys of the fallback names of units.
constexpr const char* AIR_WING_NAME_FALLBACK_KEY = "AIR_WING_NAME_FALLBACK";
constexpr const char* FLEET_NAME_KEY = "FLEET_NAME";
constexpr const char* TASK_FORCE_NAME_KEY = "TASK_FORCE_NAME";
// The console's default channel.
constexpr const char* CONSOLE_DEFAULT_CHANNEL = "default";
// One level of indentation of the resistance and army debug texts.
constexpr const char* DEBUG_TEXT_INDENT = "  ";
// Widgets of the naval views and the railway gun list.
constexpr const char* NAVY_THEATER_FLEET_ITEM = "navy_theater_fleet_item";
constexpr const char* NAVY_LEADER_PORTRAIT_WINDOW = "navy_leader_portrait_window";
constexpr const char* RAILWAY_GUN_LIST_ENTRY = "railway_gun_list_entry";
// Widgets of the division view that show softness.
constexpr std::array<const char*, 5> SOFTNESS_WIDGETS = {"softness", "softness_ratio_frame", "armor_softness_icon",
                                                         "inf_softness_icon", "composition_icon"};
// The military chiefs' roles, in the order the military views list them.
constexpr std::array<const char*, 3> CHIEF_ROLES = {"army_chief", "navy_chief", "air_chief"};
// The three value lists of the designer's adjuster item, in this order.
constexpr std::array<int32_t, 10> DESIGNER_ADJUSTER_FIRST_VALUES = {43, 46, 47, 48, 49, 45, 31, 17, 18, 68};
constexpr std::array<int32_t, 3> DESIGNER_ADJUSTER_SECOND_VALUES = {42, 44, 32};
constexpr std::array<int32_t, 7> DESIGNER_ADJUSTER_THIRD_VALUES = {55, 41, 11, 60, 61, 58, 62};

// Extra sayings of the loading screen, and attributions ("\n- " and a name),
// which it pairs at random with the sayings on 1 April (local time) in
// English, or whenever the application asks for them.
constexpr int32_t LOADING_SCREEN_SAYING_COUNT = 24;
constexpr int32_t LOADING_SCREEN_ATTRIBUTION_COUNT = 16;
extern const std::array<const char*, LOADING_SCREEN_SAYING_COUNT> LOADING_SCREEN_SAYINGS;
extern const std::array<const char*, LOADING_SCREEN_ATTRIBUTION_COUNT> LOADING_SCREEN_ATTRIBUTIONS;

// The build's source revision: branch, full commit hash (40 hexadecimal
// digits), its short form and the commit's time ("YYYY-MM-DD HH:MM:SS
// +0000"). The console's version output and the timer dump show it. Taken
// from the source tree when the build is configured; "unknown" and zeros when
// the tree has no history.
struct SVersionTexts
{
  const char* pszBranch;
  const char* pszCommitHash;
  const char* pszShortHash;
  const char* pszCommitTime;
};
const SVersionTexts& GetVersionTexts();

// Names that the game's windows and online services use and nothing in this
// program reads, kept so that those parts find them here: message keys of the
// multiplayer and presence services, file names, sprite, window, widget and
// button names.
std::span<const char* const> GetInterfaceNames();
// The unit-type filter buttons: the unit category bits each shows, and its
// widget.
struct SUnitTypeButton
{
  uint32_t nCategories;
  const char* pszWidget;
};
std::span<const SUnitTypeButton> GetUnitTypeButtons();
// The interface areas that tutorials and scripts name (a token of the token
// table) and the widget each stands for.
struct SInterfaceArea
{
  int32_t nToken;
  const char* pszWidget;
};
std::span<const SInterfaceArea> GetInterfaceAreas();
