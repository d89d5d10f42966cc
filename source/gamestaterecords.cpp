// The records kept by the game state and its id counters (gamestate.h,
// "Records").

#include "gamestate.h"

#include "characters/unitleader.h"
#include "navalcombatresults.h"
#include "sunkconvoyinfo.h"
#include "units/unit.h"

#include "karvanelib/ref.h"

#include "qor_core/assert.h"
#include "qor_core/thread/qor_thread_util.h"

namespace
{
// Guards the land-combat and navy counters, which worker threads draw from.
CSpinLock& IdSpinLock()
{
  static CSpinLock s_Lock("gamestate ids");
  return s_Lock;
}

const CQorArray<CNavalCombatResults*>& NoNavalCombatResults()
{
  static const CQorArray<CNavalCombatResults*> s_Empty;
  return s_Empty;
}

constexpr int32_t ID_TYPE_NAVY = 61;
constexpr int32_t ID_TYPE_LAND_COMBAT = 62;
} // namespace

// Sunk convoys and naval battles ------------------------------------------------

void CGameState::AddSunkConvoy(int32_t nCount, CCountryTag First, CCountryTag Second)
{
  const int32_t nMonthKey = _nCurrentMonth + _nCurrentYear * 12;
  for (CSunkConvoyInfo* pInfo : _SunkConvoys)
  {
    if (pInfo->GetSecond() == Second && pInfo->GetFirst() == First && pInfo->GetMonthKey() == nMonthKey)
    {
      pInfo->Add(nCount);
      return;
    }
  }
  auto* pInfo = new CSunkConvoyInfo();
  pInfo->Init(nMonthKey, First, Second);
  pInfo->Add(nCount);
  _SunkConvoys.PushBack(pInfo);
}

void CGameState::AddNavalCombatResult(CNavalCombatResults* pResult)
{
  _NavalCombatResults.PushBack(pResult);
  _NavalCombatResultsByKey.FindOrInsert(pResult->GetProvinceId()).first->GetValue().PushBack(pResult);
}

const CQorArray<CNavalCombatResults*>& CGameState::GetNavalCombatResultsFor(int32_t nProvinceId) const
{
  const CQorArray<CNavalCombatResults*>* pResults = _NavalCombatResultsByKey.FindValue(nProvinceId);
  return pResults != nullptr ? *pResults : NoNavalCombatResults();
}

// Unit leaders -------------------------------------------------------------------

void CGameState::AddUnitLeader(CUnitLeader* pLeader)
{
  // Taken as a reference takes it: a leader that is not registered is
  // reported, and its id kept.
  const CID Id = pLeader != nullptr ? CRef<CUnitLeader>(pLeader).GetId() : NOID;
  if (_UnitLeaders.Contains(Id))
    return;
  pLeader->SetLeaderIndex(_UnitLeaders.GetSize());
  _UnitLeaders.PushBack(Id);
}

CUnitLeader* CGameState::GetUnitLeader(int32_t nIndex) const
{
  QOR_ASSERT(nIndex >= 0 && nIndex < _UnitLeaders.GetSize());
  if (nIndex < 0 || nIndex >= _UnitLeaders.GetSize() || _UnitLeaders[nIndex] == NOID)
    return nullptr;
  return CRef<CUnitLeader>(_UnitLeaders[nIndex]).GetPtr();
}

// Player units ---------------------------------------------------------------------

void CGameState::AddPlayerUnit(CUnit* pUnit)
{
  if (!_PlayerUnits.Contains(pUnit))
    _PlayerUnits.PushBack(pUnit);
}

void CGameState::RemovePlayerUnit(CUnit* pUnit)
{
  const int32_t nIndex = _PlayerUnits.FindIndex(pUnit);
  if (nIndex >= 0)
    _PlayerUnits.RemoveRange(nIndex, nIndex + 1);
}

void CGameState::RemovePlayerUnitsOf(int32_t nKind)
{
  int32_t nKept = 0;
  for (int32_t i = 0; i < _PlayerUnits.GetSize(); ++i)
    if (_PlayerUnits[i]->GetKind() != nKind)
      _PlayerUnits[nKept++] = _PlayerUnits[i];
  _PlayerUnits.Resize(nKept);
}

// Counters ---------------------------------------------------------------------------

CID CGameState::NewLandCombatId()
{
  CScopedLock Lock(&IdSpinLock());
  return CID(ID_TYPE_LAND_COMBAT, ++_nLandCombatId);
}

CID CGameState::NewNavyId()
{
  CScopedLock Lock(&IdSpinLock());
  return CID(ID_TYPE_NAVY, ++_nNavyId);
}
