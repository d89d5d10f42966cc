#pragma once
// CCountry: the record of one country of the running game. The game state
// owns one per country slot, indexed by country index; entry 0 is a real
// object (the null country) that loops from index 0 visit like any other.
// Everything else names a country by its CCountryTag.
//
// A country is a hub: most of its state lives in sub-objects it owns through
// TScopedPtr (so far its diplomacy status and its manpower; politics,
// production, technology, intel and the rest join it with their
// subsystems), and in arrays of pointers to objects owned elsewhere (states,
// units).
//
//   _Tag          the country's own tag: a link index, given by the game state
//                 when it links the slot (SetTag)
//   _OriginalTag  the country this one was made from (dynamic countries);
//                 the game state keeps its lists of countries by original tag
//                 in step with it, and is the only writer (SetOriginalTag)
//   _OwnedStates  the states it owns: a country exists exactly while it owns
//                 one
//
// Ticks (countryticks.cpp). The game state's weekly, monthly and yearly
// updates call UpdateWeekly, UpdateMonthly and UpdateYearly for every country
// index from 1, on the main thread, in index order; each does the country's
// part of its tick. They are virtual so that a derived country can stand in
// for the game's.
//
// Changed on the main thread; the parallel passes of the tick read every
// country and write only their own.

#include "countrytag.h"

#include "qor_core/qor_scopedptr.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CCountryManpower;
class CDiplomacyStatus;
class CGameState;
class CState;

class CCountry
{
public:
  // A slot linked as Tag, whose tag text is sTagText.
  CCountry(CCountryTag Tag, const CString& sTagText);
  virtual ~CCountry();
  CCountry(const CCountry&) = delete;
  CCountry& operator=(const CCountry&) = delete;

  CCountryTag GetTag() const { return _Tag; }
  // The game state gives the slot a new link.
  void SetTag(int32_t nLinkIndex) { _Tag = CCountryTag(nLinkIndex); }
  // _OriginalTag when it is valid, else the country's own tag.
  CCountryTag GetOriginalTag() const { return _OriginalTag.IsValid() ? _OriginalTag : _Tag; }
  const CString& GetTagText() const { return _TagText; }

  // The name with the definite article, as stored; GetNameCapitalized a copy
  // with its first letter upper-cased. The names are built from localisation
  // keys by the country's naming (not there yet): until then they are empty.
  const CString& GetName() const { return _NameDef; }
  CString GetNameCapitalized() const;
  const CString& GetAdjective() const { return _Adjective; }

  bool Exists() const { return !_OwnedStates.IsEmpty(); }
  const CQorArray<CState*>& GetOwnedStates() const { return _OwnedStates; }

  // Keeps a dynamic slot out of the game state's CreateCountryLink even while
  // it owns nothing.
  bool IsReservedDynamic() const { return _bReservedDynamic; }
  void SetReservedDynamic(bool bReserved) { _bReservedDynamic = bReserved; }

  const CDiplomacyStatus& GetDiplomacyStatus() const;
  CDiplomacyStatus& AccessDiplomacyStatus();
  // Mode 0: at war with anyone. Relations join the diplomacy status with the
  // relations subsystem; until then no country is at war.
  bool IsAtWar(int32_t nMode) const;

  const CCountryManpower& GetManpower() const;
  CCountryManpower& AccessManpower();

  // Ticks ---------------------------------------------------------------------

  virtual void UpdateWeekly();
  virtual void UpdateMonthly();
  virtual void UpdateYearly();

private:
  friend class CGameState; // writes _OriginalTag together with its lists

  CCountryTag _Tag;
  CString _Adjective;
  CString _NameDef;
  CString _TagText;
  CCountryTag _OriginalTag;
  CQorArray<CState*> _OwnedStates; // not owned
  bool _bReservedDynamic = false;
  TScopedPtr<CDiplomacyStatus> _pDiplomacyStatus;
  TScopedPtr<CCountryManpower> _pManpower;
};
