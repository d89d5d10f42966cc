#pragma once
// The equipment design tests' world: the test world's countries and game
// state (testworld.h) with the equipment databases (equipment_fixture.h)
// filled with one small tank line and a plane:
//
//   tank         archetype, armor; build cost 4, reliability 0.9, manpower 100;
//                upgrade gun_up (max 3, +1 soft attack a level);
//                slots main_slot (required: tank_gun), radio_slot
//                (tank_radio, tank_flame), side_slot (tank_gun)
//   tank_2       a descendant of tank, same slots
//   hull         archetype, armor; two required slots a_slot and b_slot (tank_gun)
//   plane        archetype, fighter; slot bomb_slot (plane_bomb, plane_torpedo)
//
//   modules      gun_small (tank_gun: +2 soft attack, +1 build cost, 10 manpower)
//                gun_big (tank_gun, child of gun_small: +4 soft attack)
//                radio (tank_radio: reliability averaged 0.4, forbids tank_flame)
//                flamer (tank_flame), heavy_radio (tank_radio: +0.2 reliability factor)
//                bombs, torpedo (naval-strike mission blocks), mines (mine planting)
//
// Countries are the test world's: GER, ENG, FRA, ITA. Localisation: "tank" is
// "Tank", "EQUIPMENT_VERSION" is "Mk $VERSION$".

#include "equipment/equipmentvariant.h"

#include "equipment_fixture.h"
#include "source/testlocalisation.h"
#include "source/testworld/testworld.h"

#include <memory>

namespace NEquipmentTest
{
inline const char* const VARIANT_UPGRADES = R"(
upgrades = {
  gun_up = { max_level = 3 add_stats = { soft_attack = 1 } }
})";

inline const char* const VARIANT_MODULES = R"(
equipment_modules = {
  gun_small = { category = tank_gun add_stats = { soft_attack = 2 build_cost_ic = 1 } manpower = 10 }
  gun_big = { category = tank_gun parent = gun_small add_stats = { soft_attack = 4 } }
  radio = { category = tank_radio add_average_stats = { reliability = 0.4 } forbid_module_categories = { tank_flame } }
  heavy_radio = { category = tank_radio multiply_stats = { reliability = 0.2 } }
  flamer = { category = tank_flame }
  bombs = { category = plane_bomb
    mission_type_stats = { limit = naval_bomber add_stats = { naval_strike_attack = 4 naval_strike_targetting = 1 } } }
  torpedo = { category = plane_torpedo
    mission_type_stats = { limit = naval_bomber add_stats = { naval_strike_attack = 2 naval_strike_targetting = 2 } } }
  mines = { category = plane_bomb allow_mission_type = naval_mines_planting }
})";

inline const char* const VARIANT_TYPES = R"(
equipments = {
  tank = {
    is_archetype = yes
    interface_category = land
    type = armor
    upgrades = { gun_up }
    build_cost_ic = 4
    reliability = 0.9
    manpower = 100
    module_slots = {
      main_slot = { required = yes allowed_module_categories = { tank_gun } }
      radio_slot = { allowed_module_categories = { tank_radio tank_flame } }
      side_slot = { allowed_module_categories = { tank_gun } }
    }
  }
  tank_2 = { archetype = tank parent = tank module_slots = inherit }
  hull = {
    is_archetype = yes
    interface_category = land
    type = armor
    module_slots = {
      a_slot = { required = yes allowed_module_categories = { tank_gun } }
      b_slot = { required = yes allowed_module_categories = { tank_gun } }
    }
  }
  plane = {
    is_archetype = yes
    interface_category = air
    type = fighter
    air_agility = 10
    module_slots = { bomb_slot = { allowed_module_categories = { plane_bomb plane_torpedo } } second_slot = { allowed_module_categories = { plane_bomb plane_torpedo } } }
  }
})";

struct SVariantWorld
{
  SVariantWorld()
  {
    Equipment.ReadUpgrades(VARIANT_UPGRADES);
    Equipment.ReadFile(VARIANT_MODULES);
    Equipment.ReadFile(VARIANT_TYPES);
    Equipment.Complete();
    SetNextEquipmentVariantNumber(1);
  }

  const CEquipmentType& Type(const char* pszName) const { return Equipment.Type(pszName); }
  const CEquipmentModule& Module(const char* pszName) const { return Equipment.Module(pszName); }
  CCountryTag Tag(const char* pszTag) const { return Countries.Tag(pszTag); }

  // A registered design of the type by the country, with the modules.
  std::unique_ptr<CEquipmentVariant> Design(const char* pszType, const char* pszCreator,
                                            std::initializer_list<std::pair<const char*, const char*>> Modules = {})
  {
    auto pVariant = std::make_unique<CEquipmentVariant>(&Type(pszType), Tag(pszCreator));
    for (const auto& [pszSlot, pszModule] : Modules)
      pVariant->SetModule(Token(pszSlot), &Module(pszModule));
    pVariant->RefreshCategory();
    pVariant->RecalculateStats(true);
    pVariant->CreateWithNewId();
    return pVariant;
  }

  CTestWorld Countries;
  SEquipmentWorld Equipment;
  CTestLocalisation Localisation{{"tank", "Tank"}, {"EQUIPMENT_VERSION", "Mk $VERSION$"}};
};
} // namespace NEquipmentTest
