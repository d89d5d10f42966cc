#include "country.h"

#include "characters/country_characters.h"
#include "diplomacy/diplomacystatus.h"
#include "dynamicvariables.h"
#include "variables.h"

CCountry::CCountry(CCountryTag Tag, const CString& sTagText)
    : _Tag(Tag), _TagText(sTagText), _pDiplomacyStatus(new CDiplomacyStatus(*this)),
      _pCountryCharacters(new CCountryCharacters()), _pVariables(new CVariables(&CountryDynamicVariables()))
{
}

CCountry::~CCountry() = default;

CString CCountry::GetNameCapitalized() const
{
  CString sName = _NameDef;
  sName.CapitalizeFirst();
  return sName;
}

const CDiplomacyStatus& CCountry::GetDiplomacyStatus() const { return *_pDiplomacyStatus; }

CDiplomacyStatus& CCountry::AccessDiplomacyStatus() { return *_pDiplomacyStatus; }

const CCountryCharacters& CCountry::GetCountryCharacters() const { return *_pCountryCharacters; }

CCountryCharacters& CCountry::AccessCountryCharacters() { return *_pCountryCharacters; }

const CVariables& CCountry::GetVariables() const { return *_pVariables; }

CVariables& CCountry::AccessVariables() { return *_pVariables; }
