#pragma once
// The run budget of a QorLua state, inside the Lua module (qor_lua.h gives
// the promise; this file and qor_lua_budget.cpp keep it).
//
// A run is one protected entry into the state (RunBuffer, a reader's lookup)
// or a sequence of them under a QorLua::CRunScope; the outermost one starts a
// fresh budget. The budget counts work in units of about one virtual-machine
// instruction:
//   - instructions, through a count hook that every thread of the state
//     inherits from the thread that made it;
//   - each coroutine made, a whole hook period, since a thread that stops
//     before its hook first fires was never counted otherwise;
//   - the bytes every allocation adds (native functions that produce big
//     results) and, at the memory cap, the full collection with which Lua
//     answers a refused allocation;
//   - the steps of the pattern matcher, the length a table function walks,
//     the heap an explicit collection traverses (ChargeWork).
// The wall clock is read every CLOCK_CHECK_UNITS units. Past the budget or
// the deadline the run is stopped, and stays stopped until it ends:
//   - the count hook and ChargeWork raise the stop error ("Lua script
//     exceeded its instruction limit" or "... its time limit"; a run stopped
//     at the memory cap raises Lua's "not enough memory");
//   - every place where a script can catch an error (pcall, xpcall,
//     coroutine.resume and wrap, load with a reader) passes it on instead;
//   - new coroutines are refused;
//   - the allocator refuses to grow the state while a protected call of ours
//     is running, so a native function in flight fails at its next
//     allocation. The memory error that results is reported as the stop error
//     (FinishRun).
// The stop state is kept after the run, so Lua code that C++ runs outside
// any run (a metamethod of a luabind lookup) is not given a fresh budget.

#include "qor_lua/qor_lua.h"

#include <cstddef>
#include <cstdint>

struct lua_State;

enum ERunStop : int32_t
{
  RUN_GOING = 0,
  RUN_OUT_OF_INSTRUCTIONS,
  RUN_OUT_OF_TIME,
  RUN_OUT_OF_MEMORY,
};

struct QorLua::SLimits
{
  uint64_t nInstructionLimit = DEFAULT_INSTRUCTION_LIMIT;
  uint32_t nTimeLimitMilliseconds = DEFAULT_TIME_LIMIT_MILLISECONDS;
  size_t nMemoryLimit = DEFAULT_MEMORY_LIMIT;
  size_t nMemoryInUse = 0;

  // The run in progress, or the last one.
  uint64_t nWorkDone = 0;
  uint64_t nWorkSinceClock = 0;
  int64_t nDeadline = 0; // monotonic nanoseconds; 0 for none
  ERunStop eStop = RUN_GOING;
  // Runs open on the native stack; only the outermost starts a fresh budget,
  // so a nested run cannot extend its caller's.
  int32_t nRunDepth = 0;
  // Protected calls of ours in progress: where a stopped run is refused memory.
  int32_t nCallDepth = 0;
  // Set once the stop error is raised: passing it on may allocate.
  bool bRaising = false;
};

constexpr int INSTRUCTIONS_PER_HOOK = 1000;

// The allocator of every QorLua state; its user data is the SLimits.
void* LimitedAlloc(void* pUserData, void* pBlock, size_t nOldSize, size_t nNewSize);
// Null for a state that QorLua did not make (the readers accept any state).
QorLua::SLimits* LimitsOf(lua_State* pState);

bool IsRunStopped(lua_State* pState);
// Adds native work to the run; raises the stop error (at the position of the
// script that called the native function) when the run is or becomes stopped.
void ChargeWork(lua_State* pState, uint64_t nUnits);
// A catch point's answer to an error it caught: when the run is stopped the
// error value on top of the stack is raised again.
void PassOnIfStopped(lua_State* pState);

// Held around every protected entry into the state.
class CRunBudget
{
public:
  explicit CRunBudget(lua_State* pState);
  ~CRunBudget();
  CRunBudget(const CRunBudget&) = delete;
  CRunBudget& operator=(const CRunBudget&) = delete;

private:
  QorLua::SLimits* _pLimits;
};

// Held around the lua_pcall of a protected entry.
class CBudgetedCall
{
public:
  explicit CBudgetedCall(lua_State* pState);
  ~CBudgetedCall();
  CBudgetedCall(const CBudgetedCall&) = delete;
  CBudgetedCall& operator=(const CBudgetedCall&) = delete;

private:
  QorLua::SLimits* _pLimits;
};

// After the protected call of an entry returned nStatus with the error value
// on top: a run stopped for instructions or time whose error is the memory
// error of a refused allocation gets the stop error instead (LUA_ERRRUN); a
// run stopped at the memory cap keeps LUA_ERRMEM even when a catch point
// passed the error on as a plain one. Returns the status to report.
int FinishRun(lua_State* pState, int nStatus);
// The stop error of a stopped run, pushed without a position.
void PushStopMessage(lua_State* pState);

// Replaces, on a fresh state, the library functions that could otherwise
// escape the budget: pcall and xpcall, the coroutine functions,
// collectgarbage, the table functions that walk a length, and string.find,
// match, gmatch, gsub and rep (qor_lua_stringlib.cpp).
void InstallBudgetGuards(lua_State* pState);
void InstallBoundedStringLibrary(lua_State* pState);
