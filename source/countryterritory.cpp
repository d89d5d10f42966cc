// The country's picture of the territory it owns, kept by the states.
#include "country.h"

#include "state.h"

// The controlled states and provinces, cores, claims, worth, terrain and
// neighbours join these lists with the provinces; the owned states are what
// the country's existence rests on.

void CCountry::AddOwnedState(CState& State, bool /*bFull*/)
{
  if (!_OwnedStates.Contains(&State))
    _OwnedStates.PushBack(&State);
}

void CCountry::RemoveOwnedState(CState& State)
{
  const int32_t nIndex = _OwnedStates.FindIndex(&State);
  if (nIndex >= 0)
    _OwnedStates.RemoveAtSwap(nIndex);
}
