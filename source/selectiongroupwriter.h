#pragma once
// CSelectionGroupWriter: the control groups of one country in the game
// state's save, one "selection_groups" block per country that has a group
// with entries:
//
//   selection_groups={
//       tag="GER"
//       0={
//           { id={ id=12 type=4713 } }
//       }
//       7={
//           { province=4 }
//       }
//   }
//
// Each group with entries is its number as the key and a block of its
// entries (controlgroupdata.h); empty groups are left out. The game state
// builds one on the stack from a country's groups to write it, and reads a
// block into an empty one before it hands the groups to the country named.
// A group number outside 0..9 or an entry that is no block is a reader
// error and is skipped.

#include "controlgroupdata.h"
#include "countrytag.h"

#include "qor_parser/persistent.h"

#include "qor_core/qorarray.h"

#include <cstdint>

class CSelectionGroupWriter : public CPersistent
{
public:
  // Empty, for reading.
  CSelectionGroupWriter() = default;
  // Copies the ten groups.
  CSelectionGroupWriter(CCountryTag Tag, const CQorArray<SControlGroupData> (&Groups)[CONTROL_GROUP_COUNT]);

  // Whether some group holds an entry.
  static bool HasEntries(const CQorArray<SControlGroupData> (&Groups)[CONTROL_GROUP_COUNT]);

  CCountryTag GetTag() const { return _Tag; }
  const CQorArray<SControlGroupData>& GetGroup(int32_t nGroup) const { return _Groups[nGroup]; }

  void WriteMembers(CWriter& Writer) override;
  void ReadMember(CReader& Reader, int32_t nToken) override;

private:
  void ReadGroup(CReader& Reader, int32_t nGroup);

  CCountryTag _Tag;
  CQorArray<SControlGroupData> _Groups[CONTROL_GROUP_COUNT];
};
