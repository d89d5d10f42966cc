#pragma once
// Named modifiers of the game: CStaticModifier, a modifier read from script
// under a key, and CStaticModifierDatabase, the process-wide table that finds
// one by its key. Countries, states, units, relations, weather and script look
// static modifiers up and add them into their own blocks with AddModifier.
//
//   static_modifier_block = {
//     key = my_modifier                  # or "tag"; stored in upper case
//     valid_relation_trigger = { ... }   # a condition in the country scope
//     political_power_gain = 0.1         # anything else: the modifier block
//   }
//
//   const CStaticModifier& Found =
//       *CStaticModifierDatabase::GetInstance()->FindStaticModifier("MY_MODIFIER", true);
//   if (Found.IsValid()) ...
//
// Lookups never give null: an unknown key gives the null static modifier
// (TNullObject<CStaticModifier, CStaticModifier>: valid flag false, no
// values, so adding it adds nothing), made together with the database.
//
// The database is made on first use (GetInstance) and lives until the
// process ends. It keeps the key map (511 buckets, chainedkeymap.h), the
// named list searched by a static modifier's display name, and 50 well-known
// slots that subsystems read directly (slot numbers below) plus one static
// modifier held by value. The static modifier loader fills them after the
// database is made (AddStaticModifier, AddNamedModifier, SetSlot); lookups
// before that find nothing. Made and filled on the main thread before the
// simulation runs; lookups only read and may come from any thread.
//
// Well-known slots and their readers:
//   0-5 weather per province and region, army overview; 6-10, 13 weather;
//   14-20, 25, 26 the country's modifier calculation (15-19 by stability and
//   war support margins; 20 also the send-attaché action); 21 a country
//   update and the focus view; 22, 23 the state's calculation; 24, 29-32
//   ships; 27, 28 air wings; 33 the strategic navy; 34, 35 naval combat;
//   36, 37 operatives; 38 the intelligence agency; 39 operatives and the
//   root-out-resistance mission; 40 unit leaders; 41 operations; 42-45
//   resistance; 46, 47 and the embedded one relations and cryptology; 48 the
//   country at peace, 49 at war.

#include "chainedkeymap.h"
#include "gameitemdatabase.h"
#include "modifier.h"
#include "triggers/logicaltriggers.h"

#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CStaticModifier : public CModifier, public THasNullObject<CStaticModifier>
{
public:
  // Empty block (child depth 1, every category), valid, empty key and name,
  // empty trigger.
  CStaticModifier();
  ~CStaticModifier() override;

  // "key" and "tag" (upper-cased, then SetName), "valid_relation_trigger"
  // (read with the country scope); any other key goes to the block.
  void ReadMember(CReader& Reader, int32_t nToken) override;

  // Stores the key and makes the modifier's name its localisation.
  void SetName(const CString& sKey);
  const CString& GetKey() const { return _sKey; }
  const CAndTrigger& GetValidRelationTrigger() const { return _ValidRelationTrigger; }

private:
  CString _sKey;
  CAndTrigger _ValidRelationTrigger;
};

class CStaticModifierDatabase
{
public:
  // Well-known slots of the country's modifier calculation.
  static constexpr int32_t SLOT_CONSUMER_GOODS_SHORTFALL = 14;
  static constexpr int32_t SLOT_HIGH_STABILITY = 15;
  static constexpr int32_t SLOT_LOW_STABILITY = 16;
  static constexpr int32_t SLOT_HIGH_WAR_SUPPORT = 17;
  static constexpr int32_t SLOT_LOW_WAR_SUPPORT = 18;
  static constexpr int32_t SLOT_WAR_SUPPORT_AT_WAR = 19;
  static constexpr int32_t SLOT_ATTACHE_SENDER = 20;
  static constexpr int32_t SLOT_FOCUS_COST = 21;
  static constexpr int32_t SLOT_PRIDE_OF_THE_FLEET = 25;
  static constexpr int32_t SLOT_PRIDE_OF_THE_FLEET_LOST = 26;
  static constexpr int32_t SLOT_AT_PEACE = 48;
  static constexpr int32_t SLOT_AT_WAR = 49;

  static constexpr int32_t BUCKET_COUNT = 511;
  static constexpr int32_t NUM_SLOTS = 50;

  // Made on first use (the null static modifier first).
  static CStaticModifierDatabase* GetInstance();
  // Null before the first GetInstance.
  static CStaticModifierDatabase* AccessInstance() { return _pInstance; }

  // The static modifier of the key (compared byte for byte), else the null
  // static modifier; with bLog a miss logs "missing static modifier
  // definition: <key>".
  const CStaticModifier* FindStaticModifier(const CString& sKey, bool bLog) const;
  // The first listed static modifier whose name (its localised key) equals
  // sName, else the null static modifier; with bLog a miss logs "invalid
  // modifier <name>".
  const CStaticModifier* FindNamedModifier(const CString& sName, bool bLog) const;

  // The loader's side. The database takes the static modifier over and
  // enters it under its key; a later one of the same key hides it.
  CStaticModifier* AddStaticModifier(CStaticModifier* pModifier);
  // Lists a static modifier (added already) for FindNamedModifier.
  void AddNamedModifier(const CStaticModifier* pModifier);
  // Slots 0 to 49; null until set. A slot outside the range is reported and
  // reads null.
  const CStaticModifier* GetSlot(int32_t nSlot) const;
  void SetSlot(int32_t nSlot, const CStaticModifier* pModifier);
  const CStaticModifier& GetEmbedded() const { return _Embedded; }
  CStaticModifier& AccessEmbedded() { return _Embedded; }
  // Empties the key map, the list and the slots and frees the static
  // modifiers added (a reload of the data; tests).
  void Clear();

  int32_t GetCount() const { return _KeyMap.GetCount(); }

private:
  CStaticModifierDatabase();
  ~CStaticModifierDatabase() = delete;

  TChainedKeyMap<CStaticModifier, &CStaticModifier::GetKey> _KeyMap;
  CQorArray<const CStaticModifier*> _NamedModifiers;
  const CStaticModifier* _aSlots[NUM_SLOTS] = {};
  CStaticModifier _Embedded;
  CQorArray<CStaticModifier*> _Owned;

  inline static CStaticModifierDatabase* _pInstance = nullptr;
};
