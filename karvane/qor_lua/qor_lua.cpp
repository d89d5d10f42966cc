#include "qor_lua/qor_lua.h"

#include "qor_lua/qor_lua_budget.h"
#include "qor_core/assert.h"
#include "qor_core/file.h"
#include "qor_core/fixed.h"
#include "qor_core/log.h"
#include "qor_core/physfs/physfs.h"
#include "qor_core/precise_fixpoint.h"
#include "qor_core/thread/qor_thread_util.h"

#include <lua.hpp>
#include <luabind/error.hpp>
#include <luabind/open.hpp>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

QorLuaReloadRegistrar s_pReloadRegistrar = nullptr;
bool s_bReloadTargetRegistered = false;
// Guards s_ReloadList; held while a reloaded file runs in each listed state.
CMutex s_ReloadLock("QorLua reload");
CQorArray<QorLua*> s_ReloadList;

class CReloadLockHolder
{
public:
  CReloadLockHolder() { s_ReloadLock.Lock(); }
  ~CReloadLockHolder() { s_ReloadLock.Unlock(); }
  CReloadLockHolder(const CReloadLockHolder&) = delete;
  CReloadLockHolder& operator=(const CReloadLockHolder&) = delete;
};

// Puts the stack back to the height it had when the guard was made, also
// when a reader leaves by an exception.
class CStackGuard
{
public:
  explicit CStackGuard(lua_State* pState) : _pState(pState), _nTop(pState ? lua_gettop(pState) : 0) {}
  ~CStackGuard()
  {
    if (_pState)
      lua_settop(_pState, _nTop);
  }
  CStackGuard(const CStackGuard&) = delete;
  CStackGuard& operator=(const CStackGuard&) = delete;

private:
  lua_State* _pState;
  int _nTop;
};

// Lua's own text of a number (LUAI_NUMFFORMAT), made here so that reporting a
// numeric error value never asks Lua to allocate outside a protected call.
CString NumberText(lua_Number Number)
{
  char aBuffer[64];
  snprintf(aBuffer, sizeof(aBuffer), "%.14g", static_cast<double>(Number));
  return CString(aBuffer);
}

// ---------------------------------------------------------------------------
// Panic: an error outside every protected call. Lua would abort() when this
// returns, so it never returns.

int OnPanic(lua_State* pState)
{
  CString sMessage;
  if (lua_type(pState, -1) == LUA_TSTRING)
    sMessage = lua_tostring(pState, -1);
  else
    sMessage = "error object is not a string";
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
      << "\nLUA Error: " << sMessage.c_str() << " (unprotected)\n";
  QOR_ASSERT_FAIL(sMessage.c_str());
  throw QorLuaPanic(sMessage.c_str());
}

// ---------------------------------------------------------------------------
// The sandbox.

// load and loadstring for chunks: the base library's load with the mode
// always "t". A precompiled chunk is loaded by the undump code without any
// verification, so one crafted chunk could read and write anywhere.
constexpr int LOAD_RESERVED_SLOT = 5;
// Compiling is paid by the size of the text, as a native function's result.
constexpr size_t COMPILED_BYTES_PER_UNIT = 8;

const char* ReadChunkPiece(lua_State* pState, void* /*pUserData*/, size_t* pSize)
{
  luaL_checkstack(pState, 2, "too many nested functions");
  lua_pushvalue(pState, 1);
  lua_call(pState, 0, 1);
  if (lua_isnil(pState, -1))
  {
    lua_pop(pState, 1);
    *pSize = 0;
    return nullptr;
  }
  if (!lua_isstring(pState, -1))
    luaL_error(pState, "reader function must return a string");
  lua_replace(pState, LOAD_RESERVED_SLOT);
  const char* pPiece = lua_tolstring(pState, LOAD_RESERVED_SLOT, pSize);
  ChargeWork(pState, *pSize / COMPILED_BYTES_PER_UNIT);
  return pPiece;
}

int LoadTextChunk(lua_State* pState)
{
  const int nTop = lua_gettop(pState);
  size_t nLength = 0;
  const char* pText = lua_tolstring(pState, 1, &nLength);
  int nStatus;
  if (pText != nullptr)
  {
    const char* pszChunkName = luaL_optstring(pState, 2, pText);
    ChargeWork(pState, nLength / COMPILED_BYTES_PER_UNIT);
    nStatus = luaL_loadbufferx(pState, pText, nLength, pszChunkName, "t");
  }
  else
  {
    const char* pszChunkName = luaL_optstring(pState, 2, "=(load)");
    luaL_checktype(pState, 1, LUA_TFUNCTION);
    lua_settop(pState, LOAD_RESERVED_SLOT);
    nStatus = lua_load(pState, &ReadChunkPiece, nullptr, pszChunkName, "t");
  }
  if (nStatus != LUA_OK)
  {
    // The reader runs inside the parser's own protected call.
    PassOnIfStopped(pState);
    lua_pushnil(pState);
    lua_insert(pState, -2);
    return 2;
  }
  if (nTop >= 4)
  {
    lua_pushvalue(pState, 4);
    if (!lua_setupvalue(pState, -2, 1))
      lua_pop(pState, 1);
  }
  return 1;
}

// The debug functions below are those of the debug library, narrowed to what
// cannot break the interpreter's own assumptions: native functions keep their
// upvalues (their code trusts the types it stored there), native frames keep
// their stack slots, and the interpreter's hidden registers ("(for index)",
// "(*temporary)") cannot be written, because the virtual machine does not
// check their types again after it set them.

lua_State* DebugThreadArgument(lua_State* pState, int* pArg)
{
  if (lua_isthread(pState, 1))
  {
    *pArg = 1;
    return lua_tothread(pState, 1);
  }
  *pArg = 0;
  return pState;
}

bool IsScriptFrame(lua_State* pThread, lua_Debug* pInfo)
{
  lua_Debug Info = *pInfo;
  if (!lua_getinfo(pThread, "S", &Info))
    return false;
  return Info.what != nullptr && strcmp(Info.what, "C") != 0;
}

int DebugGetLocal(lua_State* pState)
{
  int nArg = 0;
  lua_State* pThread = DebugThreadArgument(pState, &nArg);
  const int nVariable = luaL_checkint(pState, nArg + 2);
  if (lua_isfunction(pState, nArg + 1))
  {
    // Parameter names only; no frame is involved.
    lua_pushvalue(pState, nArg + 1);
    lua_pushstring(pState, lua_getlocal(pState, nullptr, nVariable));
    return 1;
  }
  lua_Debug Info;
  if (!lua_getstack(pThread, luaL_checkint(pState, nArg + 1), &Info))
    return luaL_argerror(pState, nArg + 1, "level out of range");
  if (!IsScriptFrame(pThread, &Info))
  {
    lua_pushnil(pState);
    return 1;
  }
  if (pThread != pState && !lua_checkstack(pThread, 1))
    return luaL_error(pState, "stack overflow");
  const char* pszName = lua_getlocal(pThread, &Info, nVariable);
  if (pszName == nullptr)
  {
    lua_pushnil(pState);
    return 1;
  }
  lua_xmove(pThread, pState, 1);
  lua_pushstring(pState, pszName);
  lua_pushvalue(pState, -2);
  return 2;
}

int DebugSetLocal(lua_State* pState)
{
  int nArg = 0;
  lua_State* pThread = DebugThreadArgument(pState, &nArg);
  lua_Debug Info;
  if (!lua_getstack(pThread, luaL_checkint(pState, nArg + 1), &Info))
    return luaL_argerror(pState, nArg + 1, "level out of range");
  const int nVariable = luaL_checkint(pState, nArg + 2);
  luaL_checkany(pState, nArg + 3);
  if (!IsScriptFrame(pThread, &Info))
    return luaL_error(pState, "cannot change the locals of a native function");
  if (!lua_checkstack(pThread, 2))
    return luaL_error(pState, "stack overflow");
  const char* pszName = lua_getlocal(pThread, &Info, nVariable);
  if (pszName == nullptr)
  {
    lua_pushnil(pState);
    return 1;
  }
  lua_pop(pThread, 1);
  if (pszName[0] == '(')
    return luaL_error(pState, "cannot change the hidden variable '%s'", pszName);
  lua_settop(pState, nArg + 3);
  lua_xmove(pState, pThread, 1);
  lua_pushstring(pState, lua_setlocal(pThread, &Info, nVariable));
  return 1;
}

int DebugGetUpvalue(lua_State* pState)
{
  const int nUpvalue = luaL_checkint(pState, 2);
  luaL_checktype(pState, 1, LUA_TFUNCTION);
  if (lua_iscfunction(pState, 1))
    return 0;
  const char* pszName = lua_getupvalue(pState, 1, nUpvalue);
  if (pszName == nullptr)
    return 0;
  lua_pushstring(pState, pszName);
  lua_insert(pState, -2);
  return 2;
}

int DebugSetUpvalue(lua_State* pState)
{
  luaL_checkany(pState, 3);
  const int nUpvalue = luaL_checkint(pState, 2);
  luaL_checktype(pState, 1, LUA_TFUNCTION);
  if (lua_iscfunction(pState, 1))
    return 0;
  lua_settop(pState, 3);
  const char* pszName = lua_setupvalue(pState, 1, nUpvalue);
  if (pszName == nullptr)
    return 0;
  lua_pushstring(pState, pszName);
  return 1;
}

int DebugUpvalueId(lua_State* pState)
{
  const int nUpvalue = luaL_checkint(pState, 2);
  luaL_checktype(pState, 1, LUA_TFUNCTION);
  luaL_argcheck(pState, !lua_iscfunction(pState, 1), 1, "Lua function expected");
  luaL_argcheck(pState, lua_getupvalue(pState, 1, nUpvalue) != nullptr, 2, "invalid upvalue index");
  lua_pop(pState, 1);
  lua_pushlightuserdata(pState, lua_upvalueid(pState, 1, nUpvalue));
  return 1;
}

// Lua runs finalizers with hooks switched off, so the instruction budget
// cannot stop one that loops: a metatable that would make its object
// finalizable (a __gc field when it is set) is refused.
void RefuseFinalizer(lua_State* pState, int nMetatable)
{
  if (!lua_istable(pState, nMetatable))
    return;
  lua_pushliteral(pState, "__gc");
  lua_rawget(pState, nMetatable);
  const bool bHasFinalizer = !lua_isnil(pState, -1);
  lua_pop(pState, 1);
  if (bHasFinalizer)
    luaL_error(pState, "scripts cannot set finalizers (__gc)");
}

// The base library's setmetatable, but no finalizers.
int BaseSetMetatable(lua_State* pState)
{
  const int nType = lua_type(pState, 2);
  luaL_checktype(pState, 1, LUA_TTABLE);
  luaL_argcheck(pState, nType == LUA_TNIL || nType == LUA_TTABLE, 2, "nil or table expected");
  if (luaL_getmetafield(pState, 1, "__metatable"))
    return luaL_error(pState, "cannot change a protected metatable");
  RefuseFinalizer(pState, 2);
  lua_settop(pState, 2);
  lua_setmetatable(pState, 1);
  return 1;
}

// debug.getmetatable, but a protected metatable (one with a __metatable
// field, as the binding gives every bound class) shows only that field, as the
// base library's getmetatable does: the metatable of a bound object holds its
// destructor (__gc), which a script could otherwise call on a live object.
int DebugGetMetatable(lua_State* pState)
{
  luaL_checkany(pState, 1);
  if (!lua_getmetatable(pState, 1))
  {
    lua_pushnil(pState);
    return 1;
  }
  luaL_getmetafield(pState, 1, "__metatable");
  return 1;
}

int DebugSetMetatable(lua_State* pState)
{
  const int nType = lua_type(pState, 2);
  luaL_argcheck(pState, nType == LUA_TNIL || nType == LUA_TTABLE, 2, "nil or table expected");
  const int nTarget = lua_type(pState, 1);
  if (nTarget == LUA_TUSERDATA || nTarget == LUA_TLIGHTUSERDATA)
    return luaL_error(pState, "cannot change the metatable of a userdata");
  RefuseFinalizer(pState, 2);
  lua_settop(pState, 2);
  lua_setmetatable(pState, 1);
  return 1;
}

void SetField(lua_State* pState, int nTable, const char* pszName, lua_CFunction pFunction)
{
  if (pFunction)
    lua_pushcfunction(pState, pFunction);
  else
    lua_pushnil(pState);
  lua_setfield(pState, nTable, pszName);
}

// Runs on a fresh state, before any chunk, so nothing here can raise but an
// allocation failure (caught by the panic handler). What goes, and why:
//   loadfile, dofile           read host files
//   load, loadstring           replaced by LoadTextChunk (text only)
//   class, super, property     luabind's script-side classes: their
//                              metamethods (reachable through getmetatable)
//                              trust the userdata they are given
//   string.dump                makes bytecode
//   package.loadlib            loads native libraries
//   package.searchers 2..n     the Lua, C and all-in-one searchers read host
//                              files or load native code (package.loaders is
//                              the same table); only the preload searcher stays
//   package.searchpath         probes host paths
//   debug.getregistry          the registry holds luabind's internals and the
//                              loaded-libraries table
//   debug.getuservalue,
//   debug.setuservalue         a userdata's hidden table belongs to its owner
//   debug.debug                reads the console and runs bytecode
//   debug.getlocal, setlocal,
//   getupvalue, setupvalue,
//   upvalueid, setmetatable,
//   getmetatable               narrowed, see above
//   setmetatable (both)        no finalizers, see RefuseFinalizer
//   pcall, xpcall, coroutine,
//   collectgarbage, table and
//   string functions           kept inside the run budget, see
//                              qor_lua_budget.h
//   debug.sethook, gethook     the instruction budget is a count hook; a
//                              script that could replace or clear it would
//                              run unbounded
void PrepareSandbox(lua_State* pState)
{
  lua_pushglobaltable(pState);
  const int nGlobals = lua_gettop(pState);
  SetField(pState, nGlobals, "loadfile", nullptr);
  SetField(pState, nGlobals, "dofile", nullptr);
  SetField(pState, nGlobals, "load", &LoadTextChunk);
  lua_getfield(pState, nGlobals, "loadstring");
  const bool bHasLoadString = !lua_isnil(pState, -1);
  lua_pop(pState, 1);
  if (bHasLoadString)
    SetField(pState, nGlobals, "loadstring", &LoadTextChunk);
  SetField(pState, nGlobals, "class", nullptr);
  SetField(pState, nGlobals, "super", nullptr);
  SetField(pState, nGlobals, "property", nullptr);
  SetField(pState, nGlobals, "setmetatable", &BaseSetMetatable);

  lua_getfield(pState, nGlobals, LUA_STRLIBNAME);
  if (lua_istable(pState, -1))
    SetField(pState, lua_gettop(pState), "dump", nullptr);
  lua_pop(pState, 1);

  lua_getfield(pState, nGlobals, LUA_LOADLIBNAME);
  if (lua_istable(pState, -1))
  {
    const int nPackage = lua_gettop(pState);
    SetField(pState, nPackage, "loadlib", nullptr);
    SetField(pState, nPackage, "searchpath", nullptr);
    lua_pushliteral(pState, "");
    lua_setfield(pState, nPackage, "path");
    lua_pushliteral(pState, "");
    lua_setfield(pState, nPackage, "cpath");
    lua_getfield(pState, nPackage, "searchers");
    if (lua_istable(pState, -1))
    {
      const int nSearchers = lua_gettop(pState);
      for (int nIndex = static_cast<int>(lua_rawlen(pState, nSearchers)); nIndex >= 2; --nIndex)
      {
        lua_pushnil(pState);
        lua_rawseti(pState, nSearchers, nIndex);
      }
    }
    lua_pop(pState, 1);
    lua_getfield(pState, nPackage, "loaders");
    if (lua_istable(pState, -1))
    {
      const int nLoaders = lua_gettop(pState);
      for (int nIndex = static_cast<int>(lua_rawlen(pState, nLoaders)); nIndex >= 2; --nIndex)
      {
        lua_pushnil(pState);
        lua_rawseti(pState, nLoaders, nIndex);
      }
    }
    lua_pop(pState, 1);
  }
  lua_pop(pState, 1);

  lua_getfield(pState, nGlobals, LUA_DBLIBNAME);
  if (lua_istable(pState, -1))
  {
    const int nDebug = lua_gettop(pState);
    SetField(pState, nDebug, "getregistry", nullptr);
    SetField(pState, nDebug, "getuservalue", nullptr);
    SetField(pState, nDebug, "setuservalue", nullptr);
    SetField(pState, nDebug, "debug", nullptr);
    SetField(pState, nDebug, "sethook", nullptr);
    SetField(pState, nDebug, "gethook", nullptr);
    SetField(pState, nDebug, "getlocal", &DebugGetLocal);
    SetField(pState, nDebug, "setlocal", &DebugSetLocal);
    SetField(pState, nDebug, "getupvalue", &DebugGetUpvalue);
    SetField(pState, nDebug, "setupvalue", &DebugSetUpvalue);
    SetField(pState, nDebug, "upvalueid", &DebugUpvalueId);
    SetField(pState, nDebug, "setmetatable", &DebugSetMetatable);
    SetField(pState, nDebug, "getmetatable", &DebugGetMetatable);
  }
  lua_pop(pState, 1);

  lua_settop(pState, nGlobals - 1);
  InstallBudgetGuards(pState);
}

// base, package, table, string, math and debug; coroutine too, because the
// 5.1 base library this list was written for included it.
void OpenLibraries(lua_State* pState)
{
  static const luaL_Reg aLibraries[] = {
      {"_G", luaopen_base},
      {LUA_LOADLIBNAME, luaopen_package},
      {LUA_COLIBNAME, luaopen_coroutine},
      {LUA_TABLIBNAME, luaopen_table},
      {LUA_STRLIBNAME, luaopen_string},
      {LUA_MATHLIBNAME, luaopen_math},
      {LUA_DBLIBNAME, luaopen_debug},
  };
  for (const luaL_Reg& Library : aLibraries)
  {
    luaL_requiref(pState, Library.name, Library.func, 1);
    lua_pop(pState, 1);
  }
}

// ---------------------------------------------------------------------------
// Files.

bool FileExistsForReading(const CString& sPath)
{
  if (!PHYSFS_isInit())
    return false;
  PHYSFS_Stat Stat;
  if (!PHYSFS_stat(sPath.c_str(), &Stat))
    return false;
  return Stat.filetype != PHYSFS_FILETYPE_DIRECTORY;
}

const char* LastFileError()
{
  const char* pszError = PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
  return pszError ? pszError : "unknown";
}

// Reads a whole file of the virtual file system. A file that cannot be opened
// is reported and reads as empty.
std::string ReadWholeFile(const char* pszPath)
{
  std::string sBytes;
  PHYSFS_File* pFile = PHYSFS_isInit() ? PHYSFS_openRead(pszPath) : nullptr;
  if (pFile == nullptr)
  {
    const CString sError(PHYSFS_isInit() ? LastFileError() : "file system not initialised");
    QOR_ASSERT_FAIL(sError.c_str());
    if (strstr(pszPath, ".log") == nullptr)
      GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
          << "Could not open file: " << pszPath << ", error: " << sError.c_str() << "\n";
    return sBytes;
  }
  const PHYSFS_sint64 nLength = PHYSFS_fileLength(pFile);
  if (nLength > 0)
    sBytes.reserve(static_cast<size_t>(nLength));
  char aChunk[65536];
  for (;;)
  {
    const PHYSFS_sint64 nRead = PHYSFS_readBytes(pFile, aChunk, sizeof(aChunk));
    if (nRead <= 0)
      break;
    sBytes.append(aChunk, static_cast<size_t>(nRead));
  }
  PHYSFS_close(pFile);
  return sBytes;
}

// ---------------------------------------------------------------------------
// Reading values.

// table[name] with the table's metamethods, inside a protected call: a
// metamethod (or a finalizer run by the allocation) may raise. The name is
// passed beside the stack, never through it, so a script that gets hold of
// this function (debug.getinfo from a hook) cannot hand it a pointer.
thread_local const char* t_pszLookupName = nullptr;

int LookupField(lua_State* pState)
{
  lua_settop(pState, 1);
  lua_pushstring(pState, t_pszLookupName ? t_pszLookupName : "");
  lua_gettable(pState, 1);
  return 1;
}

// The value handle of table[name]: a nil handle when the lookup raised (after
// the report), a handle without a state when there is no state to look in.
luabind::object LookUp(const luabind::object& Table, const char* pszName)
{
  lua_State* pState = Table.interpreter();
  if (pState == nullptr || !lua_checkstack(pState, 4))
    return luabind::object();
  const int nTop = lua_gettop(pState);
  lua_pushcfunction(pState, &LookupField);
  Table.push(pState);
  const char* pszPrevious = t_pszLookupName;
  t_pszLookupName = pszName ? pszName : "";
  int nStatus = LUA_OK;
  {
    CRunBudget Budget(pState);
    if (IsRunStopped(pState))
    {
      // In a scope whose run is stopped: a plain value is still read, a
      // metamethod fails at its first instruction.
      nStatus = lua_pcall(pState, 1, 1, 0);
    }
    else
    {
      {
        CBudgetedCall Call(pState);
        nStatus = lua_pcall(pState, 1, 1, 0);
      }
      nStatus = FinishRun(pState, nStatus);
    }
  }
  t_pszLookupName = pszPrevious;
  if (nStatus != LUA_OK)
  {
    QorLua::ReportError(pState);
    lua_settop(pState, nTop);
    lua_pushnil(pState);
  }
  try
  {
    // The registry reference allocates; running out of memory there is
    // reported by the panic handler and reads as no value.
    luabind::object Value(luabind::from_stack(pState, -1));
    lua_settop(pState, nTop);
    return Value;
  }
  catch (const QorLuaPanic&)
  {
    lua_settop(pState, nTop);
    return luabind::object();
  }
}

int TypeOf(const luabind::object& Value)
{
  lua_State* pState = Value.interpreter();
  if (pState == nullptr || !lua_checkstack(pState, 1))
    return LUA_TNONE;
  Value.push(pState);
  const int nType = lua_type(pState, -1);
  lua_pop(pState, 1);
  return nType;
}

lua_Number NumberOf(const luabind::object& Value)
{
  lua_State* pState = Value.interpreter();
  Value.push(pState);
  const lua_Number Number = lua_tonumber(pState, -1);
  lua_pop(pState, 1);
  return Number;
}

// The conversions check their range first: converting a floating value that
// the target type cannot hold is undefined behaviour, and what a processor
// happens to give for it is no value anyone meant.
bool ToInt32(lua_Number Number, int32_t* pResult)
{
  if (!(Number > -2147483649.0 && Number < 2147483648.0)) // false for NaN too
    return false;
  *pResult = static_cast<int32_t>(Number); // toward zero
  return true;
}

bool ToFloat(lua_Number Number, float* pResult)
{
  if (std::isfinite(Number) && std::fabs(Number) > static_cast<double>(FLT_MAX))
    return false;
  *pResult = static_cast<float>(Number);
  return true;
}

bool ToFixedPoint(lua_Number Number, CFixedPoint* pResult)
{
  float f = 0.0f;
  if (!ToFloat(Number, &f) || !std::isfinite(f))
    return false;
  // The first steps of CFixedPoint::FromFloat, to know before calling it that
  // its truncation stays in range.
  float t = f * 1000.0f;
  t = t + (f >= 0.0f ? 1.0f : 0.0f);
  t = t - 0.5f;
  if (!(t >= -2147483648.0f && t < 2147483648.0f))
    return false;
  *pResult = CFixedPoint::FromFloat(f);
  return true;
}

bool ToPreciseFixedPoint(lua_Number Number, CPreciseFixedPoint* pResult)
{
  float f = 0.0f;
  if (!ToFloat(Number, &f))
    return false;
  const float fScaled = f * 32768.0f;
  if (!std::isfinite(fScaled))
    return false;
  double t = static_cast<double>(fScaled);
  t += f >= 0.0f ? 0.5 : -0.5;
  if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0)) // false for NaN too
    return false;
  *pResult = CPreciseFixedPoint::FromRaw(static_cast<int64_t>(t));
  return true;
}

template <typename T>
[[noreturn]] void ThrowCastFailed(lua_State* pState)
{
  throw luabind::cast_failed(pState, typeid(T));
}

// An element of an array or vector: a number that fits T, else cast_failed.
template <typename T>
T ElementValue(lua_State* pState, int nIndex)
{
  if (lua_type(pState, nIndex) != LUA_TNUMBER)
    ThrowCastFailed<T>(pState);
  const lua_Number Number = lua_tonumber(pState, nIndex);
  T Result{};
  bool bOk = false;
  if constexpr (std::is_same_v<T, int32_t>)
    bOk = ToInt32(Number, &Result);
  else if constexpr (std::is_same_v<T, float>)
    bOk = ToFloat(Number, &Result);
  else
    bOk = ToFixedPoint(Number, &Result);
  if (!bOk)
    ThrowCastFailed<T>(pState);
  return Result;
}

// Calls Visit(nValueIndex) for the values of the table held by Value, in the
// order lua_next gives; Visit returns false to stop. lua_next calls no
// metamethod and, on keys it gave itself, cannot raise.
template <typename TVisit>
void ForEachElement(const luabind::object& Value, TVisit Visit)
{
  lua_State* pState = Value.interpreter();
  if (pState == nullptr || !lua_checkstack(pState, 4))
    return;
  CStackGuard Guard(pState);
  Value.push(pState);
  const int nTable = lua_gettop(pState);
  lua_pushnil(pState);
  while (lua_next(pState, nTable) != 0)
  {
    if (!Visit(lua_gettop(pState)))
      return;
    lua_pop(pState, 1);
  }
}

CString IncorrectValueText(const char* pszName)
{
  return CString("incorrect lua value: ") + CString(pszName ? pszName : "");
}

} // namespace

// Report A: an engine check and one error-log entry. A macro so that every
// reader has its own check site, which the check's handler can silence alone.
#define QOR_LUA_REPORT_LOGGED(NAME)                                                                    \
  do                                                                                                   \
  {                                                                                                    \
    const CString sReportText_ = IncorrectValueText(NAME);                                             \
    QOR_ASSERT_FAIL(sReportText_.c_str());                                                             \
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR) << "\nLUA Error: " << sReportText_.c_str(); \
  } while (false)

// Report B: the engine check alone.
#define QOR_LUA_REPORT(NAME)                                                                           \
  do                                                                                                   \
  {                                                                                                    \
    const CString sReportText_ = IncorrectValueText(NAME);                                             \
    QOR_ASSERT_FAIL(sReportText_.c_str());                                                             \
  } while (false)

// ---------------------------------------------------------------------------

void SetQorLuaReloadRegistrar(QorLuaReloadRegistrar pRegistrar)
{
  s_pReloadRegistrar = pRegistrar;
}

CQorArray<QorLuaRegFunction>& AccessRegisteredCallBacks()
{
  static CQorArray<QorLuaRegFunction>* s_pCallBacks = new CQorArray<QorLuaRegFunction>();
  return *s_pCallBacks;
}

QorLua::QorLua() : _pLimits(std::make_unique<SLimits>()), _pState(nullptr)
{
  // Registered by the first wrapper made once the reload manager is there.
  if (!s_bReloadTargetRegistered && s_pReloadRegistrar != nullptr)
  {
    s_pReloadRegistrar(CString(".lua"), nullptr, &QorLua::OnScriptReload);
    s_bReloadTargetRegistered = true;
  }

  lua_State* pState = lua_newstate(&LimitedAlloc, _pLimits.get());
  QOR_ASSERT_MSG(pState != nullptr, "Could not create a Lua state");
  if (pState == nullptr)
    return;
  lua_atpanic(pState, &OnPanic);
  try
  {
    OpenLibraries(pState);
    luabind::open(pState);
    PrepareSandbox(pState);
  }
  catch (const QorLuaPanic&)
  {
    lua_close(pState);
    return;
  }
  _pState = pState;
}

QorLua::~QorLua()
{
  {
    CReloadLockHolder Lock;
    for (int32_t nIndex = s_ReloadList.GetSize() - 1; nIndex >= 0; --nIndex)
      if (s_ReloadList[nIndex] == this)
        s_ReloadList.RemoveRange(nIndex, nIndex + 1);
  }
  if (_pState != nullptr)
    lua_close(_pState);
  _pState = nullptr;
}

void QorLua::EnableScriptReload()
{
  CReloadLockHolder Lock;
  if (!s_ReloadList.Contains(this))
    s_ReloadList.PushBack(this);
}

int32_t QorLua::RunFile(const char* pszPath)
{
  std::string sBytes;
  try
  {
    sBytes = ReadWholeFile(pszPath);
  }
  catch (const CFileException&)
  {
    return RUN_FILE_EXCEPTION;
  }
  return RunBuffer(sBytes.data(), sBytes.size(), pszPath);
}

int32_t QorLua::RunBuffer(const char* pData, size_t nSize, const char* pszChunkName)
{
  lua_State* pState = _pState;
  if (pState == nullptr)
    return LUA_ERRMEM;
  CStackGuard Guard(pState);
  CRunBudget Budget(pState);
  try
  {
    int32_t nStatus = LUA_OK;
    if (IsRunStopped(pState))
    {
      // Inside a scope whose budget is spent.
      PushStopMessage(pState);
      nStatus = LUA_ERRRUN;
    }
    else
    {
      CBudgetedCall Call(pState);
      nStatus = luaL_loadbufferx(pState, pData ? pData : "", nSize, pszChunkName ? pszChunkName : "?", "t");
      if (nStatus == LUA_OK)
        nStatus = lua_pcall(pState, 0, 0, 0);
    }
    nStatus = FinishRun(pState, nStatus);
    // A value ReportError leaves behind is dropped by the guard, so a failing
    // chunk never grows the stack.
    if (nStatus != LUA_OK)
      ReportError(pState);
    return nStatus;
  }
  catch (const QorLuaPanic&)
  {
    return LUA_ERRMEM;
  }
}

void QorLua::SetInstructionLimit(uint64_t nInstructions)
{
  _pLimits->nInstructionLimit = nInstructions;
}

uint64_t QorLua::GetInstructionLimit() const
{
  return _pLimits->nInstructionLimit;
}

void QorLua::SetMemoryLimit(size_t nBytes)
{
  _pLimits->nMemoryLimit = nBytes;
}

size_t QorLua::GetMemoryLimit() const
{
  return _pLimits->nMemoryLimit;
}

size_t QorLua::GetMemoryInUse() const
{
  return _pLimits->nMemoryInUse;
}

void QorLua::SetTimeLimit(uint32_t nMilliseconds)
{
  _pLimits->nTimeLimitMilliseconds = nMilliseconds;
}

uint32_t QorLua::GetTimeLimit() const
{
  return _pLimits->nTimeLimitMilliseconds;
}

QorLua::CRunScope::CRunScope(const QorLua& Lua) : _pBudget(std::make_unique<CRunBudget>(Lua.GetState()))
{
}

QorLua::CRunScope::~CRunScope() = default;

void QorLua::ReportError(lua_State* pState)
{
  const int nType = lua_type(pState, -1);
  if (nType != LUA_TSTRING && nType != LUA_TNUMBER)
  {
    QOR_ASSERT_FAIL("must be error message at top of stack");
    return;
  }
  CString sMessage;
  if (nType == LUA_TSTRING)
  {
    size_t nLength = 0;
    const char* pText = lua_tolstring(pState, -1, &nLength);
    sMessage = CString(std::string(pText, nLength));
  }
  else
  {
    sMessage = NumberText(lua_tonumber(pState, -1));
  }
  lua_settop(pState, lua_gettop(pState) - 1);

  const CString sTraceback = BuildTraceback(pState);

  CString sScriptSource;
  const int32_t nScript = sMessage.Find("script\\");
  if (nScript >= 0)
  {
    const int32_t nLua = sMessage.Find(".lua", nScript + 7);
    if (nLua >= 0)
      sScriptSource = sMessage.Substring(nScript, nLua + 4);
  }
  if (sScriptSource.IsEmpty())
    sMessage += " - no script source to reload";

  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
      << "\nLUA Error: " << sMessage.c_str() << "\n" << sTraceback.c_str();
  const CString sAssertText = sMessage + "\n See error.log for details.";
  QOR_ASSERT_FAIL(sAssertText.c_str());
}

CString QorLua::BuildTraceback(lua_State* pState)
{
  lua_Debug Info;
  int nLevels = 0;
  while (lua_getstack(pState, nLevels, &Info))
    ++nLevels;

  CString sResult;
  CString sIndent;
  for (int nLevel = nLevels - 1; nLevel >= 0; --nLevel)
  {
    if (!lua_getstack(pState, nLevel, &Info))
      continue;
    // "f" pushes the function; without room for it, ask for the rest only.
    if (lua_checkstack(pState, 1))
    {
      lua_getinfo(pState, "nSluf", &Info);
      lua_pop(pState, 1);
    }
    else
    {
      lua_getinfo(pState, "nSlu", &Info);
    }
    sResult += sIndent;
    if (Info.name != nullptr)
    {
      sResult += Info.name;
      sResult += " - ";
    }
    sResult += Info.source ? Info.source : "";
    sResult += ":";
    sResult += CString::FromInt(Info.currentline);
    sResult += "\n";
    sIndent += '\t';
  }
  return sResult;
}

bool QorLua::OnScriptReload(void* /*pUserData*/, const char* pszFileName)
{
  CString sName(pszFileName ? pszFileName : "");
  if (sName.Find(".lua") < 0)
    return false;
  if (!FileExistsForReading(sName))
    sName = CString("script/") + sName;
  if (!FileExistsForReading(sName))
    return false;

  CReloadLockHolder Lock;
  for (QorLua* pLua : s_ReloadList)
    if (pLua->RunFile(sName.c_str()) != 0)
      return false;
  return true;
}

void QorLua::RegisterCallBack(QorLuaRegFunction pRegFunction)
{
  QOR_ASSERT(!AccessRegisteredCallBacks().Contains( pRegFunction ));
  AccessRegisteredCallBacks().PushBack(pRegFunction);
}

// ---------------------------------------------------------------------------
// Readers. Each stores its initial value first, so a missing value or one of
// the wrong kind leaves a defined target.

void QorLua::ReadInt(const luabind::object& Table, const char* pszName, int32_t* pTarget)
{
  const luabind::object Value = LookUp(Table, pszName);
  *pTarget = 0;
  int32_t nValue = 0;
  if (TypeOf(Value) != LUA_TNUMBER || !ToInt32(NumberOf(Value), &nValue))
  {
    QOR_LUA_REPORT_LOGGED(pszName);
    return;
  }
  *pTarget = nValue;
}

void QorLua::ReadFloat(const luabind::object& Table, const char* pszName, float* pTarget)
{
  const luabind::object Value = LookUp(Table, pszName);
  *pTarget = 0.0f;
  float fValue = 0.0f;
  if (TypeOf(Value) != LUA_TNUMBER || !ToFloat(NumberOf(Value), &fValue))
  {
    QOR_LUA_REPORT_LOGGED(pszName);
    return;
  }
  *pTarget = fValue;
}

void QorLua::ReadFixedPoint(const luabind::object& Table, const char* pszName, CFixedPoint* pTarget)
{
  const luabind::object Value = LookUp(Table, pszName);
  *pTarget = CFixedPoint::FromRaw(0);
  CFixedPoint Result;
  if (TypeOf(Value) != LUA_TNUMBER || !ToFixedPoint(NumberOf(Value), &Result))
  {
    QOR_LUA_REPORT_LOGGED(pszName);
    return;
  }
  *pTarget = Result;
}

void QorLua::ReadPreciseFixedPoint(const luabind::object& Table, const char* pszName, CPreciseFixedPoint* pTarget)
{
  const luabind::object Value = LookUp(Table, pszName);
  *pTarget = CPreciseFixedPoint::FromRaw(0);
  CPreciseFixedPoint Result = CPreciseFixedPoint::FromRaw(0);
  if (TypeOf(Value) != LUA_TNUMBER || !ToPreciseFixedPoint(NumberOf(Value), &Result))
  {
    QOR_LUA_REPORT_LOGGED(pszName);
    return;
  }
  *pTarget = Result;
}

void QorLua::ReadBool(const luabind::object& Table, const char* pszName, bool* pTarget)
{
  const luabind::object Value = LookUp(Table, pszName);
  *pTarget = false;
  if (TypeOf(Value) != LUA_TBOOLEAN)
  {
    QOR_LUA_REPORT_LOGGED(pszName);
    return;
  }
  lua_State* pState = Value.interpreter();
  Value.push(pState);
  *pTarget = lua_toboolean(pState, -1) != 0;
  lua_pop(pState, 1);
}

luabind::object QorLua::LookUpValue(const luabind::object& Table, const char* pszName)
{
  return LookUp(Table, pszName);
}

const char* QorLua::GetStringValue(const luabind::object& Table, const char* pszName)
{
  const luabind::object Value = LookUp(Table, pszName);
  if (TypeOf(Value) != LUA_TSTRING)
    return nullptr;
  lua_State* pState = Value.interpreter();
  Value.push(pState);
  const char* pszText = lua_tostring(pState, -1); // a string: no conversion
  lua_pop(pState, 1);
  return pszText;
}

void QorLua::GetString(const luabind::object& Table, const char* pszName, CString* pTarget)
{
  if (const char* pszText = GetStringValue(Table, pszName))
    *pTarget = pszText;
}

template <typename T>
void QorLua::ReadArray(const luabind::object& Table, const char* pszName, CQorArray<T>* pTarget)
{
  const luabind::object Value = LookUp(Table, pszName);
  pTarget->Resize(0);
  if (TypeOf(Value) != LUA_TTABLE)
  {
    QOR_LUA_REPORT_LOGGED(pszName);
    return;
  }
  lua_State* pState = Value.interpreter();
  ForEachElement(Value, [&](int nValueIndex) {
    pTarget->PushBack(ElementValue<T>(pState, nValueIndex));
    return true;
  });
}

template void QorLua::ReadArray<int32_t>(const luabind::object&, const char*, CQorArray<int32_t>*);
template void QorLua::ReadArray<float>(const luabind::object&, const char*, CQorArray<float>*);
template void QorLua::ReadArray<CFixedPoint>(const luabind::object&, const char*, CQorArray<CFixedPoint>*);

void QorLua::ReadIntArray(const luabind::object& Table, const char* pszName, CQorArray<int32_t>* pTarget)
{
  ReadArray(Table, pszName, pTarget);
}

void QorLua::ReadFloatArray(const luabind::object& Table, const char* pszName, CQorArray<float>* pTarget)
{
  ReadArray(Table, pszName, pTarget);
}

void QorLua::ReadFixedPointArray(const luabind::object& Table, const char* pszName, CQorArray<CFixedPoint>* pTarget)
{
  ReadArray(Table, pszName, pTarget);
}

void QorLua::ReadStringArray(const luabind::object& Table, const char* pszName, CQorArray<CString>* pTarget)
{
  const luabind::object Value = LookUp(Table, pszName);
  pTarget->Resize(0);
  if (TypeOf(Value) != LUA_TTABLE)
  {
    QOR_LUA_REPORT(pszName);
    return;
  }
  lua_State* pState = Value.interpreter();
  ForEachElement(Value, [&](int nValueIndex) {
    if (lua_type(pState, nValueIndex) == LUA_TSTRING)
      pTarget->PushBack(CString(lua_tostring(pState, nValueIndex)));
    return true;
  });
}

void QorLua::ReadVector4Array(const luabind::object& Table, const char* pszName, CQorArray<SVector4f>* pTarget)
{
  const luabind::object Value = LookUp(Table, pszName);
  pTarget->Resize(0);
  if (TypeOf(Value) != LUA_TTABLE)
  {
    QOR_LUA_REPORT(pszName);
    return;
  }
  lua_State* pState = Value.interpreter();
  ForEachElement(Value, [&](int nValueIndex) {
    const luabind::object Element(luabind::from_stack(pState, nValueIndex));
    float aValues[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const EElementCountResult eResult = ReadFourFloats(Element, aValues);
    if (eResult != ELEMENT_COUNT_OK)
      ReportElementCount(eResult, pszName, 4);
    pTarget->PushBack(SVector4f{aValues[0], aValues[1], aValues[2], aValues[3]});
    return true;
  });
}

namespace
{

// A template so that the two- and three-float readers have check sites of their own.
template <int32_t nCount>
void ReadLeadingFloats(const luabind::object& Table, const char* pszName, float* pTarget)
{
  const luabind::object Value = LookUp(Table, pszName);
  if (TypeOf(Value) != LUA_TTABLE)
  {
    QOR_LUA_REPORT(pszName);
    return;
  }
  lua_State* pState = Value.interpreter();
  int32_t nRead = 0;
  ForEachElement(Value, [&](int nValueIndex) {
    pTarget[nRead] = ElementValue<float>(pState, nValueIndex);
    ++nRead;
    return nRead < nCount;
  });
  if (nRead < nCount)
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
        << "Error reading lua value \"" << (pszName ? pszName : "") << "\": expected " << nCount << " parameters";
}

} // namespace

void QorLua::ReadVector2(const luabind::object& Table, const char* pszName, float* pTarget)
{
  ReadLeadingFloats<2>(Table, pszName, pTarget);
}

void QorLua::ReadVector3(const luabind::object& Table, const char* pszName, float* pTarget)
{
  ReadLeadingFloats<3>(Table, pszName, pTarget);
}

void QorLua::ReadVector4(const luabind::object& Table, const char* pszName, float* pTarget)
{
  const luabind::object Value = LookUp(Table, pszName);
  ReportElementCount(ReadFourFloats(Value, pTarget), pszName, 4);
}

QorLua::EElementCountResult QorLua::ReadFourFloats(const luabind::object& Value, float* pTarget)
{
  if (TypeOf(Value) != LUA_TTABLE)
    return ELEMENT_COUNT_NOT_A_TABLE;
  lua_State* pState = Value.interpreter();
  int32_t nRead = 0;
  bool bTooMany = false;
  ForEachElement(Value, [&](int nValueIndex) {
    if (nRead == 4)
    {
      bTooMany = true;
      return false;
    }
    pTarget[nRead] = ElementValue<float>(pState, nValueIndex);
    ++nRead;
    return true;
  });
  if (bTooMany)
    return ELEMENT_COUNT_TOO_MANY;
  return nRead == 4 ? ELEMENT_COUNT_OK : ELEMENT_COUNT_TOO_FEW;
}

void QorLua::ReportElementCount(EElementCountResult eResult, const char* pszName, uint32_t nExpected)
{
  const char* pszSafeName = pszName ? pszName : "";
  switch (eResult)
  {
  case ELEMENT_COUNT_NOT_A_TABLE:
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
        << "Error: Variable \"" << pszSafeName << "\" could not be read because it has invalid type\n";
    break;
  case ELEMENT_COUNT_TOO_FEW:
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
        << "Error: Variable \"" << pszSafeName << "\" is missing elements. Expected " << nExpected << " elements.\n";
    break;
  case ELEMENT_COUNT_TOO_MANY:
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
        << "Warning: Variable \"" << pszSafeName << "\" has too many elements. Expected " << nExpected
        << " elements.\n";
    break;
  default:
    break;
  }
}
