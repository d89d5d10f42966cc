#pragma once
// CCharacterPortraits: the pictures that stand for one person, at most one
// icon per portrait type (civilian, army, navy, air, operative) and size
// (small, large). Characters, character templates, a division's officer and
// the set_portraits effect each own one.
//
// Lookup (GetPortrait). The exact (type, size) when stored; otherwise the
// stored portrait of the same size with the lowest type number; otherwise the
// shared null icon entry (TNullObject<CIconEntry>, empty text). A lookup never
// answers with a portrait of the other size. The answer is a reference into
// the set (or the null entry): copy it to keep it past the next change.
//
// Script and save form, inside the block that holds the set:
//
//   navy = "GFX_navy_large"                 a plain string: the large portrait
//   army = { small = "GFX_a" large = "x.dds" } either size, in any order
//
// Writing puts out one block per entry, small ones first, each by type:
//
//   army={
//   	small="GFX_army_small"
//   }
//
// Reading adds to what the set holds; the text read last for a key wins. Any
// other key, at the top or inside a type block, is an "Unexpected token"
// error and its value is skipped.
//
// Not synchronised: used on the thread that loads or runs the game.

#include "characters/portraittokens.h"
#include "icon_entry.h"
#include "qor_parser/persistent.h"

#include "qor_core/qorarray.h"

#include <cstdint>

struct SPortraitEntry
{
  EPortraitType _eType = EPortraitType::Civilian;
  EPortraitSize _eSize = EPortraitSize::Small;
  CIconEntry _Icon;

  bool operator==(const SPortraitEntry& Other) const = default;
};

class CCharacterPortraits : public CPersistent
{
public:
  CCharacterPortraits() = default;
  CCharacterPortraits(const CCharacterPortraits&) = default;
  CCharacterPortraits& operator=(const CCharacterPortraits&) = default;
  ~CCharacterPortraits() override;

  const CIconEntry& GetPortrait(EPortraitType eType, EPortraitSize eSize) const;
  // Replaces the icon of the key, or inserts it at its sorted place.
  void SetPortrait(EPortraitType eType, EPortraitSize eSize, const CIconEntry& Icon);

  // The entries in stored order: by size (small first), then by type.
  const CQorArray<SPortraitEntry>& GetEntries() const { return _Portraits; }
  const SPortraitEntry* begin() const { return _Portraits.begin(); }
  const SPortraitEntry* end() const { return _Portraits.end(); }

  // Same entries, position by position (type, size and icon).
  bool operator==(const CCharacterPortraits& Other) const;

  void WriteMembers(CWriter& Writer) override;
  void ReadMember(CReader& Reader, int32_t nToken) override;

private:
  // The first entry not less than (size, type).
  int32_t LowerBound(EPortraitType eType, EPortraitSize eSize) const;
  void ReadTypeBlock(CReader& Reader, EPortraitType eType);

  CQorArray<SPortraitEntry> _Portraits;
};
