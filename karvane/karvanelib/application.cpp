#include "karvanelib/application.h"

#include "karvanelib/random.h"

#include "qor_core/qorstopwatch.h"

CApplication::~CApplication() = default;

void CApplication::RunFrame()
{
  const int64_t nStart = CStopwatch::GetNowNanoseconds();
  {
    CRandomForbiddenGuard Forbidden;
    UpdateFrame();
    DrawFrame();
  }
  _fLastFrameDuration = static_cast<float>(static_cast<double>(CStopwatch::GetNowNanoseconds() - nStart) / 1e9);
}
