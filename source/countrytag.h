#pragma once
// CCountryTag: how every part of the game names a country, and
// CCountryTagReference: how script data names one before the game runs.
//
// A tag is a 4-byte value holding a country link index, not a country index:
// the game state's link table (gamestate.h, "Country links") turns the link
// into the country index and into the tag text, so that a country slot can be
// handed to another tag, or a dynamic country created in a free slot, without
// rewriting any stored tag.
//
//   0    the empty tag, "no country"
//   > 0  a valid tag
//   -1   made from a text that names no tag (FromString logs
//        "<text> - is not in the tag list" on the "Error" category)
//
// Before a game state exists, or while it has no links yet, a tag's value is
// read directly as an index into the country database (countrydatabase.h).
//
// Equality compares the two link indices first and only then asks the link
// table whether two different links lead to the same country (a slot that
// was handed to another tag). Tags are plain values read from every thread;
// resolving one only reads the game state's link arrays.
//
// The tag does not derive from the mock interface ICountryTag: a virtual
// table would double its size, and scopes pack it into 32 bits.
//
// In script and save files a tag is its text, and a list of tags a braced
// block of texts on one line:
//
//   allies={ GER ITA }
//
// ReadCountryTagList and WriteCountryTagList read and write that form (text
// or binary); an unknown text reads as -1 after its log line, and reading a
// list never fails as a whole.

#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CCountry;
class CCountrySelector;
class CReader;
class CWriter;

class CCountryTag
{
public:
  constexpr CCountryTag() = default;
  constexpr explicit CCountryTag(int32_t nLinkIndex) : _nLinkIndex(nLinkIndex) {}

  bool IsValid() const { return _nLinkIndex > 0; }
  int32_t GetLinkIndex() const { return _nLinkIndex; }

  // The country index: 0 for the empty tag; the link table's entry while a
  // game state exists (with its reports and fallbacks); the value itself
  // while none exists.
  int32_t GetIndex() const;
  int32_t GetCountryIndex() const { return GetIndex(); }

  // The game state's country at GetIndex; the empty tag gives entry 0. Must
  // only be called while a game state exists: without one the game state's
  // accessor reports and the result is null. Null too for an index the game
  // state has no country at.
  const CCountry* GetCountry() const;
  CCountry* AccessCountry() const;
  // The country, or null for the empty tag or while no game state exists
  // (without the accessor's report).
  const CCountry* FindCountry() const;
  CCountry* FindCountryToAccess() const;

  // The tag text of the link; for the empty tag, or while no game state
  // exists, the country database's text at the value.
  const CString& GetLinkTagText() const;
  // The country's own tag text; empty when there is no country.
  const CString& GetTagText() const;
  // The country's name with its first letter upper-cased; GetNameDef the
  // name as stored (the definite form); both empty when there is no country.
  CString GetName() const;
  CString GetNameDef() const;
  const CString& GetAdjective() const;
  // GetLinkTagText, a blank, GetName.
  CString GetDebugName() const;

  // Whether the country is one of the slots for countries made during play:
  // its index is at or after the country database's first dynamic index.
  bool IsDynamic() const;

  // The slow half of equality: whether the two different links lead to the
  // same country. Callers compare the link indices first (equal ones are
  // reported). False when either is the empty tag or without a game state.
  bool IsSameCountry(int32_t nLinkIndexRhs) const;

  bool operator==(const CCountryTag& Other) const
  {
    return _nLinkIndex == Other._nLinkIndex || IsSameCountry(Other._nLinkIndex);
  }

  // The first link carrying the text, or (without links) the text's index in
  // the country database. An unknown text is logged and gives -1.
  static CCountryTag FromString(const char* pszText);
  static CCountryTag FromString(const CString& sText);
  // The first link leading to the country index; the index itself without a
  // game state.
  static CCountryTag FromCountryIndex(int32_t nCountryIndex);

private:
  int32_t _nLinkIndex = 0;
};

static_assert(sizeof(CCountryTag) == 4, "scopes pack a country tag into 32 bits");

// The current value of the reader (a tag text) through FromString.
void ReadCountryTag(CReader& Reader, CCountryTag& Tag);
// The current value must be "{": every text up to the closing "}" (or the end
// of the input) is appended through FromString. A value that is no block is
// recorded as "Expected start of list of tag" and skipped, leaving the array
// as it was; a block inside the list is recorded as a malformed token and
// skipped, so that its braces never end the list or the block around it.
void ReadCountryTagList(CReader& Reader, CQorArray<CCountryTag>& Tags);

// The link's tag text as a bare quoted value (text: followed by a line break).
void WriteCountryTagValue(CWriter& Writer, CCountryTag Tag);
// key=, then the value.
void WriteCountryTag(CWriter& Writer, int32_t nKeyToken, CCountryTag Tag);
// key={, then on one indented line every tag text followed by a blank, then
// the closing brace on its own line; binary: "{", one string per tag, "}".
void WriteCountryTagList(CWriter& Writer, int32_t nKeyToken, const CQorArray<CCountryTag>& Tags);

// A country as script data names it: a tag of the country database (an index
// there, not a link), or a named country selector of the script data, which
// chooses a country when asked. Set when either is.
//
// Named selectors live in a database of the script data that does not exist
// yet; until it does, a text that names no tag leaves the reference unset.
class CCountryTagReference
{
public:
  CCountryTagReference() = default;
  explicit CCountryTagReference(const CString& sText);
  // A null text leaves the reference unset.
  explicit CCountryTagReference(const char* pszText);

  // The text's index in the country database (index 0 counts as not found);
  // else the selector of that name; else unset, without a log line.
  void SetFromString(const CString& sText);
  bool IsSet() const { return _nTag > 0 || _pSelector != nullptr; }
  int32_t GetDatabaseIndex() const { return _nTag; }

  // The database's tag at the index; when a game state exists and that
  // country does not, the country that now carries the tag as its original
  // tag, provided that one exists. So a script naming a country that has
  // gone (annexed, split by a civil war) reaches its successor.
  CCountryTag GetValue() const;
  const CCountry* GetCountry() const;
  CCountry* AccessCountry() const;

private:
  int32_t _nTag = 0;
  const CCountrySelector* _pSelector = nullptr;
};
