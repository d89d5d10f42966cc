#include "country.h"

#include "countrymanpower.h"
#include "diplomacy/diplomacystatus.h"

CCountry::CCountry(CCountryTag Tag, const CString& sTagText)
    : _Tag(Tag), _TagText(sTagText), _pDiplomacyStatus(new CDiplomacyStatus(*this)),
      _pManpower(new CCountryManpower)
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

const CCountryManpower& CCountry::GetManpower() const { return *_pManpower; }

CCountryManpower& CCountry::AccessManpower() { return *_pManpower; }
