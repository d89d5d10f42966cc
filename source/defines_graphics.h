// Defines of the front end: how the world map is drawn (borders, light, post-effects,
// arrows, map icons, air animations), and the layout, timing and thresholds of the
// interface (categories NAirGfx, NGraphics and NInterface). NMapIcons::TOP_MAP_ICON, the
// base of the map icon priorities that do not depend on the map mode, is declared here too;
// the per-map-mode priorities are in defines_mapmode.h.
//
// One row per define; what a row declares and registers is told in defines_manifest.h.
// Declaration order is registration order: the colour rows keep the order in which the
// colours are constructed at start-up, so the NInterface block sits between two NGraphics
// blocks.
// clang-format off
#if !defined(KARVANE_DEFINES_GRAPHICS_H) || defined(QOR_DEFINES_EMIT)
#define KARVANE_DEFINES_GRAPHICS_H
#include "defines_manifest.h"

// Air animations: the flight curve and the model of each plane drawn on the map.
QOR_DEFINE(NAirGfx, AIRPLANES_CURVE_POINT_DENSITY, SDefineKindFloat)
QOR_DEFINE(NAirGfx, AIRPLANES_CURVE_MAX_EXTRAPOLATION, SDefineKindFloat)
QOR_DEFINE(NAirGfx, AIRPLANES_CURVE_MIN_ELEVATION, SDefineKindFloat)
QOR_DEFINE(NAirGfx, AIRPLANES_SCALE_TAKEOFF_DIST, SDefineKindFloat)
QOR_DEFINE(NAirGfx, AIRPLANES_SCALE_MIN, SDefineKindFloat)
QOR_DEFINE(NAirGfx, AIRPLANES_SCALE_LANDING_DIST, SDefineKindFloat)
QOR_DEFINE(NAirGfx, AIRPLANES_SMOOTH_INTERPOLATION_MOVE, SDefineKindFloat)
QOR_DEFINE(NAirGfx, AIRPLANES_SMOOTH_INTERPOLATION_TURN, SDefineKindFloat)
QOR_DEFINE(NAirGfx, AIRPLANES_BANK_ANGLE_LIMIT, SDefineKindFloat)
QOR_DEFINE(NAirGfx, AIRPLANES_BANK_STRENGTH, SDefineKindFloat)
QOR_DEFINE(NAirGfx, AIRPLANES_GROUND_COLLISION_OFFSET_Y, SDefineKindFloat)
QOR_DEFINE(NAirGfx, AIRPLANES_ANIMATION_GLOBAL_SPEED_PER_GAMESPEED, SDefineKindFloatArray)

// The animation played for one and for three planes of each kind of mission.
QOR_DEFINE(NAirGfx, AIRPLANES_1_FIGHTER_PATROL_ANIM, SDefineKindInt)
QOR_DEFINE(NAirGfx, AIRPLANES_3_FIGHTER_PATROL_ANIM, SDefineKindInt)
QOR_DEFINE(NAirGfx, AIRPLANES_1_BOMBER_BOMBING_ANIM, SDefineKindInt)
QOR_DEFINE(NAirGfx, AIRPLANES_3_BOMBER_BOMBING_ANIM, SDefineKindInt)
QOR_DEFINE(NAirGfx, AIRPLANES_1_FIGHTER_VS_1_FIGHTER_ANIM, SDefineKindInt)
QOR_DEFINE(NAirGfx, AIRPLANES_3_FIGHTER_VS_3_FIGHTER_ANIM, SDefineKindInt)
QOR_DEFINE(NAirGfx, AIRPLANES_1_SCOUT_PLANE_PATROL_ANIM, SDefineKindInt)
QOR_DEFINE(NAirGfx, AIRPLANES_3_SCOUT_PLANE_PATROL_ANIM, SDefineKindInt)
QOR_DEFINE(NAirGfx, AIRPLANES_1_TRANSPORT_SUPPLY_ANIM, SDefineKindInt)
QOR_DEFINE(NAirGfx, AIRPLANES_3_TRANSPORT_SUPPLY_ANIM, SDefineKindInt)

// How many animation scenarios of each kind run at once, and how many planes of a
// wing one animated plane stands for (the plane count is divided by the factor).
QOR_DEFINE(NAirGfx, MAX_BOMBING_SCENARIOS, SDefineKindInt)
QOR_DEFINE(NAirGfx, MAX_DOGFIGHTS_SCENARIOS, SDefineKindInt)
QOR_DEFINE(NAirGfx, MAX_MISSILE_BOMBING_SCENARIOS, SDefineKindInt)
QOR_DEFINE(NAirGfx, MAX_PATROL_SCENARIOS, SDefineKindInt)
QOR_DEFINE(NAirGfx, MAX_SCOUT_SCENARIOS, SDefineKindInt)
QOR_DEFINE(NAirGfx, MAX_TRAINING_SCENARIOS, SDefineKindInt)
QOR_DEFINE(NAirGfx, MAX_TRANSPORT_SCENARIOS, SDefineKindInt)
QOR_DEFINE(NAirGfx, BOMBERS_DIVISION_FACTOR, SDefineKindInt)
QOR_DEFINE(NAirGfx, FIGHTERS_DIVISION_FACTOR, SDefineKindInt)
QOR_DEFINE(NAirGfx, MISSILES_DIVISION_FACTOR, SDefineKindInt)
QOR_DEFINE(NAirGfx, SCOUT_PLANE_DIVISION_FACTOR, SDefineKindInt)
QOR_DEFINE(NAirGfx, TRANSPORT_DIVISION_FACTOR, SDefineKindInt)
QOR_DEFINE(NAirGfx, ROCKET_SPEED, SDefineKindFloat)

// Railway arrows of the supply map: colour by the railway's state, thickness by its level.
QOR_DEFINE(NGraphics, RAILWAY_MAP_ARROW_COLOR_DEFAULT, SDefineKindColor)
QOR_DEFINE(NGraphics, RAILWAY_MAP_ARROW_COLOR_CONSTRUCTION, SDefineKindColor)
QOR_DEFINE(NGraphics, RAILWAY_MAP_ARROW_COLOR_CONSTRUCTION_VALID, SDefineKindColor)
QOR_DEFINE(NGraphics, RAILWAY_MAP_ARROW_COLOR_CONSTRUCTION_INVALID, SDefineKindColor)
QOR_DEFINE(NGraphics, RAILWAY_MAP_ARROW_COLOR_DAMAGED, SDefineKindColor)
QOR_DEFINE(NGraphics, RAILWAY_MAP_ARROW_COLOR_ONCOOLDOWN, SDefineKindColor)
QOR_DEFINE(NGraphics, RAILWAY_MAP_ARROW_COLOR_HIGHLIGHTED, SDefineKindColor)
QOR_DEFINE(NGraphics, RAILWAY_MAP_ARROW_COLOR_HIGHLIGHTED_CONSTRUCTION, SDefineKindColor)
QOR_DEFINE(NGraphics, RAILWAY_MAP_ARROW_COLOR_HIGHLIGHTED_DAMAGED, SDefineKindColor)
QOR_DEFINE(NGraphics, RAILWAY_MAP_ARROW_COLOR_HIGHLIGHTED_ONCOOLDOWN, SDefineKindColor)
QOR_DEFINE(NGraphics, RAILWAY_MAP_ARROW_COLOR_HIGHLIGHTED_BOTTLENECK, SDefineKindColor)
QOR_DEFINE(NGraphics, RAILWAY_MAP_ARROW_COLOR_HIGHLIGHTED_BOTTLENECK_MAXLEVEL, SDefineKindColor)
QOR_DEFINE(NGraphics, RAILWAY_MAP_ARROW_THIN_LEVEL_THRESHOLD, SDefineKindInt)
QOR_DEFINE(NGraphics, RAILWAY_MAP_ARROW_MEDIUM_LEVEL_THRESHOLD, SDefineKindInt)
QOR_DEFINE(NGraphics, RAILWAY_MAP_ARROW_THICK_LEVEL_THRESHOLD, SDefineKindInt)

// River and consumer arrows of the supply map, and the flow colours of supply nodes.
QOR_DEFINE(NGraphics, RIVER_SUPPLY_MAP_ARROW_COLOR, SDefineKindColor)
QOR_DEFINE(NGraphics, FLOWING_RIVER_SUPPLY_MAP_ARROW_COLOR, SDefineKindColor)
QOR_DEFINE(NGraphics, SUPPLY_TO_CONSUMERS_MAP_ARROW_COLOR, SDefineKindColor)
QOR_DEFINE(NGraphics, SUPPLY_TO_CONSUMERS_MAP_ARROW_TRANSPARENCY, SDefineKindFloat)
QOR_DEFINE(NGraphics, NODE_FLOW_IN_CURRENT_RANGE_COLOR, SDefineKindColor)
QOR_DEFINE(NGraphics, NODE_FLOW_IN_HALF_RANGE_COLOR, SDefineKindColor)
QOR_DEFINE(NGraphics, NODE_FLOW_IN_FULL_RANGE_COLOR, SDefineKindColor)

// Counter colours (red, green, blue, alpha) in the allegiance counter mode: own, allied,
// enemy, other country.
QOR_DEFINE(NGraphics, COUNTER_MODE_ALLEGIANCE_OURS, SDefineKindVector4)
QOR_DEFINE(NGraphics, COUNTER_MODE_ALLEGIANCE_ALLIED, SDefineKindVector4)
QOR_DEFINE(NGraphics, COUNTER_MODE_ALLEGIANCE_ENEMY, SDefineKindVector4)
QOR_DEFINE(NGraphics, COUNTER_MODE_ALLEGIANCE_OTHER, SDefineKindVector4)

// Meshes popping up on the map, and the camera distances beyond which map entities and
// icons are hidden or regrouped.
QOR_DEFINE(NGraphics, MAX_MESHES_LOADED_PER_FRAME, SDefineKindInt)
QOR_DEFINE(NGraphics, MESH_POPUP_SCALE_UP_SPEED, SDefineKindFloat)
QOR_DEFINE(NGraphics, MESH_POPUP_SCALE_DOWN_SPEED, SDefineKindFloat)
QOR_DEFINE(NGraphics, SHIP_POPUP_SCALE_DOWN_SPEED, SDefineKindFloat)
QOR_DEFINE(NGraphics, PORT_SHIP_OFFSET, SDefineKindFloat)
QOR_DEFINE(NGraphics, SHIPS_DISTANCE_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, UNIT_ARROW_DISTANCE_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, CAPITAL_ICON_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, UNITS_DISTANCE_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, UNITS_ICONS_DISTANCE_CUTOFF, SDefineKindFixed)
QOR_DEFINE(NGraphics, LAND_COMBAT_DISTANCE_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, NAVAL_COMBAT_DISTANCE_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, DECISION_MAP_ICON_DISTANCE_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, RESISTANCE_MAP_ICON_DISTANCE_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, RESISTANCE_MAP_ICON_MODIFIERS_DISTANCE_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, DECISION_MAP_ICON_DEPTH_PRIORITY, SDefineKindInt)
QOR_DEFINE(NGraphics, NAVAL_MISSION_TASK_FORCES_GROUP_BY_ALLEGIANCE_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, NAVAL_MISSION_ICONS_DISTANCE_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, ADJACENCY_RULE_DISTANCE_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, PROV_CONSTRUCTION_ICON_DISTANCE_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, STATE_CONSTRUCTION_ICON_DISTANCE_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, NAVAL_MINES_DISTANCE_CUTOFF, SDefineKindFloat)

// Factors on an arrow's width when the mouse picks trade route and railway arrows.
QOR_DEFINE(NGraphics, TRADE_ROUTE_INTERSECT_DISTANCE_MULT, SDefineKindFloat)
QOR_DEFINE(NGraphics, RAILWAY_INTERSECT_DISTANCE_MULT, SDefineKindFloat)

// Effects and grid limits of the focus tree and the politics views.
QOR_DEFINE(NGraphics, NATIONAL_FOCUS_SHINE_DISTANCE_SCALE, SDefineKindFloat)
QOR_DEFINE(NGraphics, NATIONAL_FOCUS_PULSE_BASE, SDefineKindFloat)
QOR_DEFINE(NGraphics, NATIONAL_FOCUS_PULSE_RANDOM, SDefineKindFloat)
QOR_DEFINE(NGraphics, POLITICAL_GRID_SMALL_BOX_LIMIT, SDefineKindInt)
QOR_DEFINE(NGraphics, SETUP_SPIRIT_GRID_BOX_LIMIT, SDefineKindInt)
QOR_DEFINE(NGraphics, POLITICAL_PULSE_BASE, SDefineKindFloat)
QOR_DEFINE(NGraphics, POLITICAL_PULSE_RANDOM, SDefineKindFloat)
QOR_DEFINE(NGraphics, STRATEGIC_REGION_ZOOM_HEIGHT, SDefineKindFloat)

// Stripes over the valid targets of intel networks.
QOR_DEFINE(NGraphics, INTEL_NETWORK_VALID_TARGET_STRIPE_COLOR, SDefineKindVector4)
QOR_DEFINE(NGraphics, INTEL_NETWORK_VALID_COUNTRY_TARGET_STRIPE_COLOR, SDefineKindVector4)

// Map objects, city sprawl and province names by camera distance; the direction pointer.
QOR_DEFINE(NGraphics, SHIP_IN_PORT_SCALE, SDefineKindFloat)
QOR_DEFINE(NGraphics, MAP_BUILDINGS_SHRINK_DISTANCE, SDefineKindFloat)
QOR_DEFINE(NGraphics, DRAW_MAP_OBJECTS_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, CITY_SPRAWL_SHRINK_DISTANCE, SDefineKindFloat)
QOR_DEFINE(NGraphics, PROVINCE_NAME_DRAW_DISTANCE, SDefineKindFloat)
QOR_DEFINE(NGraphics, DIRECTION_POINTER_DRAW_DISTANCE, SDefineKindFloat)
QOR_DEFINE(NGraphics, DIRECTION_POINTER_INTERPOLATION_SPEED, SDefineKindFloat)
QOR_DEFINE(NGraphics, DIRECTION_POINTER_SCREEN_AREA_MIN, SDefineKindFloat)
QOR_DEFINE(NGraphics, DIRECTION_POINTER_SCREEN_AREA_MAX, SDefineKindFloat)
QOR_DEFINE(NGraphics, DIRECTION_POINTER_SIZE_MIN, SDefineKindFloat)
QOR_DEFINE(NGraphics, DIRECTION_POINTER_SIZE_MAX, SDefineKindFloat)
QOR_DEFINE(NGraphics, DIRECTION_POINTER_GROUND_OFFSET, SDefineKindFloat)

// Directions of the light and of the shadows; the lighting's HDR range while HDR is off.
QOR_DEFINE(NGraphics, LIGHT_DIRECTION_X, SDefineKindFloat)
QOR_DEFINE(NGraphics, LIGHT_DIRECTION_Y, SDefineKindFloat)
QOR_DEFINE(NGraphics, LIGHT_DIRECTION_Z, SDefineKindFloat)
QOR_DEFINE(NGraphics, LIGHT_SHADOW_DIRECTION_X, SDefineKindFloat)
QOR_DEFINE(NGraphics, LIGHT_SHADOW_DIRECTION_Y, SDefineKindFloat)
QOR_DEFINE(NGraphics, LIGHT_SHADOW_DIRECTION_Z, SDefineKindFloat)
QOR_DEFINE(NGraphics, LIGHT_HDR_RANGE, SDefineKindFloat)

// Borders fading with the camera distance, unit movement, rivers, tooltip timing and weather.
QOR_DEFINE(NGraphics, BORDER_WIDTH, SDefineKindFloat)
QOR_DEFINE(NGraphics, PROVINCE_BORDER_FADE_NEAR, SDefineKindFloat)
QOR_DEFINE(NGraphics, PROVINCE_BORDER_FADE_FAR, SDefineKindFloat)
QOR_DEFINE(NGraphics, STATE_BORDER_FADE_NEAR, SDefineKindFloat)
QOR_DEFINE(NGraphics, STATE_BORDER_FADE_FAR, SDefineKindFloat)
QOR_DEFINE(NGraphics, LAND_UNIT_MOVEMENT_SPEED, SDefineKindFloat)
QOR_DEFINE(NGraphics, RIVER_FADE_FROM, SDefineKindFixed)
QOR_DEFINE(NGraphics, RIVER_FADE_TO, SDefineKindFixed)
QOR_DEFINE(NGraphics, TOOLTIP_DELAYED_DELAY, SDefineKindFloat)
QOR_DEFINE(NGraphics, TOOLTIP_SHOW_DELAY, SDefineKindFloat)
QOR_DEFINE(NGraphics, TOOLTIP_HIDE_DELAY, SDefineKindFloat)
QOR_DEFINE(NGraphics, WEATHER_DISTANCE_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, WEATHER_DISTANCE_FADE_LENGTH, SDefineKindFloat)
QOR_DEFINE(NGraphics, WEATHER_ZOOM_IN_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, WEATHER_ZOOM_IN_FADE_LENGTH, SDefineKindFloat)

// Map icons: cut-offs, naval mine visuals, and the camera distances and region and state
// sizes by which icons group.
QOR_DEFINE(NGraphics, CRYPTOLOGY_MAP_ICON_DISTANCE_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, PEACE_CONFERENCE_MAP_ICON_DISTANCE_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, NAVAL_MINES_CLUMPING, SDefineKindInt)
QOR_DEFINE(NGraphics, NAVAL_MINES_CLUMP_NEAR_TERRITORY, SDefineKindInt)
QOR_DEFINE(NGraphics, NAVAL_MINES_COUNT_TO_VISUAL_ASPECT, SDefineKindFixed)
QOR_DEFINE(NGraphics, MAP_ICONS_GROUP_CAM_DISTANCE, SDefineKindFixed)
QOR_DEFINE(NGraphics, MAP_ICONS_STATE_GROUP_CAM_DISTANCE, SDefineKindFixed)
QOR_DEFINE(NGraphics, MAP_ICONS_STRATEGIC_GROUP_CAM_DISTANCE, SDefineKindFixed)
QOR_DEFINE(NGraphics, MAP_ICONS_STRATEGIC_AREA_HUGE, SDefineKindInt)
QOR_DEFINE(NGraphics, MAP_ICONS_STATE_HUGE, SDefineKindInt)
QOR_DEFINE(NGraphics, PRIDE_OF_THE_FLEET_MODULATE, SDefineKindColor)
QOR_DEFINE_BOUNDED(NGraphics, MAX_NUMBER_OF_TEXTURES, SDefineKindInt, SDefineBound::Int(10000), SDefineBound::None())
QOR_DEFINE(NGraphics, MAPICON_GROUP_PASSES, SDefineKindInt)
QOR_DEFINE(NGraphics, MAP_ICONS_GROUP_SPLIT_SELECTED_LIMIT, SDefineKindInt)
QOR_DEFINE(NGraphics, MAP_ICONS_COARSE_COUNTRY_GROUPING_DISTANCE, SDefineKindInt)
QOR_DEFINE(NGraphics, MAP_ICONS_COARSE_COUNTRY_GROUPING_DISTANCE_STRATEGIC, SDefineKindInt)

// Lines of battle plans and move orders: loop checks, offsets and smoothing; unit turning.
QOR_DEFINE(NGraphics, ROOT_FRONT_MAX_INTERSECTION_TESTS_ORDER, SDefineKindInt)
QOR_DEFINE(NGraphics, ORDER_FRONT_MAX_OFFSETS, SDefineKindInt)
QOR_DEFINE(NGraphics, ORDER_FRONT_SMOOTHNESS, SDefineKindFixed)
QOR_DEFINE(NGraphics, ORDER_FRONT_SMOOTHEN_PASSES, SDefineKindInt)
QOR_DEFINE(NGraphics, ORDER_MOVE_SMOOTHNESS, SDefineKindFixed)
QOR_DEFINE(NGraphics, ORDER_MOVE_SMOOTHEN_PASSES, SDefineKindInt)
QOR_DEFINE(NGraphics, UNIT_TURN_SPEED, SDefineKindFloat)

// Border colours of selections, highlights, demilitarised zones and border conflicts, one
// float per component.
QOR_DEFINE(NGraphics, BORDER_COLOR_SELECTION_PROVINCE_R, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_SELECTION_PROVINCE_G, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_SELECTION_PROVINCE_B, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_SELECTION_PROVINCE_A, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_SELECTION_STATE_R, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_SELECTION_STATE_G, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_SELECTION_STATE_B, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_SELECTION_STATE_A, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_SELECTION_SUPPLY_AREA_R, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_SELECTION_SUPPLY_AREA_G, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_SELECTION_SUPPLY_AREA_B, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_SELECTION_SUPPLY_AREA_A, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_SELECTION_ADJACENCY_RULE_AREA_R, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_SELECTION_ADJACENCY_RULE_AREA_G, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_SELECTION_ADJACENCY_RULE_AREA_B, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_SELECTION_ADJACENCY_RULE_AREA_A, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_SELECTION_BUILDING_AREA_R, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_SELECTION_BUILDING_AREA_G, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_SELECTION_BUILDING_AREA_B, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_SELECTION_BUILDING_AREA_A, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_CUSTOM_HIGHLIGHTS, SDefineKindFloatArray)
QOR_DEFINE(NGraphics, BORDER_COLOR_TUTORIAL_HIGHLIGHT_R, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_TUTORIAL_HIGHLIGHT_G, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_TUTORIAL_HIGHLIGHT_B, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_TUTORIAL_HIGHLIGHT_A, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_DEMILITARIZED_R, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_DEMILITARIZED_G, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_DEMILITARIZED_B, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_DEMILITARIZED_A, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_BORDER_CONFLICT_EDGE_R, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_BORDER_CONFLICT_EDGE_G, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_BORDER_CONFLICT_EDGE_B, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_BORDER_CONFLICT_EDGE_A, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_BORDER_CONFLICT_NON_EDGE_R, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_BORDER_CONFLICT_NON_EDGE_G, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_BORDER_CONFLICT_NON_EDGE_B, SDefineKindFloat)
QOR_DEFINE(NGraphics, BORDER_COLOR_BORDER_CONFLICT_NON_EDGE_A, SDefineKindFloat)

// High dynamic range: bloom of emissive parts, exposure adjustment and tone mapping.
QOR_DEFINE(NGraphics, BRIGHT_THRESHOLD, SDefineKindFloat)
QOR_DEFINE(NGraphics, EMISSIVE_BLOOM_STRENGTH, SDefineKindFloat)
QOR_DEFINE(NGraphics, MIN_HDR_ADJUSTMENT, SDefineKindFloat)
QOR_DEFINE(NGraphics, MAX_HDR_ADJUSTMENT, SDefineKindFloat)
QOR_DEFINE(NGraphics, HDR_ADJUSTMENT_SPEED, SDefineKindFloat)
QOR_DEFINE(NGraphics, TONE_MAP_MIDDLE_GREY, SDefineKindFloat)
QOR_DEFINE(NGraphics, TONE_MAP_LUMINANCE_WHITE, SDefineKindFloat)

// Sun, moon and ambient light (one colour per axis direction) of the map and its entities.
QOR_DEFINE(NGraphics, SUN_HEIGHT, SDefineKindFloat)
QOR_DEFINE(NGraphics, SUN_LATITUDE, SDefineKindFloat)
QOR_DEFINE(NGraphics, SECOND_SUN_LATITUDE, SDefineKindFloat)
QOR_DEFINE(NGraphics, SUN_HEIGHT_WATER, SDefineKindFloat)
QOR_DEFINE(NGraphics, MOON_HEIGHT, SDefineKindFloat)
QOR_DEFINE(NGraphics, MOON_LATITUDE, SDefineKindFloat)
QOR_DEFINE(NGraphics, SECOND_MOON_LATITUDE, SDefineKindFloat)
QOR_DEFINE(NGraphics, MOON_HEIGHT_WATER, SDefineKindFloat)
QOR_DEFINE(NGraphics, AMBIENT_LIGHT_POS_X, SDefineKindColor)
QOR_DEFINE(NGraphics, AMBIENT_LIGHT_NEG_X, SDefineKindColor)
QOR_DEFINE(NGraphics, AMBIENT_LIGHT_POS_Y, SDefineKindColor)
QOR_DEFINE(NGraphics, AMBIENT_LIGHT_NEG_Y, SDefineKindColor)
QOR_DEFINE(NGraphics, AMBIENT_LIGHT_POS_Z, SDefineKindColor)
QOR_DEFINE(NGraphics, AMBIENT_LIGHT_NEG_Z, SDefineKindColor)
QOR_DEFINE(NGraphics, SUN_DIFFUSE_COLOR, SDefineKindColor)
QOR_DEFINE(NGraphics, SUN_INTENSITY, SDefineKindFloat)
QOR_DEFINE(NGraphics, SUN_SPECULAR_INTENSITY, SDefineKindFloat)
QOR_DEFINE(NGraphics, MOON_DIFFUSE_COLOR, SDefineKindColor)
QOR_DEFINE(NGraphics, MOON_INTENSITY, SDefineKindFloat)
QOR_DEFINE(NGraphics, CUBEMAP_INTENSITY, SDefineKindFloat)

// Lengths of the division name-group lists.
QOR_DEFINE(NGraphics, DIVISION_NAMES_GROUP_MAX_TOOLTIP_ENTRIES, SDefineKindInt)
QOR_DEFINE(NGraphics, NAMES_GROUP_MAX_NAME_LIST_ENTRIES, SDefineKindInt)

// Land combat icon by the balance of the two sides; tree fading.
QOR_DEFINE(NGraphics, LAND_COMBAT_BALANCED_COLOR, SDefineKindColor)
QOR_DEFINE(NGraphics, LAND_COMBAT_LOSING_COLOR, SDefineKindColor)
QOR_DEFINE(NGraphics, LAND_COMBAT_WINNING_COLOR, SDefineKindColor)
QOR_DEFINE(NGraphics, TREE_FADE_NEAR, SDefineKindFloat)
QOR_DEFINE(NGraphics, TREE_FADE_FAR, SDefineKindFloat)

// Battle plans of allies and virtual plans; offensive and defensive map pings.
QOR_DEFINE(NGraphics, ALLIED_BATTLEPLANS_COLOR, SDefineKindVector4)
QOR_DEFINE(NGraphics, VIRTUAL_BATTLEPLANS_COLOR, SDefineKindVector4)
QOR_DEFINE(NGraphics, OFFENSIVE_PING_CIRCLE_COLOR, SDefineKindVector3)
QOR_DEFINE(NGraphics, DEFENSIVE_PING_CIRCLE_COLOR, SDefineKindVector3)

// Camera heights at which refractions, shadows and the fog of war stop being drawn.
QOR_DEFINE(NGraphics, DRAW_REFRACTIONS_CUTOFF, SDefineKindInt)
QOR_DEFINE(NGraphics, DRAW_SHADOWS_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, DRAW_SHADOWS_FADE_LENGTH, SDefineKindFloat)
QOR_DEFINE(NGraphics, DRAW_FOW_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, DRAW_FOW_FADE_LENGTH, SDefineKindFloat)

// Gradient borders of the map modes: thickness by a country's province count, and per
// layer the thickness, outline cut-off and camera distance override.
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_FIELD_COUNTRY_REFRESH, SDefineKindInt)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_FIELD_COUNTRY_LOW, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_FIELD_COUNTRY_HIGH, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_THICKNESS_COUNTRY_LOW, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_THICKNESS_COUNTRY_HIGH, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_THICKNESS_STATE, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_THICKNESS_SUPPLY_AREA_A, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_THICKNESS_SUPPLY_AREA_B, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_THICKNESS_STRATEGIC_REGIONS, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_THICKNESS_DIPLOMACY, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_OUTLINE_CUTOFF_COUNTRY, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_OUTLINE_CUTOFF_STATE, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_OUTLINE_CUTOFF_SUPPLY_AREA, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_OUTLINE_CUTOFF_STRATEGIC_REGIONS, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_OUTLINE_CUTOFF_RESISTANCE, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_OUTLINE_CUTOFF_FACTIONS, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_CAMERA_DISTANCE_OVERRIDE_COUNTRY, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_CAMERA_DISTANCE_OVERRIDE_DIPLOMACY, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_CAMERA_DISTANCE_OVERRIDE_DIPLOMACY_ON_INTEL_LEDGER, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_CAMERA_DISTANCE_OVERRIDE_STATE, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_CAMERA_DISTANCE_OVERRIDE_FACTIONS, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_CAMERA_DISTANCE_OVERRIDE_RESISTANCE, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_CAMERA_DISTANCE_OVERRIDE_STRATEGIC_REGIONS, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_CAMERA_DISTANCE_OVERRIDE_SUPPLY_AREA, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_CAMERA_DISTANCE_OVERRIDE_TERRAIN, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_COUNTRY_CENTER_THICKNESS, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_OPTIMIZATION_RANGE, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_REFRESH_FREQ, SDefineKindFloat)

// Trade route convoys; ships shown on naval missions; the smallest province the map accepts.
QOR_DEFINE(NGraphics, TRADE_ROUTE_NUM_CONVOYS_SCALE_FACTOR, SDefineKindFloat)
QOR_DEFINE(NGraphics, TRADE_ROUTE_MAX_NUM_CONVOYS, SDefineKindInt)
QOR_DEFINE(NGraphics, TRADE_ROUTE_CONVOY_SPEED, SDefineKindFloat)
QOR_DEFINE(NGraphics, TRADE_ROUTE_CONVOY_SLEEP_TIME, SDefineKindFloat)
QOR_DEFINE(NGraphics, TRADE_ROUTE_CONVOY_ROUTE_OFFSET, SDefineKindFloat)
QOR_DEFINE(NGraphics, SHIP_IN_MISSION_SPEED, SDefineKindFloat)
QOR_DEFINE(NGraphics, SHIP_IN_MISSION_TURN_RADIUS, SDefineKindFloat)
QOR_DEFINE(NGraphics, SHIP_IN_MISSION_TARGET_SIZE, SDefineKindFloat)
QOR_DEFINE(NGraphics, SHIP_IN_MISSION_SCALE, SDefineKindFloat)
QOR_DEFINE(NGraphics, MINIMUM_PROVINCE_SIZE_IN_PIXELS, SDefineKindInt)

// Trade route lines, and their colours by efficiency and by what they carry.
QOR_DEFINE(NGraphics, TRADE_ROUTE_LINE_OFFSET, SDefineKindFloat)
QOR_DEFINE(NGraphics, TRADE_ROUTE_MAX_LINES, SDefineKindInt)
QOR_DEFINE(NGraphics, TRADE_ROUTE_BAD_EFFICIENCY_THRESHOLD, SDefineKindFixed)
QOR_DEFINE(NGraphics, TRADE_ROUTE_REGIONAL_BAD_EFFICIENCY_THRESHOLD, SDefineKindFixed)
QOR_DEFINE(NGraphics, TRADE_ROUTE_BAD_EFFICIENCY_ROUTE_COLOR, SDefineKindColor)
QOR_DEFINE(NGraphics, TRADE_ROUTE_BAD_EFFICIENCY_HOTSPOT_COLOR, SDefineKindColor)
QOR_DEFINE(NGraphics, TRADE_ROUTE_PRODUCTION_TRANSFER_COLOR, SDefineKindColor)
QOR_DEFINE(NGraphics, TRADE_ROUTE_SUPPLIES_TRANSFER_COLOR, SDefineKindColor)
QOR_DEFINE(NGraphics, TRADE_ROUTE_RESOURCE_EXPORT_COLOR, SDefineKindColor)
QOR_DEFINE(NGraphics, TRADE_ROUTE_RESOURCE_IMPORT_COLOR, SDefineKindColor)
QOR_DEFINE(NGraphics, TRADE_ROUTE_LEND_LEASE_EXPORT_COLOR, SDefineKindColor)
QOR_DEFINE(NGraphics, TRADE_ROUTE_LEND_LEASE_IMPORT_COLOR, SDefineKindColor)

// Resistance and compliance map modes: colour gradients of five-float entries (position,
// red, green, blue, alpha).
QOR_DEFINE(NGraphics, OCCUPATION_RESISTANCE_MAP_MODE_COLORS, SDefineKindFloatArray)
QOR_DEFINE(NGraphics, OCCUPATION_COMPLIANCE_MAP_MODE_COLORS, SDefineKindFloatArray)

// Base of the fixed priorities of the map icon types that do not follow the map mode; the
// per-map-mode priorities are in defines_mapmode.h.
QOR_DEFINE(NMapIcons, TOP_MAP_ICON, SDefineKindInt)

// Naval mission interface: when a strike force shows as likely to attack, when convoy escorts
// show as too weak, and the soft requirements of patrol, escort and invasion support missions.
// "LIKELYHOOD" is the key the define files use.
QOR_DEFINE_BOUNDED(NInterface, NAVAL_STRIKE_FORCE_ATTACK_LIKELYHOOD_THR_VERY_LIKELY, SDefineKindFixed, SDefineBound::Fixed(0.0), SDefineBound::Fixed(1.0))
QOR_DEFINE_BOUNDED(NInterface, NAVAL_STRIKE_FORCE_ATTACK_LIKELYHOOD_THR_LIKELY, SDefineKindFixed, SDefineBound::Fixed(0.0), SDefineBound::Fixed(1.0))
QOR_DEFINE_BOUNDED(NInterface, NAVAL_STRIKE_FORCE_ATTACK_LIKELYHOOD_THR_UNLIKELY, SDefineKindFixed, SDefineBound::Fixed(0.0), SDefineBound::Fixed(1.0))
QOR_DEFINE_BOUNDED(NInterface, CONVOY_ESCORT_PRESENCE_WARNING_THRESHOLD, SDefineKindFixed, SDefineBound::Fixed(0.0), SDefineBound::Fixed(1.0))
QOR_DEFINE_BOUNDED(NInterface, MISSION_PATROL_SOFT_REQ_THRESHOLD_SURFACE_DETECTION, SDefineKindFixed, SDefineBound::Fixed(0.0), SDefineBound::None())
QOR_DEFINE_BOUNDED(NInterface, MISSION_PATROL_SOFT_REQ_THRESHOLD_SURFACE_VISIBILITY, SDefineKindFixed, SDefineBound::Fixed(0.0), SDefineBound::None())
QOR_DEFINE_BOUNDED(NInterface, MISSION_PATROL_SOFT_REQ_THRESHOLD_SPEED, SDefineKindFixed, SDefineBound::Fixed(0.0), SDefineBound::None())
QOR_DEFINE_BOUNDED(NInterface, MISSION_CONVOY_ESCORT_SOFT_REQ_THRESHOLD_SUB_DETECTION, SDefineKindFixed, SDefineBound::Fixed(0.0), SDefineBound::None())
QOR_DEFINE_BOUNDED(NInterface, MISSION_CONVOY_ESCORT_SOFT_REQ_THRESHOLD_DEPTH_CHARGES_AVG, SDefineKindFixed, SDefineBound::Fixed(0.0), SDefineBound::None())
QOR_DEFINE_BOUNDED(NInterface, MISSION_CONVOY_ESCORT_SOFT_REQ_THRESHOLD_DEPTH_CHARGES_SUM, SDefineKindFixed, SDefineBound::Fixed(0.0), SDefineBound::None())
QOR_DEFINE_BOUNDED(NInterface, MISSION_NAVAL_INVASION_SUPPORT_SOFT_REQ_THRESHOLD_SHORE_BOMBARDMENT, SDefineKindFixed, SDefineBound::Fixed(0.0), SDefineBound::None())

// Operative missions: the efficiency animation, and the factors from what a mission achieves
// to the efficiency it shows.
QOR_DEFINE_BOUNDED(NInterface, OPERATIVE_MISSION_EFFICIENCY_ANIMATION_TIME_MIN, SDefineKindFloat, SDefineBound::Float(0.01f), SDefineBound::Float(60.0f))
QOR_DEFINE_BOUNDED(NInterface, OPERATIVE_MISSION_EFFICIENCY_ANIMATION_TIME_MAX, SDefineKindFloat, SDefineBound::Float(0.01f), SDefineBound::Float(60.0f))
QOR_DEFINE_BOUNDED(NInterface, OPERATIVE_COUNTER_INTELLIGENCE_DEFENSE_TO_EFFICIENCY_FACTOR, SDefineKindFixed, SDefineBound::Fixed(0.0), SDefineBound::None())
QOR_DEFINE_BOUNDED(NInterface, OPERATIVE_NETWORK_STRENGTH_GAIN_TO_EFFICIENCY_FACTOR, SDefineKindFixed, SDefineBound::Fixed(0.0), SDefineBound::None())
QOR_DEFINE_BOUNDED(NInterface, OPERATIVE_BOOST_IDEOLOGY_DRIFT_TO_EFFICIENCY_FACTOR, SDefineKindFixed, SDefineBound::Fixed(0.0), SDefineBound::None())
QOR_DEFINE_BOUNDED(NInterface, OPERATIVE_ROOT_OUT_RESISTANCE_EFFICIENCY_TO_EFFICIENCY_FACTOR, SDefineKindFixed, SDefineBound::Fixed(0.0), SDefineBound::None())
QOR_DEFINE_BOUNDED(NInterface, OPERATIVE_TRADE_INFLUENCE_DRIFT_TO_EFFICIENCY_FACTOR, SDefineKindFixed, SDefineBound::Fixed(0.0), SDefineBound::None())
QOR_DEFINE_BOUNDED(NInterface, OPERATIVE_OPINION_DRIFT_TO_EFFICIENCY_FACTOR, SDefineKindFixed, SDefineBound::Fixed(0.0), SDefineBound::None())
QOR_DEFINE_BOUNDED(NInterface, OPERATIVE_TENSION_DRIFT_TO_EFFICIENCY_FACTOR, SDefineKindFixed, SDefineBound::Fixed(0.0), SDefineBound::None())
QOR_DEFINE_BOUNDED(NInterface, OPERATIVE_PROPAGANDA_DRIFT_TO_EFFICIENCY_FACTOR, SDefineKindFixed, SDefineBound::Fixed(0.0), SDefineBound::None())

// Garrisons, counter-intelligence activity levels, decision alerts, the equipment designer.
QOR_DEFINE(NInterface, GARRISON_STRENGTH_TO_SHOW_RED, SDefineKindFixed)
QOR_DEFINE(NInterface, COUNTERINTELLIGENCE_ACTIVITY_LEVEL_THRESHOLD_VALUES, SDefineKindFixedArray)
QOR_DEFINE(NInterface, COUNTERINTELLIGENCE_ACTIVITY_LEVEL_THRESHOLD_COLORS, SDefineKindVector4Array)
QOR_DEFINE(NInterface, MAX_DECISIONS_IN_DECISION_ALERT_TOOLTIP, SDefineKindInt)
QOR_DEFINE_BOUNDED(NInterface, EQUIPMENT_DESIGNER_SHOW_MODULE_FORBIDS_BASE_ROLE_ICON, SDefineKindInt, SDefineBound::Int(0), SDefineBound::Int(1))
QOR_DEFINE_BOUNDED(NInterface, EQUIPMENT_DESIGNER_SHOW_MODULE_FORBIDS_SPECIALIZED_ROLE_ICON, SDefineKindInt, SDefineBound::Int(0), SDefineBound::Int(1))
QOR_DEFINE_BOUNDED(NInterface, SLOW_INTERFACE_THRESHOLD, SDefineKindInt, SDefineBound::Int(0), SDefineBound::None())

// Sprites of leader icons; the faction filter bar.
QOR_DEFINE(NInterface, PIXEL_OFFSET, SDefineKindInt)
QOR_DEFINE(NInterface, ARMY_UNIT_LEADER_ICON_SPRITE_ID, SDefineKindInt)
QOR_DEFINE(NInterface, NAVY_UNIT_LEADER_ICON_SPRITE_ID, SDefineKindInt)
QOR_DEFINE(NInterface, POLITICAL_LEADER_ICON_SPRITE_ID, SDefineKindInt)
QOR_DEFINE(NInterface, MAX_NO_FACTION_FILTER_BUTTONS, SDefineKindInt)

// Logistics estimate; armour and piercing icons of the land combat view.
QOR_DEFINE(NInterface, LOGISTICS_PAST_WEEK, SDefineKindInt)
QOR_DEFINE(NInterface, COMBAT_SOME_PIERCING, SDefineKindFloat)
QOR_DEFINE(NInterface, COMBAT_GOOD_PIERCING, SDefineKindFloat)
QOR_DEFINE(NInterface, COMBAT_SOME_ARMOR, SDefineKindFloat)
QOR_DEFINE(NInterface, COMBAT_GOOD_ARMOR, SDefineKindFloat)

// Focus tree zoom; tooltip offsets from the screen edges.
QOR_DEFINE(NInterface, MIN_FOCUS_TREE_ZOOM, SDefineKindFloat)
QOR_DEFINE(NInterface, MAX_FOCUS_TREE_ZOOM, SDefineKindFloat)
QOR_DEFINE(NInterface, FOCUS_TREE_ZOOM_SPEED, SDefineKindFloat)
QOR_DEFINE(NInterface, FOCUS_TREE_ZOOM_FACTOR, SDefineKindFloat)
QOR_DEFINE(NInterface, TOOLTIP_SCREEN_LEFT_OFFSET_X, SDefineKindInt)
QOR_DEFINE(NInterface, TOOLTIP_SCREEN_RIGHT_OFFSET_X, SDefineKindInt)
QOR_DEFINE(NInterface, TOOLTIP_SCREEN_TOP_OFFSET_Y, SDefineKindInt)
QOR_DEFINE(NInterface, TOOLTIP_SCREEN_BOTTOM_OFFSET_Y, SDefineKindInt)

// Combat result colours. "SUCCESFUL" is the key the define files use.
QOR_DEFINE(NInterface, NO_COMBATS_COLOR, SDefineKindColor)
QOR_DEFINE(NInterface, SUCCESFUL_COMBATS_COLOR, SDefineKindColor)
QOR_DEFINE(NInterface, MIN_NON_SUCCESSFUL_COMBAT_COLOR, SDefineKindColor)
QOR_DEFINE(NInterface, MID_NON_SUCCESSFUL_COMBAT_COLOR, SDefineKindColor)
QOR_DEFINE(NInterface, MAX_NON_SUCCESSFUL_COMBAT_COLOR, SDefineKindColor)

// Double clicks on division and ship entries; the minimap's pings and toggle.
QOR_DEFINE(NInterface, UNIT_SELECT_DOUBLE_CLICK_TIME, SDefineKindFloat)
QOR_DEFINE(NInterface, SHIP_SELECT_DOUBLE_CLICK_TIME, SDefineKindFloat)
QOR_DEFINE(NInterface, MINIMAP_PING_DURATION, SDefineKindFloat)
QOR_DEFINE(NInterface, MINIMAP_PING_SPEEDUP_ON_SCREEN, SDefineKindFloat)
QOR_DEFINE(NInterface, MINIMAP_PING_DELAY_BETWEEN_PINGS, SDefineKindFloat)
QOR_DEFINE(NInterface, MINIMAP_TOGGLE_DURATION, SDefineKindFloat)
QOR_DEFINE(NInterface, MINIMAP_TOGGLE_SHIFT, SDefineKindInt)

// Messages, drag and drop, grid boxes; the army leader portrait bar and the armies list.
QOR_DEFINE(NInterface, TIMED_MESSAGE_TIMEOUT, SDefineKindFloat)
QOR_DEFINE(NInterface, DRAG_AND_DROP_SCROLLING_SENSITIVITY, SDefineKindFixed)
QOR_DEFINE(NInterface, GRIDBOX_ELEMENTS_INTERPOLATION_SPEED, SDefineKindFloat)
QOR_DEFINE(NInterface, ARMY_GROUP_PORTRAIT_SPACING, SDefineKindInt)
QOR_DEFINE(NInterface, ARMY_GROUP_FIRST_MEMBER_SPACING, SDefineKindInt)
QOR_DEFINE(NInterface, ARMY_GROUP_COLLAPSE_EXTRA_SPACING, SDefineKindInt)
QOR_DEFINE(NInterface, ARMY_LIST_BOTTOM_PADDING, SDefineKindInt)
QOR_DEFINE(NInterface, ARMY_LIST_BOTTOM_PADDING_WITH_EXPEDITIONARIES, SDefineKindInt)

// Production, fleet and task force views: bars, offsets, default icons and fuel.
QOR_DEFINE(NInterface, MILITARY_FACTORIES_SCALE, SDefineKindIntArray)
QOR_DEFINE_BOUNDED(NInterface, FLEET_BOTTOM_BAR_HEIGHT, SDefineKindInt, SDefineBound::Int(0), SDefineBound::None())
QOR_DEFINE_BOUNDED(NInterface, FLEET_BOTTOM_BAR_PADDING_RIGHT, SDefineKindInt, SDefineBound::Int(0), SDefineBound::None())
QOR_DEFINE(NInterface, PICKED_UP_NAVY_OFFSET_X, SDefineKindInt)
QOR_DEFINE(NInterface, PICKED_UP_NAVY_OFFSET_Y, SDefineKindInt)
QOR_DEFINE(NInterface, TASK_FORCE_ENTRY_OFFSET_Y, SDefineKindInt)
QOR_DEFINE(NInterface, TASK_FORCE_COMPOSITION_EDITOR_PADDING_TO_NAVIES_VIEW, SDefineKindInt)
QOR_DEFINE(NInterface, FUEL_STOCKPILE_DURATION_MAX, SDefineKindInt)
QOR_DEFINE(NInterface, SHIP_REFIT_TOOLTIP_MAX_DIFF_LINES, SDefineKindInt)
QOR_DEFINE(NInterface, DEFAULT_TASKFORCE_ICON, SDefineKindInt)
QOR_DEFINE(NInterface, DEFAULT_FLEET_ICON, SDefineKindInt)
QOR_DEFINE_BOUNDED(NInterface, DEFAULT_NAVAL_EQUIPMENT_ROLE_ICON, SDefineKindInt, SDefineBound::Int(0), SDefineBound::None())
QOR_DEFINE(NInterface, FUEL_GRAPH_COLOR, SDefineKindFloatArray)
QOR_DEFINE(NInterface, PRODUCTION_SHIP_FILTERS_ROLE_SELECTION_WINDOW_OFFSET_X, SDefineKindInt)
QOR_DEFINE(NInterface, PRODUCTION_SHIP_FILTERS_ROLE_SELECTION_WINDOW_OFFSET_Y, SDefineKindInt)
QOR_DEFINE(NInterface, SHIP_FUEL_EFFICIENCY_WARNING_THRESHOLD, SDefineKindFixed)

// Border colour of a state whose resistance has no valid occupied country; the diplomacy
// and intel ledger border layers.
QOR_DEFINE(NGraphics, OCCUPATION_RESISTANCE_NON_INITIALIZED_COLOR, SDefineKindColor)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_OUTLINE_CUTOFF_DIPLOMACY, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_OUTLINE_CUTOFF_DIPLOMACY_ON_INTEL_LEDGER, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_THICKNESS_INTEL_LEDGER, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_THICKNESS_DIPLOMACY_ON_INTEL_LEDGER, SDefineKindFloat)

// Intel ledger civilian icons; the leader trait grid and its lines.
QOR_DEFINE(NGraphics, INTEL_LEDGER_CIVILIAN_ICON_REGION_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, INTEL_LEDGER_CIVILIAN_ICON_STATE_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, TRAIT_GRID_COLUMN_OFFSET, SDefineKindInt)
QOR_DEFINE_BOUNDED(NGraphics, TRAIT_GRID_COLUMN_WIDTH, SDefineKindInt, SDefineBound::Int(1), SDefineBound::None())
QOR_DEFINE(NGraphics, TRAIT_GRID_ROW_SHIFT, SDefineKindInt)
QOR_DEFINE(NGraphics, TRAIT_LINE_ASSIGNED_COLOR, SDefineKindVector3)
QOR_DEFINE(NGraphics, TRAIT_LINE_NON_ASSIGNED_COLOR, SDefineKindVector3)
QOR_DEFINE(NGraphics, TRAIT_INVALID_FOR_ASSIGNMENT_COLOR, SDefineKindVector3)

// Strategic air and strategic navy map modes: region colours (red, green, blue, alpha).
QOR_DEFINE(NGraphics, STRATEGIC_AIR_COLOR_BAD, SDefineKindVector4)
QOR_DEFINE(NGraphics, STRATEGIC_AIR_COLOR_GOOD, SDefineKindVector4)
QOR_DEFINE(NGraphics, STRATEGIC_AIR_COLOR_AVERAGE, SDefineKindVector4)
QOR_DEFINE(NGraphics, STRATEGIC_AIR_COLOR_NEUTRAL, SDefineKindVector4)
QOR_DEFINE(NGraphics, STRATEGIC_NAVY_NO_TASKFORCES_ASSIGNED, SDefineKindVector4)
QOR_DEFINE(NGraphics, STRATEGIC_NAVY_COLOR_BAD, SDefineKindVector4)
QOR_DEFINE(NGraphics, STRATEGIC_NAVY_COLOR_AVERAGE, SDefineKindVector4)
QOR_DEFINE(NGraphics, STRATEGIC_NAVY_COLOR_GOOD, SDefineKindVector4)
QOR_DEFINE(NGraphics, STRATEGIC_NAVY_COLOR_NEUTRAL, SDefineKindVector4)
QOR_DEFINE(NGraphics, STRATEGIC_NAVY_COLOR_BAD_WHILE_HIGHLIGHTING_HOLD, SDefineKindVector4)
QOR_DEFINE(NGraphics, STRATEGIC_NAVY_COLOR_AVERAGE_WHILE_HIGHLIGHTING_HOLD, SDefineKindVector4)
QOR_DEFINE(NGraphics, STRATEGIC_NAVY_COLOR_GOOD_WHILE_HIGHLIGHTING_HOLD, SDefineKindVector4)
QOR_DEFINE(NGraphics, STRATEGIC_NAVY_COLOR_ON_HOLD, SDefineKindVector4)
QOR_DEFINE(NGraphics, STRATEGIC_NAVY_COLOR_ON_HOLD_HIGHLIGHTED, SDefineKindVector4)

// Border layers of the intel ledger, resistance and peace conference map modes; a peace
// conference colour with a component of -1 or below leaves participants their own colours.
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_CAMERA_DISTANCE_OVERRIDE_INTEL_LEDGER, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_OUTLINE_CUTOFF_INTEL_LEDGER, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_THICKNESS_RESISTANCE, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_THICKNESS_PEACE_CONFERENCE_A, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_THICKNESS_PEACE_CONFERENCE_B, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_OUTLINE_CUTOFF_PEACE_CONFERENCE, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_CAMERA_DISTANCE_OVERRIDE_PEACE_CONFERENCE, SDefineKindFloat)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_ACTIVATE_FOR_PEACE_CONFERENCE, SDefineKindBool)
QOR_DEFINE(NGraphics, GRADIENT_BORDERS_ONE_COLOR_FOR_PEACE_CONFERENCE, SDefineKindColor)

// Intel ledger overlays and graphs; colour gradients of the fort level, temperature and
// railway gun map modes (five-float entries: position, red, green, blue, alpha).
QOR_DEFINE(NGraphics, INTEL_LEDGER_NAVY_REGION_COLOR_WITH_MISSION, SDefineKindColor)
QOR_DEFINE(NGraphics, INTEL_LEDGER_NAVY_REGION_COLOR_WITH_MISSION_AND_TASKFORCES_IN_REGION, SDefineKindColor)
QOR_DEFINE(NGraphics, INTEL_LEDGER_ARMY_FORT_LEVEL_COLORS, SDefineKindFloatArray)
QOR_DEFINE(NGraphics, INTEL_LEDGER_NAVAL_FORT_LEVEL_COLORS, SDefineKindFloatArray)
QOR_DEFINE(NGraphics, TEMPERATURE_MAP_MODE_COLORS, SDefineKindFloatArray)
QOR_DEFINE(NGraphics, RAILWAY_GUN_ASSIGNMENTS_MAP_MODE_COLORS, SDefineKindFloatArray)
QOR_DEFINE(NGraphics, INTEL_LEDGER_AIR_REGION_COLOR, SDefineKindColor)
QOR_DEFINE(NGraphics, INTEL_LEDGER_GRAPH_RED, SDefineKindColor)
QOR_DEFINE(NGraphics, INTEL_LEDGER_GRAPH_GREEN, SDefineKindColor)

// Construction map mode conversions; resistance levels.
QOR_DEFINE(NGraphics, CONSTRUCTION_CONVERSION_COLOR, SDefineKindVector4)
QOR_DEFINE(NGraphics, CONSTRUCTION_CONVERSION_IN_PROGRESS_COLOR, SDefineKindVector4)
QOR_DEFINE(NGraphics, RESISTANCE_COLOR_NONE, SDefineKindVector4)
QOR_DEFINE(NGraphics, RESISTANCE_COLOR_GOOD, SDefineKindVector4)
QOR_DEFINE(NGraphics, RESISTANCE_COLOR_AVERAGE, SDefineKindVector4)
QOR_DEFINE(NGraphics, RESISTANCE_COLOR_BAD, SDefineKindVector4)

// Unit counters: tint by the player's relation to the unit's country, and the supply levels
// (0 to 1) below which the counter's supply icon changes.
QOR_DEFINE(NGraphics, FRIEND_COLOR, SDefineKindVector3)
QOR_DEFINE(NGraphics, ENEMY_COLOR, SDefineKindVector3)
QOR_DEFINE(NGraphics, NEUTRAL_COLOR, SDefineKindVector3)
QOR_DEFINE(NGraphics, SUPPLY_UNIT_COUNTER_VERY_LOW_THRESHOLD, SDefineKindFloat)
QOR_DEFINE(NGraphics, SUPPLY_UNIT_COUNTER_LOW_THRESHOLD, SDefineKindFloat)
QOR_DEFINE(NGraphics, SUPPLY_UNIT_COUNTER_SHOW_THRESHOLD, SDefineKindFloat)

// Day and night over the provinces.
QOR_DEFINE(NGraphics, DAY_NIGHT_FEATHER, SDefineKindFixed)
QOR_DEFINE(NGraphics, GMT_OFFSET, SDefineKindInt)
QOR_DEFINE(NGraphics, NORTH_POLE_OFFSET, SDefineKindFixed)
QOR_DEFINE(NGraphics, SOUTH_POLE_OFFSET, SDefineKindFixed)

// Supply and railway icons, supply node colours and supply consumer arrows.
QOR_DEFINE(NGraphics, SUPPLY_ICON_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, SUPPLY_ICON_DISCONNECTED_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, SUPPLY_ICON_END_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, SUPPLY_ICON_NUMBERS_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, SUPPLY_ICON_OK_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, SUPPLY_ICON_UNUSED_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, SUPPLY_ICON_SWITCH, SDefineKindFloat)
QOR_DEFINE(NGraphics, SUPPLY_ICON_SHIFT, SDefineKindVector3)
QOR_DEFINE(NGraphics, SUPPLY_CAPITAL_COLOR, SDefineKindColor)
QOR_DEFINE(NGraphics, SUPPLY_NAVAL_NODE_COLOR, SDefineKindColor)
QOR_DEFINE(NGraphics, SUPPLY_LAND_NODE_COLOR, SDefineKindColor)
QOR_DEFINE(NGraphics, SUPPLY_SELECTED_NODE_COLOR, SDefineKindColor)
QOR_DEFINE(NGraphics, RAILWAY_ICON_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, RAILWAY_ICON_SHIFT, SDefineKindVector3)
QOR_DEFINE(NGraphics, SUPPLY_CONSUMER_ARROW_HEIGHT_MAX, SDefineKindFloat)
QOR_DEFINE(NGraphics, SUPPLY_CONSUMER_ARROW_HEIGHT_TO_LEN, SDefineKindFloat)

// Movement of ships and arrows; country names.
QOR_DEFINE(NGraphics, NAVAL_UNIT_MOVEMENT_SPEED, SDefineKindFloat)
QOR_DEFINE(NGraphics, ARROW_MOVEMENT_SPEED, SDefineKindFloat)
QOR_DEFINE(NGraphics, DRAW_COUNTRY_NAMES_CUTOFF, SDefineKindInt)

// Trains, railways and railway bridges (the bridges name entity types).
QOR_DEFINE_BOUNDED(NGraphics, MIN_TRAIN_WAGON_COUNT, SDefineKindInt, SDefineBound::Int(1), SDefineBound::None())
QOR_DEFINE_BOUNDED(NGraphics, MAX_TRAIN_WAGON_COUNT, SDefineKindInt, SDefineBound::Int(1), SDefineBound::None())
QOR_DEFINE(NGraphics, TUNNELBANA_TIMETABLE, SDefineKindIntArray)
QOR_DEFINE(NGraphics, TRAIN_MAP_SPEED, SDefineKindFloat)
QOR_DEFINE(NGraphics, RAILWAY_BRIDGE_ENTITY, SDefineKindString)
QOR_DEFINE(NGraphics, RAILWAY_BRIDGE_LARGE_ENTITY, SDefineKindString)
QOR_DEFINE(NGraphics, RAILWAY_Y_OFFSET, SDefineKindFloat)
QOR_DEFINE(NGraphics, RAILWAY_BRIDGE_Y_OFFSET, SDefineKindFloat)
QOR_DEFINE(NGraphics, RAILWAY_BRIDGE_WIDTH, SDefineKindFloat)
QOR_DEFINE(NGraphics, RAILWAY_BRIDGE_LARGE_WIDTH, SDefineKindFloat)
QOR_DEFINE(NGraphics, RAILWAY_BRIDGE_GAP_WIDTH, SDefineKindFloat)
QOR_DEFINE(NGraphics, RAILWAY_BRIDGE_GAP_LARGE_WIDTH, SDefineKindFloat)

// Smoothing of trade routes, supply flows and front lines; front line offsets and loop checks.
QOR_DEFINE(NGraphics, TRADEROUTE_SMOOTHNESS, SDefineKindFixed)
QOR_DEFINE(NGraphics, TRADEROUTE_SMOOTHEN_PASSES, SDefineKindInt)
QOR_DEFINE(NGraphics, SUPPLYFLOW_SMOOTHNESS, SDefineKindFixed)
QOR_DEFINE(NGraphics, SUPPLYFLOW_SMOOTHEN_PASSES, SDefineKindInt)
QOR_DEFINE(NGraphics, ROOT_FRONT_SMOOTHNESS, SDefineKindFixed)
QOR_DEFINE(NGraphics, ROOT_FRONT_SMOOTHEN_PASSES, SDefineKindInt)
QOR_DEFINE(NGraphics, SNAPPED_OFF_FRONT_SMOOTHNESS, SDefineKindFixed)
QOR_DEFINE(NGraphics, SNAPPED_OFF_FRONT_SMOOTHEN_PASSES, SDefineKindInt)
QOR_DEFINE(NGraphics, ROOT_FRONT_OFFSET, SDefineKindFixed)
QOR_DEFINE(NGraphics, ROOT_FRONT_MAX_INTERSECTION_TESTS_FRONT, SDefineKindInt)

// Weather, snow and feathering of the post-effect volumes.
QOR_DEFINE(NGraphics, WEATHER_ZOOM_IN_FADE_FACTOR, SDefineKindFloat)
QOR_DEFINE(NGraphics, WEATHER_PLAYBACK_RATE, SDefineKindFloat)
QOR_DEFINE(NGraphics, WEATHER_PLAYBACK_RATE_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, WEATHER_PLAYBACK_RATE_LENGTH, SDefineKindFloat)
QOR_DEFINE(NGraphics, POSTEFFECT_PER_PROVINCE_MIN_SNOW, SDefineKindFloat)
QOR_DEFINE(NGraphics, POSTEFFECT_PER_PROVINCE_MAX_SNOW, SDefineKindFloat)
QOR_DEFINE(NGraphics, POSTEFFECT_TOTAL_MIN_SNOW, SDefineKindFloat)
QOR_DEFINE(NGraphics, POSTEFFECT_TOTAL_MAX_SNOW, SDefineKindFloat)
QOR_DEFINE(NGraphics, POSTEFFECT_FEATHER_MIN_DISTANCE, SDefineKindFloat)
QOR_DEFINE(NGraphics, POSTEFFECT_FEATHER_MAX_DISTANCE, SDefineKindFloat)
QOR_DEFINE(NGraphics, POSTEFFECT_FEATHER_AT_MIN, SDefineKindFloat)
QOR_DEFINE(NGraphics, POSTEFFECT_FEATHER_AT_MAX, SDefineKindFloat)

// Arrows and buttons of battle plans; supply, path and camouflage display thresholds.
QOR_DEFINE(NGraphics, ARROW_PARADROP_HEIGHT_TO_LEN, SDefineKindFloat)
QOR_DEFINE(NGraphics, ARROW_PARADROP_HEIGHT_MAX, SDefineKindFloat)
QOR_DEFINE(NGraphics, ARROW_MIN_TEXT_POINTS_LIMIT, SDefineKindInt)
QOR_DEFINE(NGraphics, ARROW_EXT_TEXT_POINTS_LIMIT, SDefineKindInt)
QOR_DEFINE(NGraphics, ARMY_DEFENSIVE_LINE_BUTTON_SIZE, SDefineKindFixed)
QOR_DEFINE(NGraphics, ARMY_GROUP_DEFENSIVE_LINE_BUTTON_SIZE, SDefineKindFixed)
QOR_DEFINE(NGraphics, SHOW_FOREIGN_SUPPLY_BELOW, SDefineKindInt)
QOR_DEFINE(NGraphics, SHOW_ONLY_PATH_ABOVE, SDefineKindInt)
QOR_DEFINE(NGraphics, ACCLIMATIZATION_CAMO_SHOW_AT, SDefineKindFixed)
QOR_DEFINE(NGraphics, ACCLIMATIZATION_CAMO_SHOW_WHEN_IN_STATE, SDefineKindFixed)

// Railway camera cut-off; bloom of the HDR post-process.
QOR_DEFINE(NGraphics, RAILWAY_CAMERA_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, RAILWAY_CAMERA_CUTOFF_SPEED, SDefineKindFloat)
QOR_DEFINE(NGraphics, BLOOM_WIDTH, SDefineKindFloat)
QOR_DEFINE(NGraphics, BLOOM_SCALE, SDefineKindFloat)

// Camera limits and zoom.
QOR_DEFINE(NGraphics, CAMERA_OUTSIDE_MAP_DISTANCE_BOTTOM, SDefineKindFloat)
QOR_DEFINE(NGraphics, CAMERA_OUTSIDE_MAP_DISTANCE_TOP, SDefineKindFloat)
QOR_DEFINE(NGraphics, CAMERA_ZOOM_KEY_SCALE, SDefineKindFloat)
QOR_DEFINE(NGraphics, CAMERA_ZOOM_SPEED, SDefineKindFloat)
QOR_DEFINE(NGraphics, CAMERA_ZOOM_SPEED_DISTANCE_MULT, SDefineKindFloat)

// Country colours as read from the country files (hue, saturation, value adjusted), and the
// preset colours of fleets and air groups (hue, saturation, value triples).
QOR_DEFINE(NGraphics, COUNTRY_COLOR_HUE_MODIFIER, SDefineKindFloat)
QOR_DEFINE(NGraphics, COUNTRY_COLOR_SATURATION_MODIFIER, SDefineKindFloat)
QOR_DEFINE(NGraphics, COUNTRY_COLOR_BRIGHTNESS_MODIFIER, SDefineKindFloat)
QOR_DEFINE(NGraphics, COUNTRY_UI_COLOR_HUE_MODIFIER, SDefineKindFloat)
QOR_DEFINE(NGraphics, COUNTRY_UI_COLOR_SATURATION_MODIFIER, SDefineKindFloat)
QOR_DEFINE(NGraphics, COUNTRY_UI_COLOR_BRIGHTNESS_MODIFIER, SDefineKindFloat)
QOR_DEFINE(NGraphics, COMMANDGROUP_PRESET_COLORS_HSV, SDefineKindFloatArray)

// Flag textures: flag sizes and the limits of the atlases and strips, in pixels.
QOR_DEFINE(NGraphics, COUNTRY_FLAG_TEX_WIDTH, SDefineKindInt)
QOR_DEFINE(NGraphics, COUNTRY_FLAG_TEX_HEIGHT, SDefineKindInt)
QOR_DEFINE(NGraphics, COUNTRY_FLAG_TEX_MAX_SIZE, SDefineKindInt)
QOR_DEFINE(NGraphics, COUNTRY_FLAG_MEDIUM_TEX_WIDTH, SDefineKindInt)
QOR_DEFINE(NGraphics, COUNTRY_FLAG_MEDIUM_TEX_HEIGHT, SDefineKindInt)
QOR_DEFINE(NGraphics, COUNTRY_FLAG_LARGE_STRIPE_MAX_WIDTH, SDefineKindInt)
QOR_DEFINE(NGraphics, COUNTRY_FLAG_LARGE_STRIPE_MAX_HEIGHT, SDefineKindInt)
QOR_DEFINE(NGraphics, COUNTRY_FLAG_SMALL_TEX_WIDTH, SDefineKindInt)
QOR_DEFINE(NGraphics, COUNTRY_FLAG_SMALL_TEX_HEIGHT, SDefineKindInt)
QOR_DEFINE(NGraphics, COUNTRY_FLAG_SMALL_TEX_MAX_SIZE, SDefineKindInt)
QOR_DEFINE(NGraphics, COUNTRY_FLAG_STRIPE_TEX_MAX_WIDTH, SDefineKindInt)
QOR_DEFINE(NGraphics, COUNTRY_FLAG_STRIPE_TEX_MAX_HEIGHT, SDefineKindInt)

// Map icon cut-offs and floating harbours; mouse picking of fronts and orders.
QOR_DEFINE(NGraphics, AIRBASE_ICON_DISTANCE_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, NAVALBASE_ICON_DISTANCE_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, RADAR_ICON_DISTANCE_CUTOFF, SDefineKindFloat)
QOR_DEFINE(NGraphics, PROVINCE_ANIM_TEXT_DISTANCE_CUTOFF, SDefineKindFixed)
QOR_DEFINE(NGraphics, RESOURCE_MAP_ICON_TEXT_CUTOFF, SDefineKindInt)
QOR_DEFINE(NGraphics, DEFAULT_NUDGE_FLOATING_HARBOR_DIST, SDefineKindFloat)
QOR_DEFINE(NGraphics, FRONTS_MOUSE_INTERSECT_DISTANCE_MULT, SDefineKindFloat)
QOR_DEFINE(NGraphics, ORDERS_MOUSE_INTERSECT_DISTANCE_MULT, SDefineKindFloat)
QOR_DEFINE(NGraphics, MOVE_ORDERS_MOUSE_INTERSECT_DISTANCE_MULT, SDefineKindFloat)

// Victory point icons: the level count (0 to 2, it indexes the vectors below), the victory
// points from which each level starts, and the camera distances at which names hide.
QOR_DEFINE(NGraphics, VICTORY_POINT_LEVELS, SDefineKindInt)
QOR_DEFINE(NGraphics, VICTORY_POINT_MAP_ICON_AFTER, SDefineKindVector2)
QOR_DEFINE(NGraphics, VICTORY_POINT_MAP_ICON_TEXT_CUTOFF, SDefineKindVector3)
QOR_DEFINE(NGraphics, VICTORY_POINTS_DISTANCE_CUTOFF, SDefineKindVector3)

// Coup displays.
QOR_DEFINE(NGraphics, COUP_GREEN, SDefineKindColor)
QOR_DEFINE(NGraphics, COUP_RED, SDefineKindColor)

#endif
// clang-format on
