#include "platform/platform_browser.h"

void CPlatformBrowserInstance::LoadUrl(const char* pszAddress)
{
  _LoadedAddresses.emplace_back(pszAddress);
}

bool BrowserLoadUrl(IBrowserInstance* pInstance, const char* pszAddress)
{
  if (pInstance == nullptr || pszAddress == nullptr)
    return false;
  pInstance->LoadUrl(pszAddress);
  return true;
}
