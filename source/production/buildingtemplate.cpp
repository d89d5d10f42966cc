#include "buildingtemplate.h"

#include "qor_core/assert.h"
#include "qor_parser/lexer.h"
#include "tavo_tokens.h"

namespace
{
// Container slots are bytes, 255 marking an empty one.
constexpr int32_t MAX_BUILDING_TYPES = 255;
} // namespace

// CBuildingTemplate -------------------------------------------------------------------

CBuildingTemplate::CBuildingTemplate() = default;

CBuildingTemplate::CBuildingTemplate(const CString& sName, int32_t nKeyToken, int32_t nIndex)
    : _sName(sName), _nKey(nKeyToken), _nIndex(nIndex), _bValid(true)
{
  _Modifier.SetName(sName);
}

void CBuildingTemplate::AddResourceOutput(int32_t nResourceIndex, CFixedPoint AmountPerLevel)
{
  _ResourceOutputs.PushBack(SResourceOutput{nResourceIndex, AmountPerLevel});
}

void CBuildingTemplate::SetProductionCapacities(int32_t nNaval, int32_t nMilitary, int32_t nGeneral, int32_t nRocket)
{
  _aProductionCapacity[0] = nNaval;
  _aProductionCapacity[1] = nMilitary;
  _aProductionCapacity[2] = nGeneral;
  _aProductionCapacity[3] = nRocket;
}

bool CBuildingTemplate::IsProductionBuilding() const
{
  int64_t nSum = 0;
  for (int32_t nCapacity : _aProductionCapacity)
    nSum += nCapacity;
  return nSum > 0 || _bIndustry;
}

bool CBuildingTemplate::IsRailway() const { return _bValid && _nKey == _rail_way_; }

// CBuildingTemplateDatabase --------------------------------------------------------------

CBuildingTemplateDatabase::CBuildingTemplateDatabase() { _Templates.PushBack(new CBuildingTemplate()); }

CBuildingTemplateDatabase::~CBuildingTemplateDatabase() { _Templates.DeleteAll(); }

CBuildingTemplate& CBuildingTemplateDatabase::AddTemplate(const CString& sName)
{
  const CHashedString Name(sName);
  const CBuildingTemplate& Existing = FindByName(Name);
  if (Existing.IsValid())
  {
    QOR_ASSERT_MSG(false, "Building type defined twice");
    return *_Templates[Existing.GetIndex()];
  }
  if (_Templates.GetSize() >= MAX_BUILDING_TYPES)
  {
    QOR_ASSERT_MSG(false, "Too many building types");
    return *_Templates[0];
  }
  int32_t nToken = CLexer::GetTokenId(sName);
  if (nToken == 0)
    nToken = CLexer::FindOrAddDynamicToken(sName);
  CBuildingTemplate* pType = new CBuildingTemplate(sName, nToken, _Templates.GetSize());
  _Templates.PushBack(pType);
  _NameLookup.PushBack(Name);
  return *pType;
}

const CBuildingTemplate& CBuildingTemplateDatabase::GetByIndex(int32_t nIndex) const
{
  QOR_ASSERT_MSG(_Templates.GetSize() > 0,
                 "( Array.GetSize() > 0 ) && \"Array should be at least 1 element, did you forget to add the Null "
                 "Object as Array[0]?\"");
  if (nIndex < 1 || nIndex >= _Templates.GetSize())
    return *_Templates[0];
  return *_Templates[nIndex];
}

const CBuildingTemplate& CBuildingTemplateDatabase::GetById(int32_t nToken) const
{
  for (int32_t i = 1; i < _Templates.GetSize(); ++i)
  {
    if (_Templates[i]->GetKey() == nToken)
      return *_Templates[i];
  }
  return *_Templates[0];
}

const CBuildingTemplate& CBuildingTemplateDatabase::FindByName(const CString& sName) const
{
  return FindByName(CHashedString(sName));
}

const CBuildingTemplate& CBuildingTemplateDatabase::FindByName(const CHashedString& Name) const
{
  QOR_ASSERT_MSG(_Templates.GetSize() == _NameLookup.GetSize() + 1,
                 "( Array.GetSize() == Lookup.GetSize() + 1 ) && \"Array should be 1 element bigger than Lookup, did "
                 "you forget to add the Null Object as Array[0]?\"");
  for (int32_t i = 0; i < _NameLookup.GetSize(); ++i)
  {
    if (_NameLookup[i] == Name)
      return GetByIndex(i + 1);
  }
  return *_Templates[0];
}

const CBuildingTemplate& CBuildingTemplateDatabase::GetArmsFactoryBuildingType() const
{
  return FindByName("arms_factory");
}

const CBuildingTemplate& CBuildingTemplateDatabase::GetDockyardBuildingType() const { return FindByName("dockyard"); }

const CBuildingTemplate& CBuildingTemplateDatabase::GetIndustrialComplexBuildingType() const
{
  return FindByName("industrial_complex");
}

const CBuildingTemplate& CBuildingTemplateDatabase::GetBunkerBuildingType() const { return FindByName("bunker"); }

const CBuildingTemplate& CBuildingTemplateDatabase::GetCoastalBunkerBuildingType() const
{
  return FindByName("coastal_bunker");
}

const CBuildingTemplate& CBuildingTemplateDatabase::GetSyntheticRefineryBuildingType() const
{
  return FindByName("synthetic_refinery");
}

const CBuildingTemplate& CBuildingTemplateDatabase::GetInfrastructureBuildingType() const
{
  for (int32_t i = 1; i < _Templates.GetSize(); ++i)
  {
    if (_Templates[i]->IsInfrastructure())
      return *_Templates[i];
  }
  return *_Templates[0];
}

void CBuildingTemplateDatabase::RebuildRoleLists()
{
  _StateTypes.Clear();
  _ProvinceTypes.Clear();
  for (int32_t i = 1; i < _Templates.GetSize(); ++i)
  {
    if (_Templates[i]->IsProvinceLevel())
      _ProvinceTypes.PushBack(_Templates[i]);
    else
      _StateTypes.PushBack(_Templates[i]);
  }
}
