#include "politics/decision.h"

CDecision::CDecision(const CString& sName, const CDecisionCategory* pCategory)
    : _bIsValid(true), _Name(sName), _pCategory(pCategory)
{
}

int32_t CDecision::GetMissionDays(const CCountry& /*Country*/) const { return _DaysMissionTimeout.GetRaw() / 1000; }

bool CDecision::IsValidStateTarget(CCountryTag Owner, int32_t nStateId) const
{
  return _Targets.IsValidStateTarget(Owner, nStateId);
}

bool CDecision::IsValidCountryTarget(CCountryTag Owner, CCountryTag Target) const
{
  return _Targets.IsValidCountryTarget(Owner, Target);
}

CDecisionCategory::CDecisionCategory(const CString& sKey) : _bIsValid(true), _Key(sKey) {}

CDecisionCategory::~CDecisionCategory() { _Decisions.DeleteAll(); }

CDecision& CDecisionCategory::AddDecision(const CString& sName)
{
  CDecision* pDecision = new CDecision(sName, this);
  _Decisions.PushBack(pDecision);
  return *pDecision;
}

bool CDecisionCategory::IsAllowed(const CCountry& /*Country*/) const { return true; }

bool CDecisionCategory::IsAvailable(const CCountry& /*Country*/) const { return true; }

bool CDecisionCategory::IsVisible(const CCountry& /*Country*/) const { return true; }

CDecisionCategoryDatabase::CDecisionCategoryDatabase() { _Categories.PushBack(new CDecisionCategory()); }

CDecisionCategoryDatabase::~CDecisionCategoryDatabase() { _Categories.DeleteAll(); }

CDecisionCategory& CDecisionCategoryDatabase::AddCategory(const CString& sKey)
{
  CDecisionCategory* pCategory = new CDecisionCategory(sKey);
  _Categories.PushBack(pCategory);
  return *pCategory;
}

const CDecisionCategory& CDecisionCategoryDatabase::GetCategory(int32_t nIndex) const
{
  if (nIndex < 0 || nIndex >= _Categories.GetSize())
    return *_Categories[0];
  return *_Categories[nIndex];
}
