#pragma once
// CScriptedLocalization: a named text of the script data that chooses its
// words in a scope; a localised text names it in brackets ("[my_text]",
// textbase.h). CScriptedLocalisationDatabase holds them by exact name.
//
//   defined_text = {
//     name = my_text
//     text = {                               <- the first text whose trigger
//       trigger = { has_war = yes }             holds (or that has none)
//       localization_key = MY_TEXT_AT_WAR
//     }
//     text = {
//       seed = var:my_seed                   <- optional
//       localization_key = MY_TEXT_A         <- weight 1
//       localization_key = { key = MY_TEXT_B base = 2 modifier = { factor = 3 add = 1 } }
//     }
//   }
//
// A text with one key yields it; otherwise every key's weight
// (characters/scriptedtextweight.h) is rounded to a whole number (halves
// away from zero) and summed, and one draw of a CCrudeRandom seeded with
// the seed (its value plus the scope's constant seed when the scope has
// one; without "seed" the scope's random seed) modulo the sum picks the key.
// No text that applies, or a sum of 0 or less, yields the empty text.
//
// Script files are untrusted: an unknown key is recorded by the reader
// ("Unexpected token") and skipped; a text without keys yields nothing. The
// texts a scripted localisation yields may name other scripted texts,
// itself included: the expansion's depth cap (textbase.h) ends such cycles.
//
// Made and read on the main thread while the game loads; read from any
// thread afterwards.

#include "characters/scriptedtextweight.h"
#include "gameitemdatabase.h"
#include "scoppedvariable.h"
#include "triggers/logicaltriggers.h"

#include "qor_parser/persistent.h"

#include "qor_core/qor_scopedptr.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <memory>
#include <unordered_map>

class CEventScope;
class CReader;

// One key of a text with its weight.
struct SScriptedLocalizationKey
{
  SScriptedTextWeight Weight;
  CString Key;
};

// The keys of one text and its optional seed.
struct SScriptedLocalizationKeyList
{
  CQorArray<TScopedPtr<SScriptedLocalizationKey>> Entries;
  CScopedVariable Seed;
};

// One alternative: its keys and its condition (null: always).
struct SScriptedLocalizationText
{
  TScopedPtr<SScriptedLocalizationKeyList> Keys;
  TScopedPtr<CAndTrigger> Trigger;
};

class CScriptedLocalization : public CPersistent
{
public:
  CScriptedLocalization();
  ~CScriptedLocalization() override;

  const CString& GetName() const { return _sName; }
  void SetName(const CString& sName) { _sName = sName; }
  const CQorArray<SScriptedLocalizationText>& GetTexts() const { return Texts; }
  // Appends an alternative (texts built in code); takes both over, the
  // trigger may be null.
  void AddText(SScriptedLocalizationKeyList* pKeys, CAndTrigger* pTrigger);

  // "name" and "text" (see the file comment).
  void ReadMember(CReader& Reader, int32_t nToken) override;
  // Marks the text complete: its block was read to its end.
  void InitPostRead() override { _bComplete = true; }
  bool IsComplete() const { return _bComplete; }

  // The key the scripted text yields in the scope, or the empty text.
  CString GetText(const CEventScope& Scope) const;

  CQorArray<SScriptedLocalizationText> Texts;

private:
  CString _sName;
  bool _bComplete = false;
};

class CScriptedLocalisationDatabase : public TGameItemDatabase<CScriptedLocalisationDatabase>
{
public:
  CScriptedLocalisationDatabase();
  ~CScriptedLocalisationDatabase();

  // Reads every top-level block of the reader's file as one scripted text;
  // a block cut off by the end of the file is dropped, one without a name is
  // recorded ("Scripted localisation without a name") and dropped; a name
  // given again replaces the earlier text.
  void Load(CReader& Reader);
  // Takes the text over under its name (replacing one of the same name).
  void Add(CScriptedLocalization* pText);
  // The text of the name, exact case; null for none.
  const CScriptedLocalization* Find(const CString& sName) const;
  int32_t GetNumTexts() const { return static_cast<int32_t>(_ByName.size()); }

private:
  struct SNameHash
  {
    size_t operator()(const CString& sName) const;
  };
  std::unordered_map<CString, std::unique_ptr<CScriptedLocalization>, SNameHash> _ByName;
};
