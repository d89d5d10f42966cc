#include "building.h"

#include "buildingproductionline.h"
#include "buildingtemplate.h"
#include "gamestate.h"
#include "state.h"

#include "qor_parser/qor_parser.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"
#include "tavo_tokens.h"

#include "qor_core/assert.h"

#include <algorithm>
#include <limits>

namespace
{
int32_t LargestLine(const CQorArray<CBuildingProductionLine*>& Lines, bool bConversion)
{
  int32_t nLargest = 0;
  for (const CBuildingProductionLine* pLine : Lines)
  {
    if (pLine->IsConversion() == bConversion)
      nLargest = std::max(nLargest, pLine->GetAmountToProduce());
  }
  return nLargest;
}
} // namespace

// CBuilding ---------------------------------------------------------------------------------

CBuilding::CBuilding(CBuildingContainer& Container, int32_t nSlot, const CBuildingTemplate& Type)
    : _pContainer(&Container), _pType(&Type), _nSlot(nSlot)
{
  SetToken(Type.GetKey());
  _Modifier.SetName(Type.GetName());
}

CBuilding::~CBuilding()
{
  // A listener may remove itself while it is told.
  const CQorArray<CBuildingListener*> Listeners = _Listeners;
  _Listeners.Clear();
  for (CBuildingListener* pListener : Listeners)
    pListener->OnListenableDestroyed(*this);
}

int32_t CBuilding::GetHealth(int32_t nLevel) const
{
  if (nLevel < 1 || nLevel > _Health.GetSize())
    return 0;
  return _Health[nLevel - 1];
}

int32_t CBuilding::GetFunctioningLevel() const
{
  for (int32_t i = _Health.GetSize(); i > 0; --i)
  {
    if (_Health[i - 1] == FULL_HEALTH)
      return i;
  }
  return 0;
}

int32_t CBuilding::GetDamagedLevels() const { return GetCurrentLevel() - GetFunctioningLevel(); }

int32_t CBuilding::GetFirstDamagedLevel() const
{
  for (int32_t i = 0; i < _Health.GetSize(); ++i)
  {
    if (_Health[i] != FULL_HEALTH)
      return i + 1;
  }
  return 0;
}

int32_t CBuilding::GetFirstHealthyLevel() const
{
  for (int32_t i = 0; i < _Health.GetSize(); ++i)
  {
    if (_Health[i] == FULL_HEALTH)
      return i + 1;
  }
  return 0;
}

CFixedPoint CBuilding::GetHealthFraction() const
{
  if (_Health.IsEmpty())
    return CFixedPoint::VZERO;
  int64_t nSum = 0;
  for (int32_t nHealth : _Health)
    nSum += nHealth;
  // Average health in thousandths of full health.
  return CFixedPoint::FromRaw(static_cast<int32_t>(nSum * 1000 / (static_cast<int64_t>(_Health.GetSize()) * 100)));
}

int32_t CBuilding::GetMaxPendingLevel() const
{
  int32_t nAllied = 0;
  for (const CBuildingProductionLine* pLine : _AlliedConstructionLines)
  {
    if (!pLine->IsConversion())
      nAllied += pLine->GetAmountToProduce();
  }
  return LargestLine(_ConstructionLines, false) + nAllied;
}

int32_t CBuilding::GetMaxQueuedLevel() const { return LargestLine(_ConstructionLines, true); }

int32_t CBuilding::GetMaxLevel() const
{
  if (_bOffsite)
    return std::numeric_limits<int32_t>::max();
  return _pType->GetMaxLevel();
}

int32_t CBuilding::GetCurrentMaxLevel() const
{
  const int32_t nMax = GetMaxLevel();
  const CState* pState = _pType->SharesSlots() ? GetState() : nullptr;
  if (pState == nullptr)
    return nMax;
  return std::min(nMax, pState->GetFreeSharedSlots() + GetPlannedLevel());
}

int32_t CBuilding::GetFreeConstructionLevels() const
{
  const int32_t nMax = GetCurrentMaxLevel();
  return std::clamp(nMax - GetPlannedLevel(), 0, std::max(nMax, 0));
}

int32_t CBuilding::GetFreeLevels() const
{
  const int32_t nMax = GetCurrentMaxLevel();
  return std::clamp(nMax - GetCurrentLevel(), 0, std::max(nMax, 0));
}

bool CBuilding::IsProvinceBuilding() const { return (_pContainer->GetKind() & CBuildingContainer::KIND_PROVINCE) != 0; }

bool CBuilding::IsStateBuilding() const { return (_pContainer->GetKind() & CBuildingContainer::KIND_STATE) != 0; }

int32_t CBuilding::GetContainerId() const { return _pContainer->GetId(); }

CState* CBuilding::GetState() const
{
  if (IsProvinceBuilding() || !CCurrentGameState::HasInstance())
    return nullptr;
  CGameState* pGameState = CCurrentGameState::AccessInstance();
  const int32_t nId = _pContainer->GetId();
  if (nId < 1 || nId >= pGameState->GetNumberOfStates())
    return nullptr;
  return pGameState->AccessState(nId);
}

CCountryTag CBuilding::GetCountryTag() const
{
  if (_pContainer->GetCountry().IsValid())
    return _pContainer->GetCountry();
  const CState* pState = GetState();
  return pState != nullptr ? pState->GetController() : CCountryTag();
}

bool CBuilding::SetLevel(int32_t nLevel, bool bNotify)
{
  if (nLevel < 0)
  {
    QOR_ASSERT_MSG(false, "Atempting to set the level of a building to a negative value!");
    return false;
  }
  if (!_pType->IsRailway() && !_bOffsite && nLevel > _pType->GetMaxLevel())
  {
    QOR_ASSERT_MSG(false, "Attempting to set the level of a building above max level!");
    return false;
  }
  // A building that needs a coast stands only on a coastal province; a state
  // has no coast of its own to check, so such a type is refused there.
  if (_pType->NeedsCoast() && !IsProvinceBuilding() && nLevel > 0)
  {
    QOR_ASSERT_MSG(false, "Attempting to put a port on a landlocked province!");
    return false;
  }
  const int32_t nOldLevel = GetCurrentLevel();
  if (nLevel == nOldLevel)
    return true;
  if (nLevel > nOldLevel)
  {
    for (int32_t i = nOldLevel; i < nLevel; ++i)
      _Health.PushBack(FULL_HEALTH);
  }
  else
    _Health.RemoveRange(nLevel, nOldLevel);
  UpdateModifier();
  if (bNotify)
    NotifyLevelChanged(nOldLevel);
  return true;
}

void CBuilding::AddHealth(int32_t nLevel, int32_t nHealth, bool bNotify)
{
  QOR_ASSERT_MSG(nHealth >= 1, "nHealth > 0 && \"CBuilding::AddHealth with negative value - use RemoveHealth instead!\"");
  QOR_ASSERT_MSG(nLevel >= 1, "nIndex >= 0 && \"Invalid call to CBuilding::AddHealth. nLevel must be 1+ value.\"");
  if (nLevel < 1 || nLevel > _Health.GetSize())
    return;
  const int32_t nOld = _Health[nLevel - 1];
  const int32_t nNew = std::clamp(nOld + nHealth, 0, FULL_HEALTH);
  if (nNew == nOld)
    return;
  _Health[nLevel - 1] = nNew;
  UpdateModifier();
  if (bNotify)
    NotifyHealthChanged(SBuildingChangeReason{nNew == FULL_HEALTH ? 4 : 0, nullptr}, nLevel, nOld);
}

int32_t CBuilding::RemoveHealth(int32_t nLevel, int32_t nDamage, bool bNotify, const SBuildingChangeReason& Reason)
{
  QOR_ASSERT_MSG(nDamage != 0, "nHealth != 0");
  QOR_ASSERT_MSG(nLevel >= 1, "nIndex >= 0 && \"Invalid call to CBuilding::RemoveHealth. nLevel must be 1+ value.\"");
  QOR_ASSERT_MSG(nDamage >= 0,
                 "nHealth >= 0 && \"CBuilding::RemoveHealth with negative value - use AddHealth instead!\"");
  if (nLevel < 1 || nLevel > _Health.GetSize())
    return 0;
  const int32_t nOld = _Health[nLevel - 1];
  const int32_t nNew = std::clamp(nOld - nDamage, 0, FULL_HEALTH);
  if (nNew != nOld)
  {
    _Health[nLevel - 1] = nNew;
    UpdateModifier();
    if (bNotify)
      NotifyHealthChanged(Reason, nLevel, nOld);
  }
  return nDamage > nOld ? nDamage - nOld : 0;
}

int32_t CBuilding::ApplyDamage(int32_t nDamage, bool bNotify, const SBuildingChangeReason& Reason)
{
  QOR_ASSERT_MSG(nDamage != 0, "nDamage != 0");
  int32_t nTotal = 0;
  int32_t nRemaining = nDamage;
  for (int32_t nLevel = GetCurrentLevel(); nLevel >= 1 && nRemaining > 0; --nLevel)
  {
    const int32_t nBefore = _Health[nLevel - 1];
    if (nBefore <= 0)
      continue;
    nRemaining = RemoveHealth(nLevel, nRemaining, bNotify, Reason);
    nTotal += nBefore - _Health[nLevel - 1];
  }
  return nTotal;
}

void CBuilding::UpdateModifier()
{
  _Modifier.Clear();
  const int32_t nFunctioning = GetFunctioningLevel();
  if (nFunctioning > 0)
    _Modifier.AddModifier(_pType->GetModifier(), nFunctioning * 1000, -1, nullptr);
}

void CBuilding::AddConstructionLine(CBuildingProductionLine& Line)
{
  CQorArray<CBuildingProductionLine*>& Lines = Line.IsAlliedBuild() ? _AlliedConstructionLines : _ConstructionLines;
  const bool bListed = Lines.Contains(&Line);
  QOR_ASSERT_MSG(!bListed, Line.IsAlliedBuild() ? "!_AlliedConstructionLines.Contains( pLine )"
                                                : "!_ConstructionLines.Contains( pLine )");
  if (!bListed)
    Lines.PushBack(&Line);
}

void CBuilding::RemoveConstructionLine(CBuildingProductionLine& Line)
{
  for (CQorArray<CBuildingProductionLine*>* pLines : {&_ConstructionLines, &_AlliedConstructionLines})
  {
    const int32_t nIndex = pLines->FindIndex(&Line);
    if (nIndex >= 0)
      pLines->RemoveRange(nIndex, nIndex + 1);
  }
}

void CBuilding::AddListener(CBuildingListener& Listener)
{
  if (!_Listeners.Contains(&Listener))
    _Listeners.PushBack(&Listener);
}

void CBuilding::RemoveListener(CBuildingListener& Listener)
{
  const int32_t nIndex = _Listeners.FindIndex(&Listener);
  if (nIndex >= 0)
    _Listeners.RemoveRange(nIndex, nIndex + 1);
}

void CBuilding::NotifyLevelChanged(int32_t nOldLevel)
{
  for (CBuildingListener* pListener : _Listeners)
    pListener->OnLevelChanged(*this, nOldLevel);
  if (CState* pState = GetState())
    pState->OnBuildingChanged(*this);
}

void CBuilding::NotifyHealthChanged(const SBuildingChangeReason& Reason, int32_t nLevel, int32_t nOldHealth)
{
  for (CBuildingListener* pListener : _Listeners)
    pListener->OnHealthChanged(*this, Reason, nLevel, nOldHealth);
}

void CBuilding::WriteMembers(CWriter& Writer)
{
  Writer.WriteBool(_offsite_building_, _bOffsite);
  Writer.WriteIntList(_level_, _Health);
}

void CBuilding::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _level_:
    ReadLevels(Reader);
    return;
  case _construction_level_:
  {
    int32_t nIgnored = 0;
    if (!Reader.RefuseBlockValue())
      Reader.ReadInt(nIgnored);
    return;
  }
  case _offsite_building_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadBool(_bOffsite);
    return;
  default:
    CPersistent::ReadMember(Reader, nToken);
  }
}

void CBuilding::ReadLevels(CReader& Reader)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected opening brace");
    return;
  }
  _Health.Clear();
  bool bTooMany = false;
  NQorParser::ReadListElements(Reader,
                               [&](CReader& R)
                               {
                                 int32_t nHealth = 0;
                                 R.ReadInt(nHealth);
                                 if (_Health.GetSize() < MAX_READ_LEVELS)
                                   _Health.PushBack(nHealth);
                                 else
                                   bTooMany = true;
                               });
  if (bTooMany)
    Reader.AddError("Too many building levels");
}

void CBuilding::PostReadValidate(const CString& /*sFileName*/, int32_t /*nFirstLine*/, int32_t /*nLastLine*/)
{
  for (int32_t& nHealth : _Health)
    nHealth = std::clamp(nHealth, 0, FULL_HEALTH);
  UpdateModifier();
}

// CBuildingContainer --------------------------------------------------------------------------

CBuildingContainer::~CBuildingContainer() { Clear(); }

void CBuildingContainer::Initialise(uint32_t nKind, int32_t nId, CCountryTag Country)
{
  Clear();
  _nKind = nKind;
  _nId = nId;
  _Country = Country;
  CreateBuildings();
}

bool CBuildingContainer::Takes(const CBuildingTemplate& Type) const
{
  if (!Type.IsValid())
    return false;
  if ((_nKind & KIND_RESTRICTED) != 0 && Type.IsExcludedFromRestricted())
    return false;
  const bool bProvince = (_nKind & KIND_PROVINCE) != 0;
  const bool bState = (_nKind & KIND_STATE) != 0;
  if (bProvince == bState)
    return true;
  return Type.IsProvinceLevel() == bProvince;
}

bool CBuildingContainer::CreateBuildings()
{
  if (!_Buildings.IsEmpty() || !CBuildingTemplateDatabase::HasInstance())
    return false;
  const CBuildingTemplateDatabase& Database = CBuildingTemplateDatabase::GetInstance();
  const int32_t nTypes = Database.GetNumTemplates();
  while (_Slots.GetSize() < nTypes)
    _Slots.PushBack(NO_SLOT);
  for (int32_t i = 1; i < nTypes; ++i)
  {
    const CBuildingTemplate& Type = Database.GetByIndex(i);
    if (!Takes(Type))
      continue;
    CBuilding* pBuilding = new CBuilding(*this, _Buildings.GetSize(), Type);
    pBuilding->SetOffsite(_Country.IsValid());
    _Slots[i] = static_cast<uint8_t>(_Buildings.GetSize());
    _Buildings.PushBack(pBuilding);
  }
  return true;
}

void CBuildingContainer::Clear()
{
  _Buildings.DeleteAll();
  _Slots.Clear();
}

CBuilding* CBuildingContainer::GetBuilding(const CBuildingTemplate& Type) const
{
  if (!Type.IsValid() || _Slots.IsEmpty())
    return nullptr;
  const int32_t nIndex = Type.GetIndex();
  if (nIndex < 0 || nIndex >= _Slots.GetSize() || _Slots[nIndex] == NO_SLOT)
    return nullptr;
  return _Buildings[_Slots[nIndex]];
}
