#include "karvanelib/oos_checks.h"

#include "karvanelib/random.h"
#include "qor_core/log.h"
#include "qor_core/virtualfilesystem.h"
#include "qor_core/vfs_fixture.h"
#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"
#include "qor_parser/script_fixture.h"
#include "qor_parser/script_roundtrip.h"
#include "qor_parser/tokennames.h"
#include "qor_parser/writer.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <cstdint>
#include <memory>
#include <string>

using NScriptRoundTrip::CScriptInput;
using NScriptRoundTrip::CScriptTree;
using NScriptRoundTrip::EForm;
using NScriptRoundTrip::WriteScript;
using NScriptTest::CScript;

namespace
{
// Puts every switch back to off around a test.
struct SSwitchesOff
{
  SSwitchesOff() { SMultiplayerDebugSettings().Apply(); }
  ~SSwitchesOff() { SMultiplayerDebugSettings().Apply(); }
};

SMultiplayerDebugSettings Settings(bool bHardOos, bool bMembers, bool bRandomLog, bool bHotJoin, bool bCache)
{
  SMultiplayerDebugSettings Record;
  Record._bHardOutOfSync = bHardOos;
  Record._bLogChecksumMembers = bMembers;
  Record._bRandomLog = bRandomLog;
  Record._bHotJoinLog = bHotJoin;
  Record._bCacheRandom = bCache;
  return Record;
}

int32_t Key(const char* pszName)
{
  BuildStaticTokenTable();
  return CLexer::FindOrAddDynamicToken(pszName);
}

// Writes one member that feeds the checksum and one that does not.
class CChecksummed : public CPersistent
{
public:
  void WriteMembers(CWriter& Writer) override
  {
    Writer.WriteInt(Key("test_checked"), 7);
    if (!Writer.IsChecksumWriter())
      Writer.WriteInt(Key("test_unchecked"), 8);
  }
};

std::string Generation(int32_t n) { return "logs/p_cksm_members_" + std::to_string(n) + "_s.log"; }
const char* const CURRENT = "logs/p_cksm_members_s.log";
} // namespace

TEST_CASE("Debug settings are read and written under their keys", "[oos_checks]")
{
  CScript Script("hardoos_setting = yes log_checksum_members_setting = NO random_log_setting = Yes "
                 "hotjoin_log_setting = no cache_random_setting = yes");
  SMultiplayerDebugSettings Record;
  while (Script.Reader().ReadStatement(false))
    Record.ReadMember(Script.Reader(), Script.Reader().GetLeft().GetType());
  CHECK(Script.Reader().HasNoErrors());
  CHECK(Record._bHardOutOfSync);
  CHECK_FALSE(Record._bLogChecksumMembers);
  CHECK(Record._bRandomLog);
  CHECK_FALSE(Record._bHotJoinLog);
  CHECK(Record._bCacheRandom);

  // The hot-join log is written before the random log.
  CHECK(WriteScript(EForm::Text, [&](CWriter& Writer) { Record.Write(Writer); }) ==
        "{\n"
        "\thardoos_setting=yes\n"
        "\tlog_checksum_members_setting=no\n"
        "\thotjoin_log_setting=no\n"
        "\trandom_log_setting=yes\n"
        "\tcache_random_setting=yes\n"
        "}\n");

  for (EForm eForm : {EForm::Text, EForm::Binary})
  {
    INFO(NScriptRoundTrip::FormName(eForm));
    const std::string sBytes = WriteScript(eForm, [&](CWriter& Writer) { Writer.WriteObject(Key("test_settings"), Record); });
    CScriptInput Input(eForm, sBytes);
    REQUIRE(Input.Reader().ReadStatement(false));
    SMultiplayerDebugSettings Back;
    Input.Reader().ReadObject(Back);
    CHECK(Input.Reader().HasNoErrors());
    CHECK(Back._bHardOutOfSync == Record._bHardOutOfSync);
    CHECK(Back._bLogChecksumMembers == Record._bLogChecksumMembers);
    CHECK(Back._bRandomLog == Record._bRandomLog);
    CHECK(Back._bHotJoinLog == Record._bHotJoinLog);
    CHECK(Back._bCacheRandom == Record._bCacheRandom);
  }
}

TEST_CASE("Unknown keys and values that are no yes or no are errors", "[oos_checks]")
{
  CScript Script("hardoos_setting = maybe unknown_setting_key = yes");
  SMultiplayerDebugSettings Record;
  Record._bHardOutOfSync = true;
  REQUIRE(Script.Reader().ReadStatement(false));
  Record.ReadMember(Script.Reader(), Script.Reader().GetLeft().GetType());
  CHECK(Script.Errors().size() == 1);
  CHECK_FALSE(Record._bHardOutOfSync); // the reader's defined value
  Script.Reader().ClearErrors();
  REQUIRE(Script.Reader().ReadStatement(false));
  Record.ReadMember(Script.Reader(), Script.Reader().GetLeft().GetType());
  CHECK(Script.Errors().size() == 1);
  Script.Reader().ClearErrors();
}

TEST_CASE("Applying the settings sets the switches and the lobby letters", "[oos_checks]")
{
  SSwitchesOff Off;
  struct SCase
  {
    SMultiplayerDebugSettings Record;
    bool bRandomLog, bHotJoin;
    const char* pszLetters;
  };
  const SCase aCases[] = {
      {Settings(false, false, false, false, false), false, false, ""},
      {Settings(false, false, false, true, false), true, true, "Rj"}, // the hot-join log needs the random log
      {Settings(false, false, true, false, false), true, false, "R"},
      {Settings(true, false, true, false, false), true, false, "Rh"},
      {Settings(false, true, false, false, true), false, false, "rm"},
      {Settings(true, true, true, true, true), true, true, "Rrjhm"},
  };
  for (const SCase& Case : aCases)
  {
    INFO("letters " << Case.pszLetters);
    // Start from everything on: Apply must clear what the record does not set.
    Settings(true, true, true, true, true).Apply();
    Case.Record.Apply();
    CHECK(IsHardOutOfSyncEnabled() == Case.Record._bHardOutOfSync);
    CHECK(IsLogChecksumMembersEnabled() == Case.Record._bLogChecksumMembers);
    CHECK(IsRandomLogEnabled() == Case.bRandomLog);
    CHECK(IsHotJoinLogEnabled() == Case.bHotJoin);
    CHECK(IsCacheRandomEnabled() == Case.Record._bCacheRandom);
    CHECK(IsAnyMultiplayerDebugSettingOn() == (Case.pszLetters[0] != '\0'));
    CString sVersion("v1.2 ");
    AppendMultiplayerDebugLetters(sVersion);
    CHECK(sVersion == CString("v1.2 ") + CString(Case.pszLetters));
  }
}

TEST_CASE("Opening a member log shifts the older generations", "[oos_checks]")
{
  CVfsFixture Vfs;
  CHECK(GetChecksumMemberLogName(CString("p_"), CString("_s")) == CString(CURRENT));
  CHECK(GetChecksumMemberLogGenerationName(CString("p_"), 3, CString("_s")) == CString(Generation(3).c_str()));
  CHECK(GetChecksumMemberLogName(CString(), CString()) == CString("logs/cksm_members.log"));

  SECTION("No current log: nothing moves")
  {
    std::unique_ptr<CArchiveFile> pFile(OpenChecksumMemberLog(CString("p_"), CString("_s")));
    REQUIRE(pFile);
    CHECK(pFile->IsBinary());
    pFile.reset();
    CHECK(Vfs.IsWritten(CURRENT));
    CHECK_FALSE(Vfs.IsWritten(Generation(0)));
  }
  SECTION("The current log and generations 0 and 1 move up by one")
  {
    Vfs.MakeWriteFile(CURRENT, "current");
    Vfs.MakeWriteFile(Generation(0), "gen0");
    Vfs.MakeWriteFile(Generation(1), "gen1");
    Vfs.MakeWriteFile(Generation(5), "gen5"); // beyond the first gap: untouched
    std::unique_ptr<CArchiveFile> pFile(OpenChecksumMemberLog(CString("p_"), CString("_s")));
    REQUIRE(pFile);
    pFile.reset();
    CHECK(Vfs.ReadWritten(CURRENT).empty());
    CHECK(Vfs.ReadWritten(Generation(0)) == "current");
    CHECK(Vfs.ReadWritten(Generation(1)) == "gen0");
    CHECK(Vfs.ReadWritten(Generation(2)) == "gen1");
    CHECK_FALSE(Vfs.IsWritten(Generation(3)));
    CHECK(Vfs.ReadWritten(Generation(5)) == "gen5");
  }
  SECTION("With all 48 generations the oldest is deleted")
  {
    Vfs.MakeWriteFile(CURRENT, "current");
    for (int32_t i = 0; i < 48; ++i)
      Vfs.MakeWriteFile(Generation(i), "gen" + std::to_string(i));
    std::unique_ptr<CArchiveFile> pFile(OpenChecksumMemberLog(CString("p_"), CString("_s")));
    REQUIRE(pFile);
    pFile.reset();
    CHECK(Vfs.ReadWritten(Generation(0)) == "current");
    for (int32_t i = 1; i < 48; ++i)
      CHECK(Vfs.ReadWritten(Generation(i)) == "gen" + std::to_string(i - 1));
    CHECK_FALSE(Vfs.IsWritten(Generation(48)));
    CHECK(Vfs.ReadWritten(CURRENT).empty());
  }
}

TEST_CASE("A member log holds only the checksummed members, at the top level", "[oos_checks]")
{
  CVfsFixture Vfs;
  CChecksummed Object;
  WriteChecksumMemberLog(Object, CString(), CString("_host"));
  const std::string sBytes = Vfs.ReadWritten("logs/cksm_members_host.log");
  REQUIRE_FALSE(sBytes.empty());

  CScriptInput Input(EForm::Binary, sBytes);
  CScriptTree Tree;
  Tree.Read(Input.Reader());
  REQUIRE(Tree.Entries.size() == 1);
  CHECK(Tree.Entries[0].Key.GetType() == Key("test_checked"));
  CHECK(Tree.Entries[0].pChild == nullptr);
  CHECK(Tree.Entries[0].Value.GetInt() == 7);

  // A second log moves the first to generation 0.
  WriteChecksumMemberLog(Object, CString(), CString("_host"));
  CHECK(Vfs.ReadWritten("logs/cksm_members_0_host.log") == sBytes);
  CHECK(Vfs.ReadWritten("logs/cksm_members_host.log") == sBytes);
}

TEST_CASE("A member log that cannot be made is logged and nothing is written", "[oos_checks]")
{
  CVfsFixture Vfs;
  Vfs.MakeWriteFile("logs", "a file where the folder should be");
  CScopedCapturingLogger Logger;
  CAssertCapture Capture;
  CChecksummed Object;
  CHECK(OpenChecksumMemberLog(CString(), CString()) == nullptr);
  WriteChecksumMemberLog(Object, CString(), CString());
  CHECK(Logger->Count("Unable to log checksumed members: failed to create the desired file") == 1);
  bool bCategory = false;
  for (const SLoggedLine& Line : Logger->Lines())
    bCategory |= Line.nCategory == LOG_KARVANE_ERROR &&
                 Line.sText.find("Unable to log checksumed members") != std::string::npos;
  CHECK(bCategory);
  CHECK(Vfs.ReadWritten("logs") == "a file where the folder should be");
}
