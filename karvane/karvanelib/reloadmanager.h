#pragma once
// Reloading data while the program runs.
//
// Objects that can rebuild themselves derive from CReloadableInterface and
// are targets under a name from the end of their constructor to the start of
// their destructor. Modules that own a kind of file register a handler for
// paths that contain a pattern (the Lua wrapper registers one for ".lua"
// paths through the registrar this module installs in it at start-up).
//
// A request of one word, ReloadPath:
//   1. a text containing ".gui" is a widget-type file: back slashes become
//      "/", "interface/" is put in front when the file does not exist as
//      given, and the GUI re-reads the file when it exists (see
//      IReloadGuiInterface); no handler or localisation step is tried then;
//   2. otherwise the first handler, in registration order, whose pattern the
//      text contains answers;
//   3. otherwise "loc", "localization", "text" and "localize" reload the
//      localisation tables;
//   4. in every case the objects registered under exactly the text (as step 1
//      left it) rebuild themselves, all of them, in registration order.
// The result is true when any step succeeded. A request of several words goes
// only to the objects registered under the first word, with the other words
// as arguments (HandleReloadRequest).
//
// Everything runs on the main thread; nothing is locked. Failures are
// results and messages, nothing is logged.

#include "qor_core/qorarray.h"
#include "qor_core/text.h"

// The common base of reloadable objects. The base answers no to both kinds
// of reload.
class CReloadDispatcher
{
public:
  virtual ~CReloadDispatcher() = default;
  virtual bool ReloadWithArguments(CQorArray<CString> Arguments);
  virtual bool Reload();
  // Nothing calls it; kept for derived classes that announce a finished reload.
  virtual void OnReloaded();
};

// A reload target under a name, for as long as the object lives. Derived
// classes give Reload; those that take arguments also ReloadWithArguments.
class CReloadableInterface : public CReloadDispatcher
{
public:
  explicit CReloadableInterface(const CString& sTarget);
  ~CReloadableInterface() override;
  // A copy would be a second registration under the same name; nothing needs it.
  CReloadableInterface(const CReloadableInterface&) = delete;
  CReloadableInterface& operator=(const CReloadableInterface&) = delete;

  bool Reload() override = 0;
  void OnReloaded() override;

  const CString& GetReloadTarget() const { return _sTarget; }

private:
  CString _sTarget;
};

using ReloadHandlerFunction = bool (*)(void* pUserData, const char* pszPath);

struct SReloadHandler
{
  CString _sPattern;
  void* _pUserData = nullptr;
  ReloadHandlerFunction _pHandler = nullptr;
};

// What the reload manager needs from the GUI, which lies above it: re-reading
// a widget-type file into the GUI root (mark the root as reloading, read the
// file into the widget-type registry, which adds or replaces types by name,
// resolve the references of every type, clear the mark). The GUI installs its
// implementation at start-up; without one, ".gui" requests fail.
class IReloadGuiInterface
{
public:
  virtual ~IReloadGuiInterface() = default;
  virtual void ReloadGuiTypeFile(const CString& sPath) = 0;
};

// The GUI's entry point; null removes it. Not owned.
void SetReloadGuiInterface(IReloadGuiInterface* pGui);
IReloadGuiInterface* GetReloadGuiInterface();

// What the localisation words call: LocalizeReload (localize.h) unless
// replaced, e.g. by a test; null makes them reload nothing and answer false.
using LocalizeReloadFunction = bool (*)();
void SetLocalizeReloadFunction(LocalizeReloadFunction pReload);

// Appends a copy; handlers stay for the whole process.
void AddReloadHandler(const SReloadHandler& Handler);
bool ReloadPath(const CString& sPath);
// Messages: "Please specify the file name/target", "<word> reloaded!",
// "Failed to reload '<word>'", "No such reload target that takes arguments:
// '<word>'", "'<word>' reloaded!".
bool HandleReloadRequest(const CQorArray<CString>& Arguments, CString& sMessage);
bool ReloadTarget(const CString& sTarget);

// The number of objects registered under a name (0 when the name is absent);
// for diagnostics and tests.
int32_t GetReloadTargetCount(const CString& sTarget);
