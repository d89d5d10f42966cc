#pragma once
// CAdjacencyRule: a script-defined rule that governs some crossings of the
// map (straits and the like), read from the adjacency rules file:
//
//   adjacency_rule = {
//       name = "GIBRALTAR"
//       required_provinces = { 4135 10076 }
//       icon = 4135
//       contested = { army = no navy = no submarine = no trade = no }
//       ...
//   }
//
// The map (CMap::ReadAdjacencyRules) creates the rules, owns them, ties each
// required province and icon province to one rule and looks rules up by
// name for the adjacency table. So far a rule reads what the map asks of it:
// its name, its icon province and its required provinces. The permission
// blocks, the icon offset and the relation triggers ("offset", "contested",
// "enemy", "friend", "neutral", "is_disabled", "is_enemy", "is_friend",
// "is_neutral") are passed over without a report until the passability
// queries that use them exist; any other key is reported as
// "Adjacency Rule unexpected token!" and its value skipped.
//
// A rule has no save-game form and holds no game state.

#include "qor_parser/persistent.h"

#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CAdjacencyRule : public CPersistent
{
public:
  CAdjacencyRule() = default;

  void ReadMember(CReader& Reader, int32_t nToken) override;
  // The rule has no save-game form.
  void WriteMembers(CWriter& Writer) override;

  // Also the localisation key of the rule's display name.
  const CString& GetName() const { return _Name; }
  // The province where the rule's map icon stands; -1 when none.
  int32_t GetIconProvince() const { return _IconProvince; }
  const CQorArray<int32_t>& GetRequiredProvinces() const { return _RequiredProvinces; }

private:
  CQorArray<int32_t> _RequiredProvinces;
  int32_t _IconProvince = -1;
  CString _Name;
};
