#include "human.h"

CHuman::CHuman() = default;

CHuman::CHuman(const CString& sUser, const CString& sName, int32_t nMachineId, bool bHotJoined)
    : _User(sUser), _Name(sName), _nMachineId(nMachineId)
{
  if (bHotJoined)
    _nFlags |= FLAG_HOT_JOINED;
}

CHuman::~CHuman() = default;
