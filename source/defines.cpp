#include "defines.h"

#include "defines_registry.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"
#include "qor_core/virtualfilesystem_physfs.h"
#include "qor_lua/qor_lua.h"

#include <luabind/error.hpp>
#include <luabind/object.hpp>

#include <lua.hpp>

namespace
{
// The game's log category, registered as "Game".
constexpr int32_t LOG_GAME_CATEGORY = 65539;

int GetGlobalDefinesTable(lua_State* pState)
{
  lua_getglobal(pState, "NDefines");
  return 1;
}

// The global NDefines, or nil. The files may give the globals a metatable
// that raises; unprotected, that error would end the process.
luabind::object FindDefinesTable(lua_State* pState)
{
  const int nTop = lua_gettop(pState);
  lua_pushcfunction(pState, &GetGlobalDefinesTable);
  if (lua_pcall(pState, 0, 1, 0) != 0)
  {
    lua_pop(pState, 1);
    lua_pushnil(pState);
  }
  luabind::object Table(luabind::from_stack(pState, -1));
  lua_settop(pState, nTop);
  return Table;
}
} // namespace

void LoadDefines()
{
  const CString sDirectory("common/defines");
  CQorArray<CString> Files;
  VFSGetFiles(sDirectory.c_str(), Files, "lua", nullptr, -1);

  QorLua Lua;
  for (const CString& sFile : Files)
  {
    const CString sPath = sDirectory + "/" + sFile;
    if (Lua.RunFile(sPath.c_str()) != 0)
    {
      QOR_ASSERT(!"An error occured when loading. Defines won't be reloaded");
      LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR),
                   "An error occured when loading defines in %s. Defines won't be reloaded.", sPath.c_str());
      return;
    }
  }

  // A plain lookup: metatables of the globals are honoured.
  luabind::object NDefinesTable = FindDefinesTable(Lua.GetState());

  const int32_t nCount = gDefineRegistry.GetSize();
  for (int32_t i = 0; i < nCount; ++i)
  {
    try
    {
      gDefineRegistry[i]->ReadFromLua(NDefinesTable);
    }
    catch (const luabind::cast_failed& Error)
    {
      QOR_ASSERT_FAIL("Define cast failed");
      LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "Unable to load a define: %s", Error.what());
    }
  }

  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_GAME_CATEGORY) << nCount << " defines loaded\n";

  RepairDefineArrays();
}

void RepairDefineArrays()
{
}

template <typename T>
void RepairDefineArrayCount(int32_t nLine, const char* pszFormat, CQorArray<T>& Array, int32_t nCount, const T& Fill)
{
  if (Array.GetSize() == nCount)
    return;
  LogFormatted(SLogLocation(__FILE__, nLine, LOG_KARVANE_ERROR), pszFormat, nCount);
  Array.Resize(nCount, Fill);
}

template void RepairDefineArrayCount<float>(int32_t, const char*, CQorArray<float>&, int32_t, const float&);
template void RepairDefineArrayCount<CFixedPoint>(int32_t, const char*, CQorArray<CFixedPoint>&, int32_t,
                                                  const CFixedPoint&);

void RepairDefinePairs(int32_t nLine, const char* pszText, CQorArray<CFixedPoint>& Array)
{
  if (Array.GetSize() != 0 && Array.GetSize() % 2 == 0)
    return;
  LogFormatted(SLogLocation(__FILE__, nLine, LOG_KARVANE_ERROR), "%s", pszText);
  Array.Clear();
  Array.Insert(0, CFixedPoint::FromRaw(500));
  Array.Insert(1, CFixedPoint::FromRaw(0));
}
