#include "variables.h"

#include "characters/character.h"
#include "country.h"
#include "dynamicvariables.h"
#include "eventscope.h"
#include "gamelogcategories.h"
#include "gamestate.h"
#include "scoppedvariable.h"
#include "source/persistent_block.h"
#include "source/testworld/testworld.h"
#include "state.h"
#include "triggers/triggerthreadstate.h"

#include "karvanelib/localize.h"
#include "qor_localize/qor_localize.h"

#include "qor_core/MurmurHash3.h"
#include "qor_core/vfs_fixture.h"
#include "qor_parser/tokennames.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <filesystem>
#include <string>
#include <vector>

using NPersistentBlock::EForm;
using NPersistentBlock::ReadBlock;
using NPersistentBlock::WriteBlock;

namespace
{
CQorArray<CString> Filter(std::initializer_list<const char*> Names)
{
  CQorArray<CString> List;
  for (const char* pszName : Names)
    List.PushBack(pszName);
  return List;
}

std::string DumpOf(const CVariables& Variables, const CQorArray<CString>& List = CQorArray<CString>())
{
  CString sOut;
  Variables.Dump(sOut, List);
  return sOut.GetStdString();
}

int32_t Fixed(double fValue) { return static_cast<int32_t>(fValue * 1000.0 + (fValue < 0 ? -0.5 : 0.5)); }
} // namespace

TEST_CASE("A variable store: lookups that never insert, Access that does, and a random pair that Clear keeps",
          "[variables]")
{
  CVariables Variables;
  CHECK(Variables.GetRandom().GetState() == 1);
  CHECK(Variables.GetRandom().GetSeed() == 0);
  CHECK(Variables.Get("missing", 42) == 42);
  CHECK_FALSE(Variables.Has("missing"));
  Variables.Erase("missing");
  CHECK(Variables.IsEmpty());

  int32_t& nSlot = Variables.Access("counter", 5);
  CHECK(nSlot == 5);
  // Slots handed out stay where they are while the store grows.
  for (int32_t i = 0; i < 200; ++i)
    Variables.Set(CString("filler_") + CString::FromInt(i), i);
  nSlot += 1;
  CHECK(Variables.Get("counter", 0) == 6);
  CHECK(Variables.Access("counter", 99) == 6);
  Variables.Set("counter", -7);
  CHECK(Variables.Get("counter", 0) == -7);
  Variables.Erase("counter");
  CHECK_FALSE(Variables.Has("counter"));

  Variables.SetSeed(31);
  Variables.Clear();
  CHECK(Variables.IsEmpty());
  CHECK(Variables.GetRandom().GetState() == 31);
  CHECK(Variables.GetRandom().GetSeed() == 31);
  CHECK(CVariables(&CountryDynamicVariables()).GetGameVariables() == &CountryDynamicVariables());
}

TEST_CASE("The checksum follows the names in byte order, whatever the order of insertion", "[variables]")
{
  CVariables Empty;
  CHECK(Empty.GetChecksum() == MurmurHash3_x86_32(nullptr, 0, 0));

  CVariables Forward;
  Forward.Set("b", 2000);
  Forward.Set("a", -1);
  Forward.Set("\xC3\xA9t\xC3\xA9", 7); // bytes above 127 sort last
  CVariables Backward;
  Backward.Set("\xC3\xA9t\xC3\xA9", 7);
  Backward.Set("a", -1);
  Backward.Set("b", 2000);
  CHECK(Forward.GetChecksum() == Backward.GetChecksum());

  // The bytes hashed: per variable the name's hash ((h + signed byte) * 61)
  // and the raw value, both little-endian.
  auto NameHash = [](const std::string& sName) {
    uint32_t h = 0;
    for (const char c : sName)
      h = (h + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)))) * 61u;
    return h;
  };
  std::vector<uint8_t> Bytes;
  auto Put = [&](uint32_t n) {
    for (int32_t i = 0; i < 4; ++i)
      Bytes.push_back(static_cast<uint8_t>(n >> (8 * i)));
  };
  for (const auto& [sName, nValue] : std::vector<std::pair<std::string, int32_t>>{
           {"a", -1}, {"b", 2000}, {"\xC3\xA9t\xC3\xA9", 7}})
  {
    Put(NameHash(sName));
    Put(static_cast<uint32_t>(nValue));
  }
  CHECK(Forward.GetChecksum() == MurmurHash3_x86_32(Bytes.data(), static_cast<int32_t>(Bytes.size()), 0));
  Backward.Set("a", 0);
  CHECK(Forward.GetChecksum() != Backward.GetChecksum());
}

TEST_CASE("A store saves its seed, then its variables by name, and reads them back in text and binary",
          "[variables]")
{
  CVariables Variables;
  Variables.SetSeed(17);
  Variables.Set("beta", Fixed(-0.25));
  Variables.Set("alpha", Fixed(1.5));
  Variables.Set("arr^num", Fixed(2));
  CHECK(WriteBlock(EForm::Text, Variables) ==
        "test_block={\n\trandom=17\n\talpha=1.500\n\tarr^num=2.000\n\tbeta=-0.250\n}\n");

  for (const EForm eForm : {EForm::Text, EForm::Binary})
  {
    INFO(NScriptRoundTrip::FormName(eForm));
    CVariables Read;
    Read.Set("kept", 1);
    CHECK(ReadBlock(eForm, WriteBlock(eForm, Variables), Read).empty());
    CHECK(Read.GetSize() == 4);
    CHECK(Read.Get("beta", 0) == -250);
    CHECK(Read.Get("alpha", 0) == 1500);
    CHECK(Read.Get("kept", 0) == 1);
    CHECK(Read.GetRandom().GetState() == 17);
    CHECK(Read.GetRandom().GetSeed() == 17);
    CHECK(Read.GetChecksum() != Variables.GetChecksum());
  }
}

TEST_CASE("A variable named random is saved under the seed's key and read back as the seed", "[variables]")
{
  // Saves have always read so; a store keeps the quirk.
  CVariables Variables;
  Variables.SetSeed(4);
  Variables.Set("random", Fixed(9));
  const std::string sText = WriteBlock(EForm::Text, Variables);
  CHECK(sText == "test_block={\n\trandom=4\n\trandom=9.000\n}\n");
  CVariables Read;
  ReadBlock(EForm::Text, sText, Read);
  CHECK_FALSE(Read.Has("random"));
  CHECK(Read.GetRandom().GetState() == 9);
}

TEST_CASE("Filters keep a name and the members of the array of that name", "[variables]")
{
  const CQorArray<CString> List = Filter({"x", "arr", "y"});
  struct SCase
  {
    const char* pszName;
    int32_t nMatch;
  };
  const SCase aCases[] = {
      {"arr", 1}, {"arr^0", 1}, {"arr^num", 1}, {"arrow", -1}, {"arr_x", -1}, {"ar", -1}, {"x", 0}, {"z", -1},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszName);
    CHECK(MatchesVariableFilter(List, Case.pszName, 0) == Case.nMatch);
  }
  CHECK(MatchesVariableFilter(List, "x", 1) == -1);
  CHECK(MatchesVariableFilter(Filter({"x", "x"}), "x", 1) == 1);
}

TEST_CASE("A dump lists the variables by name, filtered, and says when there are none", "[variables]")
{
  CVariables Variables;
  CHECK(DumpOf(Variables) == "No variables set\n");
  CHECK(DumpOf(Variables, Filter({"arr"})) == "No variables set\n");
  Variables.Set("arrow", Fixed(3.75));
  Variables.Set("arr^0", Fixed(1.5));
  Variables.Set("arr", Fixed(-0.25));
  Variables.Set("zero", 0);
  CHECK(DumpOf(Variables) == "arr = -0.25\narr^0 = 1.5\narrow = 3.75\nzero = 0\n");
  CHECK(DumpOf(Variables, Filter({"arr"})) == "arr = -0.25\narr^0 = 1.5\n");
  CHECK(DumpOf(Variables, Filter({"nothing"})).empty());
}

TEST_CASE("Values that name a country, a state or a token are described in dumps", "[variables]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  struct SCase
  {
    int32_t nValue;
    const char* pszDescription;
  };
  const int32_t nCountryToken = CTokenNames::GetTokenId("country");
  const SCase aCases[] = {
      {ScopeValueFromTag(World.Tag("GER")).GetRaw(), "GER (GER)"},
      {ScopeValueFromStateId(3).GetRaw(), "STATE_3"},
      {2000, "STATE_2"}, // a whole number naming a state
      {2500, ""},
      {(CTokenNames::GetUsedLookupIndices() + 1) * 1000, ""}, // no state, no token
      {-2000, ""},
      {INT32_MAX, ""},
      {INT32_MIN, ""},
      {0, ""},
      {nCountryToken * 1000, "token:country"},
      {ScopeValueFromStateId(9).GetRaw(), ""},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.nValue);
    CString sDescription("stale");
    DescribeVariableValue(Case.nValue, sDescription);
    CHECK(sDescription == Case.pszDescription);
  }
  CVariables Variables;
  Variables.Set("who", ScopeValueFromTag(World.Tag("ENG")).GetRaw());
  Variables.Set("where", 2000);
  const std::string sWho = CFixedPoint::FromRaw(ScopeValueFromTag(World.Tag("ENG")).GetRaw()).ToString().GetStdString();
  CHECK(DumpOf(Variables) == "where = STATE_2 (2)\nwho = ENG (ENG) (" + sWho + ")\n");
}

TEST_CASE("The tables of built-in variables are documented as text and JSON", "[variables]")
{
  DynamicVariableMap Table(8);
  Table["zeta"] = SDynamicVariable{nullptr, "last built-in", 0};
  Table["alpha"] = SDynamicVariable{nullptr, "first built-in", 0};
  Table["beta_trigger"] = SDynamicVariable{nullptr, "a trigger", 1};
  CHECK(DescribeGameVariables(Table) ==
        "alpha : first built-in\n\nzeta : last built-in\n\n(Trigger) beta_trigger : a trigger\n\n");

  HJSONObject hJson = GameVariablesToJson(Table);
  const std::string sJson = JSONToString(hJson).GetStdString();
  JSONFree(hJson);
  CHECK(sJson.find("\"alpha\":\t{\n\t\t\"description\":\t\"first built-in\"\n\t}") != std::string::npos);
  CHECK(sJson.find("\"is_trigger\":\ttrue") != std::string::npos);
  CHECK(sJson.find("\"is_trigger\"") == sJson.rfind("\"is_trigger\""));

  HJSONObject hAll = DynamicVariablesToJson();
  const std::string sAll = JSONToString(hAll).GetStdString();
  JSONFree(hAll);
  const size_t nGlobal = sAll.find("\"global\"");
  const size_t nCountry = sAll.find("\"country\"");
  const size_t nState = sAll.find("\"state\"");
  const size_t nLeader = sAll.find("\"unit_leader\"");
  CHECK(nGlobal < nCountry);
  CHECK(nCountry < nState);
  CHECK(nState < nLeader);
  CHECK(nLeader != std::string::npos);
}

TEST_CASE("Variable dumps go to a file of the dump folder, sections by the scope's owner", "[variables]")
{
  CVfsFixture Files;
  CTestWorld World(CTestWorld::WithTestMap());
  World.GameState().AccessVariables().Set("global_var", Fixed(1.25));
  World.Country("GER").AccessVariables().Set("country_var", Fixed(2.25));
  World.State(3).AccessVariables().Set("state_var", Fixed(3.25));
  GetCurrentVariables().Clear();
  GetCurrentVariables().Set("temp_var", Fixed(4.25));
  CCharacter Character(CID(31, 1));
  Character.SetName("LEADER_KEY");
  LocalizeDestroyTables();
  LocalizeCreateTables();
  LocalizeSetCurrentLanguage("l_english");
  LocalizeGetData()->GetCurrentLanguage()->AddEntry("LEADER_KEY", "General Leader", -1, -1, false);
  LocalizeSortAll();
  Character.AccessVariables().Set("leader_var", Fixed(5.25));

  CEventScope Scope;
  Scope.SetCountry(World.Tag("GER"), true);
  Scope.DumpVariables("dump", "header", false, true, CQorArray<CString>());
  const std::string sCountry = "===================================\nheader\n\n"
                               "Global scope variables\nglobal_var = 1.25\n\n"
                               "Temp Variables:\ntemp_var = 4.25\n\n"
                               "Country scope variables (GER):\ncountry_var = 2.25\n"
                               "end ================================\n";
  CHECK(Files.ReadWritten("logs/variable_dumps/dump.log") == sCountry);

  Scope.SetState(3, true);
  Scope.DumpVariables("dump", "second", true, false, Filter({"state_var"}));
  const std::string sState = "===================================\nsecond\n\n"
                             "Temp Variables:\n\n"
                             "State scope variables (STATE_3):\nstate_var = 3.25\n"
                             "end ================================\n";
  CHECK(Files.ReadWritten("logs/variable_dumps/dump.log") == sCountry + sState);

  Scope.SetCharacter(&Character, true);
  Scope.DumpVariables("dump", "third", false, false, CQorArray<CString>());
  CHECK(Files.ReadWritten("logs/variable_dumps/dump.log") ==
        "===================================\nthird\n\nTemp Variables:\ntemp_var = 4.25\n\n"
        "Leader scope variables (General Leader):\nleader_var = 5.25\nend ================================\n");

  // A state id without a state leaves the section out.
  Scope.SetState(9, true);
  CHECK(Scope.BuildVariablesDump("h", false, CQorArray<CString>()) ==
        "===================================\nh\n\nTemp Variables:\ntemp_var = 4.25\n\n"
        "end ================================\n");
  LocalizeDestroyTables();
}

TEST_CASE("A dump file name from script that leaves the dump folder is refused, and a file that cannot be opened "
          "is logged",
          "[variables]")
{
  CVfsFixture Files;
  CTestWorld World;
  CEventScope Scope;
  const char* const aNames[] = {"../escape", "sub/dir", "sub\\dir", "/abs", "C:evil", "a..b", ""};
  for (const char* pszName : aNames)
  {
    INFO(pszName);
    CScopedCapturingLogger Logger;
    Scope.DumpVariables(pszName, "text", false, false, CQorArray<CString>());
    CHECK(Logger->Count("Refused variable dump file name") == 1);
  }
  CHECK_FALSE(Files.IsWritten("logs/variable_dumps"));
  CHECK_FALSE(Files.IsWritten("logs/escape.log"));

  std::filesystem::create_directories(Files.WritePath("logs/variable_dumps/blocked.log"));
  CScopedCapturingLogger Logger;
  CAssertCapture Capture; // the file layer reports the failed open itself
  CHECK_NOTHROW(Scope.DumpVariables("blocked", "text", false, false, CQorArray<CString>()));
  CHECK(Logger->Count("Could not write variable dump logs/variable_dumps/blocked.log") == 1);
}
