#include "qor_console/console/consolecmdmanager.h"

#include "qor_parser/enginetweakables.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

namespace
{
// What the last action saw.
struct SCall
{
  int32_t nCalls = 0;
  std::vector<std::string> Arguments;
  int64_t nUserData = 0;
};
SCall s_Call;

SConsoleCommandResult RecordingAction(const CQorArray<CString>& Arguments, int64_t nUserData)
{
  ++s_Call.nCalls;
  s_Call.Arguments.clear();
  for (const CString& sWord : Arguments)
    s_Call.Arguments.push_back(sWord.GetStdString());
  s_Call.nUserData = nUserData;
  SConsoleCommandResult Result;
  Result._bSuccess = true;
  Result._Message = CString("ran ") + CString::FromInt(Arguments.GetSize());
  return Result;
}

SConsoleCommandResult FailingAction(const CQorArray<CString>&, int64_t)
{
  SConsoleCommandResult Result;
  Result._bSuccess = false;
  Result._Message = "Need to specify a countrytag to dump.";
  return Result;
}

SConsoleCommandEntry Command(const char* pszName, bool bRelease, std::vector<const char*> Aliases = {},
                             std::vector<const char*> Arguments = {}, const char* pszDescription = "",
                             ConsoleCommandAction pAction = &RecordingAction)
{
  SConsoleCommandEntry Entry;
  Entry._bAvailableInReleaseBuild = bRelease;
  Entry._Name = pszName;
  Entry._nAliasCount = static_cast<int32_t>(Aliases.size());
  for (size_t i = 0; i < Aliases.size() && i < 3; ++i)
    Entry._Aliases[i] = Aliases[i];
  Entry._Description = pszDescription;
  Entry._pAction = pAction;
  Entry._nArgumentCount = static_cast<int32_t>(Arguments.size());
  for (size_t i = 0; i < Arguments.size() && i < 10; ++i)
    Entry._ArgumentHelp[i] = Arguments[i];
  return Entry;
}

CQorArray<CString> Words(std::initializer_list<const char*> Texts)
{
  CQorArray<CString> Array;
  for (const char* pszText : Texts)
    Array.PushBack(CString(pszText));
  return Array;
}

std::vector<std::string> Strings(std::initializer_list<const char*> Texts) { return {Texts.begin(), Texts.end()}; }

// Registered by static initialisers, as modules do.
bool s_bStaticTweakable = false;
CTweakableRegistrar s_StaticTweakable("Test.Console.Switch", 0, &s_bStaticTweakable);
const bool s_bStaticCommandRegistered =
    (CConsoleCmdManager::Get().AddCommand(Command("test_static", true, {"tst"}, {}, "Registered at start-up")), true);

// The tweakables' part of a listing, which every listing ends with.
CString TweakableNames(const char* pszContaining = "")
{
  CString sNames;
  for (const CTweakable* pTweakable : GetTweakables())
  {
    if (pTweakable->GetName().Find(CString(pszContaining)) >= 0)
      sNames += "\n" + pTweakable->GetName();
  }
  return sNames;
}

// A manager of its own per test, so that listings show only what the test added.
struct SConsoleFixture
{
  SConsoleFixture()
  {
    s_Call = SCall();
    Manager.AddCommand(Command("release", true, {"rls"}, {"Tag of a country to be released"}, "Releases a country"));
    Manager.AddCommand(Command("pp", true, {"fuhrer_mana", "political_power"}, {"PP amount"},
                               "Gives political power to player"));
    Manager.AddCommand(Command("debug_lines", false, {"dl"}, {}, "Draws debug lines"));
    Manager.AddCommand(Command("dump_tag", true, {}, {"Tag", "File"}, "Dumps a country", &FailingAction));
  }
  CConsoleCmdManager Manager;
};
} // namespace

TEST_CASE("Static initialisers register commands and tweakables with the process's manager", "[console]")
{
  REQUIRE(s_bStaticCommandRegistered);
  CConsoleCmdManager& Manager = CConsoleCmdManager::Get();
  const SConsoleCommandEntry* pCommand = Manager.FindCommand(CString("TST"));
  REQUIRE(pCommand != nullptr);
  CHECK(pCommand->_Name == CString("test_static"));
  CHECK(Manager.GetHelp(CString("test_static")) == CString("test_static(tst)\n - Registered at start-up"));
  CHECK(Manager.ListCommands().Find(CString("test_static(tst)")) >= 0);
  CHECK(Manager.ListCommands().Find(CString("\nTest.Console.Switch")) >= 0);
  CHECK(Manager.ListCommands().Find(CString("\nMesh.Wireframe")) >= 0);

  s_Call = SCall();
  const SConsoleCommandResult Result = Manager.Execute(Words({"test_static", "a"}));
  CHECK(Result._bSuccess);
  CHECK(s_Call.Arguments == Strings({"a"}));

  // A second manager is refused; the first stays.
  CAssertCapture Capture;
  CHECK(&CConsoleCmdManager::CreateInstance() == &Manager);
  CHECK(Capture.Count("_pInstance == 0") == 1);
}

TEST_CASE_METHOD(SConsoleFixture, "Commands are found by name or alias in any letter case", "[console]")
{
  struct SCase
  {
    const char* pszWord;
    const char* pszCommand; // null: not found
  };
  const SCase aCases[] = {
      {"pp", "pp"},          {"PP", "pp"},           {"Fuhrer_Mana", "pp"}, {"POLITICAL_POWER", "pp"},
      {"rls", "release"},    {"RLS", "release"},     {"dl", "debug_lines"}, {"p", nullptr},
      {"pp ", nullptr},      {"political", nullptr}, {"", nullptr},         {"releas", nullptr},
  };
  for (const SCase& Case : aCases)
  {
    INFO('"' << Case.pszWord << '"');
    const SConsoleCommandEntry* pCommand = Manager.FindCommand(CString(Case.pszWord));
    if (Case.pszCommand)
    {
      REQUIRE(pCommand != nullptr);
      CHECK(pCommand->_Name == CString(Case.pszCommand));
    }
    else
      CHECK(pCommand == nullptr);
  }

  // An alias hides a later command of the same name.
  Manager.AddCommand(Command("rls", true, {}, {}, "Later command"));
  CHECK(Manager.FindCommand(CString("rls"))->_Name == CString("release"));
}

TEST_CASE_METHOD(SConsoleFixture, "A name registered again in another case overwrites the command", "[console]")
{
  const int32_t nCount = Manager.GetCommands().GetSize();
  Manager.AddCommand(Command("PP", false, {"mana"}, {}, "Second"));
  CHECK(Manager.GetCommands().GetSize() == nCount);
  const SConsoleCommandEntry* pCommand = Manager.FindCommand(CString("mana"));
  REQUIRE(pCommand != nullptr);
  CHECK(pCommand->_Name == CString("PP"));
  CHECK(pCommand->_Description == CString("Second"));
  CHECK_FALSE(pCommand->_bAvailableInReleaseBuild);
  CHECK(Manager.FindCommand(CString("fuhrer_mana")) == nullptr);
  // Still in its first place.
  CHECK(&Manager.GetCommands()[1] == pCommand);

  // The same table twice changes nothing.
  const SConsoleCommandEntry aTable[] = {Command("a", true), Command("b", true)};
  Manager.AddCommands(2, aTable);
  Manager.AddCommands(2, aTable);
  CHECK(Manager.GetCommands().GetSize() == nCount + 2);
}

TEST_CASE_METHOD(SConsoleFixture, "Execute hands the words after the command word to the action", "[console]")
{
  SConsoleCommandEntry Entry = Command("effect", true);
  Entry._nUserData = -1;
  Manager.AddCommand(Entry);

  SConsoleCommandResult Result = Manager.Execute(Words({"Effect", "GER", "add_political_power", "100"}));
  CHECK(Result._bSuccess);
  CHECK(Result._Message == CString("ran 3"));
  CHECK(s_Call.Arguments == Strings({"GER", "add_political_power", "100"}));
  CHECK(s_Call.nUserData == -1);
  CHECK(Manager.GetLastStatus() == 1);
  CHECK(Manager.HasActionRun());

  // The name alone passes an empty list.
  Result = Manager.Execute(Words({"rls"}));
  CHECK(Result._bSuccess);
  CHECK(s_Call.Arguments.empty());
  CHECK(s_Call.nUserData == 0);

  // An action's own failure comes back unchanged and becomes the last status.
  Result = Manager.Execute(Words({"dump_tag"}));
  CHECK_FALSE(Result._bSuccess);
  CHECK(Result._Message == CString("Need to specify a countrytag to dump."));
  CHECK(Manager.GetLastStatus() == 0);
  CHECK(Manager.HasActionRun());

  Manager.SetLastStatus(1);
  CHECK(Manager.GetLastStatus() == 1);
  CHECK(Manager.GetExecutedLineCount() == 3);
}

TEST_CASE_METHOD(SConsoleFixture, "Refusals give their messages and leave the right state", "[console]")
{
  Manager.AddCommand(Command("no_action", true, {}, {}, "", nullptr));
  bool bRestricted = true;
  Manager._IsRestricted = [&] { return bRestricted; };

  struct SCase
  {
    std::vector<const char*> Words;
    const char* pszMessage;
  };
  const SCase aCases[] = {
      {{}, "Unknown command"},
      {{""}, "Unknown command"},
      {{"", "pp"}, "Unknown command"},
      {{"nosuchcommand", "1"}, "Unknown command"},
      {{"debug_lines"}, "Command available only for developers."},
      {{"DL", "x"}, "Command available only for developers."},
      {{"Mesh.Wireframe"}, "Command available only for developers."},
      {{"no_action", "x"}, "Console Error - command has missing action."},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszMessage << " #words " << Case.Words.size());
    REQUIRE(Manager.Execute(Words({"pp", "1"}))._bSuccess);
    REQUIRE(Manager.HasActionRun());
    CQorArray<CString> Line;
    for (const char* pszWord : Case.Words)
      Line.PushBack(CString(pszWord));
    const SConsoleCommandResult Result = Manager.Execute(Line);
    CHECK_FALSE(Result._bSuccess);
    CHECK(Result._Message == CString(Case.pszMessage));
    CHECK(Manager.GetLastStatus() == 0);
    CHECK_FALSE(Manager.HasActionRun());
  }
  CHECK(s_Call.nCalls == static_cast<int32_t>(std::size(aCases)));

  // Developers may.
  bRestricted = false;
  CHECK(Manager.Execute(Words({"debug_lines"}))._bSuccess);
}

TEST_CASE_METHOD(SConsoleFixture, "Multiplayer and ironman games close a restricted console only", "[console]")
{
  bool bRestricted = true;
  bool bMultiplayer = false;
  bool bIronman = false;
  int32_t nAsked = 0;
  Manager._IsRestricted = [&] { return bRestricted; };
  Manager._IsMultiplayerGame = [&] { ++nAsked; return bMultiplayer; };
  Manager._IsIronmanGame = [&] { ++nAsked; return bIronman; };
  const char* pszClosed = "Console not available in multiplayer or ironman mode.";

  for (const bool bMultiplayerGame : {true, false})
  {
    INFO("multiplayer " << bMultiplayerGame);
    bMultiplayer = false;
    bIronman = false;
    REQUIRE(Manager.Execute(Words({"pp", "5"}))._bSuccess);
    CHECK(Manager.GetLastStatus() == 1);
    bMultiplayer = bMultiplayerGame;
    bIronman = !bMultiplayerGame;

    // The refusal keeps what the last line left, even for an unknown word.
    SConsoleCommandResult Result = Manager.Execute(Words({"nosuchcommand"}));
    CHECK_FALSE(Result._bSuccess);
    CHECK(Result._Message == CString(pszClosed));
    CHECK(Manager.GetLastStatus() == 1);
    CHECK(Manager.HasActionRun());
    CHECK(s_Call.Arguments == Strings({"5"}));
  }

  // A developer's console works in any game and does not ask.
  bRestricted = false;
  nAsked = 0;
  CHECK(Manager.Execute(Words({"pp", "7"}))._bSuccess);
  CHECK(nAsked == 0);
  CHECK(Manager.GetExecutedLineCount() == 5);

  // Predicates the host cleared answer as the defaults would, and never throw.
  Manager._IsRestricted = nullptr;
  Manager._IsMultiplayerGame = nullptr;
  Manager._IsIronmanGame = nullptr;
  CHECK(Manager.Execute(Words({"pp"}))._bSuccess);
  CHECK(Manager.Execute(Words({"dl"}))._Message == CString("Command available only for developers."));
}

TEST_CASE_METHOD(SConsoleFixture, "A word that names no command runs a tweakable", "[console]")
{
  const bool bSaved = g_bMeshWireframe;
  g_bMeshWireframe = false;
  Manager._IsRestricted = [] { return false; };

  struct SStep
  {
    std::vector<const char*> Words;
    const char* pszMessage;
    bool bValue;
  };
  const SStep aSteps[] = {
      {{"Mesh.Wireframe"}, "[Mesh.Wireframe] Enabled", true},
      {{"mesh.wireframe"}, "[Mesh.Wireframe] Disabled", false},
      {{"Mesh.Wireframe", "yes"}, "[Mesh.Wireframe] Disabled", false},
      {{"MESH.WIREFRAME", "TRUE"}, "[Mesh.Wireframe] Enabled", true},
      {{"Mesh.Wireframe", "0", "1"}, "[Mesh.Wireframe] Disabled", false},
  };
  for (const SStep& Step : aSteps)
  {
    INFO(Step.pszMessage);
    CQorArray<CString> Line;
    for (const char* pszWord : Step.Words)
      Line.PushBack(CString(pszWord));
    const SConsoleCommandResult Result = Manager.Execute(Line);
    CHECK(Result._bSuccess);
    CHECK(Result._Message == CString(Step.pszMessage));
    CHECK(g_bMeshWireframe == Step.bValue);
    CHECK(Manager.HasActionRun());
    CHECK(Manager.GetLastStatus() == 1);
  }
  g_bMeshWireframe = bSaved;

  // Integer tweakables store what is typed, bounds or not.
  const int32_t nSavedRate = g_nAudioDebugLevelsSampleRate;
  CHECK(Manager.Execute(Words({"Audio.Debug.LevelsSampleRate", "5000000"}))._Message ==
        CString("[ Audio.Debug.LevelsSampleRate ] Value 5000000"));
  CHECK(g_nAudioDebugLevelsSampleRate == 5000000);
  Manager.Execute(Words({"Audio.Debug.LevelsSampleRate", "abc"}));
  CHECK(g_nAudioDebugLevelsSampleRate == 0);
  g_nAudioDebugLevelsSampleRate = nSavedRate;

  // A word that is both runs the command.
  Manager.AddCommand(Command("Normals", true));
  const bool bNormals = g_bDrawNormals;
  CHECK(Manager.Execute(Words({"normals"}))._Message == CString("ran 0"));
  CHECK(g_bDrawNormals == bNormals);

  // Release tweakables run on a restricted console.
  Manager._IsRestricted = [] { return true; };
  const bool bSavedBounds = g_bGuiBounds;
  CHECK(Manager.Execute(Words({"GuiBounds", "1"}))._Message == CString("[guibounds] Enabled"));
  CHECK(g_bGuiBounds);
  g_bGuiBounds = bSavedBounds;
}

TEST_CASE("Usage texts", "[console]")
{
  struct SCase
  {
    SConsoleCommandEntry Entry;
    const char* pszUsage;
  };
  const SCase aCases[] = {
      {Command("release", true, {"rls"}, {"Tag of a country to be released"}),
       "release(rls) [Tag of a country to be released]"},
      {Command("pp", true, {"fuhrer_mana", "political_power"}, {"PP amount"}),
       "pp(fuhrer_mana,political_power) [PP amount]"},
      {Command("quit", true), "quit"},
      {Command("tp", true, {}, {"x", "y", ""}), "tp [x] [y] []"},
      {Command("a", true, {"b", "c", "d"}), "a(b,c,d)"},
  };
  for (const SCase& Case : aCases)
    CHECK(CConsoleCmdManager::FormatUsage(Case.Entry) == CString(Case.pszUsage));
}

TEST_CASE("Counts beyond an entry's arrays are reported and cut", "[console]")
{
  CConsoleCmdManager Manager;
  CAssertCapture Capture;

  SConsoleCommandEntry TooMany = Command("toomany", true, {"x", "y", "z"}, {"1"});
  TooMany._nAliasCount = 7;
  TooMany._nArgumentCount = 11;
  Manager.AddCommand(TooMany);
  CHECK(Capture.Count("Entry._nAliasCount >= 0 && Entry._nAliasCount <= CONSOLE_COMMAND_MAX_ALIASES") == 1);
  CHECK(Capture.Count("Entry._nArgumentCount >= 0 && Entry._nArgumentCount <= CONSOLE_COMMAND_MAX_ARGUMENTS") == 1);
  CHECK(CConsoleCmdManager::FormatUsage(*Manager.FindCommand(CString("z"))) ==
        CString("toomany(x,y,z) [1] [] [] [] [] [] [] [] [] []"));

  SConsoleCommandEntry NullAlias = Command("nullalias", true, {"n1"});
  NullAlias._nAliasCount = 3;
  NullAlias._nArgumentCount = -2;
  Manager.AddCommand(NullAlias);
  CHECK(Capture.Count("Copy._Aliases[i]") == 1);
  // Looking up a word walks every alias: the cut count keeps it off the null one.
  CHECK(Manager.FindCommand(CString("nothing")) == nullptr);
  CHECK(CConsoleCmdManager::FormatUsage(*Manager.FindCommand(CString("n1"))) == CString("nullalias(n1)"));

  Manager.AddCommands(1, nullptr);
  CHECK(Capture.Count("nCount >= 0 && (pEntries || nCount == 0)") == 1);
}

TEST_CASE_METHOD(SConsoleFixture, "Listings show visible commands, then tweakables", "[console]")
{
  const CString sVisible("release(rls) [Tag of a country to be released]\n"
                         "pp(fuhrer_mana,political_power) [PP amount]\n"
                         "dump_tag [Tag] [File]");
  CHECK(Manager.ListCommands() == sVisible + TweakableNames());
  CHECK(Manager.ListCommandsWithDescriptions() == CString("release(rls) [Tag of a country to be released]\n"
                                                          " - Releases a country\n"
                                                          "pp(fuhrer_mana,political_power) [PP amount]\n"
                                                          " - Gives political power to player\n"
                                                          "dump_tag [Tag] [File]\n"
                                                          " - Dumps a country"));

  // Only the last registered command goes without a newline: when it is
  // hidden, the command part ends with one.
  Manager.AddCommand(Command("hidden_last", false));
  CHECK(Manager.ListCommands() == sVisible + "\n" + TweakableNames());
  CHECK(Manager.ListCommandsWithDescriptions().EndsWith(CString(" - Dumps a country\n")));

  Manager._IsRestricted = [] { return false; };
  CHECK(Manager.ListCommands() == CString("release(rls) [Tag of a country to be released]\n"
                                          "pp(fuhrer_mana,political_power) [PP amount]\n"
                                          "debug_lines(dl)\n"
                                          "dump_tag [Tag] [File]\n"
                                          "hidden_last") +
                                      TweakableNames());
}

TEST_CASE_METHOD(SConsoleFixture, "Search and help", "[console]")
{
  // Case-sensitive, names only: "mana" is an alias, "P" is in no name.
  CHECK(Manager.Search(CString("p")) == "pp(fuhrer_mana,political_power) [PP amount]\n"
                                        "dump_tag [Tag] [File]" +
                                            TweakableNames("p"));
  CHECK(Manager.Search(CString("mana")).IsEmpty());
  CHECK(Manager.Search(CString("Mesh")) == CString("\nMesh.Names\nMesh.TextureNames\nMesh.Wireframe\nMesh.MipLevels"));
  // Hidden commands are not searched; tweakables are, visible or not.
  CHECK(Manager.Search(CString("debug")).IsEmpty());
  CHECK(Manager.Search(CString("Wire")) == CString("\nGUI.Wireframe\nMesh.Wireframe\nParticle.Wireframe"));

  CHECK(Manager.GetHelp(CString("fuhrer_mana")) ==
        CString("pp(fuhrer_mana,political_power) [PP amount]\n - Gives political power to player"));
  // A hidden command is still explained when asked for by name.
  CHECK(Manager.GetHelp(CString("DL")) == CString("debug_lines(dl)\n - Draws debug lines"));
  CHECK(Manager.GetHelp(CString("ump")) == Manager.Search(CString("ump")));
}

TEST_CASE_METHOD(SConsoleFixture, "Malformed lines give the manager's answers and are never interpreted", "[console]")
{
  Manager.AddCommand(Command("echo", true));
  const std::string sLong(70000, 'a');

  struct SCase
  {
    std::string sLine; // split at single spaces, empty words kept, as a command file is
    const char* pszMessage; // null: echo runs
    std::vector<std::string> Arguments;
  };
  const SCase aCases[] = {
      {"", "Unknown command", {}},
      {" ", "Unknown command", {}},
      {" echo", "Unknown command", {}},
      {"\"echo\" a", "Unknown command", {}},
      {"'echo'", "Unknown command", {}},
      {"echo\\ a", "Unknown command", {}},
      {"echo\t", "Unknown command", {}},
      {"echo\r", "Unknown command", {}},
      {"ec\x01ho", "Unknown command", {}},
      {"\xff\xfe", "Unknown command", {}},
      {"; rm -rf /", "Unknown command", {}},
      {"$(echo) `echo`", "Unknown command", {}},
      {sLong, "Unknown command", {}},
      {"echo ", nullptr, {""}},
      {"echo  a", nullptr, {"", "a"}},
      {"echo \"unterminated", nullptr, {"\"unterminated"}},
      {"echo \"two words\"", nullptr, {"\"two", "words\""}},
      {"echo a\\ b \\", nullptr, {"a\\", "b", "\\"}},
      {"echo ; rm -rf / && $(reboot)", nullptr, {";", "rm", "-rf", "/", "&&", "$(reboot)"}},
      {"echo " + sLong, nullptr, {sLong}},
  };
  for (const SCase& Case : aCases)
  {
    INFO('"' << Case.sLine.substr(0, 40) << '"');
    s_Call = SCall();
    const CString sLine(Case.sLine.c_str(), static_cast<int32_t>(Case.sLine.size()));
    const SConsoleCommandResult Result = Manager.Execute(sLine.Split(' '));
    if (Case.pszMessage)
    {
      CHECK_FALSE(Result._bSuccess);
      CHECK(Result._Message == CString(Case.pszMessage));
      CHECK(s_Call.nCalls == 0);
    }
    else
    {
      CHECK(Result._bSuccess);
      CHECK(s_Call.nCalls == 1);
      CHECK(s_Call.Arguments == Case.Arguments);
    }
  }

  // A zero byte inside a word is part of the word: "echo\0" is not "echo".
  CQorArray<CString> Line;
  Line.PushBack(CString("echo\0", 5));
  CHECK(Manager.Execute(Line)._Message == CString("Unknown command"));
  Line[0] = CString("echo");
  Line.PushBack(CString("a\0b", 3));
  REQUIRE(Manager.Execute(Line)._bSuccess);
  CHECK(s_Call.Arguments == std::vector<std::string>{std::string("a\0b", 3)});
}
