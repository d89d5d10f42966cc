#include "savedeventtarget.h"

#include "air/ace.h"
#include "characters/character.h"
#include "combat.h"
#include "eventscope.h"
#include "gamestate.h"
#include "graphics/eventtargetnames.h"
#include "namespacemanager.h"
#include "operationinstance.h"
#include "strategicregion.h"
#include "units/unit.h"
#include "characters/unitleader.h"

#include "karvanelib/savegamehelper.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"

#include "tavo_tokens.h"

#include <utility>

namespace
{
// The binary search of a sorted list: the first index whose flag is not
// below nFlag.
int32_t LowerBound(const SavedEventTargetList& List, uint16_t nFlag)
{
  int32_t nLow = 0;
  int32_t nHigh = List.GetSize();
  while (nLow < nHigh)
  {
    const int32_t nMiddle = nLow + (nHigh - nLow) / 2;
    if (List[nMiddle].GetFlag() < nFlag)
      nLow = nMiddle + 1;
    else
      nHigh = nMiddle;
  }
  return nLow;
}

void LogInvalidId(const char* pszMessage)
{
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR) << pszMessage;
}
} // namespace

CSavedEventTarget::CSavedEventTarget() = default;

CSavedEventTarget::CSavedEventTarget(uint16_t nFlag) : _nFlag(nFlag) {}

CSavedEventTarget::CSavedEventTarget(uint16_t nFlag, CCountryTag Tag) : _Tag(Tag), _nFlag(nFlag) {}

CSavedEventTarget::CSavedEventTarget(uint16_t nFlag, int32_t nState) : _nState(nState), _nFlag(nFlag) {}

CSavedEventTarget::CSavedEventTarget(uint16_t nFlag, CStrategicRegion* pRegion)
    : _pStrategicRegion(pRegion), _nFlag(nFlag)
{
}

CSavedEventTarget::CSavedEventTarget(uint16_t nFlag, CCombatant* pCombatant) : _pCombatant(pCombatant), _nFlag(nFlag) {}

CSavedEventTarget::CSavedEventTarget(uint16_t nFlag, CAce* pAce)
    : _Ace(CRef<CAce>::FromPointer(pAce)), _nFlag(nFlag)
{
}

CSavedEventTarget::CSavedEventTarget(uint16_t nFlag, CCharacter* pCharacter)
    : _Character(CRef<CCharacter>::FromPointer(pCharacter)), _nFlag(nFlag)
{
}

CSavedEventTarget::CSavedEventTarget(uint16_t nFlag, CUnit* pUnit)
    : _Unit(CRef<CUnit>::FromPointer(pUnit)), _nFlag(nFlag)
{
}

CSavedEventTarget::CSavedEventTarget(uint16_t nFlag, CUnitLeader* pLeader)
    : CSavedEventTarget(nFlag, pLeader != nullptr ? pLeader->GetCharacter() : nullptr)
{
}

CSavedEventTarget::~CSavedEventTarget() = default;

bool CSavedEventTarget::IsValid() const
{
  if (GetEventTargetName(_nFlag).IsEmpty())
    return false;
  return _nState != 0 || _Tag.IsValid() || GetCharacter() != nullptr || GetOperation() != nullptr ||
         _pStrategicRegion != nullptr || _pCombatant != nullptr || GetAce() != nullptr || GetUnit() != nullptr;
}

void CSavedEventTarget::Reset()
{
  _nState = 0;
  _Tag = CCountryTag();
  _Character = CRef<CCharacter>();
  _Operation = CRef<COperationInstance>();
  _pStrategicRegion = nullptr;
  _pCombatant = nullptr;
  _Ace = CRef<CAce>();
  _Unit = CRef<CUnit>();
}

void CSavedEventTarget::SetState(int32_t nState)
{
  Reset();
  _nState = nState;
}

void CSavedEventTarget::SetCountry(CCountryTag Tag)
{
  Reset();
  _Tag = Tag;
}

void CSavedEventTarget::SetCharacter(CCharacter* pCharacter)
{
  Reset();
  _Character = CRef<CCharacter>::FromPointer(pCharacter);
}

void CSavedEventTarget::SetCharacterFromUnitLeader(CUnitLeader* pLeader)
{
  SetCharacter(pLeader != nullptr ? pLeader->GetCharacter() : nullptr);
}

void CSavedEventTarget::SetOperation(COperationInstance* pOperation)
{
  Reset();
  _Operation = CRef<COperationInstance>::FromPointer(pOperation);
}

void CSavedEventTarget::SetStrategicRegion(CStrategicRegion* pRegion)
{
  Reset();
  _pStrategicRegion = pRegion;
}

void CSavedEventTarget::SetCombatant(CCombatant* pCombatant)
{
  Reset();
  _pCombatant = pCombatant;
}

void CSavedEventTarget::SetAce(CAce* pAce)
{
  Reset();
  _Ace = CRef<CAce>::FromPointer(pAce);
}

void CSavedEventTarget::SetUnit(CUnit* pUnit)
{
  Reset();
  _Unit = CRef<CUnit>::FromPointer(pUnit);
}

void CSavedEventTarget::SetFromScope(const CEventScope& Scope)
{
  Reset();
  if (Scope.GetStateId() != 0)
    _nState = Scope.GetStateId();
  else if (Scope.GetCountryTag().IsValid())
    _Tag = Scope.GetCountryTag();
  else if (CCharacter* pCharacter = Scope.GetCharacter())
    _Character = CRef<CCharacter>(pCharacter->GetId());
  else if (Scope.GetStrategicRegion() != nullptr)
    _pStrategicRegion = Scope.GetStrategicRegion();
  else if (Scope.GetCombatant() != nullptr)
    _pCombatant = Scope.GetCombatant();
  else if (CAce* pAce = Scope.GetAce())
    _Ace = CRef<CAce>(pAce->GetId());
  else if (COperationInstance* pOperation = Scope.GetOperation())
    _Operation = CRef<COperationInstance>(pOperation->GetId());
  else if (CUnit* pUnit = Scope.GetUnit())
    _Unit = CRef<CUnit>(pUnit->GetId());
}

CCharacter* CSavedEventTarget::GetCharacter() const { return _Character.GetPtr(); }

CAce* CSavedEventTarget::GetAce() const { return _Ace.GetPtr(); }

COperationInstance* CSavedEventTarget::GetOperation() const { return _Operation.GetPtr(); }

CUnit* CSavedEventTarget::GetUnit() const { return _Unit.GetPtr(); }

CUnitLeader* CSavedEventTarget::GetUnitLeaderOfCharacter() const
{
  const CCharacter* pCharacter = GetCharacter();
  return pCharacter != nullptr ? pCharacter->GetUnitLeaderRole() : nullptr;
}

void CSavedEventTarget::Swap(CSavedEventTarget& Other)
{
  std::swap(_nState, Other._nState);
  std::swap(_Tag, Other._Tag);
  std::swap(_Character, Other._Character);
  std::swap(_Operation, Other._Operation);
  std::swap(_pStrategicRegion, Other._pStrategicRegion);
  std::swap(_pCombatant, Other._pCombatant);
  std::swap(_Ace, Other._Ace);
  std::swap(_Unit, Other._Unit);
  std::swap(_nFlag, Other._nFlag);
}

void CSavedEventTarget::WriteMembers(CWriter& Writer)
{
  if (_nState != 0)
    Writer.WriteInt(_state_, _nState);
  if (_Tag.IsValid())
    WriteCountryTag(Writer, _country_, _Tag);
  if (!_Character.IsNull())
    _Character.Write(Writer, _character_);
  if (_pStrategicRegion != nullptr)
    Writer.WriteInt(_strategic_region_, _pStrategicRegion->GetIndex());
  QOR_ASSERT_MSG(_pCombatant == nullptr, "CSavedEventTarget cannot persist CCombatant");
  if (!_Ace.IsNull())
    _Ace.Write(Writer, _ace_);
  if (!_Operation.IsNull())
    _Operation.Write(Writer, _operation_);
  if (!_Unit.IsNull())
    _Unit.Write(Writer, _unit_);
  if (_nFlag != 0)
    Writer.WriteString(_name_, GetEventTargetName(_nFlag));
}

void CSavedEventTarget::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _name_:
  {
    CString sName;
    if (!Reader.RefuseBlockValue() && Reader.ReadString(sName))
      _nFlag = GetEventTargetNameIndex(sName);
    return;
  }
  case _state_:
  {
    if (Reader.RefuseBlockValue())
      return;
    Reset();
    Reader.ReadInt(_nState);
    return;
  }
  case _country_:
    Reset();
    ReadCountryTag(Reader, _Tag);
    return;
  case _character_:
  case _unit_:
    ReadCharacterOrUnit(Reader, nToken);
    return;
  case _ace_:
    _Ace.Read(Reader);
    return;
  case _operation_:
    ReadOperation(Reader);
    return;
  case _strategic_region_:
    ReadStrategicRegion(Reader);
    return;
  default:
    CPersistent::ReadMember(Reader, nToken);
    return;
  }
}

void CSavedEventTarget::ReadCharacterOrUnit(CReader& Reader, int32_t nToken)
{
  if (nToken == _character_)
  {
    _Character = CRef<CCharacter>();
    _Character.Read(Reader);
    if (_Character.IsNull())
      LogInvalidId("Invalid id for character in saved event target");
    return;
  }
  _Unit = CRef<CUnit>();
  _Unit.Read(Reader);
  if (_Unit.IsNull())
    LogInvalidId("Invalid id for unit in saved event target");
}

void CSavedEventTarget::ReadOperation(CReader& Reader)
{
  CID Id;
  ReadNamespacedId(Id, Reader, OPERATION_ID_RULES);
  if (Id == NOID)
  {
    LogInvalidId("Invalid id for operation in saved event target");
    return;
  }
  _Operation = CRef<COperationInstance>(Id);
}

void CSavedEventTarget::ReadStrategicRegion(CReader& Reader)
{
  if (!Reader.RefuseBlockValue())
    _pStrategicRegion = ReadStrategicRegionIndex(Reader);
}

CStrategicRegion* ReadStrategicRegionIndex(CReader& Reader)
{
  int32_t nRegion = 0;
  Reader.ReadInt(nRegion);
  const CGameState* pGameState = CCurrentGameState::GetInstance();
  return pGameState != nullptr ? pGameState->GetStrategicRegion(nRegion) : nullptr;
}

const CSavedEventTarget& GetNullSavedEventTarget()
{
  static const CNullSavedEventTarget s_Null;
  return s_Null;
}

int32_t FindSavedEventTargetIndex(const SavedEventTargetList& List, uint16_t nFlag)
{
  const int32_t nIndex = LowerBound(List, nFlag);
  return nIndex < List.GetSize() && List[nIndex].GetFlag() == nFlag ? nIndex : -1;
}

std::pair<int32_t, bool> InsertSavedEventTarget(SavedEventTargetList& List, const CSavedEventTarget& Target)
{
  const int32_t nIndex = LowerBound(List, Target.GetFlag());
  if (nIndex < List.GetSize() && List[nIndex].GetFlag() == Target.GetFlag())
    return {nIndex, false};
  List.Insert(nIndex, Target);
  return {nIndex, true};
}

int32_t InsertSavedEventTargetBefore(SavedEventTargetList& List, int32_t nPosition, const CSavedEventTarget& Target)
{
  const uint16_t nFlag = Target.GetFlag();
  const bool bFits = nPosition >= 0 && nPosition <= List.GetSize() &&
                     (nPosition == 0 || List[nPosition - 1].GetFlag() < nFlag) &&
                     (nPosition == List.GetSize() || nFlag < List[nPosition].GetFlag());
  if (!bFits)
    return InsertSavedEventTarget(List, Target).first;
  List.Insert(nPosition, Target);
  return nPosition;
}

void MergeSavedEventTargets(SavedEventTargetList& Target, const SavedEventTargetList& Source,
                            AssignSavedEventTargetCallback Assign)
{
  if (&Target == &Source)
    return;
  int32_t nTarget = 0;
  int32_t nSource = 0;
  while (nTarget < Target.GetSize() && nSource < Source.GetSize())
  {
    const uint16_t nTargetFlag = Target[nTarget].GetFlag();
    const uint16_t nSourceFlag = Source[nSource].GetFlag();
    if (nTargetFlag < nSourceFlag)
    {
      ++nTarget;
    }
    else if (nSourceFlag < nTargetFlag)
    {
      nTarget = InsertSavedEventTargetBefore(Target, nTarget, Source[nSource]) + 1;
      ++nSource;
    }
    else
    {
      Assign(Target[nTarget], Source[nSource]);
      ++nTarget;
      ++nSource;
    }
  }
  for (; nSource < Source.GetSize(); ++nSource)
    Target.PushBack(Source[nSource]);
}

void AssignSavedEventTarget(CSavedEventTarget& Target, const CSavedEventTarget& Source)
{
  QOR_ASSERT(Target.GetFlag() == Source.GetFlag());
  Target = Source;
  QOR_ASSERT(Target.IsValid());
}
