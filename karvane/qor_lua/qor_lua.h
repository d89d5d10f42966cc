#pragma once
// The engine's Lua interpreter: one QorLua owns one Lua state.
//
// A state is made with the standard libraries base, package, table, string,
// math and debug (never io or os) and with luabind. Chunks run through it come
// from content that players download, so the state is a sandbox: nothing a
// chunk does may reach native code or the host's files, and chunks are only
// ever loaded as text, because precompiled chunks are not memory-safe. What the
// constructor takes away, and why, is listed above PrepareSandbox in
// qor_lua.cpp; the tests try every way out.
//
// Every call into Lua that can raise is protected. A chunk that fails to
// compile or raises (whatever it raises) is reported as one "\nLUA Error: "
// entry in the engine error log plus an engine check, and the state stays
// usable. The panic handler never returns into Lua's abort(): it reports and
// throws QorLuaPanic, which the entry points of this module catch.
//
// A chunk can neither hang the process nor take all its memory: every run
// (RunFile, RunBuffer, each protected lookup of the readers, or all the calls
// made while a CRunScope lives) has a budget of work and a wall-clock
// deadline, and the state as a whole has a memory cap enforced by its
// allocator. The budget counts virtual-machine instructions in every thread
// (coroutine) of the state, and the native work of the library functions
// that can do much of it in one call: pattern matching, big results, explicit
// collections, the collections forced at the memory cap, table functions that
// walk a length, compiling. Collector tuning and finalizers, which could not
// be bounded, are refused. Going past the budget, the deadline or the cap
// raises an ordinary Lua error ("Lua script exceeded its instruction limit",
// "Lua script exceeded its time limit", or Lua's "not enough memory"),
// reported like any other. A script cannot catch the first two, nor a memory
// error once the forced collections have used up the budget: the run ends.
// The state stays usable and the next run starts with a fresh budget. How it
// is kept: qor_lua_budget.h.
//
// Typical use (the defines loader):
//
//   QorLua Lua;
//   if (Lua.RunFile("common/defines/00_defines.lua") != 0)
//     return;                                   // already reported
//   luabind::object Globals = luabind::globals(Lua.GetState());
//   QorLua::ReadInt(CategoryTable, "SOME_DEFINE", &nSomeDefine);
//
// The typed readers (Read*, GetString*) take one named field out of a table
// and store it into a target of fixed type; each reports a missing value or a
// value of the wrong kind in its own fixed way and leaves a defined value in
// the target. Numbers are converted with explicit range checks: a number that
// the target cannot hold (NaN where an integer is wanted, an infinity, beyond
// the target's range) counts as a value of the wrong kind. An element of the
// wrong kind inside an array or vector throws luabind::cast_failed, which the
// caller catches.

#include "qor_lua/qor_lua_reload.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <luabind/object.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

struct lua_State;
class CFixedPoint;
class CRunBudget;
class CPreciseFixedPoint;

// A record of four floats, in the order of the Lua list it was read from.
struct SVector4f
{
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;
};
static_assert(sizeof(SVector4f) == 16, "SVector4f is four packed floats");

// Thrown by the panic handler of every QorLua state: an error was raised
// outside any protected call (in practice only when memory runs out). The
// error has been reported when this is thrown.
class QorLuaPanic : public std::runtime_error
{
public:
  explicit QorLuaPanic(const char* pszMessage) : std::runtime_error(pszMessage) {}
};

using QorLuaRegFunction = void (*)(lua_State* pState);

// The binding-registration functions that game code registers at start-up,
// in registration order. Allocated empty on first access, never freed.
CQorArray<QorLuaRegFunction>& AccessRegisteredCallBacks();

class QorLua
{
public:
  // QorLua::ReadFourFloats results.
  enum EElementCountResult : int32_t
  {
    ELEMENT_COUNT_OK = 0,
    ELEMENT_COUNT_NOT_A_TABLE = 1,
    ELEMENT_COUNT_TOO_FEW = 2,
    ELEMENT_COUNT_TOO_MANY = 3,
  };

  // Status of a file that the file layer could not read.
  static constexpr int32_t RUN_FILE_EXCEPTION = -666;

  QorLua();
  ~QorLua();
  QorLua(const QorLua&) = delete;
  QorLua& operator=(const QorLua&) = delete;

  lua_State* GetState() const { return _pState; }

  static constexpr uint64_t DEFAULT_INSTRUCTION_LIMIT = 100000000;
  static constexpr uint32_t DEFAULT_TIME_LIMIT_MILLISECONDS = 10000;
  static constexpr size_t DEFAULT_MEMORY_LIMIT = size_t(512) * 1024 * 1024;

  // Work, in instructions, one run may do before it is stopped; 0 lifts the
  // limit. Takes effect from the next run.
  void SetInstructionLimit(uint64_t nInstructions);
  uint64_t GetInstructionLimit() const;
  // Wall-clock time one run may take before it is stopped; 0 lifts the
  // limit. Takes effect from the next run.
  void SetTimeLimit(uint32_t nMilliseconds);
  uint32_t GetTimeLimit() const;
  // Bytes the state may hold in all; 0 lifts the cap. Lowering it below what
  // is in use only refuses further growth.
  void SetMemoryLimit(size_t nBytes);
  size_t GetMemoryLimit() const;
  size_t GetMemoryInUse() const;

  // Reads a file of the virtual file system whole and runs it as a text
  // chunk named by its path. 0 on success, else the Lua status (after the
  // report) or RUN_FILE_EXCEPTION. A file that cannot be opened reads as
  // empty and so runs as an empty chunk.
  int32_t RunFile(const char* pszPath);
  // Runs nSize bytes of Lua text as a chunk named pszChunkName; statuses and
  // reports as RunFile. Precompiled chunks are refused as syntax errors.
  int32_t RunBuffer(const char* pData, size_t nSize, const char* pszChunkName);

  // Takes this wrapper into (and, at destruction, out of) the list of states
  // that re-run a script file when the developer reloads it.
  void EnableScriptReload();

  // Logs and checks the error value on top of pState's stack and pops it; a
  // value that is neither a string nor a number is only checked and stays.
  static void ReportError(lua_State* pState);
  // The active Lua call stack, outermost level first, one level per line.
  static CString BuildTraceback(lua_State* pState);
  // The reload manager's handler for ".lua" files; pUserData is unused.
  static bool OnScriptReload(void* pUserData, const char* pszFileName);
  static void RegisterCallBack(QorLuaRegFunction pRegFunction);

  // Readers of table[pszName]; see the top of this file.
  static void ReadInt(const luabind::object& Table, const char* pszName, int32_t* pTarget);
  static void ReadFloat(const luabind::object& Table, const char* pszName, float* pTarget);
  static void ReadFixedPoint(const luabind::object& Table, const char* pszName, CFixedPoint* pTarget);
  static void ReadPreciseFixedPoint(const luabind::object& Table, const char* pszName, CPreciseFixedPoint* pTarget);
  static void ReadBool(const luabind::object& Table, const char* pszName, bool* pTarget);
  static void GetString(const luabind::object& Table, const char* pszName, CString* pTarget);
  // The text of table[pszName] when it is a string, else null. The text
  // belongs to the Lua state and lives as long as the table holds it.
  static const char* GetStringValue(const luabind::object& Table, const char* pszName);
  // table[pszName] with the table's metamethods, in a protected call with an
  // instruction budget of its own: a lookup that raises is reported and
  // gives nil; a handle without a state when there is no state to look in.
  static luabind::object LookUpValue(const luabind::object& Table, const char* pszName);

  template <typename T>
  static void ReadArray(const luabind::object& Table, const char* pszName, CQorArray<T>* pTarget);
  static void ReadIntArray(const luabind::object& Table, const char* pszName, CQorArray<int32_t>* pTarget);
  static void ReadFloatArray(const luabind::object& Table, const char* pszName, CQorArray<float>* pTarget);
  static void ReadFixedPointArray(const luabind::object& Table, const char* pszName, CQorArray<CFixedPoint>* pTarget);
  static void ReadStringArray(const luabind::object& Table, const char* pszName, CQorArray<CString>* pTarget);
  static void ReadVector4Array(const luabind::object& Table, const char* pszName, CQorArray<SVector4f>* pTarget);

  // pTarget points at the first of two, three or four floats.
  static void ReadVector2(const luabind::object& Table, const char* pszName, float* pTarget);
  static void ReadVector3(const luabind::object& Table, const char* pszName, float* pTarget);
  static void ReadVector4(const luabind::object& Table, const char* pszName, float* pTarget);

  static EElementCountResult ReadFourFloats(const luabind::object& Value, float* pTarget);
  static void ReportElementCount(EElementCountResult eResult, const char* pszName, uint32_t nExpected);

  struct SLimits;

  // Makes every call into the state while it lives (lookups, runs) one run
  // with one budget and one deadline, which starts here. Once that run is
  // stopped, later lookups still read plain values, but a script they would
  // run (a metamethod) fails at once; later runs fail without running. The
  // defines loader holds one
  // around its reading, so that thousands of lookups cannot each spend a
  // budget of their own.
  class CRunScope
  {
  public:
    explicit CRunScope(const QorLua& Lua);
    ~CRunScope();
    CRunScope(const CRunScope&) = delete;
    CRunScope& operator=(const CRunScope&) = delete;

  private:
    std::unique_ptr<CRunBudget> _pBudget;
  };

private:
  // Owned here, reached by the allocator and the count hook through the
  // state's allocator user data; outlives the state.
  std::unique_ptr<SLimits> _pLimits;
  lua_State* _pState;
};
