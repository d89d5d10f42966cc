#include "triggers/triggerthreadstate.h"

#include "variables.h"

#include "qor_core/qordefval.h"

#include <cstdint>

namespace
{
// Each made on first use, so that static initialisers elsewhere may already
// evaluate script.
TQorDefVal<CVariables>& TemporaryVariables()
{
  static TQorDefVal<CVariables> s_TemporaryVariables;
  return s_TemporaryVariables;
}

// 1 while the thread's outermost frame is open.
TQorDefVal<int32_t>& OpenFrameFlag()
{
  static TQorDefVal<int32_t> s_nOpenFrame(0);
  return s_nOpenFrame;
}

TQorDefVal<CSimpleRandom*>& ThreadRandom()
{
  static TQorDefVal<CSimpleRandom*> s_pRandom(nullptr);
  return s_pRandom;
}
} // namespace

CVariables& GetCurrentVariables() { return TemporaryVariables().Get(); }

bool OpenTempVariableFrame()
{
  int32_t& nOpenFrame = OpenFrameFlag().Get();
  if (nOpenFrame != 0)
    return false;
  // Only the variables go; the store's own generator stays.
  GetCurrentVariables().Clear();
  nOpenFrame = 1;
  return true;
}

void CloseTempVariableFrame() { OpenFrameFlag().Set(0); }

CSimpleRandom* GetThreadRandom() { return ThreadRandom().Get(); }

void SetThreadRandom(CSimpleRandom* pRandom) { ThreadRandom().Set(pRandom); }
