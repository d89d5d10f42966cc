#pragma once
// CCountryDataBase: the game-wide table of every country tag the game knows,
// each a text (three letters as written in scripts and saves) and its
// CCountryTag, found by index or by text. Every reader that meets a tag text
// comes here, and so does the game state while it has no country links of its
// own (gamestate.h).
//
// The table is filled once at load time and does not change while a game
// runs: first the tags of the tag files, then the slots for countries made
// during play, whose first index is GetFirstDynamicIndex:
//
//   CCountryDataBase Database;        // becomes the one instance
//   Database.AddTag("---");           // entry 0: the text of "no country"
//   Database.AddTag("GER");
//   Database.AddDynamicTag("D01");
//
// The tag stored at index i is the tag whose value is i (before any country
// link exists, tags are database indices).
//
// Texts are found through a hash table keyed by the whole text, byte for
// byte (so letter case counts), hashed with 32-bit FNV-1: multiply first,
// then exclusive-or with the byte sign-extended (QorHashFnv1). Entry 0 must
// exist whenever the table is in use: lookups outside the table report and
// answer entry 0, so readers of saved tags get the empty or first tag rather
// than a failure.
//
// One instance per process. Reading it (all the const operations) is safe
// from every thread once it is filled; filling runs on the main thread.

#include "countrytag.h"
#include "icountrydatabase.h"

#include "qor_core/qor_robin_hood_table.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CCountryDataBase : public ICountryDatabase
{
public:
  // Becomes the instance; a second one while one exists is reported
  // ("_pInstance == nullptr") and does not replace it.
  CCountryDataBase();
  ~CCountryDataBase() override;
  CCountryDataBase(const CCountryDataBase&) = delete;
  CCountryDataBase& operator=(const CCountryDataBase&) = delete;

  // The instance; without one both report "_pInstance" and give null.
  static const CCountryDataBase* GetInstance();
  static CCountryDataBase* AccessInstance();
  static bool HasInstance() { return _pInstance != nullptr; }

  // Set up: entry 0 exists.
  bool IsInitialized() const override;
  int FindIndexOfTag(const CString& sTag) const override;
  // Outside the table: reported ("Tried to access countrytag outside of
  // array, could be semi-serious") and entry 0 (the empty tag while the table
  // is empty).
  CCountryTag GetTagAt(int32_t nIndex) const override;
  // Outside the table: reported ("Tried to access tagstring outside of array,
  // could be semi-serious") and entry 0 (an empty text while the table is
  // empty).
  const CString& GetTagStringAt(int32_t nIndex) const override;
  int32_t GetMaxNumberOfTags() const override { return _TagStrings.GetSize(); }
  // Indices from here on are slots for countries made during play; the number
  // of tags when there are none.
  int32_t GetFirstDynamicIndex() const;

  // Appends a tag of the tag files and gives its index. A text already in
  // the table is logged ("<text> - is already in the tag list") and keeps its
  // entry, whose index is given. Tag-file tags come before the dynamic slots:
  // one added after them is reported and counts as dynamic.
  int32_t AddTag(const CString& sTag);
  // Appends the slot of a country made during play; the first one fixes the
  // first dynamic index.
  int32_t AddDynamicTag(const CString& sTag);

private:
  int32_t Append(const CString& sTag);

  CQorArray<CString> _TagStrings;
  CQorArray<CCountryTag> _Tags;
  CQorRobinHoodTable<CString, int32_t> _IndexByTag;
  int32_t _nFirstDynamicIndex = -1; // -1: no dynamic slot yet

  inline static CCountryDataBase* _pInstance = nullptr;
};
