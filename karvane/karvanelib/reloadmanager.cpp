#include "karvanelib/reloadmanager.h"

#include "qor_lua/qor_lua_reload.h"

#include "karvanelib/localize.h"
#include "karvanelib/sysconfig.h"

#include "qor_core/assert.h"

#include <map>
#include <vector>

namespace
{
// The process's reload targets and handlers.
struct CReloadManager
{
  // Made on first use by whichever operation comes first, so that objects
  // built by static initialisers can register; never destroyed, so that
  // objects destroyed at exit can still unregister.
  static CReloadManager& Access()
  {
    static CReloadManager* s_pManager = new CReloadManager();
    return *s_pManager;
  }

  // Names compare byte by byte (std::string order); a name is present only
  // while its list is not empty.
  std::map<CString, std::vector<CReloadableInterface*>> Targets;
  CQorArray<SReloadHandler> Handlers;
};

IReloadGuiInterface* s_pGui = nullptr;
LocalizeReloadFunction s_pLocalizeReload = &LocalizeReload;

void Register(CReloadableInterface* pDispatcher, const CString& sTarget)
{
  QOR_ASSERT(pDispatcher);
  if (pDispatcher == nullptr)
    return;
  CReloadManager::Access().Targets[sTarget].push_back(pDispatcher);
}

void Unregister(CReloadableInterface* pDispatcher, const CString& sTarget)
{
  auto& Targets = CReloadManager::Access().Targets;
  auto It = Targets.find(sTarget);
  if (It == Targets.end())
    return;
  std::vector<CReloadableInterface*>& List = It->second;
  for (auto ItObject = List.begin(); ItObject != List.end(); ++ItObject)
    if (*ItObject == pDispatcher)
    {
      List.erase(ItObject);
      break;
    }
  if (List.empty())
    Targets.erase(It);
}

// A copy of the list: a reloaded object may create or destroy targets.
std::vector<CReloadableInterface*> TargetsNamed(const CString& sTarget)
{
  const auto& Targets = CReloadManager::Access().Targets;
  auto It = Targets.find(sTarget);
  return It == Targets.end() ? std::vector<CReloadableInterface*>() : It->second;
}

bool FileExists(const CString& sPath)
{
  CSysConfig* pConfig = CSysConfig::AccessInstance();
  return pConfig != nullptr && pConfig->FileExists(sPath);
}

bool IsLocalisationWord(const CString& sWord)
{
  return sWord == CString("loc") || sWord == CString("localization") || sWord == CString("text") ||
         sWord == CString("localize");
}

void RegisterLuaHandler(const CString& sExtension, void* pUserData, QorLuaReloadHandler pHandler)
{
  SReloadHandler Handler;
  Handler._sPattern = sExtension;
  Handler._pUserData = pUserData;
  Handler._pHandler = pHandler;
  AddReloadHandler(Handler);
}

// Before the first Lua state can be made, so that it registers its ".lua"
// handler with us.
struct SInstallLuaRegistrar
{
  SInstallLuaRegistrar() { SetQorLuaReloadRegistrar(&RegisterLuaHandler); }
} s_InstallLuaRegistrar;
} // namespace

bool CReloadDispatcher::ReloadWithArguments(CQorArray<CString> /*Arguments*/)
{
  return false;
}

bool CReloadDispatcher::Reload()
{
  return false;
}

void CReloadDispatcher::OnReloaded() {}

CReloadableInterface::CReloadableInterface(const CString& sTarget) : _sTarget(sTarget)
{
  Register(this, _sTarget);
}

CReloadableInterface::~CReloadableInterface()
{
  Unregister(this, _sTarget);
}

void CReloadableInterface::OnReloaded() {}

void SetReloadGuiInterface(IReloadGuiInterface* pGui)
{
  s_pGui = pGui;
}

IReloadGuiInterface* GetReloadGuiInterface()
{
  return s_pGui;
}

void SetLocalizeReloadFunction(LocalizeReloadFunction pReload)
{
  s_pLocalizeReload = pReload;
}

void AddReloadHandler(const SReloadHandler& Handler)
{
  CReloadManager::Access().Handlers.PushBack(Handler);
}

bool ReloadPath(const CString& sPath)
{
  CString sCopy = sPath;
  bool bResult = false;
  bool bHandled = false;

  if (sCopy.Find(".gui") >= 0)
  {
    bHandled = true;
    sCopy.ReplaceAll("\\", "/");
    if (!FileExists(sCopy))
      sCopy = CString("interface/") + sCopy;
    // Without a GUI nothing is re-read, and saying so is the honest answer.
    if (FileExists(sCopy) && s_pGui != nullptr)
    {
      s_pGui->ReloadGuiTypeFile(sCopy);
      bResult = true;
    }
  }

  if (!bHandled)
  {
    // A copy: a handler may register further handlers.
    const CQorArray<SReloadHandler> Handlers = CReloadManager::Access().Handlers;
    for (const SReloadHandler& Handler : Handlers)
    {
      if (sCopy.Find(Handler._sPattern) < 0)
        continue;
      bResult = Handler._pHandler != nullptr && Handler._pHandler(Handler._pUserData, sCopy.c_str());
      bHandled = true;
      break;
    }
  }

  if (!bHandled && IsLocalisationWord(sCopy))
    bResult = s_pLocalizeReload != nullptr && s_pLocalizeReload();

  for (CReloadableInterface* pTarget : TargetsNamed(sCopy))
    if (pTarget->Reload())
      bResult = true;
  return bResult;
}

bool HandleReloadRequest(const CQorArray<CString>& Arguments, CString& sMessage)
{
  if (Arguments.IsEmpty())
  {
    sMessage = "Please specify the file name/target";
    return false;
  }

  const CString& sWord = Arguments[0];
  if (Arguments.GetSize() == 1)
  {
    if (ReloadPath(sWord))
    {
      sMessage = sWord + " reloaded!";
      return true;
    }
    sMessage = CString("Failed to reload '") + sWord + "'";
    return false;
  }

  const std::vector<CReloadableInterface*> Targets = TargetsNamed(sWord);
  if (Targets.empty())
  {
    sMessage = CString("No such reload target that takes arguments: '") + sWord + "'";
    return false;
  }
  bool bResult = false;
  for (CReloadableInterface* pTarget : Targets)
  {
    CQorArray<CString> Rest;
    for (int32_t nIndex = 1; nIndex < Arguments.GetSize(); ++nIndex)
      Rest.PushBack(Arguments[nIndex]);
    if (pTarget->ReloadWithArguments(std::move(Rest)))
      bResult = true;
  }
  sMessage = CString("'") + sWord + "' reloaded!";
  return bResult;
}

bool ReloadTarget(const CString& sTarget)
{
  CQorArray<CString> Arguments;
  Arguments.PushBack(sTarget);
  CString sMessage;
  return HandleReloadRequest(Arguments, sMessage);
}

int32_t GetReloadTargetCount(const CString& sTarget)
{
  return static_cast<int32_t>(TargetsNamed(sTarget).size());
}
