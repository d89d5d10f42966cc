#include "modifier.h"

#include "eventscope.h"
#include "persistent_block.h"
#include "testlocalisation.h"
#include "qor_parser/script_roundtrip.h"

#include "karvanelib/localize.h"
#include "qor_core/log.h"
#include "qor_localize/qor_localize.h"
#include "qor_parser/lexer.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>
#include <cjson/cJSON.h>

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// The definitions live for the whole process, so every case here registers
// them (a no-op after the first) and leaves what it adds behind: dynamic
// definitions use words no other case uses, and nothing assumes how many
// dynamic definitions exist.

namespace
{
struct SLocalisationException
{
  int32_t nType;
  const char* pszKey;
};

struct SRange
{
  int32_t nFrom;
  int32_t nTo;
};

// Flags, decimals and postfix shared by the types of the ranges.
struct SDisplayGroup
{
  uint32_t nFlags;
  int32_t nDecimals;
  const char* pszPostfix;
  std::vector<SRange> Types;
};

struct SCategoryGroup
{
  uint32_t nCategories;
  std::vector<SRange> Types;
};

// Script keys by type; type 350 ends with its second key.
const char* const s_ScriptKeys[576] = {
    "none", "air_detection", "air_maximum_speed_factor", "air_bombing_targetting", "strategic_bomb_visibility",
    "air_range_factor", "air_wing_xp_loss_when_killed_factor", "air_ace_generation_chance_factor",
    "air_interception_detect_factor", "air_superiority_detect_factor", "air_strategic_bomber_bombing_factor",
    "air_superiority_efficiency", "air_escort_efficiency", "air_intercept_efficiency", "air_cas_efficiency",
    "air_nav_efficiency", "air_mission_efficiency", "air_manpower_requirement_factor",
    "air_close_air_support_org_damage_factor", "air_advisor_cost_factor", "naval_strike",
    "naval_strike_attack_factor", "naval_strike_targetting_factor", "naval_strike_agility_factor",
    "naval_coordination", "invasion_preparation", "amphibious_invasion_defence", "naval_invasion_penalty",
    "navy_advisor_cost_factor", "transport_capacity", "naval_invasion_capacity", "carrier_traffic",
    "carrier_night_traffic", "sortie_efficiency", "political_power_gain", "political_power_cost",
    "political_power_factor", "naval_hit_chance", "naval_speed_factor", "naval_detection", "army_speed_factor",
    "army_armor_speed_factor", "experience_gain_factor", "experience_gain_army", "experience_gain_army_factor",
    "experience_gain_army_unit_factor", "experience_gain_army_unit", "experience_gain_navy",
    "experience_gain_navy_factor", "experience_gain_navy_unit_factor", "experience_gain_navy_unit",
    "experience_gain_air", "experience_gain_air_factor", "submarine_attack", "local_resources",
    "local_resources_factor", "local_manpower", "local_non_core_manpower", "non_core_manpower", "weekly_manpower",
    "mobilization_speed", "local_supplies", "local_factories", "training_time_army", "training_time_army_factor",
    "army_org", "army_org_factor", "navy_org", "navy_org_factor", "monthly_population", "conscription",
    "conscription_factor", "local_intel_to_enemies", "local_factory_sabotage", "org_loss_when_moving",
    "org_loss_at_low_org_factor", "attrition", "winter_attrition_factor", "winter_attrition", "heat_attrition",
    "heat_attrition_factor", "unit_upkeep_attrition_factor", "spotting_chance", "ships_at_battle_start",
    "naval_retreat_chance", "naval_retreat_chance_after_initial_combat", "naval_retreat_speed_after_initial_combat",
    "naval_enemy_positioning_in_initial_attack", "naval_retreat_speed", "sub_retreat_speed", "convoy_retreat_speed",
    "out_of_supply_factor", "offence", "defence", "supply_consumption_factor", "recon_factor",
    "air_training_xp_gain_factor", "air_accidents", "air_accidents_factor", "consumer_goods_factor",
    "civilian_factory_use", "nuclear_production", "nuclear_production_factor", "foreign_subversive_activites",
    "subversive_activites_upkeep", "air_attack_factor", "air_defence_factor", "air_agility_factor",
    "air_ace_bonuses_factor", "air_untrained_pilots_penalty_factor", "air_home_defence_factor",
    "air_power_projection_factor", "air_strategic_bomber_attack_factor", "air_interception_attack_factor",
    "air_air_superiority_attack_factor", "air_close_air_support_attack_factor", "air_paradrop_attack_factor",
    "air_strategic_bomber_defence_factor", "air_interception_defence_factor", "air_air_superiority_defence_factor",
    "air_close_air_support_defence_factor", "air_paradrop_defence_factor", "air_strategic_bomber_agility_factor",
    "air_interception_agility_factor", "air_air_superiority_agility_factor", "air_close_air_support_agility_factor",
    "air_paradrop_agility_factor", "army_morale_factor", "army_morale", "military_leader_cost_factor",
    "army_leader_cost_factor", "navy_leader_cost_factor", "army_leader_start_level", "navy_leader_start_level",
    "naval_morale", "naval_morale_factor", "local_org_regain", "army_org_regain", "army_strength_factor",
    "dig_in_speed", "dig_in_speed_factor", "army_bonus_air_superiority_factor",
    "enemy_army_bonus_air_superiority_factor", "air_cas_present_factor", "navy_anti_air_attack",
    "navy_anti_air_attack_factor", "navy_max_range", "navy_max_range_factor", "amphibious_invasion",
    "stability_factor", "stability_weekly", "stability_weekly_factor", "party_popularity_stability_factor",
    "war_stability_factor", "surrender_limit", "forced_surrender_limit", "max_surrender_limit_offset",
    "war_support_factor", "war_support_weekly", "war_support_weekly_factor", "power_balance_daily",
    "power_balance_weekly", "opinion_gain_monthly", "opinion_gain_monthly_factor",
    "opinion_gain_monthly_same_ideology", "opinion_gain_monthly_same_ideology_factor",
    "improve_relations_maintain_cost_factor", "conversion_cost_mil_to_civ_factor",
    "conversion_cost_civ_to_mil_factor", "global_building_slots", "global_building_slots_factor",
    "local_building_slots", "local_building_slots_factor", "line_change_production_efficiency_factor",
    "production_speed_buildings_factor", "production_factory_max_efficiency_factor",
    "production_factory_efficiency_gain_factor", "production_factory_start_efficiency_factor",
    "production_lack_of_resource_penalty_factor", "army_attack_factor", "army_defence_factor",
    "army_core_attack_factor", "army_core_defence_factor", "army_infantry_attack_factor",
    "army_infantry_defence_factor", "army_armor_attack_factor", "army_armor_defence_factor",
    "army_artillery_attack_factor", "army_artillery_defence_factor", "special_forces_attack_factor",
    "special_forces_defence_factor", "motorized_attack_factor", "rocket_attack_factor", "motorized_defence_factor",
    "cavalry_attack_factor", "cavalry_defence_factor", "navy_submarine_attack_factor",
    "navy_submarine_defence_factor", "navy_capital_ship_attack_factor", "navy_capital_ship_defence_factor",
    "navy_screen_attack_factor", "navy_screen_defence_factor", "navy_submarine_detection_factor",
    "navy_carrier_air_attack_factor", "navy_carrier_air_targetting_factor", "navy_carrier_air_agility_factor",
    "convoy_raiding_efficiency_factor", "research_speed_factor", "research_sharing_per_country_bonus",
    "research_sharing_per_country_bonus_factor", "encryption", "encryption_factor", "decryption", "decryption_factor",
    "industrial_capacity_factory", "industrial_capacity_dockyard", "tech_air_damage_factor",
    "industry_air_damage_factor", "industry_repair_factor", "industry_free_repair_factor",
    "equipment_conversion_speed", "production_oil_factor", "max_training", "training_time_factor", "min_export",
    "trade_opinion_factor", "ground_attack", "ground_attack_factor", "puppet_cost_factor", "annex_cost_factor",
    "experience_loss_factor", "equipment_capture", "generate_wargoal_tension", "generate_wargoal_tension_against",
    "join_faction_tension", "lend_lease_tension", "request_lease_tension", "send_volunteers_tension",
    "guarantee_tension", "guarantee_cost", "send_volunteer_size", "send_volunteer_factor",
    "send_volunteer_divisions_required", "air_volunteer_cap", "justify_war_goal_time",
    "justify_war_goal_when_in_major_war_time", "enemy_justify_war_goal_time", "enemy_declare_war_tension",
    "faction_trade_opinion_factor", "land_reinforce_rate", "drift_defence_factor", "master_ideology_drift",
    "planning_speed", "max_planning", "max_planning_factor", "max_dig_in", "max_dig_in_factor", "land_night_attack",
    "air_strategic_bomber_night_penalty", "air_night_penalty", "air_weather_penalty", "naval_night_attack",
    "night_spotting_chance", "pocket_penalty", "no_supply_grace", "port_strike", "carrier_capacity_penalty_reduction",
    "air_carrier_night_penalty_reduction_factor", "convoy_escort_efficiency", "combat_width_factor",
    "minimum_training_level", "autonomy_manpower_share", "extra_trade_to_overlord_factor",
    "overlord_trade_cost_factor", "cic_to_overlord_factor", "mic_to_overlord_factor", "autonomy_gain_trade",
    "autonomy_gain_trade_factor", "autonomy_gain_ll_to_overlord", "autonomy_gain_ll_to_overlord_factor",
    "autonomy_gain_ll_to_subject", "autonomy_gain_ll_to_subject_factor", "autonomy_gain_warscore",
    "autonomy_gain_warscore_factor", "autonomy_gain", "autonomy_gain_global_factor",
    "license_subject_master_purchase_cost", "subjects_autonomy_gain", "can_master_build_for_us",
    "master_build_autonomy_factor", "industrial_factory_donations", "military_factory_donations",
    "dockyard_donations", "civil_war_involvement_tension", "license_purchase_cost", "license_air_purchase_cost",
    "license_infantry_purchase_cost", "license_armor_purchase_cost", "license_naval_purchase_cost",
    "license_tech_difference_speed", "license_production_speed", "license_infantry_eq_tech_difference_speed_factor",
    "license_artillery_eq_tech_difference_speed_factor", "license_light_tank_eq_tech_difference_speed_factor",
    "license_anti_tank_eq_tech_difference_speed_factor", "license_infantry_eq_production_speed_factor",
    "license_artillery_eq_production_speed_factor", "license_light_tank_eq_production_speed_factor",
    "license_anti_tank_eq_production_speed_factor", "license_infantry_eq_cost_factor",
    "license_artillery_eq_cost_factor", "license_light_tank_eq_cost_factor", "license_anti_tank_eq_cost_factor",
    "ai_call_ally_desire_factor", "ai_join_ally_desire_factor", "ai_get_ally_desire_factor",
    "ai_focus_defense_factor", "ai_focus_aggressive_factor", "ai_focus_war_production_factor",
    "ai_focus_military_advancements_factor", "ai_focus_peaceful_factor", "ai_focus_naval_factor",
    "ai_focus_naval_air_factor", "ai_focus_aviation_factor", "ai_badass_factor", "ai_focus_military_equipment_factor",
    "ai_desired_divisions_factor", "ai_license_acceptance", "command_power_gain", "max_command_power",
    "command_power_gain_mult", "max_command_power_mult", "command_abilities_cost_factor",
    "acclimatization_cold_climate_gain_factor", "acclimatization_hot_climate_gain_factor", "army_advisor_cost_factor",
    "army_leader_start_attack_level", "army_leader_start_defense_level", "army_leader_start_logistics_level",
    "army_leader_start_planning_level", "navy_leader_start_attack_level", "navy_leader_start_defense_level",
    "navy_leader_start_maneuvering_level", "navy_leader_start_coordination_level", "attack_bonus_against",
    "attack_bonus_against_cores", "defense_bonus_against", "mechanized_attack_factor", "mechanized_defence_factor",
    "max_commander_army_size", "max_army_group_size", "terrain_penalty_reduction", "extra_paratrooper_supply_grace",
    "extra_marine_supply_grace", "cas_damage_reduction", "air_superiority_bonus_in_combat", "shore_bombardment_bonus",
    "recon_factor_while_entrenched", "skill_bonus_factor", "cannot_use_abilities", "promote_cost_factor",
    "sickness_chance", "river_crossing_factor", "dont_lose_dig_in_on_attack", "special_forces_cap",
    "special_forces_min", "paratrooper_count_per_plane", "paradrop_organization_factor", "paratrooper_aa_defense",
    "fortification_damage", "fortification_collateral_chance", "cic_to_target_factor", "mic_to_target_factor",
    "extra_trade_to_target_factor", "trade_cost_for_target_factor", "offensive_war_stability_factor",
    "defensive_war_stability_factor", "special_forces_training_time_factor", "special_forces_no_supply_grace",
    "special_forces_out_of_supply_factor", "wounded_chance_factor", "reassignment_duration_factor",
    "naval_invasion_prep_speed", "equipment_capture_factor", "static_anti_air_damage_factor",
    "static_anti_air_hit_chance_factor", "critical_receive_chance", "fuel_gain_factor",
    "fuel_gain_factor_from_states", "fuel_gain_from_states", "fuel_gain", "max_fuel_factor", "max_fuel",
    "max_fuel_building", "base_fuel_gain", "base_fuel_gain_factor", "fuel_cost", "army_fuel_capacity_factor",
    "army_fuel_consumption_factor", "navy_fuel_consumption_factor", "air_fuel_consumption_factor", "navy_visibility",
    "navy_casualty_on_hit", "navy_casualty_on_sink", "naval_attrition", "mines_planting_by_fleets_factor",
    "mines_sweeping_by_fleets_factor", "mines_planting_by_air_factor", "mines_sweeping_by_air_factor",
    "naval_mines_effect_reduction", "naval_mines_damage_factor", "naval_accidents_chance", "naval_mine_hit_chance",
    "exiled_divisions_attack_factor", "own_exiled_divisions_attack_factor", "exiled_divisions_defense_factor",
    "own_exiled_divisions_defense_factor", "legitimacy_daily", "targeted_legitimacy_daily", "screening_efficiency",
    "positioning", "screening_without_screens", "exile_manpower_factor", "air_mission_xp_gain_factor",
    "fighter_sortie_efficiency", "naval_damage_factor", "naval_defense_factor", "naval_enemy_retreat_chance",
    "naval_critical_score_chance_factor", "naval_critical_effect_factor", "naval_torpedo_reveal_chance_factor",
    "naval_torpedo_screen_penetration_factor", "naval_torpedo_cooldown_factor", "naval_torpedo_hit_chance_factor",
    "naval_light_gun_hit_chance_factor", "naval_heavy_gun_hit_chance_factor",
    "naval_torpedo_enemy_critical_chance_factor", "naval_torpedo_damage_reduction_factor",
    "carrier_sortie_hours_delay", "naval_enemy_fleet_size_ratio_penalty_factor", "naval_has_potf_in_combat_attack",
    "naval_has_potf_in_combat_defense", "strike_force_movement_org_loss", "refit_speed", "refit_ic_cost",
    "equipment_upgrade_xp_cost", "naval_equipment_upgrade_xp_cost", "land_equipment_upgrade_xp_cost",
    "air_equipment_upgrade_xp_cost", "repair_speed_factor", "armor_factor", "breakthrough_factor",
    "resistance_target", "resistance_target_on_our_occupied_states", "resistance_decay", "resistance_growth",
    "resistance_decay_on_our_occupied_states", "resistance_growth_on_our_occupied_states", "starting_compliance",
    "compliance_growth", "compliance_growth_on_our_occupied_states", "army_speed_factor_for_controller",
    "army_attack_speed_factor", "disable_strategic_redeployment", "disable_strategic_redeployment_for_controller",
    "local_supplies_for_controller", "attrition_for_controller", "resistance_garrison_penetration_chance",
    "resistance_damage_to_garrison", "resistance_damage_to_garrison_on_our_occupied_states",
    "required_garrison_factor", "compliance_gain", "no_compliance_gain", "enemy_spy_negative_status_factor",
    "recruitable_population", "recruitable_population_factor", "resistance_activity", "legitimacy_gain_factor",
    "civilian_intel_factor", "army_intel_factor", "navy_intel_factor", "airforce_intel_factor",
    "intelligence_agency_defense", "root_out_resistance_effectiveness_factor", "defense_impact_on_blueprint_stealing",
    "intel_from_operatives_factor", "target_sabotage_factor", "boost_resistance_factor",
    "operative_death_on_capture_chance", "enemy_operative_recruitment_chance",
    "occupied_operative_recruitment_chance", "new_operative_slot_bonus", "operative_slot",
    "commando_trait_chance_factor", "control_trade_mission_factor", "diplomatic_pressure_mission_factor",
    "propaganda_mission_factor", "boost_ideology_mission_factor", "decryption_power", "crypto_strength",
    "crypto_department_enabled", "intel_network_gain", "intel_network_gain_factor",
    "enemy_intel_network_gain_factor_over_occupied_tag", "own_operative_detection_chance",
    "enemy_operative_detection_chance", "enemy_operative_detection_chance_over_occupied_tag",
    "own_operative_detection_chance_factor", "enemy_operative_detection_chance_factor",
    "enemy_operative_detection_chance_factor_over_occupied_tag", "own_operative_capture_chance_factor",
    "enemy_operative_capture_chance_factor", "own_operative_forced_into_hiding_time_factor",
    "enemy_operative_forced_into_hiding_time_factor", "own_operative_harmed_time_factor",
    "enemy_operative_harmed_time_factor", "own_operative_intel_extraction_rate",
    "enemy_operative_intel_extraction_rate", "state_resources_factor", "state_production_speed_buildings_factor",
    "civilian_intel_to_others", "army_intel_to_others", "navy_intel_to_others", "airforce_intel_to_others",
    "breakthrough_bonus_against", "disabled_ideas", "agency_upgrade_time", "civilian_intel_decryption_bonus",
    "army_intel_decryption_bonus", "navy_intel_decryption_bonus", "airforce_intel_decryption_bonus",
    "decryption_power_factor", "female_random_operative_chance", "female_random_army_leader_chance",
    "female_random_admiral_chance", "female_random_country_leader_chance", "supply_factor", "supply_node_range",
    "truck_attrition", "truck_attrition_factor", "floating_harbor_supply", "floating_harbor_range",
    "floating_harbor_duration", "army_attack_against_major_factor", "army_breakthrough_against_major_factor",
    "army_defence_against_major_factor", "army_attack_against_minor_factor", "army_defence_against_minor_factor",
    "army_breakthrough_against_minor_factor", "air_doctrine_cost_factor", "land_doctrine_cost_factor",
    "naval_doctrine_cost_factor", "navy_weather_penalty", "assign_army_leader_cp_cost", "assign_navy_leader_cp_cost",
    "intel_from_combat_factor", "exiled_government_weekly_manpower", "choose_preferred_tactics_cost",
    "railway_gun_bombardment_factor", "unit_leader_as_advisor_cp_cost_factor", "initiative_factor",
    "naval_invasion_planning_bonus_speed", "terrain_trait_xp_gain_factor", "supply_combat_penalties_on_core_factor",
    "coordination_bonus", "embargo_cost_factor", "embargo_threshold_factor", "weekly_casualties_war_support",
    "weekly_convoys_war_support", "weekly_bombing_war_support", "ace_effectiveness_factor",
    "local_supply_impact_factor", "local_non_core_supply_impact_factor", "grant_medal_cost_factor",
    "field_officer_promotion_penalty", "female_divisional_commander_chance",
};

// Types whose localisation key is not "MODIFIER_" and the upper-cased script key.
const SLocalisationException s_LocalisationExceptions[] = {
    {2, "MODIFIER_AIR_MAX_SPEED_FACTOR"}, {4, "MODIFIER_STRAT_BOMBING_VISIBILITY"},
    {10, "MODIFIER_STRATEGIC_BOMBER_BOMBING_FACTOR"}, {18, "MODIFIER_AIR_CAS_ORG_DAMAGE_FACTOR"},
    {25, "MODIFIER_NAVAL_INVASION_PREPARATION"}, {26, "MODIFIER_NAVAL_INVASION_DEFENSE"},
    {33, "CARRIER_SORTIE_EFFICIENCY_FACTOR"}, {42, "MODIFIER_XP_GAIN_FACTOR"}, {43, "MODIFIER_XP_GAIN_ARMY"},
    {44, "MODIFIER_XP_GAIN_ARMY_FACTOR"}, {45, "MODIFIER_XP_GAIN_ARMY_UNIT_FACTOR"},
    {46, "MODIFIER_XP_GAIN_ARMY_UNIT"}, {47, "MODIFIER_XP_GAIN_NAVY"}, {48, "MODIFIER_XP_GAIN_NAVY_FACTOR"},
    {49, "MODIFIER_XP_GAIN_NAVY_UNIT_FACTOR"}, {50, "MODIFIER_XP_GAIN_NAVY_UNIT"}, {51, "MODIFIER_XP_GAIN_AIR"},
    {52, "MODIFIER_XP_GAIN_AIR_FACTOR"}, {58, "MODIFIER_GLOBAL_NON_CORE_MANPOWER"},
    {69, "MODIFIER_GLOBAL_MONTHLY_POPULATION"}, {70, "MODIFIER_CONSCRIPTION_FACTOR"},
    {71, "MODIFIER_CONSCRIPTION_TOTAL_FACTOR"}, {83, "MODIFIER_SHIPS_AT_BATTLE_START_FACTOR"},
    {96, "MODIFIER_AIR_TRAINING_XP_FACTOR"}, {103, "MODIFIER_FOREIGN_SUBVERSIVE_ACTIVITIES"},
    {108, "MODIFIER_ACE_BONUSES_FACTOR"}, {112, "MODIFIER_STRATEGIC_BOMBER_ATTACK_FACTOR"},
    {113, "MODIFIER_INTERCEPTION_ATTACK_FACTOR"}, {114, "MODIFIER_AIR_SUPERIORITY_ATTACK_FACTOR"},
    {115, "MODIFIER_CAS_ATTACK_FACTOR"}, {116, "MODIFIER_PARADROP_ATTACK_FACTOR"},
    {117, "MODIFIER_STRATEGIC_BOMBER_DEFENCE_FACTOR"}, {118, "MODIFIER_INTERCEPTION_DEFENCE_FACTOR"},
    {119, "MODIFIER_AIR_SUPERIORITY_DEFENCE_FACTOR"}, {120, "MODIFIER_CAS_DEFENCE_FACTOR"},
    {121, "MODIFIER_PARADROP_DEFENCE_FACTOR"}, {122, "MODIFIER_STRATEGIC_BOMBER_AGILITY_FACTOR"},
    {123, "MODIFIER_INTERCEPTION_AGILITY_FACTOR"}, {124, "MODIFIER_AIR_SUPERIORITY_AGILITY_FACTOR"},
    {125, "MODIFIER_CAS_AGILITY_FACTOR"}, {126, "MODIFIER_PARADROP_AGILITY_FACTOR"}, {138, "MODIFIER_ARMY_STRENGTH"},
    {152, "MODIFIER_STABILITY_POPULARITY_FACTOR"}, {153, "MODIFIER_STABILITY_WAR_FACTOR"},
    {179, "MODIFIERS_ARMY_ATTACK_FACTOR"}, {180, "MODIFIERS_ARMY_DEFENCE_FACTOR"},
    {181, "MODIFIERS_ARMY_CORE_ATTACK_FACTOR"}, {182, "MODIFIERS_ARMY_CORE_DEFENCE_FACTOR"},
    {202, "MODIFIERS_SUBMARINE_DETECTION_FACTOR"}, {203, "MODIFIER_NAVAL_CARRIER_AIR_ATTACK_FACTOR"},
    {204, "MODIFIER_NAVAL_CARRIER_AIR_TARGETTING_FACTOR"}, {205, "MODIFIER_NAVAL_CARRIER_AIR_AGILITY_FACTOR"},
    {214, "MODIFIER_INDUSTRIAL_CAPACITY_FACTOR"}, {215, "MODIFIER_INDUSTRIAL_CAPACITY_DOCKYARD_FACTOR"},
    {222, "MODIFIER_MAX_TRAINING_XP_FACTOR"}, {224, "MODIFIER_MIN_EXPORT_FACTOR"},
    {232, "MODIFIER_GENERATE_WARGOAL_TENSION_LIMIT"},
    {233, "MODIFIER_GENERATE_WARGOAL_TENSION_LIMIT_AGAINST_COUNTRY"}, {234, "MODIFIER_JOIN_FACTION_TENSION_LIMIT"},
    {235, "MODIFIER_LEND_LEASE_TENSION_LIMIT"}, {236, "MODIFIER_REQUEST_LEASE_TENSION_LIMIT"},
    {237, "MODIFIER_SEND_VOLUNTEERS_TENSION_LIMIT"}, {238, "MODIFIER_GUARANTEE_TENSION_LIMIT"},
    {258, "MODIFIER_AIR_STRAT_BOMBER_NIGHT_PENALTY"}, {265, "MODIFIER_PORT_STRIKE_ATTACK_FACTOR"},
    {268, "MODIFIER_MISSION_CONVOY_ESCORT_EFFICIENCY"}, {272, "MODIFIER_TRADE_TO_OVERLORD_FACTOR"},
    {273, "MODIFIER_TRADE_COST_FACTOR"}, {287, "MODIFIER_AUTONOMY_SUBJECT_GAIN"},
    {344, "MODIFIER_ATTACK_BONUS_AGAINST_A_COUNTRY"}, {345, "MODIFIER_ATTACK_BONUS_AGAINST_A_COUNTRY_ON_ITS_CORES"},
    {346, "MODIFIER_DEFENSE_BONUS_AGAINST_A_COUNTRY"}, {349, "MODIFIER_ARMY_LEADER_MAX_ARMY_SIZE"},
    {350, "MODIFIER_ARMY_LEADER_MAX_ARMY_GROUP_SIZE"}, {352, "MODIFIER_PARATROOPER_EXTRA_SUPPLY_GRACE"},
    {353, "MODIFIER_MARINE_EXTRA_SUPPLY_GRACE"}, {356, "MODIFIER_SHORE_BOMBARDMENT"},
    {358, "MODIFIER_UNIT_LEADER_SKILL_BONUS_FACTOR"}, {360, "MODIFIER_UNIT_LEADER_PROMOTE_COST_FACTOR"},
    {362, "MODIFIER_RIVER_CROSSING_PENALTY_FACTOR"}, {363, "MODIFIER_DONT_LOSE_DIGIN_ON_ATTACK_MOVE"},
    {366, "MODIFIER_UNIT_SIZE_FACTOR_FOR_PARADROP"}, {368, "MODIFIER_PARATROOPER_DEFENSE"},
    {369, "MODIFIER_FORTIFICATION_COLLATERAL_DAMAGE"}, {373, "MODIFIER_TRADE_TO_TARGET_FACTOR"},
    {374, "MODIFIER_TRADE_COST_TO_TARGET_FACTOR"}, {375, "MODIFIER_STABILITY_OFFENSIVE_WAR_FACTOR"},
    {376, "MODIFIER_STABILITY_DEFENSIVE_WAR_FACTOR"}, {382, "MODIFIER_NAVAL_INVASION_PREPARATION_SPEED"},
    {386, "MODIFIER_NAVAL_CRITICAL_RECEIVE_CHANCE_FACTOR"}, {390, "MODIFIER_FUEL_GAIN_ADD"},
    {392, "MODIFIER_MAX_FUEL_ADD"}, {393, "MODIFIER_MAX_FUEL_ADD_FROM_STATES"}, {394, "MODIFIER_BASE_FUEL_GAIN_ADD"},
    {401, "MODIFIER_NAVAL_VISIBILITY_FACTOR"}, {402, "MODIFIER_NAVAL_CASUALTY_ON_HIT_FACTOR"},
    {403, "MODIFIER_NAVAL_CASUALTY_ON_SINK_FACTOR"}, {404, "MODIFIER_NAVAL_ATTRITION_FACTOR"},
    {422, "MODIFIER_EXILED_MAPOWER_GAIN_FACTOR"}, {423, "MODIFIER_AIR_MISSION_XP_FACTOR"},
    {424, "MODIFIER_CARRIER_FIGHTER_SORTIE_EFFICIENCY_FACTOR"}, {442, "MODIFIER_STRIKE_FORCE_MOVING_ORG"},
    {443, "MODIFIER_INDUSTRIAL_REFIT_SPEED_FACTOR"}, {444, "MODIFIER_INDUSTRIAL_REFIT_IC_COST_FACTOR"},
    {450, "MODIFIER_ARMOR"}, {451, "MODIFIER_BREAKTHROUGH"}, {458, "MODIFIER_COMPLIANCE_STARTING_VALUE"},
    {463, "MODIFIER_STRATEGIC_REDEPLOYMENT_DISABLED"},
    {464, "MODIFIER_STRATEGIC_REDEPLOYMENT_DISABLED_FOR_CONTROLLER"},
    {468, "MODIFIER_RESISTANCE_DAMAGE_TO_GARRISONS"},
    {469, "MODIFIER_RESISTANCE_DAMAGE_TO_GARRISONS_ON_OUR_OCCUPIED_STATES"}, {471, "MODIFIER_COMPLIANCE_GAIN_ADD"},
    {476, "MODIFIER_RESISTANCE_ACTIVITY_FACTOR"}, {477, "MODIFIER_LEGITIMACY_FACTOR"},
    {524, "MODIFIER_BREAKTHROUGH_BONUS_AGAINST_A_COUNTRY"}, {525, "MODIFIER_DISABLE_IDEA_TAKING"},
    {532, "MODIFIER_FEMALE_OPERATIVE_CHANCE"}, {533, "MODIFIER_FEMALE_ARMY_LEADER_CHANCE"},
    {534, "MODIFIER_FEMALE_ADMIRAL_CHANCE"}, {535, "MODIFIER_FEMALE_COUNTRY_LEADER_CHANCE"},
    {543, "MODIFIERS_ARMY_ATTACK_AGAINST_MAJOR_FACTOR"}, {544, "MODIFIERS_ARMY_BREAKTHROUGH_AGAINST_MAJOR_FACTOR"},
    {545, "MODIFIERS_ARMY_DEFENCE_AGAINST_MAJOR_FACTOR"}, {546, "MODIFIERS_ARMY_ATTACK_AGAINST_MINOR_FACTOR"},
    {547, "MODIFIERS_ARMY_DEFENCE_AGAINST_MINOR_FACTOR"}, {548, "MODIFIERS_ARMY_BREAKTHROUGH_AGAINST_MINOR_FACTOR"},
    {557, "MODIFIER_CHOOSE_PREFERRED_TACTIC_COST"}, {561, "MODIFIER_NAVAL_INVASION_PLANNING_SPEED"},
    {563, "MODIFIER_SUPPLY_PENALTY_ON_CORE"}, {571, "MODIFIER_LOCAL_SUPPLY_IMPACT"},
    {572, "MODIFIER_LOCAL_NON_CORE_SUPPLY_IMPACT"},
};

// Every type is in exactly one display group and one category group.
const SDisplayGroup s_DisplayGroups[] = {
    {0, 0, "", {{396, 396}, {553, 554}, {557, 557}}},
    {0, 1, "", {{484, 484}}},
    {0, 2, "", {{35, 35}}},
    {1, 0, "", {{4, 4}, {6, 6}, {19, 19}, {27, 29}, {72, 73}, {81, 81}, {103, 104}, {109, 109}, {166, 166}, {239, 239}, {270, 270}, {294, 298}, {309, 312}, {335, 335}, {444, 448}, {452, 452}, {455, 456}, {460, 460}, {470, 470}, {503, 503}, {507, 507}, {510, 510}, {512, 512}, {514, 514}, {516, 516}, {539, 539}, {571, 572}, {574, 574}}},
    {1, 1, "", {{25, 25}, {74, 74}, {76, 79}, {91, 91}, {94, 94}, {97, 98}, {129, 131}, {228, 230}, {234, 238}, {242, 242}, {244, 245}, {263, 263}, {266, 266}, {269, 269}, {293, 293}, {360, 360}, {377, 377}, {380, 381}, {386, 386}, {466, 466}, {476, 476}, {526, 526}, {559, 559}, {563, 563}, {565, 566}, {573, 573}}},
    {1, 2, "", {{17, 17}, {75, 75}, {80, 80}, {142, 142}, {160, 161}, {167, 168}, {178, 178}, {216, 217}, {223, 223}, {258, 260}, {273, 273}, {286, 286}, {332, 332}, {361, 362}, {371, 372}, {374, 374}, {379, 379}, {398, 404}, {411, 412}, {427, 427}, {429, 430}, {432, 432}, {436, 436}, {442, 442}, {467, 468}, {538, 538}, {549, 552}}},
    {2, 0, "", {{30, 30}, {59, 59}, {132, 133}, {139, 139}, {171, 171}, {240, 240}, {243, 243}, {290, 292}, {329, 329}, {336, 343}, {349, 350}, {365, 365}, {394, 394}, {438, 438}, {473, 473}, {491, 492}, {498, 499}, {556, 556}}},
    {2, 1, "", {{53, 53}, {65, 65}, {67, 67}, {128, 128}, {134, 134}, {144, 144}, {146, 146}, {162, 162}, {164, 164}, {226, 226}, {255, 255}, {284, 284}, {287, 287}, {501, 501}}},
    {2, 1, "MOD_HOUR", {{264, 264}, {352, 353}, {378, 378}}},
    {2, 1, "MOD_DAILY", {{46, 46}, {50, 50}}},
    {2, 2, "", {{0, 0}, {34, 34}, {210, 210}, {212, 212}, {251, 251}, {278, 278}, {280, 280}, {282, 282}, {328, 328}, {389, 390}, {392, 393}, {417, 418}, {482, 482}}},
    {2, 2, "MOD_DAILY", {{43, 43}, {47, 47}, {51, 51}, {276, 276}}},
    {3, 0, "", {{2, 2}, {5, 5}, {11, 15}, {18, 18}, {20, 24}, {26, 26}, {31, 31}, {33, 33}, {36, 39}, {54, 54}, {56, 56}, {61, 62}, {82, 82}, {84, 90}, {96, 96}, {102, 102}, {105, 108}, {110, 111}, {169, 170}, {172, 172}, {220, 220}, {299, 308}, {330, 331}, {405, 410}, {423, 424}, {443, 443}, {449, 449}, {453, 454}, {457, 459}, {465, 465}, {477, 481}, {483, 483}, {485, 490}, {493, 497}, {502, 502}, {508, 509}, {511, 511}, {513, 513}, {515, 515}, {517, 519}, {531, 531}, {536, 537}, {540, 542}, {558, 558}, {561, 561}}},
    {3, 1, "", {{1, 1}, {3, 3}, {10, 10}, {16, 16}, {41, 42}, {44, 45}, {48, 49}, {52, 52}, {66, 66}, {68, 69}, {95, 95}, {127, 127}, {135, 135}, {140, 140}, {148, 148}, {179, 195}, {227, 227}, {231, 231}, {241, 241}, {246, 247}, {249, 250}, {252, 254}, {256, 257}, {261, 262}, {265, 265}, {268, 268}, {285, 285}, {333, 334}, {344, 348}, {351, 351}, {354, 358}, {364, 364}, {366, 370}, {382, 383}, {419, 421}, {524, 524}, {543, 548}, {560, 560}, {564, 564}, {570, 570}}},
    {3, 2, "", {{7, 9}, {32, 32}, {40, 40}, {55, 55}, {57, 58}, {60, 60}, {92, 93}, {112, 126}, {136, 138}, {141, 141}, {143, 143}, {145, 145}, {147, 147}, {149, 159}, {163, 163}, {165, 165}, {173, 177}, {196, 209}, {211, 211}, {213, 215}, {218, 219}, {221, 222}, {267, 267}, {272, 272}, {274, 275}, {277, 277}, {279, 279}, {281, 281}, {283, 283}, {373, 373}, {375, 376}, {384, 385}, {387, 388}, {391, 391}, {395, 395}, {397, 397}, {413, 416}, {422, 422}, {425, 426}, {428, 428}, {431, 431}, {433, 435}, {437, 437}, {439, 441}, {450, 451}, {461, 462}, {469, 469}, {475, 475}, {555, 555}, {562, 562}, {567, 569}}},
    {3, 3, "", {{474, 474}}},
    {4, 0, "", {{313, 315}, {327, 327}}},
    {4, 1, "", {{63, 63}}},
    {5, 0, "", {{83, 83}, {532, 535}, {575, 575}}},
    {5, 1, "", {{64, 64}, {232, 233}, {316, 323}, {325, 325}}},
    {5, 2, "", {{225, 225}, {248, 248}, {271, 271}}},
    {8, 0, "", {{100, 100}}},
    {11, 0, "", {{71, 71}}},
    {13, 1, "", {{99, 99}}},
    {13, 2, "", {{70, 70}}},
    {32, 0, "", {{359, 359}, {463, 464}, {472, 472}, {525, 525}}},
    {34, 0, "", {{101, 101}, {288, 289}, {363, 363}, {500, 500}}},
    {77, 1, "", {{324, 324}, {326, 326}}},
    {128, 1, "", {{520, 523}}},
    {128, 2, "", {{504, 504}}},
    {130, 0, "", {{527, 530}}},
    {130, 2, "", {{505, 506}}},
    {130, 3, "", {{471, 471}}},
    {261, 0, "", {{224, 224}}},
};

const SCategoryGroup s_CategoryGroups[] = {
    {1, {{28, 30}, {262, 262}, {399, 399}, {401, 406}, {409, 412}}},
    {2, {{1, 19}, {21, 23}, {32, 32}, {51, 52}, {96, 98}, {105, 126}, {141, 143}, {258, 260}, {267, 267}, {400, 400}, {407, 408}, {423, 423}, {552, 552}, {570, 570}}},
    {4, {{129, 133}, {336, 343}, {350, 350}, {358, 362}, {366, 370}, {380, 382}, {413, 416}}},
    {5, {{24, 27}, {38, 39}, {67, 68}, {82, 83}, {134, 135}, {144, 148}, {419, 420}, {426, 427}, {429, 430}}},
    {8, {{34, 36}, {101, 104}, {149, 166}, {208, 209}, {230, 236}, {240, 243}, {293, 312}, {328, 332}, {371, 376}, {383, 383}, {387, 396}, {443, 448}, {520, 523}, {525, 526}, {535, 535}, {537, 537}, {540, 542}, {549, 551}, {555, 555}, {557, 558}, {567, 569}, {573, 575}}},
    {9, {{421, 421}, {449, 449}, {534, 534}, {554, 554}}},
    {12, {{504, 517}, {559, 560}}},
    {13, {{386, 386}}},
    {16, {{73, 73}, {474, 475}, {503, 503}, {571, 572}}},
    {24, {{452, 460}, {467, 473}, {476, 476}, {536, 536}, {538, 539}}},
    {32, {{40, 40}, {75, 75}, {81, 81}, {136, 138}, {333, 335}, {344, 346}, {349, 349}, {352, 356}, {364, 365}, {397, 398}, {462, 462}, {524, 524}}},
    {40, {{533, 533}, {553, 553}}},
    {41, {{562, 562}}},
    {48, {{461, 461}, {463, 464}}},
    {128, {{250, 251}}},
    {136, {{239, 239}, {565, 566}}},
    {256, {{313, 327}}},
    {512, {{384, 385}}},
    {517, {{84, 86}, {88, 90}, {197, 197}, {199, 199}, {201, 202}, {268, 268}, {436, 437}}},
    {520, {{210, 211}, {237, 238}}},
    {528, {{72, 72}}},
    {544, {{93, 93}, {95, 95}, {139, 140}, {180, 180}, {182, 182}, {184, 184}, {186, 186}, {188, 188}, {190, 190}, {193, 193}, {195, 195}, {255, 256}, {348, 348}, {351, 351}, {357, 357}, {363, 363}, {450, 450}, {544, 545}, {547, 548}}},
    {576, {{228, 228}}},
    {1025, {{261, 261}}},
    {1026, {{226, 227}}},
    {1029, {{20, 20}, {31, 31}, {33, 33}, {37, 37}, {53, 53}, {87, 87}, {196, 196}, {198, 198}, {200, 200}, {203, 206}, {265, 266}, {424, 425}, {428, 428}, {431, 435}, {438, 442}}},
    {1032, {{212, 213}, {244, 247}}},
    {1056, {{41, 41}, {74, 74}, {77, 80}, {91, 92}, {179, 179}, {181, 181}, {183, 183}, {185, 185}, {187, 187}, {189, 189}, {191, 192}, {194, 194}, {222, 223}, {252, 254}, {257, 257}, {263, 264}, {269, 269}, {347, 347}, {378, 379}, {451, 451}, {543, 543}, {546, 546}, {561, 561}, {563, 564}}},
    {1088, {{229, 229}}},
    {1568, {{65, 66}, {76, 76}, {94, 94}, {127, 128}, {466, 466}}},
    {2056, {{59, 59}, {69, 71}, {99, 100}, {167, 170}, {173, 178}, {214, 221}, {224, 225}, {248, 249}, {270, 270}, {556, 556}}},
    {2064, {{54, 58}, {60, 62}, {171, 172}, {465, 465}, {518, 519}}},
    {2080, {{63, 64}, {377, 377}}},
    {4100, {{42, 42}}},
    {4101, {{47, 50}}},
    {4104, {{207, 207}}},
    {4128, {{43, 46}}},
    {16384, {{271, 289}}},
    {32768, {{290, 292}, {417, 418}, {422, 422}, {477, 477}}},
    {65536, {{478, 500}, {527, 531}}},
    {65544, {{532, 532}}},
    {65564, {{501, 502}}},
    {16777215, {{0, 0}}},
};

struct SExpectedDefinition
{
  std::string sKey;
  std::string sName;
  uint32_t nFlags = 0;
  int32_t nDecimals = -1;
  std::string sPostfix;
  uint32_t nCategories = 0;
  int32_t nDisplayGroups = 0;
  int32_t nCategoryGroups = 0;
};

// The expected table, assembled from the groups above.
std::vector<SExpectedDefinition> ExpectedDefinitions()
{
  std::vector<SExpectedDefinition> Expected(NUM_BUILTIN_MODIFIER_TYPES);
  for (int32_t nType = 0; nType < NUM_BUILTIN_MODIFIER_TYPES; ++nType)
  {
    CString sName("MODIFIER_");
    CString sUpper(s_ScriptKeys[nType]);
    sUpper.ToUpper();
    sName += sUpper;
    Expected[nType].sKey = s_ScriptKeys[nType];
    Expected[nType].sName = sName.c_str();
  }
  for (const SLocalisationException& Exception : s_LocalisationExceptions)
    Expected[Exception.nType].sName = Exception.pszKey;
  for (const SDisplayGroup& Group : s_DisplayGroups)
    for (const SRange& Range : Group.Types)
      for (int32_t nType = Range.nFrom; nType <= Range.nTo; ++nType)
      {
        Expected[nType].nFlags = Group.nFlags;
        Expected[nType].nDecimals = Group.nDecimals;
        Expected[nType].sPostfix = Group.pszPostfix;
        ++Expected[nType].nDisplayGroups;
      }
  for (const SCategoryGroup& Group : s_CategoryGroups)
    for (const SRange& Range : Group.Types)
      for (int32_t nType = Range.nFrom; nType <= Range.nTo; ++nType)
      {
        Expected[nType].nCategories = Group.nCategories;
        ++Expected[nType].nCategoryGroups;
      }
  return Expected;
}

struct SRegisteredFixture
{
  SRegisteredFixture() { RegisterModifierDefinitions(); }
};

int32_t TokenOf(const char* pszWord)
{
  return CLexer::GetTokenId(CString(pszWord));
}

class CRecordingLogger : public CLogger
{
public:
  explicit CRecordingLogger(std::vector<std::pair<int32_t, std::string>>& Lines) : _Lines(Lines) {}
  void Log(int32_t nCategory, const CString& /*sFile*/, int32_t /*nLine*/, const CString& sText) override
  {
    _Lines.emplace_back(nCategory, sText.GetStdString());
  }
  int32_t GetLoggerKind() const override { return 100; }

private:
  std::vector<std::pair<int32_t, std::string>>& _Lines;
};

struct SLogRecording
{
  std::vector<std::pair<int32_t, std::string>> Lines;
  SLogRecording() { SetLogger(new CRecordingLogger(Lines)); }
  ~SLogRecording() { SetLogger(nullptr); }
};
} // namespace

TEST_CASE_METHOD(SRegisteredFixture, "Built-in modifier definitions: every type has its key, texts and attributes",
                 "[modifier]")
{
  const std::vector<SExpectedDefinition> Expected = ExpectedDefinitions();
  REQUIRE(_Definitions.GetSize() >= NUM_BUILTIN_MODIFIER_TYPES);
  for (int32_t nType = 0; nType < NUM_BUILTIN_MODIFIER_TYPES; ++nType)
  {
    const SExpectedDefinition& Want = Expected[nType];
    const SModifierDefinition& Have = _Definitions[nType];
    INFO("type " << nType << " \"" << Want.sKey << "\"");
    // Each type is in exactly one group of each kind: the expectations are whole.
    REQUIRE(Want.nDisplayGroups == 1);
    REQUIRE(Want.nCategoryGroups == 1);
    const int32_t nToken = TokenOf(Want.sKey.c_str());
    REQUIRE(nToken != 0);
    CHECK(Have._Token == nToken);
    CHECK(Have._Type == nType);
    CHECK(Have._Name.GetStdString() == Want.sName);
    CHECK(Have._Flags == Want.nFlags);
    CHECK(Have._Decimals == Want.nDecimals);
    CHECK(Have._Postfix.GetStdString() == Want.sPostfix);
    CHECK(Have._Categories == Want.nCategories);
    CHECK(GetModifierDefinitionIndex(nToken) == nType);
  }
}

TEST_CASE_METHOD(SRegisteredFixture, "Built-in modifier definitions: the rows that stand out", "[modifier]")
{
  // Both keys of type 350 read the same value; the entry keeps the second.
  CHECK(GetModifierDefinitionIndex(TokenOf("max_commander_army_group_size")) == 350);
  CHECK(GetModifierDefinitionIndex(TokenOf("max_army_group_size")) == 350);
  CHECK(_Definitions[350]._Token == TokenOf("max_army_group_size"));
  CHECK(_Definitions[350]._Categories == MODIFIER_CATEGORY_UNIT_LEADER);

  // The token of "none" maps to 0, which readers take as unknown, as they do
  // a token that was never mapped.
  CHECK(GetModifierDefinitionIndex(TokenOf("none")) == 0);
  CHECK(GetModifierDefinitionIndex(TokenOf("army")) == 0);
  CHECK(_Definitions[0]._Categories == MODIFIER_CATEGORY_ALL);

  // Code names types by their localisation keys.
  CHECK(_MODIFIERS_ARMY_ATTACK_FACTOR_ == 179);
  CHECK(_MODIFIERS_ARMY_DEFENCE_FACTOR_ == 180);
  CHECK(_CARRIER_SORTIE_EFFICIENCY_FACTOR_ == 33);
  CHECK(_MODIFIER_ARMY_LEADER_MAX_ARMY_GROUP_SIZE_ == 350);
  CHECK(_MODIFIER_FOREIGN_SUBVERSIVE_ACTIVITIES_ == 103);
  CHECK(_Definitions[_MODIFIERS_ARMY_ATTACK_FACTOR_]._Categories == 1056);
  CHECK(_Definitions[_MODIFIERS_ARMY_DEFENCE_FACTOR_]._Categories == 544);

  std::set<std::tuple<uint32_t, int32_t, std::string>> Displays;
  std::set<uint32_t> Categories;
  for (int32_t nType = 0; nType < NUM_BUILTIN_MODIFIER_TYPES; ++nType)
  {
    const SModifierDefinition& Definition = _Definitions[nType];
    Displays.emplace(Definition._Flags, Definition._Decimals, Definition._Postfix.GetStdString());
    Categories.insert(Definition._Categories);
  }
  CHECK(Displays.size() == 34);
  CHECK(Categories.size() == 43);
}

TEST_CASE_METHOD(SRegisteredFixture, "RegisterModifierDefinitions a second time changes nothing", "[modifier]")
{
  const int32_t nSize = _Definitions.GetSize();
  const int32_t nCount = GetModifierDefinitionCount();
  RegisterModifierDefinitions();
  CHECK(AreModifierDefinitionsRegistered());
  CHECK(_Definitions.GetSize() == nSize);
  CHECK(GetModifierDefinitionCount() == nCount);
  CHECK(GetModifierDefinitionIndex(TokenOf("max_commander_army_group_size")) == 350);
  CHECK(_Definitions[350]._Categories == MODIFIER_CATEGORY_UNIT_LEADER);
}

TEST_CASE_METHOD(SRegisteredFixture, "A modifier written under either key of a shared type holds one value",
                 "[modifier]")
{
  CModifier Modifier;
  CHECK(Modifier.GetToken() == TokenOf("none"));
  Modifier.SetValue(static_cast<ModifierType>(GetModifierDefinitionIndex(TokenOf("max_commander_army_group_size"))), CFixedPoint::FromRaw(2000));
  Modifier.SetValue(static_cast<ModifierType>(GetModifierDefinitionIndex(TokenOf("max_army_group_size"))), CFixedPoint::FromRaw(3000));
  CHECK(Modifier.GetEntries().GetSize() == 1);
  CHECK(Modifier.GetValue(_MODIFIER_ARMY_LEADER_MAX_ARMY_GROUP_SIZE_) == CFixedPoint::FromRaw(3000));

  // Moving carries the persistent key token along with the block.
  Modifier.SetToken(TokenOf("army"));
  CModifier Moved(std::move(Modifier));
  CHECK(Moved.GetToken() == TokenOf("army"));
  CHECK(Modifier.IsEmpty());
  CModifier Assigned;
  Assigned = std::move(Moved);
  CHECK(Assigned.GetToken() == TokenOf("army"));
  CHECK(Assigned.GetValue(_MODIFIER_ARMY_LEADER_MAX_ARMY_GROUP_SIZE_) == CFixedPoint::FromRaw(3000));
}

TEST_CASE_METHOD(SRegisteredFixture, "Dynamic modifier definitions take the next types and keep their first attributes",
                 "[modifier]")
{
  const int32_t nFirstToken = CLexer::FindOrAddDynamicToken(CString("modtest_first_dynamic_key"));
  const int32_t nSecondToken = CLexer::FindOrAddDynamicToken(CString("modtest_second_dynamic_key"));
  REQUIRE(nFirstToken > 0);
  REQUIRE(nSecondToken > 0);

  const int32_t nCount = GetModifierDefinitionCount();
  const ModifierType First =
      FindOrAddModifierDefinition(nFirstToken, CString("modifier_first"), 3, 2, MODIFIER_CATEGORY_COUNTRY, 1);
  const ModifierType Second = FindOrAddModifierDefinition(nSecondToken, CString("modifier_second"), 12, 0, 1, 4);
  CHECK(First == nCount);
  CHECK(Second == nCount + 1);
  CHECK(GetModifierDefinitionCount() == nCount + 2);
  REQUIRE(_Definitions.GetSize() > Second);

  const SModifierDefinition& Definition = _Definitions[First];
  CHECK(Definition._Token == nFirstToken);
  CHECK(Definition._Type == First);
  CHECK(Definition._Name == CString("modifier_first"));
  CHECK(Definition._Flags == 3);
  CHECK(Definition._Decimals == 2);
  CHECK(Definition._Categories == MODIFIER_CATEGORY_COUNTRY);
  CHECK(Definition._Postfix == CString("MOD_DAYS"));
  CHECK(_Definitions[Second]._Postfix == CString("MOD_DAILY"));
  CHECK(GetModifierDefinitionIndex(nSecondToken) == Second);

  // A mapped token, dynamic or built-in, gives its type and changes nothing.
  CHECK(FindOrAddModifierDefinition(nFirstToken, CString("other"), 0, 0, 0, 0) == First);
  CHECK(_Definitions[First]._Name == CString("modifier_first"));
  CHECK(_Definitions[First]._Flags == 3);
  CHECK(FindOrAddModifierDefinition(TokenOf("army_attack_factor"), CString("other"), 0, 0, 0, 0) == 179);
  CHECK(_Definitions[179]._Name == CString("MODIFIERS_ARMY_ATTACK_FACTOR"));
  CHECK(GetModifierDefinitionCount() == nCount + 2);
}

TEST_CASE_METHOD(SRegisteredFixture, "A dynamic definition with an invalid postfix kind is logged and has none",
                 "[modifier]")
{
  const int32_t nToken = CLexer::FindOrAddDynamicToken(CString("modtest_bad_postfix_key"));
  SLogRecording Log;
  const ModifierType Type = FindOrAddModifierDefinition(nToken, CString("modifier_bad"), 1, 0, 8, 3);
  REQUIRE(Type >= NUM_BUILTIN_MODIFIER_TYPES);
  CHECK(_Definitions[Type]._Postfix.IsEmpty());
  CHECK(_Definitions[Type]._Name == CString("modifier_bad"));
  REQUIRE(Log.Lines.size() == 1);
  CHECK(Log.Lines[0].first == LOG_KARVANE_ERROR);
  CHECK(Log.Lines[0].second.find("invalid postfix") == 0);
}

TEST_CASE_METHOD(SRegisteredFixture, "FindOrAddModifierDefinitionByName resolves or creates the word's token",
                 "[modifier]")
{
  SECTION("words the lexer refuses are reported by it, give 0 and add nothing")
  {
    const char* pszWord = GENERATE("", "1st_key", "-key");
    CAssertCapture Capture;
    SLogRecording Log;
    const int32_t nCount = GetModifierDefinitionCount();
    CHECK(FindOrAddModifierDefinitionByName(CString(pszWord), CString("name"), 1, 0, 8, 0) == 0);
    CHECK(Capture.Count() == 1);
    CHECK(GetModifierDefinitionCount() == nCount);
  }
  SECTION("a built-in key gives its type")
  {
    CHECK(FindOrAddModifierDefinitionByName(CString("army_attack_factor"), CString("x"), 0, 0, 0, 0) == 179);
    CHECK(FindOrAddModifierDefinitionByName(CString("ARMY_DEFENCE_FACTOR"), CString("x"), 0, 0, 0, 0) == 180);
  }
  SECTION("a new word becomes a dynamic token once")
  {
    const int32_t nCount = GetModifierDefinitionCount();
    const ModifierType Type =
        FindOrAddModifierDefinitionByName(CString("modtest_by_name_word"), CString("modtest_by_name_word"), 3, 2, 32, 0);
    CHECK(Type == nCount);
    CHECK(_Definitions[Type]._Token == TokenOf("modtest_by_name_word"));
    CHECK(FindOrAddModifierDefinitionByName(CString("modtest_by_name_word"), CString("other"), 0, 0, 0, 0) == Type);
    CHECK(GetModifierDefinitionCount() == nCount + 1);
  }
}

TEST_CASE_METHOD(SRegisteredFixture, "SetModifierDefinition past the end fills the gap with unset entries",
                 "[modifier]")
{
  // Far above anything the other cases create.
  const int32_t nType = 5000;
  const int32_t nOldSize = _Definitions.GetSize();
  REQUIRE(nOldSize < nType);
  const int32_t nToken = CLexer::FindOrAddDynamicToken(CString("modtest_far_key"));
  SetModifierDefinition(nToken, nType, CString("FAR"), 2, 1, 16, CString("MOD_HOUR"));
  REQUIRE(_Definitions.GetSize() == nType + 1);
  for (int32_t nGap : {nOldSize, nType - 1})
  {
    const SModifierDefinition& Gap = _Definitions[nGap];
    CHECK(Gap._Token == 0);
    CHECK(Gap._Type == 0);
    CHECK(Gap._Flags == 0);
    CHECK(Gap._Decimals == 0);
    CHECK(Gap._Categories == 0xFFFFFFFFu);
    CHECK(Gap._Name.IsEmpty());
    CHECK(Gap._Postfix.IsEmpty());
  }
  CHECK(_Definitions[nType]._Type == nType);
  CHECK(_Definitions[nType]._Postfix == CString("MOD_HOUR"));
  CHECK(GetModifierDefinitionIndex(nToken) == nType);

  // Setting again replaces the entry and remaps the token.
  SetModifierDefinition(nToken, nType, CString("FAR2"), 0, 0, 8, CString(""));
  CHECK(_Definitions[nType]._Name == CString("FAR2"));
  CHECK(_Definitions.GetSize() == nType + 1);
}

TEST_CASE("GetModifierCategoryName names the single categories and all", "[modifier]")
{
  const auto Case = GENERATE(table<uint32_t, const char*>({
      {0, "none"},
      {1, "naval"},
      {2, "air"},
      {4, "unit_leader"},
      {8, "country"},
      {16, "state"},
      {32, "army"},
      {64, "peace"},
      {128, "politics"},
      {256, "ai"},
      {512, "defensive"},
      {1024, "aggressive"},
      {2048, "war_production"},
      {4096, "military_advancements"},
      {8192, "military_equipment"},
      {16384, "autonomy"},
      {32768, "government_in_exile"},
      {65536, "intelligence_agency"},
      {0xFFFFFF, "all"},
  }));
  REQUIRE(GetModifierCategoryName(std::get<0>(Case)) != nullptr);
  CHECK(std::string(GetModifierCategoryName(std::get<0>(Case))) == std::get<1>(Case));
}

TEST_CASE("GetModifierCategoryName has no name for combinations and high bits", "[modifier]")
{
  const uint32_t nCategory = GENERATE(3u, 1056u, 131072u, 0x80000000u, 0xFFFFFFFFu);
  CHECK(GetModifierCategoryName(nCategory) == nullptr);
}

TEST_CASE_METHOD(SRegisteredFixture, "CreateModifierDefinitionsJson documents every set definition but none",
                 "[modifier]")
{
  HJSONObject Json = CreateModifierDefinitionsJson();
  REQUIRE(Json != nullptr);

  int32_t nExpected = 0;
  for (int32_t nType = 1; nType < _Definitions.GetSize(); ++nType)
    nExpected += _Definitions[nType]._Token != 0 ? 1 : 0;
  REQUIRE(cJSON_GetArraySize(Json) == nExpected);

  auto StringOf = [](const cJSON* pObject, const char* pszKey) {
    const cJSON* pItem = cJSON_GetObjectItemCaseSensitive(pObject, pszKey);
    return cJSON_IsString(pItem) ? std::string(pItem->valuestring) : std::string("<missing>");
  };
  auto CategoriesOf = [](const cJSON* pObject) {
    std::vector<std::string> Names;
    const cJSON* pArray = cJSON_GetObjectItemCaseSensitive(pObject, "categories");
    const cJSON* pItem = nullptr;
    cJSON_ArrayForEach(pItem, pArray) Names.emplace_back(pItem->valuestring);
    return Names;
  };
  // The built-in types come first, in order, from type 1.
  auto ObjectOfType = [&](int32_t nType) { return cJSON_GetArrayItem(Json, nType - 1); };

  const cJSON* pFirst = ObjectOfType(1);
  CHECK(StringOf(pFirst, "name") == "air_detection");
  CHECK(StringOf(pFirst, "type") == "number");
  const cJSON* pDecimals = cJSON_GetObjectItemCaseSensitive(pFirst, "decimal_places");
  REQUIRE(cJSON_IsNumber(pDecimals));
  CHECK(pDecimals->valueint == 1);
  CHECK(CategoriesOf(pFirst) == std::vector<std::string>{"air"});

  const cJSON* pShared = ObjectOfType(350);
  CHECK(StringOf(pShared, "name") == "max_army_group_size");
  CHECK(CategoriesOf(pShared) == std::vector<std::string>{"unit_leader"});

  const cJSON* pYesNo = ObjectOfType(359);
  CHECK(StringOf(pYesNo, "name") == "cannot_use_abilities");
  CHECK(StringOf(pYesNo, "type") == "bool");
  CHECK(cJSON_GetObjectItemCaseSensitive(pYesNo, "decimal_places") == nullptr);

  const cJSON* pAttack = ObjectOfType(179);
  CHECK(CategoriesOf(pAttack) == std::vector<std::string>{"army", "aggressive"});

  const cJSON* pLast = ObjectOfType(575);
  CHECK(StringOf(pLast, "name") == "female_divisional_commander_chance");

  // Members in their documented order.
  std::vector<std::string> Members;
  const cJSON* pMember = nullptr;
  cJSON_ArrayForEach(pMember, pFirst) Members.emplace_back(pMember->string);
  CHECK(Members == std::vector<std::string>{"name", "type", "decimal_places", "categories"});

  JSONFree(Json);
}

TEST_CASE_METHOD(SRegisteredFixture, "A modifier's value with its line appended to a tooltip when it is not 0",
                 "[modifier]")
{
  LocalizeDestroyTables();
  LocalizeCreateTables();
  LocalizeSetCurrentLanguage("l_english");
  LocalizeGetData()->GetCurrentLanguage()->AddEntry("MODIFIER_EQUIPMENT_UPGRADE_XP_COST", "Upgrade cost", -1, -1,
                                                    false);
  LocalizeSortAll();

  CModifier Modifiers;
  Modifiers.SetValue(_MODIFIER_EQUIPMENT_UPGRADE_XP_COST_, CFixedPoint::FromRaw(250));
  Modifiers.SetValue(_MODIFIER_LAND_EQUIPMENT_UPGRADE_XP_COST_, CFixedPoint());

  CString sTooltip("Before");
  CHECK(GetModifierValueWithTooltip(Modifiers, _MODIFIER_EQUIPMENT_UPGRADE_XP_COST_, &sTooltip).GetRaw() == 250);
  CHECK(sTooltip.GetStdString() == "BeforeUpgrade cost: \x11R+25%\x11!\n");
  CHECK(GetModifierValueWithTooltip(Modifiers, _MODIFIER_LAND_EQUIPMENT_UPGRADE_XP_COST_, &sTooltip).GetRaw() == 0);
  CHECK(GetModifierValueWithTooltip(Modifiers, _MODIFIER_AIR_EQUIPMENT_UPGRADE_XP_COST_, nullptr).GetRaw() == 0);
  CHECK(sTooltip.GetStdString() == "BeforeUpgrade cost: \x11R+25%\x11!\n");
  LocalizeDestroyTables();
}

namespace
{
using NPersistentBlock::Mentions;
using NPersistentBlock::ReadBlock;
using NPersistentBlock::WriteBlock;
using NScriptRoundTrip::EForm;

std::vector<std::pair<int32_t, int32_t>> EntriesOf(const CModifier& Modifier)
{
  std::vector<std::pair<int32_t, int32_t>> Result;
  for (const CModifier::SEntry& Entry : Modifier.GetEntries())
    Result.emplace_back(Entry._Type, Entry._Value.GetRaw());
  return Result;
}

using SEntries = std::vector<std::pair<int32_t, int32_t>>;

std::string TextBlock(const std::string& sInside)
{
  return "test_block = { " + sInside + " }";
}
} // namespace

TEST_CASE_METHOD(SRegisteredFixture, "A modifier block is read from script into values, children and keys",
                 "[modifier][script]")
{
  NPersistentBlock::TestKey();
  CModifier Modifier;
  const auto Reports =
      ReadBlock(EForm::Text,
                TextBlock("stability_factor = 0.1 political_power_gain = -0.25 name = \"MY_IDEA\" data = 2 "
                          "custom_modifier_tooltip = MY_KEY custom_modifier_tooltip = MY_KEY "
                          "hidden_modifier = { political_power_cost = 1.5 } "
                          "added_modifier = { name = CHILD stability_factor = 0.05 }"),
                Modifier);
  CHECK(Reports.empty());
  CHECK(EntriesOf(Modifier) == SEntries{{_MODIFIER_POLITICAL_POWER_GAIN_, -250},
                                        {_MODIFIER_POLITICAL_POWER_COST_, 1500},
                                        {_MODIFIER_STABILITY_FACTOR_, 100}});
  CHECK(Modifier.GetName() == "MY_IDEA");
  CHECK(Modifier.GetChildDepth() == 2);
  CHECK(Modifier.GetCustomTooltips().GetSize() == 1);
  CHECK(Modifier.GetCustomTooltips().Contains("MY_KEY"));
  CHECK(Modifier.GetHiddenTypes().GetSize() == 1);
  CHECK(Modifier.GetHiddenTypes().Contains(_MODIFIER_POLITICAL_POWER_COST_));
  REQUIRE(Modifier.GetAdded().GetSize() == 1);
  CHECK(Modifier.GetAdded()[0]->GetName() == "CHILD");
  CHECK(EntriesOf(*Modifier.GetAdded()[0]) == SEntries{{_MODIFIER_STABILITY_FACTOR_, 50}});
}

TEST_CASE_METHOD(SRegisteredFixture, "Malformed modifier blocks are reported and never read as the enclosing block",
                 "[modifier][script]")
{
  NPersistentBlock::TestKey();
  struct SCase
  {
    const char* pszInside;
    const char* pszReport; // in the reader's report
    SEntries Expected;
  };
  const std::vector<SCase> Cases = {
      {"stability_factor = 0.1 stability_factor = 0.3", "stability_factor specified multiple time, last value will be used",
       {{_MODIFIER_STABILITY_FACTOR_, 300}}},
      {"army = 5 stability_factor = 0.1", "Unknown modifier", {{_MODIFIER_STABILITY_FACTOR_, 100}}},
      {"none = 5", "Unknown modifier", {}},
      {"hidden_modifier = 3 stability_factor = 0.1", "Expected hidden_modifier to be followed by a block",
       {{_MODIFIER_STABILITY_FACTOR_, 100}}},
      {"hidden_modifier = { army = 1 } stability_factor = 0.1", "Unknown modifier", {{_MODIFIER_STABILITY_FACTOR_, 100}}},
      {"stability_factor = { political_power_gain = 9 } political_power_cost = 1", "Malformed token",
       {{_MODIFIER_POLITICAL_POWER_COST_, 1000}}},
      {"stability_factor = many", "Malformed token", {{_MODIFIER_STABILITY_FACTOR_, 0}}},
      {"added_modifier = 4 stability_factor = 0.1", "Expected opening brace", {{_MODIFIER_STABILITY_FACTOR_, 100}}},
      {"data = { 1 } stability_factor = 0.1", "Malformed token", {{_MODIFIER_STABILITY_FACTOR_, 100}}},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszInside);
    CModifier Modifier;
    const auto Reports = ReadBlock(EForm::Text, TextBlock(Case.pszInside) + " political_power_gain = 7", Modifier);
    CHECK(Mentions(Reports, Case.pszReport));
    CHECK(EntriesOf(Modifier) == Case.Expected);
    CHECK(Modifier.GetHiddenTypes().GetSize() == 0);
  }
}

TEST_CASE_METHOD(SRegisteredFixture, "A modifier writes its depth, name, values and children and reads them back",
                 "[modifier][script]")
{
  CModifier Child;
  Child.SetName("CHILD");
  Child.SetValue(_MODIFIER_STABILITY_FACTOR_, CFixedPoint::FromRaw(50));
  CModifier Modifier(0, 0xFFFFFFFFu);
  Modifier.SetName("MY_IDEA");
  Modifier.SetValue(_MODIFIER_POLITICAL_POWER_GAIN_, CFixedPoint::FromRaw(-250));
  Modifier.SetValue(_MODIFIER_POLITICAL_POWER_COST_, CFixedPoint::FromRaw(1500));
  Modifier.AddHiddenType(_MODIFIER_POLITICAL_POWER_COST_);
  Modifier.AddCustomTooltip("MY_KEY");
  Modifier.AppendChild(Modifier.CloneChild(Child, 0, 1000, 1000));

  const std::string sText = WriteBlock(EForm::Text, Modifier);
  CHECK(sText == "test_block={\n\tdata=0\n\tname=\"MY_IDEA\"\n\tpolitical_power_gain=-0.250\n"
                 "\tpolitical_power_cost=1.500\n\tadded_modifier={\n\t\tdata=0\n\t\tname=\"CHILD\"\n"
                 "\t\tstability_factor=0.050\n\t}\n}\n");

  for (const EForm eForm : {EForm::Text, EForm::Binary})
  {
    INFO(NScriptRoundTrip::FormName(eForm));
    CModifier Copy;
    CHECK(ReadBlock(eForm, WriteBlock(eForm, Modifier), Copy).empty());
    CHECK(EntriesOf(Copy) == EntriesOf(Modifier));
    CHECK(Copy.GetName() == "MY_IDEA");
    CHECK(Copy.GetChildDepth() == 0);
    // Hidden types and custom keys are not part of the written form.
    CHECK(Copy.GetHiddenTypes().GetSize() == 0);
    CHECK(Copy.GetCustomTooltips().GetSize() == 0);
    REQUIRE(Copy.GetAdded().GetSize() == 1);
    CHECK(EntriesOf(*Copy.GetAdded()[0]) == EntriesOf(Child));
  }

  SECTION("depth 1 and an empty name write no line of their own")
  {
    CModifier Plain;
    Plain.SetValue(_MODIFIER_STABILITY_FACTOR_, CFixedPoint::FromRaw(100));
    CHECK(WriteBlock(EForm::Text, Plain) == "test_block={\n\tstability_factor=0.100\n}\n");
  }
  SECTION("a checksum writer leaves the name out")
  {
    const std::string sChecksum = NScriptRoundTrip::WriteScript(EForm::Text, [&](CWriter& Writer) {
      Writer.SetChecksumWriter(true);
      Modifier.WriteMembers(Writer);
    });
    CHECK(sChecksum.find("MY_IDEA") == std::string::npos);
    CHECK(sChecksum.find("political_power_gain") != std::string::npos);
  }
}

TEST_CASE_METHOD(SRegisteredFixture, "A modifier's tooltip in a scope is its block's tooltip expanded there",
                 "[modifier]")
{
  CTestLocalisation Tables({{"MODIFIER_POLITICAL_POWER_GAIN", "Political power"}});
  CModifier Modifier;
  Modifier.SetValue(_MODIFIER_POLITICAL_POWER_GAIN_, CFixedPoint::FromRaw(250));
  Modifier.AddCustomTooltip("MY_KEY");
  const CEventScope Scope;
  // LocalizeInScope leaves texts without scope commands as they are.
  CHECK(Modifier.BuildTooltipInScope(Scope, 2, 0, nullptr, -1, 0, 1000, nullptr, false, 0).GetStdString() ==
        "Political power: \x11G+0.25\x11!\nMY_KEY");
}
