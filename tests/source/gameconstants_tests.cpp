#include "gameconstants.h"

#include "icon_entry.h"
#include "source/testworld/testworld.h"

#include "qor_parser/lexer.h"

#include <catch2/catch.hpp>

#include <cctype>
#include <set>
#include <string>

TEST_CASE("A text stands for a country when it is a variable, a scope keyword or a known tag", "[gameconstants]")
{
  CTestWorld World;
  struct SCase
  {
    const char* pszText;
    bool bCountry;
  };
  const SCase aCases[] = {
      {"var:target", true}, {"var:", true},   {"root", true},  {"prev", true},   {"this", true},
      {"from", true},       {"GER", true},    {"D01", true},   {"XYZ", false},   {"ger", false},
      {"Root", false},      {"GERM", false},  {"GE", false},   {"", false},      {"va:x", false},
      {"event_target:x", false},               {"overlord", false},              {"id", false},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszText);
    CHECK(IsCountryScopeText(CString(Case.pszText)) == Case.bCountry);
  }
}

TEST_CASE("The no-icon entry is the set path that loads nothing", "[gameconstants]")
{
  const CIconEntry& NoIcon = GetNoIconEntry();
  CHECK(&NoIcon == &GetNoIconEntry());
  CHECK(NoIcon == CString("."));
  CHECK(NoIcon == CIconEntry::FromPath(CString("."), false, true));
  CHECK_FALSE(NoIcon.IsValid());
}

TEST_CASE("The version texts are a branch, a full and a short commit hash and a UTC commit time",
          "[gameconstants]")
{
  const SVersionTexts& Texts = GetVersionTexts();
  const std::string sHash = Texts.pszCommitHash;
  CHECK(std::string(Texts.pszBranch).size() > 0);
  REQUIRE(sHash.size() == 40);
  for (char c : sHash)
    CHECK(std::isxdigit(static_cast<unsigned char>(c)));
  CHECK(sHash.rfind(Texts.pszShortHash, 0) == 0);
  const std::string sTime = Texts.pszCommitTime;
  REQUIRE(sTime.size() == 25);
  CHECK(sTime.substr(19) == " +0000");
}

TEST_CASE("The loading-screen tables hold distinct sayings and attributions of their fixed form", "[gameconstants]")
{
  std::set<std::string> Seen;
  for (const char* pszSaying : LOADING_SCREEN_SAYINGS)
  {
    REQUIRE(pszSaying != nullptr);
    // A saying must not split at the tips' attribution mark.
    CHECK(std::string(pszSaying).find("\n-") == std::string::npos);
    CHECK(Seen.insert(pszSaying).second);
  }
  for (const char* pszAttribution : LOADING_SCREEN_ATTRIBUTIONS)
  {
    REQUIRE(pszAttribution != nullptr);
    CHECK(std::string(pszAttribution).rfind("\n- ", 0) == 0);
    CHECK(std::string(pszAttribution).size() > 3);
    CHECK(Seen.insert(pszAttribution).second);
  }
}

TEST_CASE("Interface areas name their tokens by id, in the token table's spelling", "[gameconstants]")
{
  REQUIRE(GetInterfaceAreas().size() == 30);
  CHECK(CLexer::GetTokenText(GetInterfaceAreas().front().nToken) == "top_bar");
  CHECK(CLexer::GetTokenText(GetInterfaceAreas().back().nToken) == "air_ledger");
}
