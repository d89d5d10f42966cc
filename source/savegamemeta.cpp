#include "savegamemeta.h"

void SSaveGameMeta::AddHuman(const CHuman& Human)
{
  // Copied first: the human may be one of the records about to go.
  const CHuman Copy = Human;
  for (int32_t i = _Humans.GetSize() - 1; i >= 0; --i)
    if (_Humans[i].GetUser() == Copy.GetUser())
      _Humans.RemoveRange(i, i + 1);
  int32_t nLow = 0;
  int32_t nHigh = _Humans.GetSize();
  while (nLow < nHigh)
  {
    const int32_t nMiddle = nLow + (nHigh - nLow) / 2;
    if (_Humans[nMiddle].GetMachineId() < Copy.GetMachineId())
      nLow = nMiddle + 1;
    else
      nHigh = nMiddle;
  }
  _Humans.Insert(nLow, Copy);
}

const CHuman* SSaveGameMeta::FindHuman(const CString& sUser) const
{
  for (const CHuman& Human : _Humans)
    if (Human.GetUser() == sUser)
      return &Human;
  return nullptr;
}
