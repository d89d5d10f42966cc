#include "karvanelib/savegamehelper.h"

#include "qor_core/qordefval.h"

namespace
{
TQorDefVal<bool>& AccessDereferenceLock()
{
  static TQorDefVal<bool> s_bDereferenceLock;
  return s_bDereferenceLock;
}
} // namespace

bool CRefUtils::IsDereferenceLock()
{
  return AccessDereferenceLock().Get();
}

void CRefUtils::SetDereferenceLock(bool bLock)
{
  AccessDereferenceLock().Set(bLock);
}

CScopedDereferenceLock::CScopedDereferenceLock(bool bLock) : _bPrevious(CRefUtils::IsDereferenceLock())
{
  CRefUtils::SetDereferenceLock(bLock);
}

CScopedDereferenceLock::~CScopedDereferenceLock()
{
  CRefUtils::SetDereferenceLock(_bPrevious);
}
