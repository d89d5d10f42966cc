#include "qor_console/console/developerconsole.h"

#include "qor_core/assert.h"
#include "qor_core/qor_fallback.h"

namespace
{
std::atomic<CDeveloperConsole*> s_pDeveloperConsole{nullptr};
}

CDeveloperConsole::CDeveloperConsole()
{
  CDeveloperConsole* pExpected = nullptr;
  const bool bInstalled = s_pDeveloperConsole.compare_exchange_strong(pExpected, this);
  QOR_ASSERT_MSG(bInstalled, "_pInstance == nullptr");
}

CDeveloperConsole::~CDeveloperConsole()
{
  CDeveloperConsole* pExpected = this;
  s_pDeveloperConsole.compare_exchange_strong(pExpected, nullptr);
}

bool CDeveloperConsole::HasInstance()
{
  return s_pDeveloperConsole.load() != nullptr;
}

CDeveloperConsole& CDeveloperConsole::GetInstance()
{
  CDeveloperConsole* pInstance = s_pDeveloperConsole.load();
  QOR_ASSERT_IMPORTANT_MSG(pInstance != nullptr, "_pInstance");
  if (pInstance != nullptr)
    return *pInstance;
  CDeveloperConsole& Sink = NQorFallback::GetSink<CDeveloperConsole>();
  // The stand-in made itself the instance when it was made; it is not the
  // application's console.
  CDeveloperConsole* pSink = &Sink;
  s_pDeveloperConsole.compare_exchange_strong(pSink, nullptr);
  return Sink;
}

void CDeveloperConsole::AddLine(const CString& sLine)
{
  CScopedLock Lock(&_LinesLock);
  _Lines.PushBack(sLine);
}

CQorArray<CString> CDeveloperConsole::GetLines() const
{
  CScopedLock Lock(&_LinesLock);
  return _Lines;
}
