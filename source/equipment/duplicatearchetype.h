#pragma once
// CDuplicateArchetypeDefinition: one entry of a "duplicate_archetypes" block,
// which makes a new line of equipment out of an existing one:
//
//   duplicate_archetypes = {
//     heavy_tank_destroyer_chassis = {           # the new archetype's name
//       archetype = heavy_tank_chassis           # the line to copy
//       only_duplicate_archetype = no            # yes: the archetype alone
//       type = { armor anti_tank }               # the copies' unit-type bits (none: 0)
//       substitute = heavy_tank_chassis
//       sprite = GFX_td  picture = td  air_map_icon_frame = 3
//       interface_overview_category_index = 2
//       forbid_mission_type = { cas }
//       default_carrier_composition_weight = 1
//       for_each = {
//         variant_name = { find_and_replace = { "HT_" "HTD_" } }
//         build_cost_ic = { multiply = 0.9 }      # set, multiply or add, one per stat
//       }
//     }
//   }
//
// The database (CEquipmentDatabase::DuplicateArchetype) copies the source
// archetype and, unless told otherwise, every type of its line that is no
// duplicate itself, ancestors first (the hierarchy order of
// equipment.h). A copy's name is the new name followed by what
// remains of the original's name after the part it shares with the source
// archetype's name (x_chassis_2 of x_chassis becomes y_chassis_2 under
// y_chassis). Copies take every copyable member of their original
// (CEquipmentTypeCopyableMembers) and the original's conditions; their
// archetype and parent are the copies of the original's, or themselves when
// those were not copied; their family is the original; they are marked
// duplicates. The definition's values then apply, the stat operations in
// order ("multiply" truncates toward zero), and every copy but the new
// archetype gets its variant name from its own name through the
// find-and-replace.
//
// A name already defined is logged and not copied again, except while
// reloading, when the earlier copy is reset and reused. A definition whose
// source is no archetype is logged and skipped. A name repeated within one
// block reads into the same definition ("Duplicate entry for ...").
//
// Definitions live while their block is applied, on the main thread.

#include "qor_parser/persistent.h"

#include "qor_core/fixed.h"
#include "qor_core/qoroptional.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CReader;
class CWriter;

class CDuplicateArchetypeDefinition : public CPersistent
{
public:
  struct SStatOperation
  {
    int32_t _nStat;      // EUnitStat
    int32_t _nOperation; // the token of "set", "multiply" or "add"
    CFixedPoint _Value;
  };

  explicit CDuplicateArchetypeDefinition(int32_t nName);
  ~CDuplicateArchetypeDefinition() override;

  void ReadMember(CReader& Reader, int32_t nToken) override;
  // Definitions are never written.
  void WriteMembers(CWriter& Writer) override;

  int32_t GetName() const { return _nName; }
  bool IsOnlyArchetype() const { return _bOnlyArchetype; }
  // The source archetype's name token; 0 when not given.
  int32_t GetSource() const { return _nSource; }
  uint32_t GetTypeFlags() const { return _nTypeFlags; }
  const CQorOptional<CFixedPoint>& GetCarrierCompositionWeight() const { return _CarrierCompositionWeight; }
  bool HasNameTransform() const { return _nNameTransform != 0; }
  const CString& GetFindText() const { return _sFind; }
  const CString& GetReplaceText() const { return _sReplace; }
  const CQorArray<SStatOperation>& GetStatOperations() const { return _StatOperations; }
  const CQorOptional<int32_t>& GetSubstitute() const { return _Substitute; }
  const CString& GetSprite() const { return _sSprite; }
  const CString& GetPicture() const { return _sPicture; }
  const CQorOptional<int32_t>& GetAirMapIconFrame() const { return _AirMapIconFrame; }
  const CQorOptional<int32_t>& GetInterfaceOverviewCategoryIndex() const { return _InterfaceOverviewCategoryIndex; }
  uint32_t GetForbiddenMissions() const { return _nForbiddenMissions; }

  // The stat's value after the operations, in order.
  CFixedPoint ApplyStatOperations(int32_t nStat, CFixedPoint Value) const;
  // The first occurrence of the find text in the source replaced; the
  // source unchanged (and reported) when it has none. Only with a transform.
  CString ApplyVariantNameTransform(const CString& sSource) const;

private:
  // The steps of ReadMember.
  void ReadForEach(CReader& Reader);
  void ReadVariantName(CReader& Reader);
  void ReadFindAndReplace(CReader& Reader);
  void ReadStatOperation(CReader& Reader, int32_t nStat);
  // The value at hand must be a block; its only statement is read by Read
  // (key), further ones are errors.
  template <typename TRead>
  static void ReadSingleStatementBlock(CReader& Reader, TRead&& Read);

  int32_t _nName;
  bool _bOnlyArchetype = false;
  int32_t _nSource = 0;
  uint32_t _nTypeFlags = 0;
  CQorOptional<CFixedPoint> _CarrierCompositionWeight;
  int32_t _nNameTransform = 0;
  CString _sFind;
  CString _sReplace;
  CQorArray<SStatOperation> _StatOperations;
  CQorOptional<int32_t> _Substitute;
  CString _sSprite;
  CString _sPicture;
  CQorOptional<int32_t> _AirMapIconFrame;
  CQorOptional<int32_t> _InterfaceOverviewCategoryIndex;
  uint32_t _nForbiddenMissions = 0;
};
