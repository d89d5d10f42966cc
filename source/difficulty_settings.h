#pragma once
// Custom difficulty: the host of a game may strengthen or weaken particular
// countries before the start.
//
// CDifficultySetting: one possible adjustment, a definition of the game's
// data: a key, a modifier (which may be absent) and the countries it
// concerns, named by their original tags. CDifficultySettingDatabase holds
// the definitions with the null setting (CNullDifficultySetting, "none") at
// index 0.
//
// CDifficultySettingItem: a game's choice for one setting. The game state
// keeps one item per setting of the database (gamestate.h, "Settings and
// groups"); the lobby sets each item's multiplier. While a multiplier is
// above 0, the setting's modifier scaled by it is added to the modifiers of
// every country the setting lists:
//
//   Item.SetMultiplier(CFixedPoint::FromRaw(1500));
//   if (Item.AppliesTo(Tag))
//     Block.AddModifier(Item.GetModifier(), 1000, -1, nullptr);
//
// An item's modifier always equals the setting's modifier scaled by the
// multiplier when the setting is real, has a modifier and the multiplier is
// not 0, and is empty otherwise.
//
// Save form of an item (the game state writes the items above 0):
//
//   difficulty={ difficulty_setting="key" multiplier=1.500 }
//
// "difficulty_setting" is written first, so a written item reads back whole.
// A key the database does not know reads as the null setting, and the item
// is then completed at multiplier 0: a save that names a setting the current
// data no longer has loads as a harmless item.
//
// Definitions are made while the game's data is read, on the main thread,
// and only read afterwards.

#include "countrytag.h"
#include "gameitemdatabase.h"
#include "modifier.h"

#include "qor_parser/persistent.h"

#include "qor_core/fixed.h"
#include "qor_core/qor_scopedptr.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CDifficultySetting
{
public:
  // pModifier (owned) may be null.
  CDifficultySetting(const CString& sKey, CModifier* pModifier, const CQorArray<CCountryTag>& Countries);
  virtual ~CDifficultySetting();
  CDifficultySetting(const CDifficultySetting&) = delete;
  CDifficultySetting& operator=(const CDifficultySetting&) = delete;

  const CString& GetKey() const { return _Key; }
  // False for the null setting only.
  virtual bool IsReal() const { return true; }
  const CModifier* GetModifier() const { return _pModifier.GetRaw(); }
  // Original tags of the countries concerned.
  const CQorArray<CCountryTag>& GetCountries() const { return _Countries; }
  // Whether the list holds the tag (same link or same country).
  bool ListsCountry(CCountryTag OriginalTag) const;

private:
  CString _Key;
  TScopedPtr<CModifier> _pModifier;
  CQorArray<CCountryTag> _Countries;
};

// The setting that stands for "none": no key, no modifier, no countries.
class CNullDifficultySetting : public CDifficultySetting
{
public:
  static const CNullDifficultySetting& Get();
  bool IsReal() const override { return false; }

private:
  CNullDifficultySetting();
};

class CDifficultySettingDatabase : public TGameItemDatabase<CDifficultySettingDatabase>
{
public:
  // Holds the null setting at index 0.
  CDifficultySettingDatabase();
  ~CDifficultySettingDatabase();

  // Takes the setting over and gives its index.
  int32_t AddSetting(CDifficultySetting* pSetting);
  // Index 1 .. count - 1: that setting; any other index: the null setting.
  const CDifficultySetting& GetByIndex(int32_t nIndex) const;
  // The setting whose key has the same length and bytes, else the null one.
  const CDifficultySetting& FindByKey(const CString& sKey) const;
  // Settings, the null setting included.
  int32_t GetCount() const { return _Settings.GetSize(); }

private:
  CQorArray<const CDifficultySetting*> _Settings; // entry 0 not owned
};

class CDifficultySettingItem : public CPersistent
{
public:
  // Multiplier 0; the modifier is empty and named with the setting's
  // localised key.
  explicit CDifficultySettingItem(const CDifficultySetting& Setting);
  ~CDifficultySettingItem() override;
  CDifficultySettingItem(const CDifficultySettingItem&) = delete;
  CDifficultySettingItem& operator=(const CDifficultySettingItem&) = delete;

  const CDifficultySetting& GetSetting() const { return *_pSetting; }
  const CString& GetKey() const { return _pSetting->GetKey(); }
  CFixedPoint GetMultiplier() const { return _Multiplier; }
  // Rebuilds the modifier for the new multiplier.
  void SetMultiplier(CFixedPoint Multiplier);
  const CModifier& GetModifier() const { return _Modifier; }
  // The multiplier is above 0 and the setting lists the original tag of the
  // tag's country.
  bool AppliesTo(CCountryTag Tag) const;

  void WriteMembers(CWriter& Writer) override;
  void ReadMember(CReader& Reader, int32_t nToken) override;
  void InitPostRead() override;

private:
  const CDifficultySetting* _pSetting;
  CModifier _Modifier;
  CFixedPoint _Multiplier;
};
