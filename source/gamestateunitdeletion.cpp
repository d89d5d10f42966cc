#include "gamestate.h"

#include "country.h"
#include "countrymanpower.h"
#include "defines_military.h"
#include "units/unit.h"

#include "karvanelib/random.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"
#include "qor_core/thread/qor_thread.h"
#include "qor_core/thread/qor_thread_util.h"

#include <algorithm>
#include <utility>

// Still to join DeleteUnit with the subsystems that hold units: a division's
// expeditionary loan and its sender's AI, its equipment going to the owner's
// stockpile, the owner's records of a unit destroyed without return, the
// naval transfer, the selection, the controlling country, the owner's unit
// lists and deployment, the province, the theatres' orders groups, the
// player's units, the AI's references, a railway gun's orders group and the
// interface's refresh. The manpower goes back already.

namespace
{
// Guards _ToBeDeleted and nothing else; never held while a unit is deleted.
CMutex& AccessDeletionMutex()
{
  static CMutex s_Mutex("unit deletion");
  return s_Mutex;
}

bool IsIdBefore(const CID& Left, const CID& Right)
{
  return Left.GetType() != Right.GetType() ? Left.GetType() < Right.GetType() : Left.GetID() < Right.GetID();
}

// The first queued id that is not before Id.
const CID* FindQueuedPlace(const CQorArray<CID>& Queue, const CID& Id)
{
  return std::lower_bound(Queue.GetIterStart(), Queue.GetIterEnd(), Id, IsIdBefore);
}

// Manpower x Factor rounded to the nearest man, halves up.
int64_t RoundedManpower(int32_t nManpower, CFixedPoint Factor)
{
  const int64_t nThousandths = static_cast<int64_t>(nManpower) * Factor.GetRaw() + 500;
  return nThousandths >= 0 ? nThousandths / 1000 : -((-nThousandths + 999) / 1000);
}

void AddOwnerManpower(const CUnit& Unit, int64_t nAmount)
{
  CCountry* pOwner = Unit.GetOwner().IsValid() ? Unit.GetOwner().AccessCountry() : nullptr;
  if (pOwner != nullptr)
    pOwner->AccessManpower().AddManpower(static_cast<int32_t>(nAmount), true, false);
}
} // namespace

void CGameState::DeleteUnit(CUnit* pUnit, bool bReturnResources)
{
  // Other threads may still read the unit: workers queue it instead.
  if (!ThreadIsMainThread())
  {
    QOR_ASSERT_FAIL("ThreadIsMainThread()");
    return;
  }
  if (pUnit == nullptr)
    return;
  // A deletion that reaches its own unit again would destroy it twice.
  if (_UnitsBeingDeleted.Contains(pUnit))
  {
    QOR_ASSERT_FAIL("Deleting a unit whose deletion is running");
    return;
  }

  const bool bClearing = _bIsClearing;
  _UnitsBeingDeleted.PushBack(pUnit);
  if (IsRandomLogEnabled())
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_RANDOM) << "Deleting unit " << pUnit->GetId().GetID() << " "
                                                              << pUnit->GetId().GetType() << " "
                                                              << pUnit->GetName().c_str() << "\n";
  if (!bClearing && bReturnResources)
    ReturnUnitResources(*pUnit);

  pUnit->Detach();
  delete pUnit;
  _UnitsBeingDeleted.RemoveAtSwap(_UnitsBeingDeleted.FindIndex(pUnit));
}

void CGameState::ReturnUnitResources(CUnit& Unit)
{
  const CFixedPoint One = CFixedPoint::FromInt(1);
  if (Unit.IsDivision())
  {
    // At sea or encircled the equipment is lost and fewer men come home.
    const CFixedPoint Keep = One - NDefines::NNavy::DISBAND_MANPOWER_LOSS;
    CFixedPoint Factor = Keep;
    if (Unit.IsInNavalTransfer())
      Factor = Keep * NDefines::NMilitary::NAVAL_TRANSFER_DISBAND_MANPOWER_FACTOR;
    else if (!Unit.IsConnectedToCapital())
      Factor = Keep * NDefines::NMilitary::ENCIRCLED_DISBAND_MANPOWER_FACTOR;
    Unit.AccessManpowerValues().Return(Factor, CCountryManpower::MANPOWER_TO_RESERVE);
  }
  else if (Unit.IsTaskForce())
  {
    // A ship's crew comes home wherever it is.
    AddOwnerManpower(Unit, RoundedManpower(Unit.GetManpower(), One - NDefines::NNavy::DISBAND_MANPOWER_LOSS));
  }
  else if (Unit.IsRailwayGun())
  {
    CFixedPoint Keep = One - NDefines::NRailwayGun::DISBAND_MANPOWER_LOSS;
    if (Unit.IsInNavalTransfer())
      Keep *= NDefines::NMilitary::NAVAL_TRANSFER_DISBAND_MANPOWER_FACTOR;
    else if (!Unit.IsConnectedToCapital())
      Keep *= NDefines::NRailwayGun::ENCIRCLED_DISBAND_MANPOWER_FACTOR;
    const int64_t nAmount = RoundedManpower(Unit.GetManpower(), Keep);
    if (nAmount > 0)
      AddOwnerManpower(Unit, nAmount);
  }
}

void CGameState::DeleteUnitNext(const CUnit* pUnit)
{
  if (pUnit == nullptr)
    return;
  const CID& Id = pUnit->GetId();
  // Only a registered unit can be found again when the queue is worked off.
  QOR_ASSERT_MSG(Id != NOID, "Queueing an unregistered unit for deletion");
  if (Id == NOID)
    return;

  CScopedLock<CMutex> Lock(&AccessDeletionMutex());
  if (IsRandomLogEnabled())
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_RANDOM) << "Delete unit next " << Id.GetID() << " "
                                                              << Id.GetType() << "\n";
  const CID* pPlace = FindQueuedPlace(_ToBeDeleted, Id);
  if (pPlace != _ToBeDeleted.GetIterEnd() && *pPlace == Id)
    return;
  _ToBeDeleted.Insert(static_cast<int32_t>(pPlace - _ToBeDeleted.GetIterStart()), Id);
}

void CGameState::DeleteQueuedUnits()
{
  // Deleting reference objects belongs to the main thread.
  if (!ThreadIsMainThread())
  {
    QOR_ASSERT_FAIL("ThreadIsMainThread()");
    return;
  }
  // Each round takes the queue out under the lock and deletes without it;
  // what the deletions queue makes the next round.
  for (;;)
  {
    CQorArray<CID> Queue;
    {
      CScopedLock<CMutex> Lock(&AccessDeletionMutex());
      Queue = std::move(_ToBeDeleted);
    }
    if (Queue.IsEmpty())
      return;
    for (const CID& Id : Queue)
    {
      CUnit* pUnit = dynamic_cast<CUnit*>(CReferenceObject::GetById(Id));
      if (pUnit == nullptr)
        continue;
      if (IsRandomLogEnabled())
        GetLogger()->CreateStream(__FILE__, __LINE__, LOG_RANDOM) << "Deleting unit " << Id.GetID() << " "
                                                                  << Id.GetType() << "\n";
      DeleteUnit(pUnit, false);
    }
  }
}

bool CGameState::IsUnitQueuedForDeletion(const CUnit* pUnit) const
{
  QOR_ASSERT(ThreadIsMainThread());
  if (pUnit == nullptr)
    return false;
  CScopedLock<CMutex> Lock(&AccessDeletionMutex());
  const CID* pPlace = FindQueuedPlace(_ToBeDeleted, pUnit->GetId());
  return pPlace != _ToBeDeleted.GetIterEnd() && *pPlace == pUnit->GetId();
}

void CGameState::SetQueuedUnitDeletions(const CQorArray<CID>& Ids)
{
  CQorArray<CID> Sorted = Ids;
  std::sort(Sorted.GetIterStart(), Sorted.GetIterEnd(), IsIdBefore);
  CID* pEnd = std::unique(Sorted.GetIterStart(), Sorted.GetIterEnd());
  Sorted.Resize(static_cast<int32_t>(pEnd - Sorted.GetIterStart()));
  CScopedLock<CMutex> Lock(&AccessDeletionMutex());
  _ToBeDeleted = std::move(Sorted);
}
