// Lua chunks are untrusted (define files come with mods): each input runs as
// a chunk in a fresh sandboxed state with a small budget, deadline and memory
// cap, and then a reader looks a value up in its globals, through whatever
// metatable the chunk left there. Every run must end well within the
// fuzzer's time limit, and the state must still run a chunk afterwards; a
// broken promise aborts, which libFuzzer reports as a crash.

#include "qor_core/assert.h"
#include "qor_lua/qor_lua.h"

#include <luabind/object.hpp>
#include <lua.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
// Reports of failing chunks are expected; they are not fatal.
bool IgnoreAssertion(const char*, const char*, int32_t, bool, bool* pBreak, bool* pIgnore)
{
  *pBreak = false;
  *pIgnore = false;
  return true;
}

constexpr uint64_t INSTRUCTION_LIMIT = 200000;
constexpr uint32_t TIME_LIMIT_MILLISECONDS = 500;
constexpr size_t MEMORY_LIMIT = 16 * 1024 * 1024;
// Far more than a run may take past its deadline.
constexpr auto LONGEST_RUN = std::chrono::seconds(4);

void RequireQuick(std::chrono::steady_clock::time_point Start, const char* pszWhat)
{
  if (std::chrono::steady_clock::now() - Start > LONGEST_RUN)
  {
    std::fprintf(stderr, "lua_chunk_fuzz: %s ran past its deadline\n", pszWhat);
    std::abort();
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
  SetAssertionCallback(&IgnoreAssertion);
  QorLua Lua;
  if (Lua.GetState() == nullptr)
    std::abort();
  Lua.SetInstructionLimit(INSTRUCTION_LIMIT);
  Lua.SetTimeLimit(TIME_LIMIT_MILLISECONDS);
  Lua.SetMemoryLimit(MEMORY_LIMIT);

  auto Start = std::chrono::steady_clock::now();
  Lua.RunBuffer(reinterpret_cast<const char*>(pData), nSize, "fuzz.lua");
  RequireQuick(Start, "the chunk");

  Start = std::chrono::steady_clock::now();
  {
    const QorLua::CRunScope Reading(Lua);
    const luabind::object Globals = luabind::globals(Lua.GetState());
    int32_t nValue = 0;
    QorLua::ReadInt(Globals, "X", &nValue);
    CString sText;
    QorLua::GetString(Globals, "NAME", &sText);
  }
  RequireQuick(Start, "the lookups");

  static const char s_szProbe[] = "local t = {} for i = 1, 100 do t[i] = i end";
  if (Lua.RunBuffer(s_szProbe, sizeof(s_szProbe) - 1, "probe.lua") != 0)
  {
    std::fprintf(stderr, "lua_chunk_fuzz: the state does not run a chunk after the input\n");
    std::abort();
  }
  return 0;
}
