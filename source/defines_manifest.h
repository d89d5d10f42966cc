// The define manifest: how the define headers list the game's defines.
//
// Each define header source/defines_<area>.h is a list of rows, one row per
// define (the registry and the reading of a define: defines_registry.h):
//
//   QOR_DEFINE(NAI, GARRISON_FRACTION, SDefineKindFixed)
//   QOR_DEFINE_BOUNDED(NNavy, BASE_SPOTTING, SDefineKindFixed, SDefineBound::Int(0), SDefineBound::None())
//   QOR_DEFINE_COUNTED(NGame, GAME_SPEED_SECONDS, 5)
//
// A row gives the category, the name, the kind (one of the SDefineKind*
// below) and, for a bounded define, its minimum and maximum in the type the
// bound is written in (SDefineBound, defines_registry.h). A COUNTED row is a
// float array that must hold exactly that many elements. Several rows may
// share one physical line (a family declared together); they share its line
// number and register left to right.
//
// A define header is written as
//
//   // clang-format off
//   #if !defined(KARVANE_DEFINES_AI_H) || defined(QOR_DEFINES_EMIT)
//   #define KARVANE_DEFINES_AI_H
//   #include "defines_manifest.h"
//   ...rows...
//   #endif
//   // clang-format on
//
// and read in one of two modes, chosen each time a header includes this one:
//
// - declare (the default): every row declares its global,
//   extern <kind's type> NDefines::<Category>::<NAME>; game code includes the
//   header of the defines it reads and reads the globals directly.
// - emit (QOR_DEFINES_EMIT defined): every row defines its global, its helper
//   class NDefines::CDefineRegistryHelper_<Category><NAME> and the helper's
//   registration. The game's emitting source is defines_manifest.cpp: it
//   includes all 14 headers, in their fixed order, and nothing else includes
//   them in this mode. Registration therefore runs in one translation unit,
//   in header order and then row order, whatever order the libraries'
//   initialisers run in; a define that needs construction (a colour, a
//   string, a date) is built right before its helper registers.
//
// A row's site, the location of every message about its define, is the file
// and line where the row stands: the header's path from the source root
// ("source/defines_ai.h") and the row's line.
//
// A third use, for tests that check the headers themselves: with both
// QOR_DEFINES_EMIT and QOR_DEFINES_LIST defined, a header's rows expand into
// whatever QOR_DEFINE, QOR_DEFINE_BOUNDED and QOR_DEFINE_COUNTED the includer
// has defined (a table of every row, say), and define nothing.
//
// A test that needs defines of its own writes rows in its source in emit
// mode:
//   #define QOR_DEFINES_EMIT
//   #include "defines_manifest.h"
//   QOR_DEFINE(NTestA, COUNT, SDefineKindInt)
//   #undef QOR_DEFINES_EMIT
// Such defines register beside the game's; their site is the test's source.

#ifndef KARVANE_DEFINES_MANIFEST_H
#define KARVANE_DEFINES_MANIFEST_H

#include "gamedate.h"
#include "intel/countryintelinstance.h"

#include "karvanelib/color.h"
#include "qor_core/fixed.h"
#include "qor_core/precise_fixpoint.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

struct SVector4f; // qor_lua/qor_lua.h

namespace NDefines
{

struct SVector2Define
{
  float v[2];
};
struct SVector3Define
{
  float v[3];
};
struct SVector4Define
{
  float v[4];
};

// Define kinds: the stored type of a define. Each kind has one reader
// (ReadDefineValue, defines_registry.h), chosen by that type. Numbers, flags,
// vectors and arrays start as zero bits; colours start opaque white, strings
// empty and dates at the default date (their constructors).
struct SDefineKindInt
{
  using Type = int32_t;
};
struct SDefineKindFloat
{
  using Type = float;
};
struct SDefineKindFixed
{
  using Type = CFixedPoint;
};
struct SDefineKindPreciseFixed
{
  using Type = CPreciseFixedPoint;
};
struct SDefineKindBool
{
  using Type = bool;
};
struct SDefineKindString
{
  using Type = CString;
};
struct SDefineKindIntArray
{
  using Type = CQorArray<int32_t>;
};
struct SDefineKindFloatArray
{
  using Type = CQorArray<float>;
};
struct SDefineKindFixedArray
{
  using Type = CQorArray<CFixedPoint>;
};
struct SDefineKindStringArray
{
  using Type = CQorArray<CString>;
};
struct SDefineKindVector4Array
{
  using Type = CQorArray<SVector4f>;
};
struct SDefineKindVector2
{
  using Type = SVector2Define;
};
struct SDefineKindVector3
{
  using Type = SVector3Define;
};
struct SDefineKindVector4
{
  using Type = SVector4Define;
};
struct SDefineKindColor
{
  using Type = CColor;
};
struct SDefineKindDate
{
  using Type = CGameDate;
};
struct SDefineKindIntelValues
{
  using Type = SCountryIntelInstance;
};

} // namespace NDefines

// The header of a row, from the source root: __FILE__ may be absolute or
// relative to the build directory ("../../source/defines_ai.h"); the last
// "source/" that starts a path component begins the name. A file outside
// source/ keeps the path it was given.
consteval const char* QorDefineSitePath(const char* pszFile)
{
  const char* pszFound = pszFile;
  for (const char* p = pszFile; *p != '\0'; ++p)
  {
    const bool bStartsComponent = p == pszFile || p[-1] == '/' || p[-1] == '\\';
    if (bStartsComponent && p[0] == 's' && p[1] == 'o' && p[2] == 'u' && p[3] == 'r' && p[4] == 'c' &&
        p[5] == 'e' && (p[6] == '/' || p[6] == '\\'))
      pszFound = p;
  }
  return pszFound;
}

#define QOR_DEFINE_DECLARE(Category, Name, Kind)                                                                    \
  namespace NDefines::Category                                                                                     \
  {                                                                                                                \
  extern NDefines::Kind::Type Name;                                                                                \
  }

#endif // KARVANE_DEFINES_MANIFEST_H

// The mode is chosen anew at every inclusion.
#if defined(QOR_DEFINES_LIST)

// The includer's own row macros stay.

#elif defined(QOR_DEFINES_EMIT)

#undef QOR_DEFINE
#undef QOR_DEFINE_BOUNDED
#undef QOR_DEFINE_COUNTED

#include "defines_registry.h"

#define QOR_DEFINE(Category, Name, Kind) QOR_DEFINE_EMIT(Category, Name, Kind)
#define QOR_DEFINE_BOUNDED(Category, Name, Kind, Min, Max) QOR_DEFINE_EMIT_BOUNDED(Category, Name, Kind, Min, Max)
#define QOR_DEFINE_COUNTED(Category, Name, Count) QOR_DEFINE_EMIT_COUNTED(Category, Name, Count)

#else

#undef QOR_DEFINE
#undef QOR_DEFINE_BOUNDED
#undef QOR_DEFINE_COUNTED
#define QOR_DEFINE(Category, Name, Kind) QOR_DEFINE_DECLARE(Category, Name, Kind)
#define QOR_DEFINE_BOUNDED(Category, Name, Kind, Min, Max) QOR_DEFINE_DECLARE(Category, Name, Kind)
#define QOR_DEFINE_COUNTED(Category, Name, Count) QOR_DEFINE_DECLARE(Category, Name, SDefineKindFloatArray)

#endif
