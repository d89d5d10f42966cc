#include "gameconstants.h"

#include "countrytag.h"
#include "icon_entry.h"

#include "tavo_tokens.h"

#include <algorithm>

#ifndef KARVANE_GIT_BRANCH
#define KARVANE_GIT_BRANCH "unknown"
#endif
#ifndef KARVANE_GIT_HASH
#define KARVANE_GIT_HASH "0000000000000000000000000000000000000000"
#endif
#ifndef KARVANE_GIT_SHORT_HASH
#define KARVANE_GIT_SHORT_HASH "0000000"
#endif
#ifndef KARVANE_GIT_TIME
#define KARVANE_GIT_TIME "1970-01-01 00:00:00 +0000"
#endif

bool IsCountryScopeText(const CString& sText)
{
  if (sText.StartsWith("var:"))
    return true;
  if (std::any_of(SCOPE_KEYWORDS.begin(), SCOPE_KEYWORDS.end(),
                  [&sText](const char* pszKeyword) { return sText == pszKeyword; }))
    return true;
  if (sText.GetLength() != 3)
    return false;
  return CCountryTagReference(sText).IsSet();
}

const CIconEntry& GetNoIconEntry()
{
  static const CIconEntry s_NoIcon = CIconEntry::FromPath(CString("."), false, true);
  return s_NoIcon;
}

const std::array<const char*, LOADING_SCREEN_SAYING_COUNT> LOADING_SCREEN_SAYINGS = {
    "An army marches on its supply lines, and so does its paperwork.",
    "Never attack a swamp in winter unless the swamp started it.",
    "Every plan survives contact with the enemy if you never send it.",
    "A fleet in being is a fleet not yet repainted.",
    "The best fortifications are the ones the enemy forgets to build around.",
    "Logistics is the art of being surprised a week later.",
    "Infantry equipment does not grow on trees, despite all requests.",
    "A general who checks the weather is a general who wins on Tuesdays.",
    "Diplomacy is war by other means, with better catering.",
    "If the front line is quiet, someone has lost the map.",
    "Air superiority is wonderful until it rains.",
    "Trains run on time when nobody is bombing the timetable.",
    "The only thing more dangerous than a tank is a tank without fuel, to its crew.",
    "Research is mostly waiting for the next year to arrive.",
    "Factories are built in a day; the queue takes a little longer.",
    "An encirclement is just a very tight hug.",
    "Spies never lie, they merely report with great imagination.",
    "Manpower is finite; enthusiasm for new templates is not.",
    "The harbour is safest when the fleet is elsewhere.",
    "A convoy without escorts is a very generous gift.",
    "Strategy is choosing which mistakes to make first.",
    "No war was ever won by pausing, but many were planned that way.",
    "History repeats itself, mostly at the bottom of the production queue.",
    "Victory belongs to those who remembered to build supply hubs.",
};

const std::array<const char*, LOADING_SCREEN_ATTRIBUTION_COUNT> LOADING_SCREEN_ATTRIBUTIONS = {
    "\n- A Quartermaster",
    "\n- An Unnamed Admiral",
    "\n- The Field Cook",
    "\n- A Weather Officer",
    "\n- The Archivist",
    "\n- A Retired Cartographer",
    "\n- The Night Shift Clerk",
    "\n- A Railway Inspector",
    "\n- The Signals Corps",
    "\n- A Very Tired Staff Officer",
    "\n- The Harbour Master",
    "\n- An Anonymous Pilot",
    "\n- The Minister of Forms",
    "\n- A Tank Mechanic",
    "\n- The Ledger",
    "\n- Someone at the Back",
};

const SVersionTexts& GetVersionTexts()
{
  static const SVersionTexts s_Texts = {KARVANE_GIT_BRANCH, KARVANE_GIT_HASH, KARVANE_GIT_SHORT_HASH, KARVANE_GIT_TIME};
  return s_Texts;
}

std::span<const char* const> GetInterfaceNames()
{
  static constexpr const char* s_aNames[] = {
      // Multiplayer and social message keys.
      "any", "cross_game_status", "feature_mp_actions", "game", "game_key", "id", "invite", "m_a", "join", "n",
      "notify", "password", "receiver", "self", "session_id", "session_owner", "target", "loc_key",
      "version_checksum", "y",
      // The platform's presence display.
      "country", "session", "#status", "#BlockedStatus", "#MainMenu", "#PlayingAs",
      // Files.
      ".tavo", "naval_dist.cache", "naval_dist_checksum.cache",
      // Graphics quality, flags, harbours, localisation suffixes.
      "high", "medium", "low", "StandardFlag", "floating_harbor", "_HIGH_VALUE", "_LOW_VALUE",
      // Map arrows.
      "attackArrow", "followOrdersArrow", "moveArrow", "navalMissionArrow", "retreatArrow", "supportArrow",
      "transportArrow", "withdrawArrow",
      // Sprites.
      "GFX_leader_details_icon", "GFX_leader_details_icon_available_trait", "GFX_techline_center_bottom_left",
      "GFX_techline_center_bottom_right", "GFX_techline_center_top_left", "GFX_techline_center_top_right",
      "GFX_techline_center_right", "GFX_techline_center_left", "GFX_techline_center_up", "GFX_techline_center_down",
      "GFX_techline_center_all", "GFX_techtree_line_up", "GFX_techtree_line_down", "GFX_techtree_line_left",
      "GFX_techtree_line_right",
      // Windows and widgets.
      "combat_log_view", "new_fleet_window", "navy_leader_window", "garrison_log_view",
      "navy_theater_fleet_item_small", "ship_entry_compact", "railway_gun_stats_view", "railway_gun_list_view",
      "frontend_background", "mainmenu_panel_bottom", "mainmenu_single_player", "mainmenu_social_buttons",
      "mainmenu_panel_upperleft", "mainmenu_panel_upperright", "frontend_alpha_stamp", "fleet_view_header",
      "production_military_factory_item", "production_naval_factory_item", "navy_reserve_portrait_window",
      "ingamemenu_load", "ingamemenu_save", "reserve_navy_theater_group_item", "navy_theater_group_item",
      "gamesetup_country_details", "gamesetup_gameplay_settings_window", "gamesetup_interesting_countries_window",
      "gamesetup_ironman_save", "gamesetup_load", "gamesetup_multiplayer_settings_window",
      "gamesetup_scenario_window", "savedgamerules_load", "savedgamerules_save",
      // Buttons.
      "btn_days", "btn_months", "btn_years", "btn_stored", "btn_consumed", "show_equipment", "show_armor",
      "show_air", "show_capital_ships", "show_screen_ships", "show_other_ships", "show_resources", "show_outdated",
      "show_stockpiling", "show_reinforcing", "show_upgrading", "show_refitting"};
  return s_aNames;
}

std::span<const SUnitTypeButton> GetUnitTypeButtons()
{
  static constexpr SUnitTypeButton s_aButtons[] = {
      {0x80000038, "infantry_button"},
      {0x4, "tank_button"},
      {0x37FC00, "aircraft_button"},
      {0x4003C1, "naval_button"},
  };
  return s_aButtons;
}

std::span<const SInterfaceArea> GetInterfaceAreas()
{
  static constexpr SInterfaceArea s_aAreas[] = {
      {_top_bar_, "topbar"},
      {_decision_tab_, "countrydecisionview"},
      {_technology_tab_, "countrytechnologyview"},
      {_trade_tab_, "countrytradeview"},
      {_construction_tab_, "countryconstructionsview"},
      {_production_tab_, "countryproductionlineview"},
      {_deployment_tab_, "countrydeploymentview"},
      {_logistics_tab_, "countrylogisticsview"},
      {_diplomacy_tab_, "countrydiplomacyview"},
      {_tech_infantry_folder_, "infantry_folder"},
      {_tech_support_folder_, "support_folder"},
      {_tech_armor_folder_, "armour_folder"},
      {_tech_artillery_folder_, "artillery_folder"},
      {_tech_land_doctrine_folder_, "land_doctrine_folder"},
      {_tech_naval_folder_, "naval_folder"},
      {_tech_naval_doctrine_folder_, "naval_doctrine_folder"},
      {_tech_air_techs_folder_, "air_techs_folder"},
      {_tech_air_doctrine_folder_, "air_doctrine_folder"},
      {_tech_electronics_folder_, "electronics_folder"},
      {_tech_industry_folder_, "industry_folder"},
      {_national_focus_, "focus_tree_scripted_window_container"},
      {_selected_country_view_, "country_info"},
      {_politics_tab_, "country_info"},
      {_selected_state_view_, "state_info_window"},
      {_country_occupation_view_, "countryoccupationview"},
      {_intelligence_agency_view_, "countryintelligenceagencyview"},
      {_army_ledger_, "army_panel"},
      {_navy_ledger_, "navy_panel"},
      {_civilian_ledger_, "economy_panel"},
      {_air_ledger_, "air_panel"},
  };
  return s_aAreas;
}
