#include "countryinterface.h"

#include "country.h"

int CCountryInterface::GetIndex() const { return _pCountry->GetTag().GetCountryIndex(); }

CString CCountryInterface::GetTag() const { return _pCountry->GetTagText(); }

const IDiplomacyStatus& CCountryInterface::GetDiplomacyStatus() const { return _pCountry->GetDiplomacy(); }
