#include "country.h"

#include "diplomacy/diplomacystatus.h"
#include "technology/countrytechnology.h"

CCountry::CCountry(CCountryTag Tag, const CString& sTagText)
    : _Tag(Tag), _TagText(sTagText), _pDiplomacyStatus(new CDiplomacyStatus(*this)),
      _pTechnology(new CCountryTechnology(*this))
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

const CCountryTechnology& CCountry::GetTechnology() const { return *_pTechnology; }

CCountryTechnology& CCountry::AccessTechnology() { return *_pTechnology; }

bool CCountry::IsAtWar() const { return !_pDiplomacyStatus->GetEnemiesAtWarWith().IsEmpty(); }
