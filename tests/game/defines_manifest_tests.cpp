#include "defines_manifest.h"

#include "defines.h"
#include "defines_registry.h"

#include "qor_core/vfs_fixture.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
using NDefines::SDefineBound;

// One row of a define header, as the header states it.
struct SManifestRow
{
  const char* pszCategory;
  const char* pszName;
  const char* pszKind;
  SDefineBound Min;
  SDefineBound Max;
  int32_t nCount; // a COUNTED row's element count, else 0
  const char* pszFile;
  int32_t nLine;
};

// Every row of the 14 headers, in the emitting source's order, read by the
// preprocessor from the headers themselves.
#define QOR_DEFINES_EMIT
#define QOR_DEFINES_LIST
#define QOR_DEFINE(Category, Name, Kind)                                                                          \
  {#Category, #Name, #Kind, SDefineBound::None(), SDefineBound::None(), 0, QorDefineSitePath(__FILE__), __LINE__},
#define QOR_DEFINE_BOUNDED(Category, Name, Kind, MinBound, MaxBound)                                              \
  {#Category, #Name, #Kind, MinBound, MaxBound, 0, QorDefineSitePath(__FILE__), __LINE__},
#define QOR_DEFINE_COUNTED(Category, Name, Count)                                                                 \
  {#Category,          #Name, "SDefineKindFloatArray", SDefineBound::None(), SDefineBound::None(), Count,         \
   QorDefineSitePath(__FILE__), __LINE__},
const SManifestRow ROWS[] = {
#include "defines_ai.h"
#include "defines_ai_theatre.h"
#include "defines_career_profile.h"
#include "defines_character.h"
#include "defines_diplomacy.h"
#include "defines_friends_handler.h"
#include "defines_frontend.h"
#include "defines_game.h"
#include "defines_graphics.h"
#include "defines_intel.h"
#include "defines_mapmode.h"
#include "defines_military.h"
#include "defines_sound.h"
#include "defines_supply.h"
};
#undef QOR_DEFINE
#undef QOR_DEFINE_BOUNDED
#undef QOR_DEFINE_COUNTED
#undef QOR_DEFINES_LIST
#undef QOR_DEFINES_EMIT

const char* const HEADERS[] = {
  "source/defines_ai.h",       "source/defines_ai_theatre.h", "source/defines_career_profile.h",
  "source/defines_character.h", "source/defines_diplomacy.h",  "source/defines_friends_handler.h",
  "source/defines_frontend.h", "source/defines_game.h",       "source/defines_graphics.h",
  "source/defines_intel.h",    "source/defines_mapmode.h",    "source/defines_military.h",
  "source/defines_sound.h",    "source/defines_supply.h",
};

bool IsGameHeader(const std::string& sFile)
{
  for (const char* pszHeader : HEADERS)
    if (sFile == pszHeader)
      return true;
  return false;
}

std::string QualifiedName(const SManifestRow& Row)
{
  return std::string(Row.pszCategory) + "::" + Row.pszName;
}

// The lines of a header of the source tree.
std::vector<std::string> HeaderLines(const std::string& sHeader)
{
  std::ifstream File(std::string(KARVANE_SOURCE_ROOT) + "/" + sHeader);
  std::vector<std::string> Lines;
  for (std::string sLine; std::getline(File, sLine);)
    Lines.push_back(sLine);
  return Lines;
}

// The game's helpers are those the rows name; test executables may register
// defines of their own beside them.
std::vector<std::string> RegisteredGameDefines()
{
  std::map<std::string, int> Known;
  for (const SManifestRow& Row : ROWS)
    Known[QualifiedName(Row)] = 1;
  std::vector<std::string> Names;
  for (NDefines::CDefineRegistryHelperBase* pHelper : gDefineRegistry)
    if (Known.count(pHelper->GetName()) != 0)
      Names.push_back(pHelper->GetName());
  return Names;
}

class CManifestFixture : public CVfsFixture
{
public:
  void Define(const std::string& sText) { MakeDataFile("common/defines/all.lua", sText); }

  // The readers report what the small trees lack.
  CAssertCapture Capture;
};

} // namespace

TEST_CASE("Every row names its define once and stands in a game header", "[defines][manifest]")
{
  std::map<std::string, int> Seen;
  for (const SManifestRow& Row : ROWS)
  {
    CAPTURE(QualifiedName(Row));
    CHECK(++Seen[QualifiedName(Row)] == 1);
    CHECK(IsGameHeader(Row.pszFile));
  }
}

TEST_CASE("The registry holds the game's defines in header order, then row order", "[defines][manifest]")
{
  std::vector<std::string> Expected;
  for (const SManifestRow& Row : ROWS)
    Expected.push_back(QualifiedName(Row));
  CHECK(RegisteredGameDefines() == Expected);

  // One run, whatever the other sources of the executable register and
  // whenever their initialisers run.
  int32_t nFirst = -1;
  for (int32_t i = 0; i < gDefineRegistry.GetSize(); ++i)
    if (!Expected.empty() && Expected.front() == gDefineRegistry[i]->GetName())
      nFirst = i;
  REQUIRE(nFirst >= 0);
  REQUIRE(nFirst + static_cast<int32_t>(Expected.size()) <= gDefineRegistry.GetSize());
  for (size_t i = 0; i < Expected.size(); ++i)
    CHECK(Expected[i] == gDefineRegistry[nFirst + static_cast<int32_t>(i)]->GetName());
}

TEST_CASE_METHOD(CManifestFixture, "A define's messages name its header and the line of its row",
                 "[defines][manifest]")
{
  Define("NDefines = {}\n");
  CScopedCapturingLogger Log;
  LoadDefines();

  // Each game define's "is not a lua table" line, in registry order.
  std::vector<SLoggedLine> Lines;
  for (const SLoggedLine& Line : Log->Lines())
    if (Line.sText.find("\" is not a lua table\n") != std::string::npos && IsGameHeader(Line.sFile))
      Lines.push_back(Line);
  REQUIRE(Lines.size() == std::size(ROWS));

  std::map<std::string, std::vector<std::string>> Headers;
  for (size_t i = 0; i < Lines.size(); ++i)
  {
    const SManifestRow& Row = ROWS[i];
    CAPTURE(QualifiedName(Row));
    CHECK(Lines[i].sText ==
          std::string("Error reading \"") + Row.pszName + "\", \"" + Row.pszCategory + "\" is not a lua table\n");
    CHECK(Lines[i].sFile == Row.pszFile);
    CHECK(Lines[i].nCategory == LOG_KARVANE_ERROR);

    // The header's own text holds the row at that line.
    std::vector<std::string>& Text = Headers[Lines[i].sFile];
    if (Text.empty())
      Text = HeaderLines(Lines[i].sFile);
    REQUIRE(Lines[i].nLine >= 1);
    REQUIRE(static_cast<size_t>(Lines[i].nLine) <= Text.size());
    const std::string sRow = std::string("(") + Row.pszCategory + ", " + Row.pszName + ",";
    CHECK(Text[Lines[i].nLine - 1].find(sRow) != std::string::npos);
  }
}
