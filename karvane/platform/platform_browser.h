#pragma once
// The embedded web browser, in the shape of the browser interface the game
// was written against: a browser instance is one page view, and the program
// drives it through free functions that check the instance and forward to
// one virtual operation each.
//
//   IBrowserInstance* pBrowser = ...;                  // the widget's page view
//   BrowserLoadUrl(pBrowser, "file:///.../page.html");
//
// Linux has no embedded browser component, so CPlatformBrowserInstance
// stands in: it renders nothing and keeps the addresses it was asked to
// load, which is what a page view would show; tests read them back. Only the
// operations the program calls so far are here; input, history and script
// callbacks come with the browser widget.
//
// A browser instance is used on the main thread only.

#include <string>
#include <vector>

class IBrowserInstance
{
public:
  virtual ~IBrowserInstance() = default;
  // Navigates to the address (zero-terminated text).
  virtual void LoadUrl(const char* pszAddress) = 0;
};

class CPlatformBrowserInstance : public IBrowserInstance
{
public:
  void LoadUrl(const char* pszAddress) override;

  // Every address loaded, oldest first.
  const std::vector<std::string>& GetLoadedAddresses() const { return _LoadedAddresses; }

private:
  std::vector<std::string> _LoadedAddresses;
};

// Forwards to the instance; false, with nothing forwarded, for a null
// instance or a null address (the callers above report the null instance).
bool BrowserLoadUrl(IBrowserInstance* pInstance, const char* pszAddress);
