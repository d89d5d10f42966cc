#include "defines_registry.h"

#include "qor_core/log.h"

#include <lua.hpp>
#include <luabind/error.hpp>
#include <luabind/object.hpp>

#include <cmath>
#include <ostream>

// Constant-initialised (an empty array is all zero bits), so helpers of
// sources initialised before this one find a valid array to append to.
constinit CQorArray<NDefines::CDefineRegistryHelperBase*> gDefineRegistry;

void RegisterDefineHelper(NDefines::CDefineRegistryHelperBase* pHelper)
{
  gDefineRegistry.Insert(gDefineRegistry.GetSize(), pHelper);
}

namespace NDefines
{
namespace
{

// Index 1 is the table, index 2 the key; the result stays on the stack.
int GetFieldProtected(lua_State* pState)
{
  lua_gettable(pState, 1);
  return 1;
}

CLogStream DefineStream(const SDefineSite& Site)
{
  return GetLogger()->CreateStream(Site.pszFile, Site.nLine, LOG_KARVANE_ERROR);
}

// Values in a define's own text form.
void WriteDefineValue(std::ostream& Stream, int32_t nValue) { Stream << nValue; }
void WriteDefineValue(std::ostream& Stream, float fValue) { Stream << fValue; }
void WriteDefineValue(std::ostream& Stream, CFixedPoint Value) { Stream << Value; }
void WriteDefineValue(std::ostream& Stream, CPreciseFixedPoint Value) { Stream << static_cast<double>(Value); }

CFixedPoint FixedFromBound(double dValue)
{
  return CFixedPoint::FromFloat(static_cast<float>(dValue));
}

// A bound converted to a define's stored form; the overload picks the form.
int32_t BoundValue(const SDefineBound& Bound, int32_t*)
{
  return static_cast<int32_t>(Bound.dValue);
}
float BoundValue(const SDefineBound& Bound, float*)
{
  return static_cast<float>(Bound.dValue);
}
CFixedPoint BoundValue(const SDefineBound& Bound, CFixedPoint*)
{
  if (Bound.eKind == SDefineBound::INT)
    return CFixedPoint::FromInt(static_cast<int32_t>(Bound.dValue));
  return FixedFromBound(Bound.dValue);
}
CPreciseFixedPoint BoundValue(const SDefineBound& Bound, CPreciseFixedPoint*)
{
  if (Bound.eKind == SDefineBound::FIXED)
    return CPreciseFixedPoint::FromFixedPoint(FixedFromBound(Bound.dValue));
  if (Bound.eKind == SDefineBound::INT)
    return CPreciseFixedPoint(static_cast<int32_t>(Bound.dValue));
  return CPreciseFixedPoint::FromRaw(std::llround(Bound.dValue * 32768.0));
}

// A bound in the text form of the type its declaration gives it in.
void WriteDefineBound(std::ostream& Stream, const SDefineBound& Bound)
{
  switch (Bound.eKind)
  {
  case SDefineBound::INT:
    Stream << static_cast<int64_t>(Bound.dValue);
    break;
  case SDefineBound::FLOAT:
    Stream << static_cast<float>(Bound.dValue);
    break;
  case SDefineBound::FIXED:
    Stream << FixedFromBound(Bound.dValue);
    break;
  case SDefineBound::PRECISE:
    Stream << BoundValue(Bound, static_cast<CPreciseFixedPoint*>(nullptr));
    break;
  case SDefineBound::NONE:
    break;
  }
}

template <typename T>
void ClampDefineValue(const SDefineSite& Site, T* pValue, const SDefineBound& Min, const SDefineBound& Max)
{
  const char* pszDirection = nullptr;
  const SDefineBound* pBound = nullptr;
  // A NaN float compares false both ways and so is kept.
  if (Min.IsSet() && *pValue < BoundValue(Min, pValue))
  {
    pszDirection = " is too small; clamping to minimum value ";
    pBound = &Min;
  }
  else if (Max.IsSet() && BoundValue(Max, pValue) < *pValue)
  {
    pszDirection = " is too large; clamping to maximum value ";
    pBound = &Max;
  }
  if (pBound == nullptr)
    return;

  {
    CLogStream Stream = DefineStream(Site);
    Stream << "Warning for define \"" << Site.pszCategory << "." << Site.pszName << "\":  Value ";
    WriteDefineValue(Stream, *pValue);
    Stream << pszDirection;
    WriteDefineBound(Stream, *pBound);
    Stream << ".\n";
  }
  *pValue = BoundValue(*pBound, pValue);
}

} // namespace

bool LookUpDefineCategory(luabind::object& NDefinesTable, const SDefineSite& Site, luabind::object& Category)
{
  lua_State* pState = NDefinesTable.interpreter();
  if (pState == nullptr)
  {
    DefineStream(Site) << "Error reading \"" << Site.pszName << "\": no lua object named " << Site.pszCategory << "\n";
    return false;
  }

  // Indexing a value that is no table, or a table whose metatable raises,
  // is a Lua error; protected, it reads as a missing category.
  const int nTop = lua_gettop(pState);
  if (luabind::type(NDefinesTable) == LUA_TTABLE)
  {
    lua_pushcfunction(pState, &GetFieldProtected);
    NDefinesTable.push(pState);
    lua_pushstring(pState, Site.pszCategory);
    if (lua_pcall(pState, 2, 1, 0) == 0)
      Category = luabind::object(luabind::from_stack(pState, -1));
  }
  lua_settop(pState, nTop);

  if (Category.interpreter() == nullptr || luabind::type(Category) != LUA_TTABLE)
  {
    DefineStream(Site) << "Error reading \"" << Site.pszName << "\", \"" << Site.pszCategory
                       << "\" is not a lua table\n";
    return false;
  }
  return true;
}

void ClampDefine(const SDefineSite& Site, int32_t* pValue, const SDefineBound& Min, const SDefineBound& Max)
{
  ClampDefineValue(Site, pValue, Min, Max);
}

void ClampDefine(const SDefineSite& Site, float* pValue, const SDefineBound& Min, const SDefineBound& Max)
{
  ClampDefineValue(Site, pValue, Min, Max);
}

void ClampDefine(const SDefineSite& Site, CFixedPoint* pValue, const SDefineBound& Min, const SDefineBound& Max)
{
  ClampDefineValue(Site, pValue, Min, Max);
}

void ClampDefine(const SDefineSite& Site, CPreciseFixedPoint* pValue, const SDefineBound& Min,
                 const SDefineBound& Max)
{
  ClampDefineValue(Site, pValue, Min, Max);
}

void CheckDefineElementCount(const SDefineSite& Site, CQorArray<float>* pValue, int32_t nExpected)
{
  const int32_t nCount = pValue->GetSize();
  if (nCount < nExpected)
  {
    DefineStream(Site) << "Warning for define \"" << Site.pszCategory << "." << Site.pszName
                       << "\":  Not enough elements (" << nCount << "); appending default value " << 0
                       << " up to the expected " << nExpected << " elements.\n";
    pValue->Resize(nExpected, 0.0f);
  }
  else if (nCount > nExpected)
  {
    DefineStream(Site) << "Warning for define \"" << Site.pszCategory << "." << Site.pszName
                       << "\":  Too many elements (" << nCount << "); truncating down to the expected "
                       << nExpected << " elements.\n";
    pValue->Resize(nExpected);
  }
}

} // namespace NDefines
