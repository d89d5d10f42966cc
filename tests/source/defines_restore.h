#pragma once
// Keeps the value of every define of the game's headers and puts them all
// back at the end of its scope, for tests that load defines or change many:
// a load reads what its files hold and clamps every bounded define it keeps,
// so even a small define tree changes defines of every category.
//
//   CDefinesRestore Restore; // first, before the test changes any define
//   LoadDefines();
//
// One define for a test is set with CDefineOverride (support/define_override.h).
// Defines that a test source registers itself are not kept.
//
// The defines are found through a table of their addresses, built at compile
// time from the headers' rows (GameDefines), so neither the table nor the
// copy costs a function of thousands of statements to compile.

#include "defines_manifest.h"

#include "qor_lua/qor_lua.h"

#include <memory>
#include <span>
#include <variant>

// Where a define lives: one alternative per stored type of the define kinds
// (defines_manifest.h).
using TDefineAddress =
    std::variant<int32_t*, float*, CFixedPoint*, CPreciseFixedPoint*, bool*, CString*, CQorArray<int32_t>*,
                 CQorArray<float>*, CQorArray<CFixedPoint>*, CQorArray<CString>*, CQorArray<SVector4f>*,
                 NDefines::SVector2Define*, NDefines::SVector3Define*, NDefines::SVector4Define*, CColor*, CGameDate*,
                 SCountryIntelInstance*>;

struct SGameDefine
{
  const char* pszName; // "<Category>::<NAME>", as the registry names it
  TDefineAddress Address;
};

// Every define of the game's headers, in header and row order.
std::span<const SGameDefine> GameDefines();

class CDefinesRestore
{
public:
  CDefinesRestore();
  ~CDefinesRestore();
  CDefinesRestore(const CDefinesRestore&) = delete;
  CDefinesRestore& operator=(const CDefinesRestore&) = delete;

private:
  struct SValues;
  std::unique_ptr<SValues> _pValues;
};
