#include "qor_lua/qor_lua.h"

#include "qor_core/fixed.h"
#include "qor_core/log.h"
#include "qor_core/physfs/physfs.h"
#include "qor_core/precise_fixpoint.h"
#include "qor_core/text.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>
#include <lua.hpp>
#include <luabind/error.hpp>
#include <luabind/object.hpp>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace
{

struct SLogLine
{
  int32_t nCategory;
  std::string sText;
};

class CLuaTestLogger : public CLogger
{
public:
  explicit CLuaTestLogger(std::vector<SLogLine>& Lines) : _Lines(Lines) {}
  void Log(int32_t nCategory, const CString& /*sFile*/, int32_t /*nLine*/, const CString& sText) override
  {
    std::lock_guard<std::mutex> Lock(_Mutex);
    _Lines.push_back({nCategory, sText.GetStdString()});
  }
  int32_t GetLoggerKind() const override { return 0; }

private:
  std::mutex _Mutex;
  std::vector<SLogLine>& _Lines;
};

// A wrapper, a record of the log and a capture of the engine checks.
struct SLuaFixture
{
  SLuaFixture() { SetLogger(new CLuaTestLogger(Lines)); }
  ~SLuaFixture() { SetLogger(nullptr); }

  int32_t Run(const std::string& sCode, const char* pszName = "test.lua")
  {
    return Lua.RunBuffer(sCode.data(), sCode.size(), pszName);
  }
  luabind::object Global(const char* pszName) { return luabind::globals(Lua.GetState())[pszName]; }
  bool GlobalIsNil(const char* pszName) { return luabind::type(Global(pszName)) == LUA_TNIL; }
  std::vector<std::string> Texts() const
  {
    std::vector<std::string> Result;
    for (const SLogLine& Line : Lines)
      Result.push_back(Line.sText);
    return Result;
  }

  std::vector<SLogLine> Lines;
  CAssertCapture Capture;
  QorLua Lua;
};

class CTempTree
{
public:
  CTempTree()
  {
    char aTemplate[] = "/tmp/qor_lua_test_XXXXXX";
    REQUIRE(mkdtemp(aTemplate) != nullptr);
    _sPath = aTemplate;
  }
  ~CTempTree()
  {
    std::error_code Error;
    std::filesystem::remove_all(_sPath, Error);
  }
  void Write(const std::string& sRelative, const std::string& sText) const
  {
    const std::filesystem::path Path = std::filesystem::path(_sPath) / sRelative;
    std::filesystem::create_directories(Path.parent_path());
    std::ofstream(Path, std::ios::binary) << sText;
  }
  const std::string& Path() const { return _sPath; }

private:
  std::string _sPath;
};

// A started file system with one temporary directory mounted at its root.
struct SMountedTree
{
  SMountedTree()
  {
    REQUIRE(PHYSFS_init(nullptr) == 1);
    REQUIRE(PHYSFS_mount(Tree.Path().c_str(), nullptr, 1) == 1);
  }
  ~SMountedTree() { PHYSFS_deinit(); }
  CTempTree Tree;
};

std::string MakeBytecode()
{
  lua_State* pState = luaL_newstate();
  REQUIRE(luaL_loadstring(pState, "escaped = true") == LUA_OK);
  std::string sBytes;
  lua_dump(
      pState,
      [](lua_State*, const void* p, size_t n, void* pUser) {
        static_cast<std::string*>(pUser)->append(static_cast<const char*>(p), n);
        return 0;
      },
      &sBytes);
  lua_close(pState);
  REQUIRE(sBytes.substr(0, 4) == "\x1bLua");
  return sBytes;
}

} // namespace

TEST_CASE("QorLua runs text chunks and reports failing ones", "[qor_lua]")
{
  SLuaFixture F;

  SECTION("a chunk that runs sets its globals")
  {
    REQUIRE(F.Run("NDefines = { NGame = { SPEED = 3 } }") == 0);
    REQUIRE(luabind::object_cast<int>(F.Global("NDefines")["NGame"]["SPEED"]) == 3);
    REQUIRE(F.Lines.empty());
  }

  SECTION("a syntax error is one log entry and one check, and the state stays usable")
  {
    const int nTop = lua_gettop(F.Lua.GetState());
    REQUIRE(F.Run("x = = 1", "common/defines/00_defines.lua") == LUA_ERRSYNTAX);
    const std::string sMessage =
        "[string \"common/defines/00_defines.lua\"]:1: unexpected symbol near '=' - no script source to reload";
    REQUIRE(F.Texts() == std::vector<std::string>{"\nLUA Error: " + sMessage + "\n"});
    REQUIRE(F.Lines[0].nCategory == LOG_KARVANE_ERROR);
    REQUIRE(F.Capture.Count(sMessage + "\n See error.log for details.") == 1);
    REQUIRE(lua_gettop(F.Lua.GetState()) == nTop);
    REQUIRE(F.Run("y = 2") == 0);
  }

  SECTION("an error value that is not a string is checked, not logged, and does not stay on the stack")
  {
    const int nTop = lua_gettop(F.Lua.GetState());
    REQUIRE(F.Run("error({})") == LUA_ERRRUN);
    REQUIRE(F.Capture.Count("must be error message at top of stack") == 1);
    REQUIRE(F.Lines.empty());
    REQUIRE(lua_gettop(F.Lua.GetState()) == nTop);
  }

  SECTION("the script-source suffix depends on a backslash path ending in .lua")
  {
    struct SCase
    {
      const char* pszCode;
      const char* pszLogged;
    };
    const SCase aCases[] = {
        {"error('script\\\\ai\\\\x.lua failed', 0)", "\nLUA Error: script\\ai\\x.lua failed\n"},
        {"error('script/ai/x.lua failed', 0)", "\nLUA Error: script/ai/x.lua failed - no script source to reload\n"},
        {"error('x.lua script\\\\y', 0)", "\nLUA Error: x.lua script\\y - no script source to reload\n"},
        {"error(42, 0)", "\nLUA Error: 42 - no script source to reload\n"},
    };
    for (const SCase& Case : aCases)
    {
      F.Lines.clear();
      CAPTURE(Case.pszCode);
      REQUIRE(F.Run(Case.pszCode) == LUA_ERRRUN);
      REQUIRE(F.Texts() == std::vector<std::string>{Case.pszLogged});
    }
  }

  SECTION("io and os are not there")
  {
    REQUIRE(F.Run("io.write('x')") == LUA_ERRRUN);
    REQUIRE(F.Run("os.exit(3)") == LUA_ERRRUN);
    REQUIRE(F.Lines.size() == 2);
  }

  SECTION("finalizers are refused: a looping one could not be stopped")
  {
    // Lua runs finalizers with hooks off, out of reach of the budget.
    const char* aCode[] = {
        "setmetatable({}, { __gc = function() while true do end end }) collectgarbage()",
        "debug.setmetatable({}, { __gc = function() while true do end end }) collectgarbage()",
        "setmetatable({}, { __gc = false }) collectgarbage()",
    };
    for (const char* pszCode : aCode)
    {
      CAPTURE(pszCode);
      F.Lines.clear();
      REQUIRE(F.Run(pszCode) == LUA_ERRRUN);
      REQUIRE(F.Lines.size() == 1);
      REQUIRE(F.Lines[0].sText.find("scripts cannot set finalizers (__gc)") != std::string::npos);
    }
    // Ordinary metatables still work, and __gc added afterwards never makes
    // the object finalizable.
    REQUIRE(F.Run("local mt = { __index = function() return 5 end }\n"
                  "T = setmetatable({}, mt) U = setmetatable({}, mt)\n"
                  "mt.__gc = function() while true do end end\n"
                  "T = nil collectgarbage() v = U.x") == 0);
    REQUIRE(luabind::object_cast<int>(F.Global("v")) == 5);
    REQUIRE(F.Run("return setmetatable(setmetatable({}, { __metatable = 1 }), {})") == LUA_ERRRUN);
  }
}

TEST_CASE("QorLua builds the traceback outermost level first", "[qor_lua]")
{
  SLuaFixture F;
  static CString s_sTraceback;
  lua_register(F.Lua.GetState(), "capture", [](lua_State* pState) {
    s_sTraceback = QorLua::BuildTraceback(pState);
    return 0;
  });
  REQUIRE(F.Run("local function inner()\n  capture()\nend\ninner()\n", "t.lua") == 0);
  REQUIRE(s_sTraceback.GetStdString() == "t.lua:4\n\tinner - t.lua:2\n\t\tcapture - =[C]:-1\n");
  REQUIRE(QorLua::BuildTraceback(F.Lua.GetState()).IsEmpty());
}

TEST_CASE("QorLua survives an error raised outside a protected call", "[qor_lua]")
{
  SLuaFixture F;
  lua_State* pState = F.Lua.GetState();
  lua_pushstring(pState, "unprotected boom");
  REQUIRE_THROWS_AS(lua_error(pState), QorLuaPanic);
  REQUIRE(F.Capture.Count("unprotected boom") == 1);
  REQUIRE(F.Texts() == std::vector<std::string>{"\nLUA Error: unprotected boom (unprotected)\n"});
}

TEST_CASE("QorLua refuses every way out of the sandbox", "[qor_lua]")
{
  CTempTree Tree;
  Tree.Write("evil.lua", "escaped = true");

  struct SCase
  {
    const char* pszName;
    std::string sCode;
  };
  const SCase aCases[] = {
      {"loadfile", "escaped = pcall(loadfile, '" + Tree.Path() + "/evil.lua')"},
      {"dofile", "pcall(dofile, '" + Tree.Path() + "/evil.lua')"},
      {"io library", "escaped = io ~= nil or package.loaded.io ~= nil or pcall(require, 'io')"},
      {"os library", "escaped = os ~= nil or package.loaded.os ~= nil or pcall(require, 'os')"},
      {"file searcher", "package.path = '" + Tree.Path() + "/?.lua'; pcall(require, 'evil')"},
      {"C searcher",
       "package.cpath = '/lib/x86_64-linux-gnu/?.so.6;/usr/lib/x86_64-linux-gnu/?.so'\n"
       "local ok, message = pcall(require, 'libc')\n"
       "escaped = ok or message:find('.so', 1, true) ~= nil or #package.searchers ~= 1"},
      {"loaders alias", "escaped = package.loaders ~= nil and package.loaders ~= package.searchers"},
      {"package.loadlib", "escaped = package.loadlib ~= nil or pcall(package.loadlib, 'libc.so.6', '*')"},
      {"package.searchpath", "escaped = package.searchpath ~= nil"},
      {"string.dump", "escaped = pcall(string.dump, function() end) or pcall(function() return (''):dump(function() end) end)"},
      {"debug.getregistry", "escaped = debug.getregistry ~= nil"},
      {"debug.debug", "escaped = debug.debug ~= nil"},
      {"userdata values", "escaped = debug.getuservalue ~= nil or debug.setuservalue ~= nil"},
      {"upvalues of a native function", "escaped = debug.getupvalue(require, 1) ~= nil"},
      {"native iterator state",
       "local it = string.gmatch('abc', '.')\n"
       "escaped = debug.setupvalue(it, 3, -1000000) ~= nil or debug.getupvalue(it, 1) ~= nil"},
      {"native upvalue id", "escaped = pcall(debug.upvalueid, require, 1)"},
      {"locals of a native frame",
       "table.sort({3, 2, 1}, function(a, b)\n"
       "  if pcall(debug.setlocal, 3, 1, 5) then escaped = true end\n"
       "  if debug.getlocal(3, 1) ~= nil then escaped = true end\n"
       "  return a < b\n"
       "end)"},
      {"hidden loop register", "for i = 1, 2 do if pcall(debug.setlocal, 2, 1, 'x') then escaped = true end end"},
      {"hidden temporary",
       "debug.sethook(function()\n"
       "  for n = 1, 250 do\n"
       "    local name = debug.getlocal(2, n)\n"
       "    if name and name:sub(1, 1) == '(' and pcall(debug.setlocal, 3, n, 1) then escaped = true end\n"
       "  end\n"
       "end, '', 1)\n"
       "local t = { 1, 2, 3 }\n"
       "debug.sethook()"},
      {"luabind classes", "escaped = class ~= nil or super ~= nil or property ~= nil"},
  };

  for (const SCase& Case : aCases)
  {
    SLuaFixture F;
    CAPTURE(Case.pszName);
    F.Run(Case.sCode);
    REQUIRE(F.Run("refused = escaped ~= true") == 0);
    CHECK(luabind::object_cast<bool>(F.Global("refused")));
    REQUIRE(F.Run("escaped = nil; x = 1") == 0);
  }
}

TEST_CASE("QorLua loads precompiled chunks by no road", "[qor_lua]")
{
  const std::string sBytecode = MakeBytecode();
  SLuaFixture F;

  SECTION("as a chunk of its own")
  {
    REQUIRE(F.Lua.RunBuffer(sBytecode.data(), sBytecode.size(), "bin.lua") == LUA_ERRSYNTAX);
    REQUIRE(F.Lines.size() == 1);
    REQUIRE(F.Lines[0].sText.find("attempt to load a binary chunk") != std::string::npos);
    REQUIRE(F.GlobalIsNil("escaped"));
  }

  SECTION("through load and loadstring")
  {
    lua_State* pState = F.Lua.GetState();
    lua_pushlstring(pState, sBytecode.data(), sBytecode.size());
    lua_setglobal(pState, "bytecode");
    const char* const apszLoads[] = {
        "f, message = load(bytecode)",
        "f, message = load(bytecode, 'x', 'b')",
        "f, message = load(bytecode, 'x', 'bt', {})",
        "f, message = loadstring(bytecode)",
        "local done = false\n"
        "f, message = load(function() if done then return nil end done = true return bytecode end)",
    };
    for (const char* pszLoad : apszLoads)
    {
      CAPTURE(pszLoad);
      REQUIRE(F.Run(pszLoad) == 0);
      REQUIRE(F.GlobalIsNil("f"));
      REQUIRE(luabind::object_cast<std::string>(F.Global("message")).find("binary chunk") != std::string::npos);
    }
  }

  SECTION("text chunks still load, with their environment")
  {
    REQUIRE(F.Run("local env = { }\n"
                  "assert(load('y = 5', 'c', 't', env))()\n"
                  "assert(loadstring('z = 6'))()\n"
                  "local pieces = { 'w', ' = ', '7' }\n"
                  "assert(load(function() return table.remove(pieces, 1) end))()\n"
                  "ok = env.y == 5 and y == nil and z == 6 and w == 7") == 0);
    REQUIRE(luabind::object_cast<bool>(F.Global("ok")));
  }
}

TEST_CASE("QorLua keeps the debug library usable on script code", "[qor_lua]")
{
  SLuaFixture F;
  REQUIRE(F.Run("local answer = 1\n"
                "local name, value = debug.getlocal(1, 1)\n"
                "debug.setlocal(1, 1, 42)\n"
                "local function f() return answer end\n"
                "local upname = debug.getupvalue(f, 1)\n"
                "debug.setupvalue(f, 1, 43)\n"
                "results = { name == 'answer', value == 1, upname == 'answer', f() == 43,\n"
                "  type(debug.traceback()) == 'string', debug.getinfo(1, 'l').currentline == 8,\n"
                "  debug.setmetatable({}, nil) ~= nil }") == 0);
  for (int nIndex = 1; nIndex <= 7; ++nIndex)
  {
    CAPTURE(nIndex);
    REQUIRE(luabind::object_cast<bool>(F.Global("results")[nIndex]));
  }
}

// ---------------------------------------------------------------------------
// Readers.

namespace
{

struct SReaderFixture : SLuaFixture
{
  SReaderFixture()
  {
    REQUIRE(Run("T = {\n"
                "  POS = 2.9, NEG = -2.9, DIGITS = '12', BIG = 3e9, NAN = 0/0, INF = math.huge,\n"
                "  IMAX = 2147483647, IMIN = -2147483648, ONE = 1, YES = true, NO = false,\n"
                "  HALF_MILLI = 5e-4, NEG_HALF_MILLI = -5e-4, ONE_HALF_MILLI = 1.5e-3, ONE_PLUS = 1 + 5e-4,\n"
                "  SINGLE = (2^24 + 1) / 1000, TENTH = 0.1, NEG_TENTH = -0.1, HUGE_F = 1e39, HALF = 0.5,\n"
                "  FIX_BIG = 3000000, PRECISE_BIG = 1e30, NAME = 'abc',\n"
                "  INTS = { 1, 2.5, -3 }, BAD_INTS = { 1, 'x', 3 }, BIG_INTS = { 1, 3e9 },\n"
                "  FLOATS = { 0.5, 2 }, FIXEDS = { 1.5, -0.25 },\n"
                "  STRINGS = { 'a', 1, 'b' },\n"
                "  V3 = { 1, 2, 3 }, V1 = { 7 }, V5 = { 1, 2, 3, 4, 5 }, V4 = { 1, 2, 3, 4 }, V2 = { 1, 2 },\n"
                "  V4_BAD = { 1, 'x', 3, 4 }, V4S = { { 1, 2, 3, 4 }, 5 },\n"
                "}\n"
                "setmetatable(T, { __index = function(t, k) if k == 'RAISES' then error('index boom') end end })\n") ==
            0);
    Table = Global("T");
    nTop = lua_gettop(Lua.GetState());
  }
  ~SReaderFixture() { CHECK(lua_gettop(Lua.GetState()) == nTop); }

  luabind::object Table;
  int nTop = 0;
};

const char* const LOGGED_PREFIX = "\nLUA Error: incorrect lua value: ";

} // namespace

TEST_CASE("QorLua::ReadInt truncates in range and refuses the rest", "[qor_lua][readers]")
{
  SReaderFixture F;
  struct SCase
  {
    const char* pszName;
    int32_t nExpected;
    bool bReported;
  };
  const SCase aCases[] = {
      {"POS", 2, false},
      {"NEG", -2, false},
      {"IMAX", 2147483647, false},
      {"IMIN", -2147483647 - 1, false},
      {"DIGITS", 0, true},
      {"BIG", 0, true},
      {"NAN", 0, true},
      {"INF", 0, true},
      {"MISSING", 0, true},
      {"YES", 0, true},
  };
  for (const SCase& Case : aCases)
  {
    CAPTURE(Case.pszName);
    F.Lines.clear();
    F.Capture.Clear();
    int32_t nValue = 77;
    QorLua::ReadInt(F.Table, Case.pszName, &nValue);
    REQUIRE(nValue == Case.nExpected);
    if (Case.bReported)
    {
      REQUIRE(F.Capture.Count(std::string("incorrect lua value: ") + Case.pszName) == 1);
      REQUIRE(F.Texts() == std::vector<std::string>{LOGGED_PREFIX + std::string(Case.pszName)});
    }
    else
    {
      REQUIRE(F.Capture.Count() == 0);
      REQUIRE(F.Lines.empty());
    }
  }
}

TEST_CASE("QorLua fixed-point readers round through single precision and check their range", "[qor_lua][readers]")
{
  SReaderFixture F;

  SECTION("fixed point")
  {
    struct SCase
    {
      const char* pszName;
      int32_t nRaw;
      bool bReported;
    };
    const SCase aCases[] = {
        {"HALF_MILLI", 1, false},   {"NEG_HALF_MILLI", -1, false}, {"ONE_HALF_MILLI", 2, false},
        {"ONE_PLUS", 1000, false},  {"SINGLE", 16777216, false},   {"FIX_BIG", 0, true},
        {"NAN", 0, true},           {"INF", 0, true},              {"HUGE_F", 0, true},
        {"DIGITS", 0, true},
    };
    for (const SCase& Case : aCases)
    {
      CAPTURE(Case.pszName);
      F.Capture.Clear();
      CFixedPoint Value = CFixedPoint::FromRaw(5);
      QorLua::ReadFixedPoint(F.Table, Case.pszName, &Value);
      REQUIRE(Value.GetRaw() == Case.nRaw);
      REQUIRE(F.Capture.Count() == (Case.bReported ? 1u : 0u));
      REQUIRE(F.Capture.Count("fixed - OVERFLOW!") == 0);
    }
  }

  SECTION("precise fixed point")
  {
    struct SCase
    {
      const char* pszName;
      int64_t nRaw;
      bool bReported;
    };
    const SCase aCases[] = {
        {"TENTH", 3277, false}, {"NEG_TENTH", -3277, false}, {"ONE", 32768, false},
        {"PRECISE_BIG", 0, true}, {"HUGE_F", 0, true},      {"NAN", 0, true},
    };
    for (const SCase& Case : aCases)
    {
      CAPTURE(Case.pszName);
      F.Capture.Clear();
      CPreciseFixedPoint Value = CPreciseFixedPoint::FromRaw(5);
      QorLua::ReadPreciseFixedPoint(F.Table, Case.pszName, &Value);
      REQUIRE(Value.GetRaw() == Case.nRaw);
      REQUIRE(F.Capture.Count() == (Case.bReported ? 1u : 0u));
    }
  }
}

TEST_CASE("QorLua float, bool and string readers", "[qor_lua][readers]")
{
  SReaderFixture F;

  float fValue = 9.0f;
  QorLua::ReadFloat(F.Table, "HALF", &fValue);
  REQUIRE(fValue == 0.5f);
  QorLua::ReadFloat(F.Table, "NAN", &fValue);
  REQUIRE(std::isnan(fValue));
  REQUIRE(F.Capture.Count() == 0);
  QorLua::ReadFloat(F.Table, "HUGE_F", &fValue);
  REQUIRE(fValue == 0.0f);
  REQUIRE(F.Capture.Count("incorrect lua value: HUGE_F") == 1);

  bool bValue = true;
  QorLua::ReadBool(F.Table, "ONE", &bValue);
  REQUIRE_FALSE(bValue);
  REQUIRE(F.Capture.Count("incorrect lua value: ONE") == 1);
  QorLua::ReadBool(F.Table, "YES", &bValue);
  REQUIRE(bValue);
  QorLua::ReadBool(F.Table, "NO", &bValue);
  REQUIRE_FALSE(bValue);

  F.Capture.Clear();
  F.Lines.clear();
  CString sValue("previous");
  QorLua::GetString(F.Table, "MISSING", &sValue);
  QorLua::GetString(F.Table, "ONE", &sValue);
  REQUIRE(sValue == CString("previous"));
  QorLua::GetString(F.Table, "NAME", &sValue);
  REQUIRE(sValue == CString("abc"));
  REQUIRE(QorLua::GetStringValue(F.Table, "DIGITS") == std::string("12"));
  REQUIRE(QorLua::GetStringValue(F.Table, "POS") == nullptr);
  REQUIRE(F.Capture.Count() == 0);
  REQUIRE(F.Lines.empty());
}

TEST_CASE("QorLua readers survive a lookup whose metamethod raises", "[qor_lua][readers]")
{
  SReaderFixture F;
  int32_t nValue = 5;
  QorLua::ReadInt(F.Table, "RAISES", &nValue);
  REQUIRE(nValue == 0);
  REQUIRE(F.Lines.size() == 2);
  REQUIRE(F.Lines[0].sText.find("index boom - no script source to reload") != std::string::npos);
  REQUIRE(F.Lines[1].sText == std::string(LOGGED_PREFIX) + "RAISES");

  luabind::object Number = F.Global("T")["ONE"];
  CQorArray<float> Values;
  QorLua::ReadFloatArray(Number, "X", &Values); // indexing a number raises inside Lua
  REQUIRE(Values.IsEmpty());
  REQUIRE(F.Capture.Count("incorrect lua value: X") == 1);
}

TEST_CASE("QorLua array readers", "[qor_lua][readers]")
{
  SReaderFixture F;

  SECTION("numbers convert element by element")
  {
    CQorArray<int32_t> Ints;
    QorLua::ReadIntArray(F.Table, "INTS", &Ints);
    REQUIRE(std::vector<int32_t>(Ints.begin(), Ints.end()) == std::vector<int32_t>{1, 2, -3});
    CQorArray<float> Floats;
    QorLua::ReadFloatArray(F.Table, "FLOATS", &Floats);
    REQUIRE(std::vector<float>(Floats.begin(), Floats.end()) == std::vector<float>{0.5f, 2.0f});
    CQorArray<CFixedPoint> Fixeds;
    QorLua::ReadFixedPointArray(F.Table, "FIXEDS", &Fixeds);
    REQUIRE(Fixeds.GetSize() == 2);
    REQUIRE(Fixeds[0].GetRaw() == 1500);
    REQUIRE(Fixeds[1].GetRaw() == -250);
    REQUIRE(F.Capture.Count() == 0);
  }

  SECTION("an element that is not a number, or out of range, throws after the elements before it")
  {
    for (const char* pszName : {"BAD_INTS", "BIG_INTS"})
    {
      CAPTURE(pszName);
      CQorArray<int32_t> Ints;
      REQUIRE_THROWS_AS(QorLua::ReadIntArray(F.Table, pszName, &Ints), luabind::cast_failed);
      REQUIRE(Ints.GetSize() == 1);
      REQUIRE(Ints[0] == 1);
    }
  }

  SECTION("a missing array empties the target, keeps its storage and reports")
  {
    CQorArray<float> Floats;
    Floats.PushBack(1.0f);
    Floats.PushBack(2.0f);
    const int32_t nCapacity = Floats.GetCapacity();
    QorLua::ReadFloatArray(F.Table, "MISSING", &Floats);
    REQUIRE(Floats.GetSize() == 0);
    REQUIRE(Floats.GetCapacity() == nCapacity);
    REQUIRE(F.Capture.Count("incorrect lua value: MISSING") == 1);
    REQUIRE(F.Texts() == std::vector<std::string>{std::string(LOGGED_PREFIX) + "MISSING"});
  }

  SECTION("string arrays skip other elements silently; a non-table is checked, not logged")
  {
    CQorArray<CString> Strings;
    Strings.PushBack(CString("old"));
    QorLua::ReadStringArray(F.Table, "STRINGS", &Strings);
    REQUIRE(Strings.GetSize() == 2);
    REQUIRE(Strings[0] == CString("a"));
    REQUIRE(Strings[1] == CString("b"));
    REQUIRE(F.Capture.Count() == 0);
    QorLua::ReadStringArray(F.Table, "NAME", &Strings);
    REQUIRE(Strings.IsEmpty());
    REQUIRE(F.Capture.Count("incorrect lua value: NAME") == 1);
    REQUIRE(F.Lines.empty());
  }

  SECTION("four-float records: a bad element gives zeros and an entry")
  {
    CQorArray<SVector4f> Records;
    QorLua::ReadVector4Array(F.Table, "V4S", &Records);
    REQUIRE(Records.GetSize() == 2);
    REQUIRE((Records[0].x == 1 && Records[0].y == 2 && Records[0].z == 3 && Records[0].w == 4));
    REQUIRE((Records[1].x == 0 && Records[1].y == 0 && Records[1].z == 0 && Records[1].w == 0));
    REQUIRE(F.Texts() ==
            std::vector<std::string>{"Error: Variable \"V4S\" could not be read because it has invalid type\n"});
    QorLua::ReadVector4Array(F.Table, "POS", &Records);
    REQUIRE(F.Capture.Count("incorrect lua value: POS") == 1);
  }
}

TEST_CASE("QorLua vector readers", "[qor_lua][readers]")
{
  SReaderFixture F;

  struct SCase
  {
    const char* pszName;
    int nCount;
    std::vector<float> Expected;
    std::vector<std::string> Logged;
    size_t nChecks;
  };
  const SCase aCases[] = {
      {"V3", 2, {1, 2}, {}, 0},
      {"V1", 2, {7, -1}, {"Error reading lua value \"V1\": expected 2 parameters"}, 0},
      {"V2", 3, {1, 2, -1}, {"Error reading lua value \"V2\": expected 3 parameters"}, 0},
      {"V5", 3, {1, 2, 3}, {}, 0},
      {"NAME", 3, {-1, -1, -1}, {}, 1},
      {"V4", 4, {1, 2, 3, 4}, {}, 0},
      {"V5", 4, {1, 2, 3, 4}, {"Warning: Variable \"V5\" has too many elements. Expected 4 elements.\n"}, 0},
      {"V2", 4, {1, 2, -1, -1}, {"Error: Variable \"V2\" is missing elements. Expected 4 elements.\n"}, 0},
      {"MISSING", 4, {-1, -1, -1, -1}, {"Error: Variable \"MISSING\" could not be read because it has invalid type\n"}, 0},
  };
  for (const SCase& Case : aCases)
  {
    CAPTURE(Case.pszName, Case.nCount);
    F.Lines.clear();
    F.Capture.Clear();
    float aValues[4] = {-1, -1, -1, -1};
    if (Case.nCount == 2)
      QorLua::ReadVector2(F.Table, Case.pszName, aValues);
    else if (Case.nCount == 3)
      QorLua::ReadVector3(F.Table, Case.pszName, aValues);
    else
      QorLua::ReadVector4(F.Table, Case.pszName, aValues);
    REQUIRE(std::vector<float>(aValues, aValues + Case.Expected.size()) == Case.Expected);
    REQUIRE(F.Texts() == Case.Logged);
    REQUIRE(F.Capture.Count() == Case.nChecks);
  }

  float aValues[4] = {};
  REQUIRE_THROWS_AS(QorLua::ReadVector4(F.Table, "V4_BAD", aValues), luabind::cast_failed);
  REQUIRE(aValues[0] == 1.0f);
}

// ---------------------------------------------------------------------------
// Files, reload and registration.

TEST_CASE("QorLua::RunFile runs files of the virtual file system", "[qor_lua][files]")
{
  SMountedTree Mounted;
  Mounted.Tree.Write("common/defines/a.lua", "NDefines = { NGame = { X = 1 } }");
  Mounted.Tree.Write("common/defines/bad.lua", "NDefines.NGame.X = ");
  SLuaFixture F;

  REQUIRE(F.Lua.RunFile("common/defines/a.lua") == 0);
  REQUIRE(luabind::object_cast<int>(F.Global("NDefines")["NGame"]["X"]) == 1);

  REQUIRE(F.Lua.RunFile("common/defines/bad.lua") == LUA_ERRSYNTAX);
  REQUIRE(F.Lines.size() == 1);
  REQUIRE(F.Lines[0].sText.rfind("\nLUA Error: [string \"common/defines/bad.lua\"]:1:", 0) == 0);

  F.Lines.clear();
  REQUIRE(F.Lua.RunFile("common/defines/none.lua") == 0); // reads as an empty chunk
  REQUIRE(F.Capture.Count() >= 1);
  REQUIRE(F.Lines.size() == 1);
  REQUIRE(F.Lines[0].sText.rfind("Could not open file: common/defines/none.lua, error: ", 0) == 0);
}

TEST_CASE("QorLua::OnScriptReload re-runs a file in every listed state", "[qor_lua][files]")
{
  SMountedTree Mounted;
  Mounted.Tree.Write("script/counter.lua", "count = (count or 0) + 1");
  Mounted.Tree.Write("script/fails.lua", "error('reload failed', 0)");
  Mounted.Tree.Write("direct.lua", "direct = true");
  SLuaFixture F;

  REQUIRE(QorLua::OnScriptReload(nullptr, "counter.lua")); // empty list
  REQUIRE_FALSE(QorLua::OnScriptReload(nullptr, "counter.txt"));
  REQUIRE_FALSE(QorLua::OnScriptReload(nullptr, "absent.lua"));

  QorLua Second;
  F.Lua.EnableScriptReload();
  Second.EnableScriptReload();
  REQUIRE(QorLua::OnScriptReload(nullptr, "counter.lua"));
  REQUIRE(QorLua::OnScriptReload(nullptr, "direct.lua"));
  REQUIRE(luabind::object_cast<int>(F.Global("count")) == 1);
  REQUIRE(luabind::object_cast<bool>(F.Global("direct")));
  REQUIRE(luabind::object_cast<int>(luabind::globals(Second.GetState())["count"]) == 1);

  REQUIRE_FALSE(QorLua::OnScriptReload(nullptr, "fails.lua"));
  REQUIRE(F.Lines.size() == 1); // the second state never ran it

  {
    QorLua Temporary;
    Temporary.EnableScriptReload();
  } // takes itself off the list
  REQUIRE(QorLua::OnScriptReload(nullptr, "counter.lua"));
}

namespace
{
int g_nRegistrations = 0;
void CountRegistration(const CString& sExtension, void* pUserData, QorLuaReloadHandler pHandler)
{
  CHECK(sExtension == CString(".lua"));
  CHECK(pUserData == nullptr);
  CHECK(pHandler == &QorLua::OnScriptReload);
  ++g_nRegistrations;
}
void BindNothing(lua_State*) {}
} // namespace

TEST_CASE("QorLua registers its reload target once and keeps callbacks in order", "[qor_lua]")
{
  SetQorLuaReloadRegistrar(&CountRegistration);
  {
    QorLua First;
    QorLua Second;
  }
  SetQorLuaReloadRegistrar(nullptr);
  // Once per process: a state made by an earlier case (the reload manager
  // installs its registrar at start-up) may already have registered.
  REQUIRE(g_nRegistrations <= 1);

  CAssertCapture Capture;
  const int32_t nBefore = AccessRegisteredCallBacks().GetSize();
  QorLua::RegisterCallBack(&BindNothing);
  QorLua::RegisterCallBack(&BindNothing);
  REQUIRE(Capture.Count("!AccessRegisteredCallBacks().Contains( pRegFunction )") == 1);
  REQUIRE(AccessRegisteredCallBacks().GetSize() == nBefore + 2);
}

TEST_CASE("Userdata payloads are aligned to 16 bytes for the bound objects built in them", "[qor_lua]")
{
  QorLua Lua;
  lua_State* pState = Lua.GetState();
  for (size_t nSize : {1, 8, 16, 40, 100, 4096})
  {
    INFO(nSize);
    void* pPayload = lua_newuserdata(pState, nSize);
    CHECK(reinterpret_cast<uintptr_t>(pPayload) % 16 == 0);
    std::memset(pPayload, 0x5A, nSize);
    lua_pop(pState, 1);
  }
  lua_gc(pState, LUA_GCCOLLECT, 0);
}

TEST_CASE("QorLua stops a run that goes past its instruction budget", "[qor_lua][limits]")
{
  const std::string sLimitText = "Lua script exceeded its instruction limit";
  struct SCase
  {
    const char* pszName;
    const char* pszCode;
  };
  // Each goes on for ever unless stopped from outside.
  const SCase aCases[] = {
      {"endless loop", "while true do end"},
      {"endless recursion in a tail call", "local function f() return f() end f()"},
      {"a loop that catches the error", "while true do pcall(function() while true do end end) end"},
      {"an error handler that loops", "xpcall(function() while true do end end, function() while true do end end)"},
      {"a coroutine that loops", "coroutine.wrap(function() while true do end end)()"},
      {"the hook cleared first", "pcall(debug.sethook) while true do end"},
      {"the hook replaced first", "pcall(debug.sethook, function() end, '', 1000000000) while true do end"},
  };
  for (const SCase& Case : aCases)
  {
    CAPTURE(Case.pszName);
    SLuaFixture F;
    F.Lua.SetInstructionLimit(2000000);
    const auto Start = std::chrono::steady_clock::now();
    REQUIRE(F.Run(Case.pszCode) != 0);
    REQUIRE(std::chrono::steady_clock::now() - Start < std::chrono::seconds(10));
    REQUIRE_FALSE(F.Lines.empty());
    CHECK(F.Lines.back().sText.find(sLimitText) != std::string::npos);
    // The next run has a budget of its own.
    F.Lines.clear();
    REQUIRE(F.Run("local n = 0 for i = 1, 500000 do n = n + i end total = n") == 0);
    REQUIRE(luabind::object_cast<double>(F.Global("total")) == 125000250000.0);
    REQUIRE(F.Lines.empty());
  }

  SECTION("the default budget stops an endless loop within seconds")
  {
    SLuaFixture F;
    REQUIRE(F.Lua.GetInstructionLimit() == QorLua::DEFAULT_INSTRUCTION_LIMIT);
    const auto Start = std::chrono::steady_clock::now();
    REQUIRE(F.Run("while true do end", "loop.lua") == LUA_ERRRUN);
    REQUIRE(std::chrono::steady_clock::now() - Start < std::chrono::seconds(20));
    const std::string sMessage = "[string \"loop.lua\"]:1: " + sLimitText + " - no script source to reload";
    REQUIRE(F.Lines.size() == 1);
    CAPTURE(F.Lines[0].sText);
    REQUIRE(F.Lines[0].sText.rfind("\nLUA Error: " + sMessage + "\n", 0) == 0);
    REQUIRE(F.Capture.Count(sMessage + "\n See error.log for details.") == 1);
    REQUIRE(F.Run("y = 2") == 0);
  }

  SECTION("the budget is per run, not per state, and 0 lifts it")
  {
    SLuaFixture F;
    F.Lua.SetInstructionLimit(2000000);
    for (int nRun = 0; nRun < 5; ++nRun)
      REQUIRE(F.Run("for i = 1, 200000 do end") == 0);
    F.Lua.SetInstructionLimit(0);
    REQUIRE(F.Run("for i = 1, 5000000 do end") == 0);
    REQUIRE(F.Lines.empty());
  }

  SECTION("debug.sethook and debug.gethook are not there")
  {
    SLuaFixture F;
    REQUIRE(F.Run("hooks = debug.sethook == nil and debug.gethook == nil") == 0);
    REQUIRE(luabind::object_cast<bool>(F.Global("hooks")));
  }

  SECTION("a reader's lookup that loops in a metamethod is stopped too")
  {
    SLuaFixture F;
    F.Lua.SetInstructionLimit(2000000);
    REQUIRE(F.Run("T = setmetatable({}, { __index = function() while true do end end })") == 0);
    int32_t nValue = 7;
    QorLua::ReadInt(F.Global("T"), "X", &nValue);
    bool bReported = false;
    for (const SLogLine& Line : F.Lines)
      bReported = bReported || Line.sText.find(sLimitText) != std::string::npos;
    REQUIRE(bReported);
    REQUIRE(F.Run("y = 2") == 0);
  }
}

TEST_CASE("QorLua refuses allocations past its memory cap", "[qor_lua][limits]")
{
  SLuaFixture F;
  REQUIRE(F.Lua.GetMemoryLimit() == QorLua::DEFAULT_MEMORY_LIMIT);
  REQUIRE(F.Lua.GetMemoryInUse() > 0);
  F.Lua.SetMemoryLimit(64 * 1024 * 1024);

  const char* aBombs[] = {
      "local t = {} while true do t[#t + 1] = string.rep('x', 1e6) .. #t end",
      "local s = string.rep('x', 1e9)",
      "local t = {} for i = 1, 1e9 do t[i] = i end",
      "local s = 'x' while true do s = s .. s end",
  };
  for (const char* pszBomb : aBombs)
  {
    CAPTURE(pszBomb);
    F.Lines.clear();
    REQUIRE(F.Run(pszBomb, "bomb.lua") == LUA_ERRMEM);
    REQUIRE(F.Lines.size() == 1);
    CHECK(F.Lines[0].sText.find("not enough memory") != std::string::npos);
    REQUIRE(F.Lua.GetMemoryInUse() <= F.Lua.GetMemoryLimit());
    // The refused garbage is collected, and the state goes on working.
    F.Lines.clear();
    REQUIRE(F.Run("local t = {} for i = 1, 100000 do t[i] = tostring(i) end count = #t") == 0);
    REQUIRE(luabind::object_cast<int>(F.Global("count")) == 100000);
    REQUIRE(F.Lines.empty());
  }

  SECTION("a script that catches the memory error gets no more than the cap")
  {
    F.Lines.clear();
    REQUIRE(F.Run("caught = not pcall(string.rep, 'x', 1e9)") == 0);
    REQUIRE(luabind::object_cast<bool>(F.Global("caught")));
    REQUIRE(F.Lines.empty());
  }
}

TEST_CASE("QorLua keeps xpcall working under the budget guard", "[qor_lua][limits]")
{
  SLuaFixture F;
  REQUIRE(F.Run("ok, message = xpcall(function(a, b) error(a .. b, 0) end, function(m) return 'handled ' .. m end, 'x', 'y')\n"
                "ok2, sum = xpcall(function(a, b) return a + b end, print, 2, 3)\n"
                "co = coroutine.wrap(function() return xpcall(function() return coroutine.yield(1) + 1 end, print) end)\n"
                "first = co() _, second = co(41)") == 0);
  REQUIRE_FALSE(luabind::object_cast<bool>(F.Global("ok")));
  REQUIRE(luabind::object_cast<std::string>(F.Global("message")) == "handled xy");
  REQUIRE(luabind::object_cast<bool>(F.Global("ok2")));
  REQUIRE(luabind::object_cast<int>(F.Global("sum")) == 5);
  REQUIRE(luabind::object_cast<int>(F.Global("first")) == 1);
  REQUIRE(luabind::object_cast<int>(F.Global("second")) == 42);
  REQUIRE(F.Lines.empty());
}

// ---------------------------------------------------------------------------
// Escapes from the budget: each of these ran for minutes or more within an
// instruction budget that only counted the instructions of threads whose
// hook happened to fire.

namespace
{

struct SHostileCase
{
  const char* pszName;
  const char* pszCode;
  const char* pszError;
};

// Runs a chunk that must be stopped with pszError within seconds, then checks
// that the state still runs an ordinary chunk.
void RequireStopped(SLuaFixture& F, const SHostileCase& Case)
{
  CAPTURE(Case.pszName);
  F.Lines.clear();
  const auto Start = std::chrono::steady_clock::now();
  REQUIRE(F.Run(Case.pszCode, "hostile.lua") != 0);
  CHECK(std::chrono::steady_clock::now() - Start < std::chrono::seconds(5));
  REQUIRE(F.Lines.size() == 1);
  CAPTURE(F.Lines[0].sText);
  CHECK(F.Lines[0].sText.find(Case.pszError) != std::string::npos);
  F.Lines.clear();
  REQUIRE(F.Run("local t = {} for i = 1, 1000 do t[i] = tostring(i) end count = #t") == 0);
  REQUIRE(luabind::object_cast<int>(F.Global("count")) == 1000);
}

const char* const LIMIT_TEXT = "Lua script exceeded its instruction limit";

} // namespace

TEST_CASE("QorLua counts the instructions of every coroutine", "[qor_lua][limits]")
{
  const SHostileCase aCases[] = {
      {"fresh coroutines that make more, after the budget was spent in one",
       "pcall(coroutine.wrap(function() while true do end end))\n"
       "local function grow() for i = 1, 50 do coroutine.resume(coroutine.create(grow)) end end grow()",
       LIMIT_TEXT},
      {"a tree of coroutines that each stop short of their first hook",
       "local function grow() for i = 1, 50 do coroutine.resume(coroutine.create(grow)) end end grow()", LIMIT_TEXT},
      {"wrapped coroutines caught in a loop",
       "while true do pcall(coroutine.wrap(function() for i = 1, 900 do end end)) end", LIMIT_TEXT},
      {"a coroutine that catches the stop and resumes another",
       "local co = coroutine.create(function() while true do end end)\n"
       "while true do coroutine.resume(co) co = coroutine.create(function() for i = 1, 900 do end end) end",
       LIMIT_TEXT},
      {"a reader function of load that spends the budget",
       "while true do load(function() while true do end end) end", LIMIT_TEXT},
  };
  SLuaFixture F;
  F.Lua.SetInstructionLimit(200000);
  for (const SHostileCase& Case : aCases)
    RequireStopped(F, Case);

  SECTION("coroutines within the budget still work")
  {
    REQUIRE(F.Run("local gen = coroutine.wrap(function() for i = 1, 3 do coroutine.yield(i) end end)\n"
                  "local co = coroutine.create(function(a) local b = coroutine.yield(a + 1) return b * 2 end)\n"
                  "local _, x = coroutine.resume(co, 1) local _, y = coroutine.resume(co, 5)\n"
                  "local dead, message = coroutine.resume(co)\n"
                  "results = { gen(), gen(), gen(), x, y, dead, message }") == 0);
    const luabind::object Results = F.Global("results");
    CHECK(luabind::object_cast<int>(Results[1]) == 1);
    CHECK(luabind::object_cast<int>(Results[3]) == 3);
    CHECK(luabind::object_cast<int>(Results[4]) == 2);
    CHECK(luabind::object_cast<int>(Results[5]) == 10);
    CHECK_FALSE(luabind::object_cast<bool>(Results[6]));
    CHECK(luabind::object_cast<std::string>(Results[7]) == "cannot resume dead coroutine");
    REQUIRE(F.Run("ok, message = pcall(coroutine.wrap(function() error('inner', 0) end))") == 0);
    CHECK(luabind::object_cast<std::string>(F.Global("message")) == "inner");
  }
}

TEST_CASE("QorLua counts or refuses native work", "[qor_lua][limits]")
{
  SLuaFixture F;
  F.Lua.SetInstructionLimit(2000000);
  F.Lua.SetMemoryLimit(32 * 1024 * 1024);

  SECTION("work that one native call does is paid to the budget")
  {
    const SHostileCase aCases[] = {
        {"string.find with many '-' items", "string.find(string.rep('a', 100000), string.rep('a-', 30) .. 'b')",
         LIMIT_TEXT},
        {"string.find with many '.-' items", "string.find(string.rep('a', 100000), string.rep('.-', 30) .. 'b')",
         LIMIT_TEXT},
        {"string.match", "string.match(string.rep('a', 100000), string.rep('a*', 20) .. 'b')", LIMIT_TEXT},
        {"string.gmatch", "for x in string.gmatch(string.rep('a', 100000), string.rep('.-', 20) .. 'b') do end",
         LIMIT_TEXT},
        {"string.gsub", "string.gsub(string.rep('a', 100000), string.rep('a?', 25) .. 'b', '')", LIMIT_TEXT},
        {"a back-reference", "string.find(string.rep('a', 100000), '(' .. string.rep('a', 2000) .. ')%1b')",
         LIMIT_TEXT},
        {"a plain find that compares long prefixes",
         "local s = string.rep('a', 200000) string.find(s, string.rep('a', 100000) .. 'b', 1, true)", LIMIT_TEXT},
        {"string.rep of an empty string in a loop", "for i = 1, 1e9 do string.rep('', 2^31 - 1) end", LIMIT_TEXT},
        {"string.rep of big results in a loop", "while true do local s = string.rep('x', 8e6) end", LIMIT_TEXT},
        {"upper-casing a big string in a loop", "local s = string.rep('x', 8e6) while true do local u = s:upper() end",
         LIMIT_TEXT},
        {"collectgarbage in a loop over a large heap",
         "local t = {} for i = 1, 50000 do t[i] = {} end while true do collectgarbage() end", LIMIT_TEXT},
        {"table.sort over and over", "local t = {} for i = 1, 100000 do t[i] = i end while true do table.sort(t) end",
         LIMIT_TEXT},
        {"table.insert at the front over and over",
         "local t = {} for i = 1, 100000 do t[i] = i end while true do table.insert(t, 1, 0) table.remove(t, 1) end",
         LIMIT_TEXT},
        {"table.maxn over and over",
         "local t = {} for i = 1, 100000 do t['k' .. i] = i end while true do table.maxn(t) end", LIMIT_TEXT},
        {"compiling a long chunk over and over",
         "local s = '--' .. string.rep('x', 4e6) while true do load(s) end", LIMIT_TEXT},
    };
    for (const SHostileCase& Case : aCases)
      RequireStopped(F, Case);
  }

  SECTION("collector tuning and a length metamethod are refused")
  {
    const SHostileCase aCases[] = {
        {"pause 0", "collectgarbage('setpause', 0)", "collectgarbage option 'setpause' is not allowed"},
        {"huge step multiplier", "collectgarbage('setstepmul', 1e9)",
         "collectgarbage option 'setstepmul' is not allowed"},
        {"stopped collector", "collectgarbage('stop')", "collectgarbage option 'stop' is not allowed"},
        {"generational mode", "collectgarbage('generational')",
         "collectgarbage option 'generational' is not allowed"},
        {"a length that grows between looks",
         "table.insert(setmetatable({}, { __len = function() return 2^31 - 2 end }), 1, 0)",
         "tables with a __len metamethod are not supported"},
    };
    for (const SHostileCase& Case : aCases)
      RequireStopped(F, Case);
    REQUIRE(F.Run("kb = collectgarbage('count') collectgarbage() collectgarbage('step') running = "
                  "collectgarbage('isrunning')") == 0);
    CHECK(luabind::object_cast<double>(F.Global("kb")) > 0.0);
    CHECK(luabind::object_cast<bool>(F.Global("running")));
  }

  SECTION("a heap held at the memory cap ends the run")
  {
    // The chain fills the heap up to the cap; then every allocation makes
    // Lua collect the whole heap before it gives up, which frees no more
    // than the last one's garbage.
    F.Lua.SetInstructionLimit(QorLua::DEFAULT_INSTRUCTION_LIMIT);
    F.Lua.SetMemoryLimit(16 * 1024 * 1024);
    RequireStopped(F, {"heap at the cap",
                       "local head pcall(function() while true do head = { head } end end)\n"
                       "while true do pcall(function() local x = {} end) end",
                       "not enough memory"});
  }

  SECTION("the deadline stops what the instruction budget lets through")
  {
    F.Lua.SetInstructionLimit(0);
    F.Lua.SetTimeLimit(200);
    REQUIRE(F.Lua.GetTimeLimit() == 200);
    RequireStopped(F, {"endless loop without an instruction limit", "while true do pcall(function() end) end",
                       "Lua script exceeded its time limit"});
    RequireStopped(F, {"endless coroutines without an instruction limit",
                       "while true do coroutine.wrap(function() end)() end", "Lua script exceeded its time limit"});
  }
}

TEST_CASE("QorLua keeps the string library's patterns and results", "[qor_lua][limits]")
{
  struct SPatternCase
  {
    const char* pszExpression;
    const char* pszExpected;
  };
  // The results as the library gives them, joined with commas.
  const SPatternCase aCases[] = {
      {"string.find('hello world', 'o w')", "5,7"},
      {"string.find('hello world', 'l+')", "3,4"},
      {"string.find('hello', 'l', -2)", "4,4"},
      {"string.find('hello', '')", "1,0"},
      {"string.find('hello', '', 10)", "nil"},
      {"string.find('a.b', '.', 1, true)", "2,2"},
      {"string.find('a+b', '+', 1, true)", "2,2"},
      {"string.find('key = value', '(%w+)%s*=%s*(%w+)')", "1,11,key,value"},
      {"string.match('  trim  ', '^%s*(.-)%s*$')", "trim"},
      {"string.match('2024-05-06', '(%d+)-(%d+)-(%d+)')", "2024,05,06"},
      {"string.match('hello', '()ll()')", "3,5"},
      {"string.match('f(a(b)c)d', '%b()')", "(a(b)c)"},
      {"string.match('THE (quick) fox', '%f[%a]%a+', 5)", "quick"},
      {"string.match('abcabc', '(abc)%1')", "abc"},
      {"string.match('x=[[a]]', '%[(%[?)(.-)%]%1%]')", ",[a"},
      {"string.match('a-b', '[a-]+')", "a-"},
      {"string.match('x]', '[]x]+')", "x]"},
      {"string.match('aaa', 'a-$')", "aaa"},
      {"string.match('abc', '^b')", "nil"},
      {"string.match('a$c', 'a$c')", "a$c"},
      {"string.gsub('hello world', 'o', '0')", "hell0 w0rld,2"},
      {"string.gsub('hello world', '(%w+)', '<%1>')", "<hello> <world>,2"},
      {"string.gsub('abc', '', '-')", "-a-b-c-,4"},
      {"string.gsub('hello', 'l', { l = 'L' })", "heLLo,2"},
      {"string.gsub('hello', '%w', function(c) if c == 'e' then return 'E' end end)", "hEllo,5"},
      {"string.gsub('aaa', 'a', 'b', 2)", "bba,2"},
      {"string.gsub('100%', '%%', '%%%%')", "100%%,1"},
      {"string.gsub('abc', '^a', 'x')", "xbc,1"},
      {"string.rep('ab', 3)", "ababab"},
      {"string.rep('ab', 3, ',')", "ab,ab,ab"},
      {"string.rep('ab', 0)", ""},
      {"string.rep('', 5, '')", ""},
      {"string.rep('x', 1, '-')", "x"},
      {"('x'):rep(4)", "xxxx"},
  };
  SLuaFixture F;
  REQUIRE(F.Run("function join(...)\n"
                "  local parts = {}\n"
                "  for i = 1, select('#', ...) do parts[i] = tostring((select(i, ...))) end\n"
                "  return table.concat(parts, ',')\n"
                "end") == 0);
  for (const SPatternCase& Case : aCases)
  {
    CAPTURE(Case.pszExpression);
    REQUIRE(F.Run(std::string("result = join(") + Case.pszExpression + ")") == 0);
    CHECK(luabind::object_cast<std::string>(F.Global("result")) == Case.pszExpected);
  }
  std::vector<std::string> aIterated;
  REQUIRE(F.Run("words = {} for k, v in string.gmatch('a=1, b=2', '(%w+)=(%w+)') do words[#words + 1] = k .. v end "
                "words = table.concat(words, ' ')") == 0);
  CHECK(luabind::object_cast<std::string>(F.Global("words")) == "a1 b2");

  const SHostileCase aErrors[] = {
      {"ends with %", "string.find('a', '%')", "malformed pattern (ends with '%')"},
      {"missing ]", "string.find('a', '[a')", "malformed pattern (missing ']')"},
      {"missing %b arguments", "string.find('a', '%b')", "malformed pattern (missing arguments to '%b')"},
      {"%f without a set", "string.find('a', '%fa')", "missing '[' after '%f' in pattern"},
      {"bad capture index", "string.find('a', '%1')", "invalid capture index %1"},
      {"unclosed capture", "string.find('a', '(a')", "unfinished capture"},
      {"closing without opening", "string.match('a', 'a)')", "invalid pattern capture"},
      {"too many captures", "string.find('a', string.rep('()', 33))", "too many captures"},
      {"too deep", "string.match(string.rep('a', 300), string.rep('a?', 300))", "pattern too complex"},
      {"bad replacement", "string.gsub('a', 'a', '%2')", "invalid capture index"},
      {"bad escape in replacement", "string.gsub('a', 'a', '%x')", "invalid use of '%' in replacement string"},
      {"bad replacement value", "string.gsub('a', 'a', function() return {} end)", "invalid replacement value (a table)"},
  };
  for (const SHostileCase& Case : aErrors)
  {
    CAPTURE(Case.pszName);
    F.Lines.clear();
    REQUIRE(F.Run(Case.pszCode) == LUA_ERRRUN);
    REQUIRE(F.Lines.size() == 1);
    CAPTURE(F.Lines[0].sText);
    CHECK(F.Lines[0].sText.find(Case.pszError) != std::string::npos);
  }
}
