#include "technology/technologydatabase.h"

CTechnologyDatabase::CTechnologyDatabase() { _Technologies.PushBack(CTechnologyTemplate::CreateNullObject()); }

CTechnologyDatabase::~CTechnologyDatabase() { _Technologies.DeleteAll(); }

CTechnologyTemplate& CTechnologyDatabase::AddTechnology(const CHashedString& Name)
{
  CTechnologyTemplate* pTemplate = new CTechnologyTemplate(Name, _Technologies.GetSize());
  _Technologies.PushBack(pTemplate);
  _TechnologyLookup.PushBack(Name);
  return *pTemplate;
}

const CTechnologyTemplate& CTechnologyDatabase::GetTechnologyByName(const CHashedString& Name) const
{
  for (int32_t i = 0; i < _TechnologyLookup.GetSize(); ++i)
    if (_TechnologyLookup[i] == Name)
      return *_Technologies[i + 1];
  return GetNullTechnology();
}

const CTechnologyTemplate& CTechnologyDatabase::GetTechnologyByName(const CString& sName) const
{
  return GetTechnologyByName(CHashedString(sName));
}

const CTechnologyTemplate& CTechnologyDatabase::GetTechnologyByIndex(int32_t nIndex) const
{
  if (nIndex <= 0 || nIndex >= _Technologies.GetSize())
    return GetNullTechnology();
  return *_Technologies[nIndex];
}

const CTechnologyTemplate& CTechnologyDatabase::GetTechnologyByToken(int32_t nToken) const
{
  for (int32_t i = 1; i < _Technologies.GetSize(); ++i)
    if (_Technologies[i]->GetKeyToken() == nToken)
      return *_Technologies[i];
  return GetNullTechnology();
}
