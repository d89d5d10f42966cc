#include "defines.h"

#include "defines_ai.h"
#include "defines_game.h"
#include "defines_linearcolor.h"
#include "defines_military.h"
#include "defines_registry.h"
#include "gamedate.h"
#include "gamelogcategories.h"
#include "intel/countryintelinstance.h"

#include "karvanelib/color.h"
#include "qor_core/assert.h"
#include "qor_core/color.h"
#include "qor_core/log.h"
#include "qor_core/virtualfilesystem_physfs.h"
#include "qor_lua/qor_lua.h"

#include <luabind/error.hpp>
#include <luabind/object.hpp>

#include <lua.hpp>

#include <cfloat>
#include <cmath>
#include <typeinfo>

namespace
{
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

// Puts a state's stack back to its height at construction, also when a
// reader leaves by luabind::cast_failed.
class CDefineStackGuard
{
public:
  explicit CDefineStackGuard(lua_State* pState) : _pState(pState), _nTop(pState ? lua_gettop(pState) : 0) {}
  ~CDefineStackGuard()
  {
    if (_pState)
      lua_settop(_pState, _nTop);
  }
  CDefineStackGuard(const CDefineStackGuard&) = delete;
  CDefineStackGuard& operator=(const CDefineStackGuard&) = delete;

private:
  lua_State* _pState;
  int _nTop;
};

// A colour component: a Lua number that a float can hold. Anything else is
// an element of the wrong kind, as for the other list readers.
float DefineColorComponent(lua_State* pState, int nIndex)
{
  if (lua_type(pState, nIndex) != LUA_TNUMBER)
    throw luabind::cast_failed(pState, typeid(float));
  const lua_Number Number = lua_tonumber(pState, nIndex);
  if (std::isfinite(Number) && std::fabs(Number) > static_cast<lua_Number>(FLT_MAX))
    throw luabind::cast_failed(pState, typeid(float));
  return static_cast<float>(Number);
}

CLogStream DefineReaderStream(int32_t nLine)
{
  return GetLogger()->CreateStream(__FILE__, nLine, LOG_KARVANE_ERROR);
}

} // namespace

void ReadDefineHsvColor(const luabind::object& Table, const char* pszName, CColor* pColor)
{
  const luabind::object Value = QorLua::LookUpValue(Table, pszName);
  lua_State* pState = Value.interpreter();
  if (pState == nullptr || luabind::type(Value) != LUA_TTABLE || !lua_checkstack(pState, 4))
  {
    QOR_ASSERT(!"incorrect lua value");
    QOR_ASSERT_FAIL((CString("incorrect lua value: ") + CString(pszName)).c_str());
    return;
  }

  // lua_next calls no metamethod and, on keys it gave itself, cannot raise.
  // The walk ends after the fourth element: what follows is not looked at.
  CDefineStackGuard Guard(pState);
  Value.push(pState);
  const int nValue = lua_gettop(pState);
  float aComponents[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  int32_t nCount = 0;
  lua_pushnil(pState);
  while (nCount < 4 && lua_next(pState, nValue) != 0)
  {
    aComponents[nCount] = DefineColorComponent(pState, -1);
    ++nCount;
    lua_pop(pState, 1);
  }

  if (nCount == 3)
  {
    float fRed = 0.0f;
    float fGreen = 0.0f;
    float fBlue = 0.0f;
    HsvToRgb(aComponents[0], aComponents[1], aComponents[2], &fRed, &fGreen, &fBlue);
    ConvertToLinearColor(&fRed, &fGreen, &fBlue);
    pColor->SetComponents(fRed, fGreen, fBlue, 1.0f);
  }
  else if (nCount == 4)
  {
    ConvertToLinearColor(&aComponents[0], &aComponents[1], &aComponents[2]);
    pColor->SetComponents(aComponents[0], aComponents[1], aComponents[2], aComponents[3]);
  }
  else
  {
    QOR_ASSERT(!"Error reading lua value");
    DefineReaderStream(__LINE__) << "Error reading lua value \"" << pszName
                                 << "\": expected 3 parameters (hsv) or 4 parameters (rgba)\n";
  }
}

void ReadDefineDate(const luabind::object& Table, const char* pszName, CGameDate* pDate)
{
  // The text belongs to the state; it is copied before Lua allocates again.
  if (const char* pszText = QorLua::GetStringValue(Table, pszName))
  {
    const CString sText(pszText);
    if (!pDate->SetFromString(sText))
      DefineReaderStream(__LINE__) << "\nInvalid value for define: " << pszName << "\n";
    return;
  }
  QOR_ASSERT(!"incorrect define");
  DefineReaderStream(__LINE__) << "\nincorrect define: " << pszName << "\n";
}

void ReadDefineIntelValues(const luabind::object& Table, const char* pszName, SCountryIntelInstance* pValues)
{
  // Reports a missing value itself and leaves the list empty.
  CQorArray<CFixedPoint> Values;
  QorLua::ReadFixedPointArray(Table, pszName, &Values);
  if (Values.GetSize() != 4)
  {
    DefineReaderStream(__LINE__) << "Error reading lua value \"" << pszName
                                 << "\": expected an array of 4 intel values\n";
    return;
  }
  pValues->_Civilian = Values[0];
  pValues->_Army = Values[1];
  pValues->_Navy = Values[2];
  pValues->_Air = Values[3];
}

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

  // All of the reading is one run of the state: metamethods that the files
  // left in NDefines share one budget and one deadline, rather than one per
  // lookup.
  const QorLua::CRunScope Reading(Lua);
  // A plain lookup: metamethods of the globals are honoured.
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
    catch (const QorLuaPanic&)
    {
      // The state ran out of memory outside a protected call; the panic
      // handler has reported it. The define keeps what it holds.
    }
  }

  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_GAME_CATEGORY) << nCount << " defines loaded\n";

  RepairDefineArrays();
}

// In this order; each check stands on its own.
void RepairDefineArrays()
{
  using namespace NDefines;
  const CFixedPoint One = CFixedPoint::FromInt(1);
  RepairDefinePairs(__LINE__,
                    "non existing or invalid NDefines::NOperatives::OPERATIVE_SLOTS_FROM_FACTION_MEMBERS_FOR_SPY_MASTER"
                    " define",
                    NOperatives::OPERATIVE_SLOTS_FROM_FACTION_MEMBERS_FOR_SPY_MASTER);
  RepairDefineArrayCount(__LINE__, "NDefines::NMilitary::PLAN_EXECUTE_SUPPLY_CHECK needs %d entries",
                         NMilitary::PLAN_EXECUTE_SUPPLY_CHECK, 5, One);
  RepairDefineArrayCount(__LINE__, "NDefines::NMilitary::PLAN_COHESION_WEIGHTS needs %d entries",
                         NMilitary::PLAN_COHESION_WEIGHTS, 3, One);

  // The AI's area-defence weights: one per area-defence setting.
  struct SWeights
  {
    int32_t nLine;
    const char* pszFormat;
    CQorArray<float>* pWeights;
  };
  // The text names the list as its users do.
#define QOR_AREA_DEFENSE_WEIGHT(Name) {__LINE__, "NDefines::NAI::" #Name " needs %d entries", &NAI::Name}
  const SWeights Weights[] = {
    QOR_AREA_DEFENSE_WEIGHT(AREA_DEFENSE_CAPITAL_PEACE_VP_WEIGHT),
    QOR_AREA_DEFENSE_WEIGHT(AREA_DEFENSE_CAPITAL_PEACE_COAST_WEIGHT),
    QOR_AREA_DEFENSE_WEIGHT(AREA_DEFENSE_CAPITAL_PEACE_BASE_WEIGHT),
    QOR_AREA_DEFENSE_WEIGHT(AREA_DEFENSE_CAPITAL_VP_WEIGHT),
    QOR_AREA_DEFENSE_WEIGHT(AREA_DEFENSE_CAPITAL_COAST_WEIGHT),
    QOR_AREA_DEFENSE_WEIGHT(AREA_DEFENSE_CAPITAL_BASE_WEIGHT),
    QOR_AREA_DEFENSE_WEIGHT(AREA_DEFENSE_HOME_VP_WEIGHT),
    QOR_AREA_DEFENSE_WEIGHT(AREA_DEFENSE_HOME_COAST_WEIGHT),
    QOR_AREA_DEFENSE_WEIGHT(AREA_DEFENSE_HOME_BASE_WEIGHT),
    QOR_AREA_DEFENSE_WEIGHT(AREA_DEFENSE_OTHER_VP_WEIGHT),
    QOR_AREA_DEFENSE_WEIGHT(AREA_DEFENSE_OTHER_COAST_WEIGHT),
    QOR_AREA_DEFENSE_WEIGHT(AREA_DEFENSE_OTHER_BASE_WEIGHT),
  };
#undef QOR_AREA_DEFENSE_WEIGHT
  for (const SWeights& Entry : Weights)
    RepairDefineArrayCount(Entry.nLine, Entry.pszFormat, *Entry.pWeights, 3, 0.0f);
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
  Array.PushBack(CFixedPoint::FromRaw(500));
  Array.PushBack(CFixedPoint::FromRaw(0));
}
