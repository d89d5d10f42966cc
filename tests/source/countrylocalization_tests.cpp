#include "countrylocalization.h"

#include "source/testworld/testworld.h"

#include "karvanelib/localize.h"
#include "qor_localize/qor_localize.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

namespace
{
// Fresh tables in a current language holding the given keys, each localised
// as its own name in lower case, so that a result shows which key was used.
struct SLocalisation
{
  explicit SLocalisation(const std::vector<const char*>& Keys)
  {
    LocalizeDestroyTables();
    LocalizeCreateTables();
    LocalizeSetCurrentLanguage("l_english");
    for (const char* pszKey : Keys)
    {
      std::string sText = pszKey;
      for (char& c : sText)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      LocalizeGetData()->GetCurrentLanguage()->AddEntry(pszKey, sText.c_str(), -1, -1, false);
    }
    LocalizeSortAll();
  }
  ~SLocalisation() { LocalizeDestroyTables(); }
};

std::string Text(const CString& s) { return s.GetStdString(); }
} // namespace

TEST_CASE("A country's own key wins over the general one", "[countrylocalization]")
{
  CTestWorld World;
  const CCountryTag Germany = World.Tag("GER");
  const CCountryTag England = World.Tag("ENG");
  SLocalisation Loc({"FOCUS", "GER_FOCUS", "FOCUS_desc", "ENG_FOCUS_desc"});

  CHECK(Text(LocalizeForCountry(Germany, "FOCUS")) == "ger_focus");
  CHECK(Text(LocalizeForCountry(England, "FOCUS")) == "focus");
  CHECK(Text(LocalizeDescForCountry(Germany, "FOCUS")) == "focus_desc");
  CHECK(Text(LocalizeDescForCountry(England, "FOCUS")) == "eng_focus_desc");
  // Neither key exists: the general key is localised as it is.
  CHECK(Text(LocalizeForCountry(Germany, "IDEA")) == "IDEA");
}

TEST_CASE("A missing description falls back to the general description, never to the key", "[countrylocalization]")
{
  CTestWorld World;
  SLocalisation Loc({"FOCUS", "GER_FOCUS"});
  CHECK(Text(LocalizeDescForCountry(World.Tag("GER"), "FOCUS")) == "FOCUS_desc");
}

TEST_CASE("Short forms fall back to the country's key, then to the general key", "[countrylocalization]")
{
  CTestWorld World;
  const CCountryTag Germany = World.Tag("GER");
  struct SCase
  {
    std::vector<const char*> Keys;
    const char* pszExpected;
  };
  const SCase aCases[] = {
      {{"FOCUS", "GER_FOCUS", "FOCUS_short", "GER_FOCUS_short"}, "ger_focus_short"},
      {{"FOCUS", "GER_FOCUS", "FOCUS_short"}, "focus_short"},
      {{"FOCUS", "GER_FOCUS"}, "ger_focus"},
      {{"FOCUS"}, "focus"},
      {{}, "FOCUS"},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszExpected);
    SLocalisation Loc(Case.Keys);
    CHECK(Text(LocalizeShortForCountry(Germany, "FOCUS")) == Case.pszExpected);
  }
}

TEST_CASE("The player forms use the player's country, else the observed one", "[countrylocalization]")
{
  CTestWorld World;
  SLocalisation Loc({"FOCUS", "GER_FOCUS", "ENG_FOCUS", "ENG_FOCUS_desc", "ENG_FOCUS_short", "---_FOCUS"});
  // Neither: the empty tag, whose prefix is the database's entry 0.
  CHECK(Text(LocalizeForPlayerCountry("FOCUS")) == "---_focus");
  World.GameState().SetObservedTag(World.Tag("ENG"));
  CHECK(Text(LocalizeForPlayerCountry("FOCUS")) == "eng_focus");
  CHECK(Text(LocalizeDescForPlayerCountry("FOCUS")) == "eng_focus_desc");
  CHECK(Text(LocalizeShortForPlayerCountry("FOCUS")) == "eng_focus_short");
  World.GameState().SetPlayer(World.Tag("GER"));
  CHECK(Text(LocalizeForPlayerCountry("FOCUS")) == "ger_focus");
}
