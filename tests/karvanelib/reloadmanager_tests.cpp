#include "karvanelib/reloadmanager.h"

#include "karvanelib/localize.h"
#include "karvanelib/qorfilewatcher_windows.h"
#include "karvanelib/sysconfig.h"
#include "qor_core/vfs_fixture.h"
#include "qor_lua/qor_lua.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>
#include <luabind/object.hpp>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Files that "exist" for the reload manager's existence test.
class CTestSysConfig : public CSysConfig
{
public:
  std::set<std::string> Files;
  bool FileExists(const CString& sPath) const override { return Files.count(sPath.GetStdString()) > 0; }
};

class CGuiDouble : public IReloadGuiInterface
{
public:
  std::vector<std::string> Reloaded;
  void ReloadGuiTypeFile(const CString& sPath) override { Reloaded.push_back(sPath.GetStdString()); }
};

class CTarget : public CReloadableInterface
{
public:
  CTarget(const char* pszName, bool bAnswer, std::vector<std::string>* pLog = nullptr)
    : CReloadableInterface(CString(pszName)), _bAnswer(bAnswer), _pLog(pLog)
  {
  }
  bool Reload() override
  {
    ++nReloads;
    if (_pLog)
      _pLog->push_back(GetReloadTarget().GetStdString());
    return _bAnswer;
  }
  int nReloads = 0;

private:
  bool _bAnswer;
  std::vector<std::string>* _pLog;
};

class CArgumentTarget : public CTarget
{
public:
  using CTarget::CTarget;
  bool ReloadWithArguments(CQorArray<CString> Arguments) override
  {
    for (const CString& s : Arguments)
      Received.push_back(s.GetStdString());
    return true;
  }
  std::vector<std::string> Received;
};

// Handlers stay for the whole process, so each test uses patterns of its
// own; the calls are recorded per pattern.
struct SHandlerLog
{
  std::vector<std::string> Calls;
  bool bAnswer = true;
};

bool RecordHandler(void* pUserData, const char* pszPath)
{
  auto* pLog = static_cast<SHandlerLog*>(pUserData);
  pLog->Calls.push_back(pszPath);
  return pLog->bAnswer;
}

void AddHandler(const char* pszPattern, SHandlerLog& Log)
{
  SReloadHandler Handler;
  Handler._sPattern = pszPattern;
  Handler._pUserData = &Log;
  Handler._pHandler = &RecordHandler;
  AddReloadHandler(Handler);
}

int g_nLocalizeReloads = 0;
bool g_bLocalizeAnswer = true;
bool CountLocalizeReload()
{
  ++g_nLocalizeReloads;
  return g_bLocalizeAnswer;
}

CQorArray<CString> Words(std::initializer_list<const char*> Texts)
{
  CQorArray<CString> Result;
  for (const char* psz : Texts)
    Result.PushBack(CString(psz));
  return Result;
}

struct SGuiFixture
{
  CTestSysConfig Config;
  CGuiDouble Gui;
  SGuiFixture() { SetReloadGuiInterface(&Gui); }
  ~SGuiFixture() { SetReloadGuiInterface(nullptr); }
};
} // namespace

TEST_CASE("Reload: a changed file goes to the first handler whose pattern it contains", "[reload]")
{
  SHandlerLog First, Second;
  AddHandler(".rlt1", First);
  AddHandler(".rl", Second);
  std::vector<std::string> Order;
  CTarget ByName("maps/a.rlt1", false, &Order);

  CHECK(ReloadPath(CString("maps/a.rlt1")));
  CHECK(First.Calls == std::vector<std::string>{"maps/a.rlt1"});
  CHECK(Second.Calls.empty());
  CHECK(ByName.nReloads == 1); // the objects under the exact name too

  First.bAnswer = false;
  CHECK_FALSE(ReloadPath(CString("maps/b.rlt1")));
  CHECK(ReloadPath(CString("maps/c.rlx")));
  CHECK(Second.Calls == std::vector<std::string>{"maps/c.rlx"});
  // Substring and case-sensitive.
  CHECK_FALSE(ReloadPath(CString("maps/c.RLX")));
  CHECK(Second.Calls.size() == 1);

  CString sMessage;
  CHECK_FALSE(HandleReloadRequest(Words({"maps/b.rlt1"}), sMessage));
  CHECK(sMessage == CString("Failed to reload 'maps/b.rlt1'"));
  CHECK(HandleReloadRequest(Words({"maps/d.rlx"}), sMessage));
  CHECK(sMessage == CString("maps/d.rlx reloaded!"));
}

TEST_CASE("Reload: .gui files go to the GUI under their resolved path", "[reload]")
{
  SGuiFixture F;
  SHandlerLog Lua;
  AddHandler(".luatest", Lua);
  F.Config.Files = {"interface/menus/top.gui", "direct/b.gui"};
  CTarget Typed("menus\\top.gui", true);
  CTarget Slashed("menus/top.gui", true);
  CTarget Final("interface/menus/top.gui", false);

  // Backslash turned into "/", then tried under "interface/".
  CHECK(ReloadPath(CString("menus\\top.gui")));
  CHECK(F.Gui.Reloaded == std::vector<std::string>{"interface/menus/top.gui"});
  CHECK(Typed.nReloads == 0);
  CHECK(Slashed.nReloads == 0);
  CHECK(Final.nReloads == 1);

  // Found as given: no prefix. A path with both patterns goes to the GUI only.
  CHECK(ReloadPath(CString("direct/b.gui")));
  CHECK_FALSE(ReloadPath(CString("x/c.gui.luatest")));
  CHECK(Lua.Calls.empty());
  CHECK(F.Gui.Reloaded.size() == 2);

  // Without the GUI nothing is re-read, and the request fails.
  SetReloadGuiInterface(nullptr);
  CHECK_FALSE(ReloadPath(CString("direct/b.gui")));
  SetReloadGuiInterface(&F.Gui);
  CHECK(F.Gui.Reloaded.size() == 2);
}

TEST_CASE("Reload: the localisation words reload the tables and their targets", "[reload]")
{
  SetLocalizeReloadFunction(&CountLocalizeReload);
  g_nLocalizeReloads = 0;
  CTarget Loc("localization", false);
  for (const char* pszWord : {"loc", "localization", "text", "localize"})
  {
    INFO(pszWord);
    g_bLocalizeAnswer = true;
    CHECK(ReloadPath(CString(pszWord)));
    g_bLocalizeAnswer = false;
    CHECK_FALSE(ReloadPath(CString(pszWord)));
  }
  CHECK(g_nLocalizeReloads == 8);
  CHECK(Loc.nReloads == 2);
  CHECK_FALSE(ReloadPath(CString("Localization")));
  CHECK(g_nLocalizeReloads == 8);
  SetLocalizeReloadFunction(nullptr);
  CHECK_FALSE(ReloadPath(CString("loc")));
  // The real reload has no current language to rebuild here.
  SetLocalizeReloadFunction(&LocalizeReload);
  CHECK_FALSE(ReloadPath(CString("loc")));
}

TEST_CASE("Reload: every object under a name is reloaded, any success counts", "[reload]")
{
  std::vector<std::string> Order;
  CTarget First("defines", true, &Order);
  CTarget Second("defines", false, &Order);
  CTarget Other("defines2", true);
  CHECK(ReloadTarget(CString("defines")));
  CHECK(First.nReloads == 1);
  CHECK(Second.nReloads == 1);
  CHECK(Other.nReloads == 0);

  CTarget OnlyNo("refuses", false);
  CHECK_FALSE(ReloadTarget(CString("refuses")));
  CHECK(OnlyNo.nReloads == 1);
  CHECK_FALSE(ReloadTarget(CString("nobody")));
}

TEST_CASE("Reload: registration follows the objects' lifetimes", "[reload]")
{
  CHECK(GetReloadTargetCount(CString("lifetime")) == 0);
  {
    CTarget First("lifetime", true);
    {
      CTarget Second("lifetime", true);
      CHECK(GetReloadTargetCount(CString("lifetime")) == 2);
    }
    CHECK(GetReloadTargetCount(CString("lifetime")) == 1);
    CHECK(ReloadTarget(CString("lifetime")));
    CHECK(First.nReloads == 1);
  }
  CHECK(GetReloadTargetCount(CString("lifetime")) == 0);
  CHECK_FALSE(ReloadTarget(CString("lifetime")));
}

TEST_CASE("Reload: requests with arguments and their messages", "[reload]")
{
  CString sMessage;
  CHECK_FALSE(HandleReloadRequest(CQorArray<CString>(), sMessage));
  CHECK(sMessage == CString("Please specify the file name/target"));

  CHECK_FALSE(HandleReloadRequest(Words({"absent", "x"}), sMessage));
  CHECK(sMessage == CString("No such reload target that takes arguments: 'absent'"));

  CArgumentTarget Takes("args", false);
  CArgumentTarget TakesToo("args", false);
  CHECK(HandleReloadRequest(Words({"args", "a", "b"}), sMessage));
  CHECK(sMessage == CString("'args' reloaded!"));
  CHECK(Takes.Received == std::vector<std::string>{"a", "b"});
  CHECK(TakesToo.Received == std::vector<std::string>{"a", "b"}); // a fresh copy each
  CHECK(Takes.nReloads == 0);

  // The base answer refuses arguments; the message says reloaded anyway.
  CTarget Refuses("plain", true);
  CHECK_FALSE(HandleReloadRequest(Words({"plain", "a"}), sMessage));
  CHECK(sMessage == CString("'plain' reloaded!"));
  CHECK(Refuses.nReloads == 0);
}

// End to end: the Lua wrapper registers its ".lua" handler with the reload
// manager when the first state is made, and a script rewritten on disk comes
// from the directory watcher through the manager into every listening state.
TEST_CASE("Reload: a rewritten Lua file reaches the Lua states through the watcher", "[reload][lua]")
{
  CVfsFixture Vfs;
  Vfs.MakeDataFile("script/tune.lua", "tuned = 1");
  QorLua Lua;
  Lua.EnableScriptReload();
  std::vector<std::string> Order;
  CTarget Listener("script/tune.lua", false, &Order);

  std::vector<bool> Results;
  SetFileWatchingEnabled(true);
  const int32_t nWatch = AddDirectoryWatch(
    CString("script"), false, [&](void*, const char* pszPath) { Results.push_back(ReloadPath(CString(pszPath))); },
    nullptr);
  REQUIRE(nWatch != 0);
  UpdateDirectoryWatches();
  WriteWholeFile(Vfs.DataPath("script/tune.lua"), "tuned = 42");
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (Results.empty() && std::chrono::steady_clock::now() < Deadline)
  {
    UpdateDirectoryWatches();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  RemoveDirectoryWatch(nWatch);
  UpdateDirectoryWatches();
  SetFileWatchingEnabled(false);
  UpdateDirectoryWatches();

  REQUIRE(Results == std::vector<bool>{true});
  CHECK(luabind::object_cast<int>(luabind::globals(Lua.GetState())["tuned"]) == 42);
  CHECK(Order == std::vector<std::string>{"script/tune.lua"});
}
