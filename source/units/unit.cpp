#include "units/unit.h"

CUnit::CUnit(int32_t nKind, CCountryTag Owner) : CSelectable(nKind), _Owner(Owner) {}

CUnit::CUnit(int32_t nKind, CCountryTag Owner, const CID& Id)
    : CReferenceObject(Id), CSelectable(nKind), _Owner(Owner)
{
}

CUnit::~CUnit() = default;
