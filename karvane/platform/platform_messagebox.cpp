#include "platform/platform_messagebox.h"

#include <atomic>
#include <cstdio>

namespace
{
std::atomic<PlatformMessageBoxSink> s_pMessageBoxSink{nullptr};
}

int PlatformShowMessageBox(const char* pszText, const char* pszCaption, bool bError)
{
  const char* pszSafeText = pszText ? pszText : "";
  const char* pszSafeCaption = pszCaption ? pszCaption : "";
  if (PlatformMessageBoxSink pSink = s_pMessageBoxSink.load())
  {
    pSink(pszSafeText, pszSafeCaption, bError);
    return PLATFORM_MESSAGEBOX_OK;
  }
  std::fprintf(stderr, "[%s] %s: %s\n", bError ? "error" : "warning", pszSafeCaption, pszSafeText);
  std::fflush(stderr);
  return PLATFORM_MESSAGEBOX_OK;
}

PlatformMessageBoxSink PlatformSetMessageBoxSink(PlatformMessageBoxSink pSink)
{
  return s_pMessageBoxSink.exchange(pSink);
}
