#include "qor_lua/qor_lua_budget.h"

#include "qor_core/qorstopwatch.h"

#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace
{

// The clock is read once per this much work, and so at every hook.
constexpr uint64_t CLOCK_CHECK_UNITS = INSTRUCTIONS_PER_HOOK;
// Roughly what one instruction costs, measured against the interpreter: a
// full collection traverses about eight bytes of heap, a native function
// writes about eight bytes of result.
constexpr size_t COLLECTED_BYTES_PER_UNIT = 8;
constexpr size_t ALLOCATED_BYTES_PER_UNIT = 8;
// A thread that never reaches its first hook would run uncounted: each new
// coroutine pays a whole hook period up front.
constexpr uint64_t COROUTINE_UNITS = INSTRUCTIONS_PER_HOOK;
constexpr uint64_t RESUME_UNITS = 8;

const char* StopText(ERunStop eStop)
{
  switch (eStop)
  {
  case RUN_OUT_OF_TIME:
    return "Lua script exceeded its time limit";
  case RUN_OUT_OF_MEMORY:
    return "not enough memory";
  default:
    return "Lua script exceeded its instruction limit";
  }
}

int64_t NowNanoseconds()
{
  return CStopwatch::GetNowNanoseconds();
}

// Adds work to the run; true when the run is stopped afterwards (eReason is
// the reason given when this work is what passes the budget).
bool AddWork(QorLua::SLimits& Limits, uint64_t nUnits, ERunStop eReason)
{
  if (Limits.eStop != RUN_GOING)
    return true;
  Limits.nWorkDone += nUnits;
  if (Limits.nInstructionLimit != 0 && Limits.nWorkDone > Limits.nInstructionLimit)
  {
    Limits.eStop = eReason;
    return true;
  }
  Limits.nWorkSinceClock += nUnits;
  if (Limits.nDeadline != 0 && Limits.nWorkSinceClock >= CLOCK_CHECK_UNITS)
  {
    Limits.nWorkSinceClock = 0;
    if (NowNanoseconds() >= Limits.nDeadline)
    {
      Limits.eStop = RUN_OUT_OF_TIME;
      return true;
    }
  }
  return false;
}

// Raises the stop error with the position of the function at nLevel.
int RaiseStop(lua_State* pState, QorLua::SLimits& Limits, int nLevel)
{
  // Composing the message and handing the error on (to a message handler,
  // say) allocate; a stopped run may do that much. A failure here raises
  // Lua's memory error instead, which ends the run too.
  Limits.bRaising = true;
  luaL_where(pState, nLevel);
  lua_pushstring(pState, StopText(Limits.eStop));
  lua_concat(pState, 2);
  return lua_error(pState);
}

void CountInstructions(lua_State* pState, lua_Debug* /*pInfo*/)
{
  QorLua::SLimits* pLimits = LimitsOf(pState);
  if (pLimits == nullptr)
    return;
  const int nCount = lua_gethookcount(pState);
  if (!AddWork(*pLimits, static_cast<uint64_t>(nCount), RUN_OUT_OF_INSTRUCTIONS))
  {
    // A thread left raising at every instruction by an earlier run counts
    // in whole periods again.
    if (nCount != INSTRUCTIONS_PER_HOOK)
      lua_sethook(pState, &CountInstructions, LUA_MASKCOUNT, INSTRUCTIONS_PER_HOOK);
    return;
  }
  // From now on this thread raises at every instruction, so a frame that
  // caught the error in a way not guarded below fails at its next one.
  lua_sethook(pState, &CountInstructions, LUA_MASKCOUNT, 1);
  // Level 0: a hook runs without a frame of its own, so the running function
  // is the script that was interrupted.
  RaiseStop(pState, *pLimits, 0);
}

// ---------------------------------------------------------------------------
// Catch points.

// pcall and xpcall, the library's own but for one thing: an error of a
// stopped run is passed on. Written out rather than wrapped around the
// library's, so that a script sees the same levels on its call stack.
int FinishProtectedCall(lua_State* pState, bool bOk)
{
  if (!bOk)
    PassOnIfStopped(pState);
  if (!lua_checkstack(pState, 1))
  {
    lua_settop(pState, 0);
    lua_pushboolean(pState, 0);
    lua_pushliteral(pState, "stack overflow");
    return 2;
  }
  lua_pushboolean(pState, bOk);
  lua_replace(pState, 1);
  return lua_gettop(pState);
}

// Where a protected call goes on after its function yielded.
int ContinueProtectedCall(lua_State* pState)
{
  return FinishProtectedCall(pState, lua_getctx(pState, nullptr) == LUA_YIELD);
}

int GuardedPcall(lua_State* pState)
{
  luaL_checkany(pState, 1);
  lua_pushnil(pState);
  lua_insert(pState, 1); // the slot of the status result
  const int nStatus = lua_pcallk(pState, lua_gettop(pState) - 2, LUA_MULTRET, 0, 0, &ContinueProtectedCall);
  return FinishProtectedCall(pState, nStatus == LUA_OK);
}

// Lua calls a message handler from inside the count hook when the hook
// raises, and hooks are off there, so a handler that loops would never be
// stopped. In a stopped run the script's handler is skipped and the error
// passes through unchanged.
int GuardedMessageHandler(lua_State* pState)
{
  if (IsRunStopped(pState))
  {
    lua_settop(pState, 1);
    return 1;
  }
  lua_pushvalue(pState, lua_upvalueindex(1));
  lua_insert(pState, 1);
  lua_call(pState, lua_gettop(pState) - 1, LUA_MULTRET);
  return lua_gettop(pState);
}

int GuardedXpcall(lua_State* pState)
{
  const int nArgs = lua_gettop(pState);
  luaL_argcheck(pState, nArgs >= 2, 2, "value expected");
  lua_pushvalue(pState, 2);
  lua_pushcclosure(pState, &GuardedMessageHandler, 1);
  // The function to slot 2, the handler to slot 1.
  lua_pushvalue(pState, 1);
  lua_replace(pState, 2);
  lua_replace(pState, 1);
  const int nStatus = lua_pcallk(pState, nArgs - 2, LUA_MULTRET, 1, 0, &ContinueProtectedCall);
  return FinishProtectedCall(pState, nStatus == LUA_OK);
}

// ---------------------------------------------------------------------------
// Coroutines: made here rather than by the library, so that each is paid for
// and refused once the run is stopped, and resumed here, so that an error of
// a stopped run is passed on.

int CoroutineCreate(lua_State* pState)
{
  luaL_checktype(pState, 1, LUA_TFUNCTION);
  ChargeWork(pState, COROUTINE_UNITS);
  // The new thread inherits this thread's count hook.
  lua_State* pThread = lua_newthread(pState);
  lua_pushvalue(pState, 1);
  lua_xmove(pState, pThread, 1);
  return 1;
}

// Resumes pThread with the top nArgs values of pState; the results or the
// error value end up on pState. -1 on error. The library's own rules and
// texts.
int ResumeThread(lua_State* pState, lua_State* pThread, int nArgs)
{
  if (!lua_checkstack(pThread, nArgs))
  {
    lua_pushliteral(pState, "too many arguments to resume");
    return -1;
  }
  if (lua_status(pThread) == LUA_OK && lua_gettop(pThread) == 0)
  {
    lua_pushliteral(pState, "cannot resume dead coroutine");
    return -1;
  }
  lua_xmove(pState, pThread, nArgs);
  const int nStatus = lua_resume(pThread, pState, nArgs);
  if (nStatus == LUA_OK || nStatus == LUA_YIELD)
  {
    const int nResults = lua_gettop(pThread);
    if (!lua_checkstack(pState, nResults + 1))
    {
      lua_pop(pThread, nResults);
      lua_pushliteral(pState, "too many results to resume");
      return -1;
    }
    lua_xmove(pThread, pState, nResults);
    return nResults;
  }
  lua_xmove(pThread, pState, 1);
  return -1;
}

int CoroutineResume(lua_State* pState)
{
  lua_State* pThread = lua_tothread(pState, 1);
  luaL_argcheck(pState, pThread != nullptr, 1, "coroutine expected");
  ChargeWork(pState, RESUME_UNITS);
  const int nResults = ResumeThread(pState, pThread, lua_gettop(pState) - 1);
  if (nResults < 0)
  {
    PassOnIfStopped(pState);
    lua_pushboolean(pState, 0);
    lua_insert(pState, -2);
    return 2;
  }
  lua_pushboolean(pState, 1);
  lua_insert(pState, -(nResults + 1));
  return nResults + 1;
}

int WrappedCoroutine(lua_State* pState)
{
  lua_State* pThread = lua_tothread(pState, lua_upvalueindex(1));
  ChargeWork(pState, RESUME_UNITS);
  const int nResults = ResumeThread(pState, pThread, lua_gettop(pState));
  if (nResults < 0)
  {
    PassOnIfStopped(pState);
    if (lua_isstring(pState, -1))
    {
      luaL_where(pState, 1);
      lua_insert(pState, -2);
      lua_concat(pState, 2);
    }
    return lua_error(pState);
  }
  return nResults;
}

int CoroutineWrap(lua_State* pState)
{
  CoroutineCreate(pState);
  lua_pushcclosure(pState, &WrappedCoroutine, 1);
  return 1;
}

// ---------------------------------------------------------------------------
// The collector. A full collection traverses the whole heap, so it is paid by
// the size of the heap. Tuning is refused: a pause of 0 with a huge step
// multiplier makes every allocation a full collection, and a stopped
// collector would leave the state to fill up for good.

int GuardedCollectGarbage(lua_State* pState)
{
  static const char* const s_apszRefused[] = {"stop", "restart", "setpause", "setstepmul", "setmajorinc",
                                              "generational", "incremental"};
  const char* pszOption = luaL_optstring(pState, 1, "collect");
  for (const char* pszRefused : s_apszRefused)
    if (strcmp(pszOption, pszRefused) == 0)
      return luaL_error(pState, "collectgarbage option '%s' is not allowed", pszOption);
  if (strcmp(pszOption, "collect") == 0 || strcmp(pszOption, "step") == 0)
  {
    const QorLua::SLimits* pLimits = LimitsOf(pState);
    ChargeWork(pState, pLimits ? pLimits->nMemoryInUse / COLLECTED_BYTES_PER_UNIT + 1 : 0);
  }
  lua_pushvalue(pState, lua_upvalueindex(1));
  lua_insert(pState, 1);
  lua_call(pState, lua_gettop(pState) - 1, LUA_MULTRET);
  return lua_gettop(pState);
}

// ---------------------------------------------------------------------------
// Table functions that walk the length of their table natively. The length
// is taken once here and paid for before the library's function runs; a
// __len metamethod could give the library a different one, so tables that
// have it are refused.

enum ETableWalk : int
{
  WALK_LINEAR = 0,   // insert, remove: up to the length
  WALK_SORT = 1,     // sort: length times its logarithm
  WALK_RANGE = 2,    // concat: from its third argument to its fourth
};

int64_t CheckedLength(lua_State* pState)
{
  luaL_checktype(pState, 1, LUA_TTABLE);
  if (luaL_getmetafield(pState, 1, "__len"))
  {
    lua_pop(pState, 1);
    luaL_argerror(pState, 1, "tables with a __len metamethod are not supported");
  }
  return static_cast<int64_t>(lua_rawlen(pState, 1));
}

int ChargedTableFunction(lua_State* pState)
{
  const int eWalk = static_cast<int>(lua_tointeger(pState, lua_upvalueindex(2)));
  uint64_t nUnits = 0;
  if (eWalk == WALK_RANGE)
  {
    luaL_checktype(pState, 1, LUA_TTABLE);
    const lua_Integer nFirst = luaL_optinteger(pState, 3, 1);
    const lua_Integer nLast = lua_isnoneornil(pState, 4) ? CheckedLength(pState) : luaL_checkinteger(pState, 4);
    if (nLast >= nFirst)
      nUnits = static_cast<uint64_t>(nLast) - static_cast<uint64_t>(nFirst) + 1;
  }
  else
  {
    const int64_t nLength = CheckedLength(pState);
    nUnits = static_cast<uint64_t>(nLength);
    if (eWalk == WALK_SORT)
      nUnits *= static_cast<uint64_t>(std::log2(static_cast<double>(nLength) + 1.0)) + 1;
  }
  ChargeWork(pState, nUnits);
  lua_pushvalue(pState, lua_upvalueindex(1));
  lua_insert(pState, 1);
  lua_call(pState, lua_gettop(pState) - 1, LUA_MULTRET);
  return lua_gettop(pState);
}

// table.maxn visits every key: counted as it goes.
int TableMaxN(lua_State* pState)
{
  luaL_checktype(pState, 1, LUA_TTABLE);
  lua_Number Max = 0;
  uint64_t nVisited = 0;
  lua_pushnil(pState);
  while (lua_next(pState, 1))
  {
    lua_pop(pState, 1);
    if (lua_type(pState, -1) == LUA_TNUMBER)
    {
      const lua_Number Key = lua_tonumber(pState, -1);
      if (Key > Max)
        Max = Key;
    }
    if (++nVisited % INSTRUCTIONS_PER_HOOK == 0)
      ChargeWork(pState, INSTRUCTIONS_PER_HOOK);
  }
  lua_pushnumber(pState, Max);
  return 1;
}

// Replaces table[pszName] by a closure of pFunction over the old value (and
// an integer, when nExtra is not negative). Nothing is done when the library
// does not have the function.
void WrapField(lua_State* pState, int nTable, const char* pszName, lua_CFunction pFunction, int nExtra = -1)
{
  lua_getfield(pState, nTable, pszName);
  if (!lua_isfunction(pState, -1))
  {
    lua_pop(pState, 1);
    return;
  }
  int nUpvalues = 1;
  if (nExtra >= 0)
  {
    lua_pushinteger(pState, nExtra);
    ++nUpvalues;
  }
  lua_pushcclosure(pState, pFunction, nUpvalues);
  lua_setfield(pState, nTable, pszName);
}

void ReplaceField(lua_State* pState, int nTable, const char* pszName, lua_CFunction pFunction)
{
  lua_pushcfunction(pState, pFunction);
  lua_setfield(pState, nTable, pszName);
}

} // namespace

// ---------------------------------------------------------------------------

namespace
{
// Every block handed to Lua lies BLOCK_OFFSET bytes past the start of a
// malloc block (16-aligned). Lua places a full userdata's payload 40 bytes
// (its header) into its block, so the payload starts on 16 bytes: the bound
// C++ objects the binding builds there need that alignment.
constexpr size_t BLOCK_OFFSET = 8;

void* ReallocOffset(void* pBlock, size_t nNewSize)
{
  char* pRaw = pBlock ? static_cast<char*>(pBlock) - BLOCK_OFFSET : nullptr;
  if (nNewSize > SIZE_MAX - BLOCK_OFFSET)
    return nullptr;
  char* pNewRaw = static_cast<char*>(realloc(pRaw, nNewSize + BLOCK_OFFSET));
  return pNewRaw ? pNewRaw + BLOCK_OFFSET : nullptr;
}

void FreeOffset(void* pBlock)
{
  if (pBlock)
    free(static_cast<char*>(pBlock) - BLOCK_OFFSET);
}
} // namespace

void* LimitedAlloc(void* pUserData, void* pBlock, size_t nOldSize, size_t nNewSize)
{
  QorLua::SLimits* pLimits = static_cast<QorLua::SLimits*>(pUserData);
  // Without a block the old size is a type tag, not a size.
  const size_t nHeld = pBlock ? nOldSize : 0;
  if (nNewSize == 0)
  {
    FreeOffset(pBlock);
    pLimits->nMemoryInUse -= nHeld;
    return nullptr;
  }
  // Shrinking is never refused: Lua treats a failed shrink as a fault of its
  // own.
  if (nNewSize > nHeld)
  {
    if (pLimits->nCallDepth > 0 && pLimits->eStop != RUN_GOING && !pLimits->bRaising)
      return nullptr;
    if (pLimits->nMemoryLimit != 0)
    {
      const size_t nInUse = pLimits->nMemoryInUse - nHeld;
      if (nInUse > pLimits->nMemoryLimit || nNewSize > pLimits->nMemoryLimit - nInUse)
      {
        // Lua answers a refusal with a full collection before it gives up:
        // paid for, so that a heap held at the cap cannot make every
        // allocation one.
        AddWork(*pLimits, pLimits->nMemoryInUse / COLLECTED_BYTES_PER_UNIT + 1, RUN_OUT_OF_MEMORY);
        return nullptr;
      }
    }
    if (AddWork(*pLimits, (nNewSize - nHeld) / ALLOCATED_BYTES_PER_UNIT, RUN_OUT_OF_INSTRUCTIONS) &&
        pLimits->nCallDepth > 0 && !pLimits->bRaising)
      return nullptr;
  }
  void* pNewBlock = ReallocOffset(pBlock, nNewSize);
  if (pNewBlock == nullptr)
    return nullptr;
  pLimits->nMemoryInUse = pLimits->nMemoryInUse - nHeld + nNewSize;
  return pNewBlock;
}

QorLua::SLimits* LimitsOf(lua_State* pState)
{
  void* pUserData = nullptr;
  if (lua_getallocf(pState, &pUserData) != &LimitedAlloc)
    return nullptr;
  return static_cast<QorLua::SLimits*>(pUserData);
}

bool IsRunStopped(lua_State* pState)
{
  const QorLua::SLimits* pLimits = LimitsOf(pState);
  return pLimits != nullptr && pLimits->eStop != RUN_GOING;
}

void ChargeWork(lua_State* pState, uint64_t nUnits)
{
  QorLua::SLimits* pLimits = LimitsOf(pState);
  if (pLimits == nullptr)
    return;
  if (AddWork(*pLimits, nUnits, RUN_OUT_OF_INSTRUCTIONS))
    RaiseStop(pState, *pLimits, 1);
}

void PassOnIfStopped(lua_State* pState)
{
  QorLua::SLimits* pLimits = LimitsOf(pState);
  if (pLimits == nullptr || pLimits->eStop == RUN_GOING)
    return;
  pLimits->bRaising = true;
  lua_error(pState);
}

CRunBudget::CRunBudget(lua_State* pState) : _pLimits(pState ? LimitsOf(pState) : nullptr)
{
  if (_pLimits == nullptr)
    return;
  if (_pLimits->nRunDepth++ != 0)
  {
    // Inside a stopped run, script code on this thread fails at once.
    if (_pLimits->eStop != RUN_GOING)
      lua_sethook(pState, &CountInstructions, LUA_MASKCOUNT, 1);
    return;
  }
  QorLua::SLimits& Limits = *_pLimits;
  Limits.nWorkDone = 0;
  Limits.nWorkSinceClock = 0;
  Limits.eStop = RUN_GOING;
  Limits.bRaising = false;
  Limits.nDeadline = 0;
  if (Limits.nTimeLimitMilliseconds != 0)
    Limits.nDeadline = NowNanoseconds() + static_cast<int64_t>(Limits.nTimeLimitMilliseconds) * 1000000;
  lua_sethook(pState, &CountInstructions, LUA_MASKCOUNT, INSTRUCTIONS_PER_HOOK);
}

CRunBudget::~CRunBudget()
{
  if (_pLimits != nullptr)
    --_pLimits->nRunDepth;
}

CBudgetedCall::CBudgetedCall(lua_State* pState) : _pLimits(pState ? LimitsOf(pState) : nullptr)
{
  if (_pLimits != nullptr)
    ++_pLimits->nCallDepth;
}

CBudgetedCall::~CBudgetedCall()
{
  if (_pLimits != nullptr)
    --_pLimits->nCallDepth;
}

void PushStopMessage(lua_State* pState)
{
  const QorLua::SLimits* pLimits = LimitsOf(pState);
  lua_pushstring(pState, StopText(pLimits ? pLimits->eStop : RUN_OUT_OF_INSTRUCTIONS));
}

int FinishRun(lua_State* pState, int nStatus)
{
  const QorLua::SLimits* pLimits = LimitsOf(pState);
  if (nStatus == LUA_OK || pLimits == nullptr || pLimits->eStop == RUN_GOING)
    return nStatus;
  if (pLimits->eStop == RUN_OUT_OF_MEMORY)
    return LUA_ERRMEM;
  // The memory error of an allocation refused to the stopped run, as Lua
  // raised it or as a catch point passed it on.
  size_t nLength = 0;
  const char* pText = lua_type(pState, -1) == LUA_TSTRING ? lua_tolstring(pState, -1, &nLength) : nullptr;
  if (nStatus == LUA_ERRMEM || (pText != nullptr && std::string_view(pText, nLength) == StopText(RUN_OUT_OF_MEMORY)))
  {
    lua_pop(pState, 1);
    PushStopMessage(pState);
    return LUA_ERRRUN;
  }
  return nStatus;
}

void InstallBudgetGuards(lua_State* pState)
{
  lua_pushglobaltable(pState);
  const int nGlobals = lua_gettop(pState);
  ReplaceField(pState, nGlobals, "pcall", &GuardedPcall);
  ReplaceField(pState, nGlobals, "xpcall", &GuardedXpcall);
  WrapField(pState, nGlobals, "collectgarbage", &GuardedCollectGarbage);

  lua_getfield(pState, nGlobals, LUA_COLIBNAME);
  if (lua_istable(pState, -1))
  {
    const int nCoroutine = lua_gettop(pState);
    ReplaceField(pState, nCoroutine, "create", &CoroutineCreate);
    ReplaceField(pState, nCoroutine, "resume", &CoroutineResume);
    ReplaceField(pState, nCoroutine, "wrap", &CoroutineWrap);
  }
  lua_pop(pState, 1);

  lua_getfield(pState, nGlobals, LUA_TABLIBNAME);
  if (lua_istable(pState, -1))
  {
    const int nTable = lua_gettop(pState);
    WrapField(pState, nTable, "insert", &ChargedTableFunction, WALK_LINEAR);
    WrapField(pState, nTable, "remove", &ChargedTableFunction, WALK_LINEAR);
    WrapField(pState, nTable, "sort", &ChargedTableFunction, WALK_SORT);
    WrapField(pState, nTable, "concat", &ChargedTableFunction, WALK_RANGE);
    lua_getfield(pState, nTable, "maxn");
    const bool bHasMaxN = !lua_isnil(pState, -1);
    lua_pop(pState, 1);
    if (bHasMaxN)
      ReplaceField(pState, nTable, "maxn", &TableMaxN);
  }
  lua_pop(pState, 1);

  lua_settop(pState, nGlobals - 1);
  InstallBoundedStringLibrary(pState);
}
