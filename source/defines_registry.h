#pragma once
// The define registry: every tuning constant ("define") of the game is a plain
// global NDefines::<Category>::<NAME>, filled from the Lua table NDefines that
// the files under "common/defines" build (LoadDefines, defines.h).
//
// Each define has a helper class NDefines::CDefineRegistryHelper_<Category><NAME>
// with one static object, appended to gDefineRegistry by a static initialiser,
// so the registry lists the defines in the order their definitions run. The
// loader walks the registry and has every helper read its define:
//   1. NDefines[<Category>] is looked up anew (nothing is cached); a category
//      that is missing or no table is logged and the define keeps its value;
//   2. otherwise the kind's typed reader reads <Category>[<NAME>] (it reports
//      a missing or wrong value itself and leaves a defined value);
//   3. a bounded define is clamped on every path (also when its category is
//      missing), unless the reader threw luabind::cast_failed, which goes on
//      to the loader.
// All messages are one log line in the engine error category with the
// define's own location.
//
// A define is a row of a define header (defines_manifest.h), which declares
// its global; the one emitting source expands the rows into the macros at the
// bottom, which define the global, the helper and its registration. The
// definitions live in zero-initialised static storage: the registry is a
// valid empty array before any initialiser runs, whatever the order of the
// sources.
//
// Lifetime: numbers, flags, vectors and arrays need nothing at start-up (zero
// bits are their initial value); colours, strings and dates are constructed
// by the emitting source's static initialisers, each before its helper
// registers. At exit the destructors free what a define owns at that moment
// (a string's text, an array's storage, the strings of a string array) in
// reverse order of construction; no code reads defines after that.

#include "defines.h"
#include "defines_manifest.h"

#include "qor_lua/qor_lua.h"

#include <luabind/object.hpp>

#include <cstdint>

namespace NDefines
{

class CDefineRegistryHelperBase
{
public:
  // NDefinesTable is the global table NDefines of the state the files ran in.
  virtual void ReadFromLua(luabind::object& NDefinesTable) = 0;
  // "<Category>::<NAME>".
  virtual const char* GetName() const = 0;

protected:
  ~CDefineRegistryHelperBase() = default;
};

// Where a define is declared, for its messages.
struct SDefineSite
{
  const char* pszCategory;
  const char* pszName;
  const char* pszFile;
  int32_t nLine;
};

// A bound as its declaration gives it: the type it is written in decides both
// its conversion to the define's stored form and its text in a warning.
struct SDefineBound
{
  enum EKind : uint8_t
  {
    NONE,
    INT,     // written as a decimal integer
    FLOAT,   // written as a float (six significant digits)
    FIXED,   // a fixed value, written with three decimals
    PRECISE, // a precise fixed value, written with "%.5f"
  };
  EKind eKind;
  double dValue;

  static constexpr SDefineBound None() { return {NONE, 0.0}; }
  static constexpr SDefineBound Int(int32_t n) { return {INT, static_cast<double>(n)}; }
  static constexpr SDefineBound Float(float f) { return {FLOAT, static_cast<double>(f)}; }
  static constexpr SDefineBound Fixed(double d) { return {FIXED, d}; }
  static constexpr SDefineBound Precise(double d) { return {PRECISE, d}; }
  constexpr bool IsSet() const { return eKind != NONE; }
};

// The reader of each kind, chosen by the define's stored type
// (defines_manifest.h): Table is the category table, pszName the define's
// name. What each reader does with a missing or wrong value: qor_lua.h and
// defines.h.
inline void ReadDefineValue(const luabind::object& Table, const char* pszName, int32_t* p)
{
  QorLua::ReadInt(Table, pszName, p);
}
inline void ReadDefineValue(const luabind::object& Table, const char* pszName, float* p)
{
  QorLua::ReadFloat(Table, pszName, p);
}
inline void ReadDefineValue(const luabind::object& Table, const char* pszName, CFixedPoint* p)
{
  QorLua::ReadFixedPoint(Table, pszName, p);
}
inline void ReadDefineValue(const luabind::object& Table, const char* pszName, CPreciseFixedPoint* p)
{
  QorLua::ReadPreciseFixedPoint(Table, pszName, p);
}
inline void ReadDefineValue(const luabind::object& Table, const char* pszName, bool* p)
{
  QorLua::ReadBool(Table, pszName, p);
}
inline void ReadDefineValue(const luabind::object& Table, const char* pszName, CString* p)
{
  QorLua::GetString(Table, pszName, p);
}
inline void ReadDefineValue(const luabind::object& Table, const char* pszName, CQorArray<int32_t>* p)
{
  QorLua::ReadIntArray(Table, pszName, p);
}
inline void ReadDefineValue(const luabind::object& Table, const char* pszName, CQorArray<float>* p)
{
  QorLua::ReadFloatArray(Table, pszName, p);
}
inline void ReadDefineValue(const luabind::object& Table, const char* pszName, CQorArray<CFixedPoint>* p)
{
  QorLua::ReadFixedPointArray(Table, pszName, p);
}
inline void ReadDefineValue(const luabind::object& Table, const char* pszName, CQorArray<CString>* p)
{
  QorLua::ReadStringArray(Table, pszName, p);
}
inline void ReadDefineValue(const luabind::object& Table, const char* pszName, CQorArray<SVector4f>* p)
{
  QorLua::ReadVector4Array(Table, pszName, p);
}
inline void ReadDefineValue(const luabind::object& Table, const char* pszName, SVector2Define* p)
{
  QorLua::ReadVector2(Table, pszName, p->v);
}
inline void ReadDefineValue(const luabind::object& Table, const char* pszName, SVector3Define* p)
{
  QorLua::ReadVector3(Table, pszName, p->v);
}
inline void ReadDefineValue(const luabind::object& Table, const char* pszName, SVector4Define* p)
{
  QorLua::ReadVector4(Table, pszName, p->v);
}
// The composite kinds (defines.h).
inline void ReadDefineValue(const luabind::object& Table, const char* pszName, CColor* p)
{
  ReadDefineHsvColor(Table, pszName, p);
}
inline void ReadDefineValue(const luabind::object& Table, const char* pszName, CGameDate* p)
{
  ReadDefineDate(Table, pszName, p);
}
inline void ReadDefineValue(const luabind::object& Table, const char* pszName, SCountryIntelInstance* p)
{
  ReadDefineIntelValues(Table, pszName, p);
}

// Steps 1 and 2 of a read: Category receives NDefines[<Category>]; false
// (after the log line) when the reader must not run.
bool LookUpDefineCategory(luabind::object& NDefinesTable, const SDefineSite& Site, luabind::object& Category);

// Clamping to bounds, with the warning; one overload per bounded kind.
void ClampDefine(const SDefineSite& Site, int32_t* pValue, const SDefineBound& Min, const SDefineBound& Max);
void ClampDefine(const SDefineSite& Site, float* pValue, const SDefineBound& Min, const SDefineBound& Max);
void ClampDefine(const SDefineSite& Site, CFixedPoint* pValue, const SDefineBound& Min, const SDefineBound& Max);
void ClampDefine(const SDefineSite& Site, CPreciseFixedPoint* pValue, const SDefineBound& Min, const SDefineBound& Max);

// The element-count check that takes the clamp's place for a float array
// that must hold exactly nExpected elements (NGame::GAME_SPEED_SECONDS).
void CheckDefineElementCount(const SDefineSite& Site, CQorArray<float>* pValue, int32_t nExpected);

template <typename TKind>
void ReadDefine(luabind::object& NDefinesTable, const SDefineSite& Site, typename TKind::Type* pValue)
{
  luabind::object Category; // released on every way out, a throw included
  if (LookUpDefineCategory(NDefinesTable, Site, Category))
    ReadDefineValue(Category, Site.pszName, pValue);
}

template <typename TKind>
void ReadBoundedDefine(luabind::object& NDefinesTable, const SDefineSite& Site, typename TKind::Type* pValue,
                       const SDefineBound& Min, const SDefineBound& Max)
{
  ReadDefine<TKind>(NDefinesTable, Site, pValue);
  ClampDefine(Site, pValue, Min, Max);
}

} // namespace NDefines

// Every define helper, in registration order; non-owning.
extern CQorArray<NDefines::CDefineRegistryHelperBase*> gDefineRegistry;

// Appends pHelper to gDefineRegistry (start-up only).
void RegisterDefineHelper(NDefines::CDefineRegistryHelperBase* pHelper);

// The helper class, its object and its registration; the caller writes the
// body of ReadFromLua (using Site and Value). Expanded on a row of a define
// header, __FILE__ and __LINE__ are the row's.
#define QOR_DEFINE_HELPER_BEGIN(Category, Name, Kind)                                                         \
  namespace NDefines                                                                                         \
  {                                                                                                          \
  namespace Category                                                                                         \
  {                                                                                                          \
  Kind::Type Name;                                                                                           \
  }                                                                                                          \
  class CDefineRegistryHelper_##Category##Name final : public CDefineRegistryHelperBase                      \
  {                                                                                                          \
  public:                                                                                                    \
    const char* GetName() const override { return #Category "::" #Name; }                                    \
    void ReadFromLua(luabind::object& NDefinesTable) override                                                \
    {                                                                                                        \
      static constexpr SDefineSite Site{#Category, #Name, QorDefineSitePath(__FILE__), __LINE__};            \
      Kind::Type& Value = Category::Name;

#define QOR_DEFINE_HELPER_END(Category, Name)                                                                 \
    }                                                                                                        \
  };                                                                                                         \
  static CDefineRegistryHelper_##Category##Name s_DefineHelper_##Category##Name;                             \
  static const bool s_bDefineRegistered_##Category##Name =                                                   \
    (RegisterDefineHelper(&s_DefineHelper_##Category##Name), true);                                          \
  }

#define QOR_DEFINE_EMIT(Category, Name, Kind)                                                                 \
  QOR_DEFINE_HELPER_BEGIN(Category, Name, Kind)                                                              \
  ReadDefine<Kind>(NDefinesTable, Site, &Value);                                                             \
  QOR_DEFINE_HELPER_END(Category, Name)

#define QOR_DEFINE_EMIT_BOUNDED(Category, Name, Kind, Min, Max)                                               \
  QOR_DEFINE_HELPER_BEGIN(Category, Name, Kind)                                                              \
  ReadBoundedDefine<Kind>(NDefinesTable, Site, &Value, Min, Max);                                            \
  QOR_DEFINE_HELPER_END(Category, Name)

// A float array that must hold exactly Count elements. It is emptied before
// anything else, so a missing category leaves Count zeros, not the last
// load's elements.
#define QOR_DEFINE_EMIT_COUNTED(Category, Name, Count)                                                        \
  QOR_DEFINE_HELPER_BEGIN(Category, Name, SDefineKindFloatArray)                                             \
  Value.Clear();                                                                                             \
  ReadDefine<SDefineKindFloatArray>(NDefinesTable, Site, &Value);                                            \
  CheckDefineElementCount(Site, &Value, Count);                                                              \
  QOR_DEFINE_HELPER_END(Category, Name)
