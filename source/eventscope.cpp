#include "eventscope.h"

#include "air/ace.h"
#include "characters/character.h"
#include "characters/country_characters.h"
#include "combat.h"
#include "country.h"
#include "gamestate.h"
#include "operationinstance.h"
#include "state.h"
#include "strategicregion.h"
#include "units/unit.h"
#include "characters/unitleader.h"

#include "qor_core/assert.h"

#include <utility>

namespace
{
struct SScopeTypeName
{
  int32_t nBit;
  const char* pszName;
};

constexpr SScopeTypeName SCOPE_TYPE_NAMES[] = {
    {SCOPE_TYPE_STATE, "State"},         {SCOPE_TYPE_COUNTRY, "Country"},
    {SCOPE_TYPE_CHARACTER, "Character"}, {SCOPE_TYPE_COMBATANT, "Combatant"},
    {SCOPE_TYPE_ACE, "Ace"},             {SCOPE_TYPE_STRATEGIC_REGION, "StrategicRegion"},
    {SCOPE_TYPE_OPERATION, "Operation"}, {SCOPE_TYPE_UNIT, "Unit"},
};

// Seeds of the constant seed, one factor per kind of object.
constexpr uint32_t COUNTRY_SEED_FACTOR = 31;
constexpr uint32_t STATE_SEED_FACTOR = 59;
constexpr uint32_t REGION_SEED_FACTOR = 37;
constexpr uint32_t UNIT_SEED_FACTOR = 3;

int32_t WrapProduct(int32_t nValue, uint32_t nFactor)
{
  return static_cast<int32_t>(static_cast<uint32_t>(nValue) * nFactor);
}

// The owner of the state of an id; the empty tag when there is no such state.
CCountryTag GetOwnerOfState(int32_t nState)
{
  const CGameState* pGameState = CCurrentGameState::GetInstance();
  const CState* pState = pGameState != nullptr ? pGameState->GetState(nState) : nullptr;
  return pState != nullptr ? pState->GetOwner() : CCountryTag();
}

// What AppendDebugText says of one scope; empty when it holds none of the
// objects it names.
CString DescribeScopeForDebug(const CEventScope& Scope)
{
  if (Scope.GetCountryTag().IsValid())
    return Scope.GetCountryTag().GetLinkTagText();
  if (Scope.GetStateId() != 0)
    return CString::FromInt(Scope.GetStateId());
  if (const CCharacter* pCharacter = Scope.GetCharacter())
    return pCharacter->GetName();
  return CString();
}
} // namespace

CString GetScopeTypeNames(int32_t nMask)
{
  CString sNames;
  for (const SScopeTypeName& Name : SCOPE_TYPE_NAMES)
  {
    if ((nMask & Name.nBit) == 0)
      continue;
    if (!sNames.IsEmpty())
      sNames += "|";
    sNames += Name.pszName;
  }
  if (sNames.IsEmpty())
    return nMask == 0 ? CString("None") : CString("Unknown");
  return sNames;
}

// Construction, copies --------------------------------------------------------

CEventScope::CEventScope() : CEventScope(0) {}

CEventScope::CEventScope(int32_t nSeed) : _Random(nSeed), _pRoot(this), _pFrom(this), _pPrev(this) {}

CEventScope::CEventScope(const CEventScope& Other) : CPersistent(Other), _Random(Other._Random)
{
  CopyObjectsFrom(Other);
}

CEventScope& CEventScope::operator=(const CEventScope& Other)
{
  if (&Other == this)
    return *this;
  CPersistent::operator=(Other);
  CopyObjectsFrom(Other);
  for (TScopedPtr<CEventScope>* pOwned : {&_pOwnedRoot, &_pOwnedFrom, &_pOwnedPrev})
  {
    const CEventScope* pScope = pOwned->GetRaw();
    if (pScope != nullptr && !pScope->HoldsScope(_pRoot, 0) && !pScope->HoldsScope(_pFrom, 0) &&
        !pScope->HoldsScope(_pPrev, 0))
      pOwned->Reset();
  }
  return *this;
}

CEventScope::~CEventScope() = default;

void CEventScope::MoveFrom(CEventScope& Source)
{
  if (&Source == this)
    return;
  _nState = Source._nState;
  _Tag = Source._Tag;
  _Character = Source._Character;
  _Operation = Source._Operation;
  _Ace = Source._Ace;
  _Unit = Source._Unit;
  _pStrategicRegion = Source._pStrategicRegion;
  _pCombatant = Source._pCombatant;
  _pRoot = Source._pRoot == &Source ? this : Source._pRoot;
  _pFrom = Source._pFrom == &Source ? this : Source._pFrom;
  _pPrev = Source._pPrev == &Source ? this : Source._pPrev;
  _Random = Source._Random;
  _bValid = Source._bValid;

  // Everything is taken from Source before any scope of this one is deleted:
  // Source may be one of them.
  TScopedPtr<SSavedEventTargets> pTargets(Source._pSavedEventTargets.Detach());
  TScopedPtr<CEventScope>* const aOwned[] = {&_pOwnedRoot, &_pOwnedFrom, &_pOwnedPrev};
  TScopedPtr<CEventScope>* const aSourceOwned[] = {&Source._pOwnedRoot, &Source._pOwnedFrom, &Source._pOwnedPrev};
  CEventScope* aTaken[3] = {};
  for (int32_t i = 0; i < 3; ++i)
    aTaken[i] = aSourceOwned[i]->Detach();
  _pSavedEventTargets = std::move(pTargets);
  for (int32_t i = 0; i < 3; ++i)
  {
    const CEventScope* pOld = aOwned[i]->GetRaw();
    const bool bStillLinked = pOld != nullptr && (pOld->HoldsScope(_pRoot, 0) || pOld->HoldsScope(_pFrom, 0) ||
                                                   pOld->HoldsScope(_pPrev, 0));
    if (aTaken[i] != nullptr || !bStillLinked)
      aOwned[i]->Reset(aTaken[i]);
  }
}

bool CEventScope::HoldsScope(const CEventScope* pScope, int32_t nDepth) const
{
  if (pScope == this)
    return true;
  if (nDepth > MAX_SCOPES_IN_LOOP)
    return false;
  for (const TScopedPtr<CEventScope>* pOwned : {&_pOwnedRoot, &_pOwnedFrom, &_pOwnedPrev})
    if (!pOwned->IsNull() && pOwned->GetRaw()->HoldsScope(pScope, nDepth + 1))
      return true;
  return false;
}

void CEventScope::CopyObjectsFrom(const CEventScope& Other)
{
  _Tag = Other._Tag;
  _Random = Other._Random;
  _pRoot = Other._pRoot;
  _pFrom = Other._pFrom;
  _pPrev = Other._pPrev;
  _pStrategicRegion = Other._pStrategicRegion;
  _Character = Other._Character;
  _Operation = Other._Operation;
  _pCombatant = Other._pCombatant;
  _Ace = Other._Ace;
  _Unit = Other._Unit;
  _pSavedEventTargets = Other._pSavedEventTargets;
  _nState = Other._nState;
  _bValid = Other._bValid;
}

// Links -------------------------------------------------------------------------

void CEventScope::SetRoot(CEventScope* pScope) { _pRoot = pScope != nullptr ? pScope : this; }

void CEventScope::SetPrev(CEventScope* pScope) { _pPrev = pScope != nullptr ? pScope : this; }

void CEventScope::SetFrom(CEventScope* pScope)
{
  if (pScope == nullptr)
    pScope = this;
  QOR_ASSERT_MSG(pScope == this || pScope->_pFrom != this,
                 "( pScope == this || pScope->_pFrom != this ) && \"Infinite cycle in event FROM scope\"");
  _pFrom = pScope;
}

const CEventScope* CEventScope::FindChainEnd(const CEventScope* pStart, CEventScope* CEventScope::*pLink,
                                             int32_t nMaxSteps)
{
  const CEventScope* aVisited[MAX_SCOPES_IN_LOOP];
  const CEventScope* pScope = pStart;
  for (int32_t nSteps = 0;; ++nSteps)
  {
    const CEventScope* pNext = pScope->*pLink;
    if (pNext == pScope)
      return pScope;
    if (nSteps >= nMaxSteps || nSteps >= MAX_SCOPES_IN_LOOP)
    {
      QOR_ASSERT_FAIL("false && \"MAX_SCOPES_IN_LOOP\"");
      return nullptr;
    }
    aVisited[nSteps] = pScope;
    for (int32_t i = 0; i <= nSteps; ++i)
      if (aVisited[i] == pNext)
        return pScope; // the links close a cycle here: its last new scope ends it
    pScope = pNext;
  }
}

const CEventScope* CEventScope::GetFromChainEnd() const
{
  return FindChainEnd(this, &CEventScope::_pFrom, MAX_SCOPES_IN_LOOP);
}

CEventScope* CEventScope::AccessFromChainEnd() { return const_cast<CEventScope*>(GetFromChainEnd()); }

void CEventScope::MakeSelfContained(const CEventScope& Source, int32_t nDepth)
{
  CQorArray<const CEventScope*> Path;
  MakeSelfContainedAlong(Source, nDepth, Path);
}

void CEventScope::MakeSelfContainedAlong(const CEventScope& Source, int32_t nDepth,
                                          CQorArray<const CEventScope*>& Path)
{
  // The new copies are made before the old owned scopes go, in case Source
  // is one of them or links into them.
  const CEventScope* aLinks[3] = {Source._pRoot, Source._pFrom, Source._pPrev};
  TScopedPtr<CEventScope> aCopies[3];
  if (nDepth > MAX_SCOPES_IN_LOOP)
  {
    QOR_ASSERT_FAIL("false && \"MAX_SCOPES_IN_LOOP\"");
  }
  else
  {
    Path.PushBack(&Source);
    for (int32_t i = 0; i < 3; ++i)
    {
      if (aLinks[i] == &Source || Path.Contains(aLinks[i]))
        continue;
      aCopies[i].Reset(new CEventScope(0));
      *aCopies[i] = *aLinks[i];
      aCopies[i]->MakeSelfContainedAlong(*aLinks[i], nDepth + 1, Path);
    }
    Path.Resize(Path.GetSize() - 1);
  }
  _pOwnedRoot = std::move(aCopies[0]);
  _pOwnedFrom = std::move(aCopies[1]);
  _pOwnedPrev = std::move(aCopies[2]);
  _pRoot = _pOwnedRoot.IsNull() ? this : _pOwnedRoot.GetRaw();
  _pFrom = _pOwnedFrom.IsNull() ? this : _pOwnedFrom.GetRaw();
  _pPrev = _pOwnedPrev.IsNull() ? this : _pOwnedPrev.GetRaw();
}

// Current objects ---------------------------------------------------------------

void CEventScope::SetCountry(const CCountryTag& Tag, bool bExclusive)
{
  if (bExclusive)
    ClearTargets();
  _Tag = Tag;
}

void CEventScope::SetState(int32_t nState, bool bExclusive)
{
  if (bExclusive)
    ClearTargets();
  _nState = nState;
}

void CEventScope::SetStrategicRegion(CStrategicRegion* pRegion, bool bExclusive)
{
  if (bExclusive)
    ClearTargets();
  _pStrategicRegion = pRegion;
}

void CEventScope::SetCharacter(CCharacter* pCharacter, bool bExclusive)
{
  if (bExclusive)
    ClearTargets();
  _Character = CRef<CCharacter>::FromPointer(pCharacter);
}

void CEventScope::SetCharacterFromUnitLeader(CUnitLeader* pUnitLeader, bool bExclusive)
{
  if (bExclusive)
    ClearTargets();
  CCharacter* pCharacter = pUnitLeader != nullptr ? pUnitLeader->GetCharacter() : nullptr;
  QOR_ASSERT_MSG(pCharacter != nullptr, "pUnitLeader->GetCharacter()");
  _Character = CRef<CCharacter>::FromPointer(pCharacter);
}

void CEventScope::SetOperation(COperationInstance* pOperation, bool bExclusive)
{
  if (bExclusive)
    ClearTargets();
  _Operation = CRef<COperationInstance>::FromPointer(pOperation);
}

void CEventScope::SetCombatant(CCombatant* pCombatant, bool bExclusive)
{
  if (bExclusive)
    ClearTargets();
  _pCombatant = pCombatant;
}

void CEventScope::SetAce(CAce* pAce, bool bExclusive)
{
  if (bExclusive)
    ClearTargets();
  _Ace = CRef<CAce>::FromPointer(pAce);
}

void CEventScope::SetUnit(CUnit* pUnit, bool bExclusive)
{
  if (bExclusive)
    ClearTargets();
  QOR_ASSERT(pUnit);
  _Unit = CRef<CUnit>::FromPointer(pUnit);
}

void CEventScope::ClearTargets()
{
  _Tag = CCountryTag::FromCountryIndex(0);
  _pStrategicRegion = nullptr;
  _pCombatant = nullptr;
  _Character = CRef<CCharacter>();
  _Operation = CRef<COperationInstance>();
  _Ace = CRef<CAce>();
  _Unit = CRef<CUnit>();
  _nState = 0;
}

CCharacter* CEventScope::GetCharacter() const { return _Character.GetPtr(); }

CUnit* CEventScope::GetUnit() const { return _Unit.GetPtr(); }

CAce* CEventScope::GetAce() const { return _Ace.GetPtr(); }

COperationInstance* CEventScope::GetOperation() const { return _Operation.GetPtr(); }

CUnitLeader* CEventScope::GetUnitLeaderOfCharacter() const
{
  const CCharacter* pCharacter = GetCharacter();
  return pCharacter != nullptr ? pCharacter->GetUnitLeaderRole() : nullptr;
}

CUnitLeader* CEventScope::GetArmyLeader() const
{
  CUnitLeader* pLeader = GetUnitLeaderOfCharacter();
  return pLeader != nullptr && pLeader->IsArmyLeader() ? pLeader : nullptr;
}

CUnitLeader* CEventScope::GetNavyLeader() const
{
  CUnitLeader* pLeader = GetUnitLeaderOfCharacter();
  return pLeader != nullptr && pLeader->GetLeaderType() == EUnitLeaderType::Navy ? pLeader : nullptr;
}

CUnitLeader* CEventScope::GetOperative() const
{
  CUnitLeader* pLeader = GetUnitLeaderOfCharacter();
  return pLeader != nullptr && pLeader->GetLeaderType() == EUnitLeaderType::Operative ? pLeader : nullptr;
}

CArmy* CEventScope::GetUnitArmy() const
{
  CUnit* pUnit = GetUnit();
  return pUnit != nullptr ? pUnit->GetArmy() : nullptr;
}

const CArmy* CEventScope::GetUnitArmyConst() const
{
  const CUnit* pUnit = GetUnit();
  return pUnit != nullptr ? pUnit->GetArmy() : nullptr;
}

CCountryTag CEventScope::GetCountryTagOrStateOwner() const
{
  if (_Tag.IsValid() || _nState == 0)
    return _Tag;
  return GetOwnerOfState(_nState);
}

CCountryTag CEventScope::GetFromCountryTagOrStateOwner() const { return _pFrom->GetCountryTagOrStateOwner(); }

CCountryTag CEventScope::GetPrevCountryTagOrStateOwner() const { return _pPrev->GetCountryTagOrStateOwner(); }

CCountryTag CEventScope::GetRootCountryTagOrStateOwner() const
{
  if (_pRoot->_Tag.IsValid())
    return _pRoot->_Tag;
  if (_pRoot->_nState == 0)
    return _Tag;
  return GetOwnerOfState(_pRoot->_nState);
}

bool CEventScope::IsCharacterOfCountry() const
{
  const CCharacter* pCharacter = GetCharacter();
  if (pCharacter == nullptr)
    return false;
  const CCountry* pCountry = _Tag.IsValid() ? _Tag.GetCountry() : nullptr;
  return pCountry != nullptr && pCountry->GetCountryCharacters().HasCharacter(pCharacter);
}

int32_t CEventScope::GetScopeType() const
{
  int32_t nType = SCOPE_TYPE_NONE;
  if (_nState > 0)
    nType |= SCOPE_TYPE_STATE;
  if (_Tag.IsValid())
    nType |= SCOPE_TYPE_COUNTRY;
  if (GetCharacter() != nullptr)
    nType |= SCOPE_TYPE_CHARACTER;
  if (_pCombatant != nullptr)
    nType |= SCOPE_TYPE_COMBATANT;
  if (GetAce() != nullptr)
    nType |= SCOPE_TYPE_ACE;
  if (_pStrategicRegion != nullptr)
    nType |= SCOPE_TYPE_STRATEGIC_REGION;
  if (GetOperation() != nullptr)
    nType |= SCOPE_TYPE_OPERATION;
  if (GetUnit() != nullptr)
    nType |= SCOPE_TYPE_UNIT;
  return nType;
}

CQorOptional<int32_t> CEventScope::GetConstSeed() const
{
  if (_Tag.IsValid())
    return WrapProduct(_Tag.GetCountryIndex(), COUNTRY_SEED_FACTOR);
  if (_nState > 0)
    return WrapProduct(_nState, STATE_SEED_FACTOR);
  if (const CCharacter* pCharacter = GetCharacter())
    return static_cast<int32_t>(pCharacter->GetId().GetHash());
  if (_pStrategicRegion != nullptr)
    return WrapProduct(_pStrategicRegion->GetIndex(), REGION_SEED_FACTOR);
  if (const COperationInstance* pOperation = GetOperation())
    return static_cast<int32_t>(pOperation->GetId().GetHash());
  if (const CAce* pAce = GetAce())
    return static_cast<int32_t>(pAce->GetId().GetHash());
  if (_pCombatant != nullptr)
  {
    const CCombat* pCombat = _pCombatant->GetCombat();
    if (pCombat == nullptr)
      return CQorOptional<int32_t>();
    return static_cast<int32_t>(pCombat->GetId().GetHash() + (_pCombatant->IsAttacker() ? 1u : 0u));
  }
  if (const CUnit* pUnit = GetUnit())
    return WrapProduct(pUnit->GetId().GetID(), UNIT_SEED_FACTOR);
  return CQorOptional<int32_t>();
}

// Equality ----------------------------------------------------------------------

bool CEventScope::operator==(const CEventScope& Other) const
{
  CQorArray<std::pair<const CEventScope*, const CEventScope*>> Compared;
  return EqualsAlong(Other, 0, Compared);
}

bool CEventScope::SameObjects(const CEventScope& Other) const
{
  return _nState == Other._nState && _Tag == Other._Tag && _Character == Other._Character &&
         _pStrategicRegion == Other._pStrategicRegion && _pCombatant == Other._pCombatant && _Ace == Other._Ace &&
         _Unit == Other._Unit;
}

bool CEventScope::EqualsAlong(const CEventScope& Other, int32_t nDepth,
                              CQorArray<std::pair<const CEventScope*, const CEventScope*>>& Compared) const
{
  if (!SameObjects(Other))
    return false;
  if (nDepth > MAX_SCOPES_IN_LOOP)
  {
    QOR_ASSERT_FAIL("false && \"MAX_SCOPES_IN_LOOP\"");
    return true;
  }
  // A pair met again is being compared, or compared equal, already: a false
  // anywhere ends the whole comparison at once.
  Compared.PushBack({this, &Other});
  CEventScope* CEventScope::*const aLinks[] = {&CEventScope::_pRoot, &CEventScope::_pFrom, &CEventScope::_pPrev};
  for (CEventScope* CEventScope::*pLink : aLinks)
  {
    const CEventScope* pMine = this->*pLink;
    const CEventScope* pTheirs = Other.*pLink;
    if (pMine == this && pTheirs == &Other)
      continue;
    if (Compared.Contains(std::make_pair(pMine, pTheirs)))
      continue;
    if (!pMine->EqualsAlong(*pTheirs, nDepth + 1, Compared))
      return false;
  }
  return true;
}

void CEventScope::AppendDebugText(CString& sOut) const
{
  const CEventScope* const aScopes[] = {this, _pPrev, _pFrom, _pRoot};
  const char* const aLabels[] = {"Scope: ", "Prev: ", "From: ", "Root: "};
  for (int32_t i = 0; i < 4; ++i)
  {
    const CString sDescription = DescribeScopeForDebug(*aScopes[i]);
    if (sDescription.IsEmpty())
      continue;
    sOut += aLabels[i];
    sOut += sDescription;
    if (i < 3)
      sOut += ". ";
  }
}
