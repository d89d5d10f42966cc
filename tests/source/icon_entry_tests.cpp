#include "icon_entry.h"

#include "gamestate.h"
#include "qor_parser/lexer.h"
#include "qor_parser/persistent.h"
#include "qor_parser/reader.h"
#include "qor_parser/script_fixture.h"
#include "qor_parser/script_roundtrip.h"
#include "qor_parser/tokennames.h"
#include "qor_parser/writer.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using NScriptRoundTrip::CScriptInput;
using NScriptRoundTrip::EForm;
using NScriptRoundTrip::WriteScript;
using NScriptTest::CScript;
using NScriptTest::SLogRecorder;

namespace
{
// Texture handler and sprite registry in one: records every load, knows the
// files and sprites a test gives it. Installed while it lives.
class CFakeIconGraphics : public IIconGraphics
{
public:
  struct SLoad
  {
    std::string sName;
    bool bWarnIfMissing;
  };

  CFakeIconGraphics() { SetIconGraphics(this); }
  ~CFakeIconGraphics() override { SetIconGraphics(nullptr); }

  CTexture* LoadTexture(const CString& sFileName, bool bWarnIfMissing) override
  {
    Loads.push_back({sFileName.GetStdString(), bWarnIfMissing});
    if (Files.count(sFileName.GetStdString()) == 0)
      return nullptr;
    return reinterpret_cast<CTexture*>(&_cTexture);
  }

  bool GetSpriteTextureSize(const CString& sName, int32_t& nWidth, int32_t& nHeight) override
  {
    const auto It = Sprites.find(sName.GetStdString());
    if (It == Sprites.end())
      return false;
    nWidth = It->second.first;
    nHeight = It->second.second;
    return true;
  }

  CTexture* Texture() { return reinterpret_cast<CTexture*>(&_cTexture); }

  std::vector<SLoad> Loads;
  std::set<std::string> Files;
  std::map<std::string, std::pair<int32_t, int32_t>> Sprites;

private:
  char _cTexture = 0;
};

const char* const NEITHER_WARNING =
    "Icon definition \"%s\" does neither look like a file path nor a GFX entry as it does not start with \"GFX_\"";

// The logged line, with the line break the logger adds.
std::string Warning(const char* pszFormat, const std::string& sText)
{
  std::string sLine(pszFormat);
  sLine.replace(sLine.find("%s"), 2, sText);
  return sLine + "\n";
}

int32_t IconKey()
{
  BuildStaticTokenTable();
  static const int32_t s_nKey = CLexer::FindOrAddDynamicToken("test_icon");
  return s_nKey;
}

int32_t NextKey()
{
  BuildStaticTokenTable();
  static const int32_t s_nKey = CLexer::FindOrAddDynamicToken("test_next");
  return s_nKey;
}

// An icon member and an integer after it, as definitions hold them.
class CIconHolder : public CPersistent
{
public:
  CIconEntry Icon;
  int32_t nNext = 0;

  void ReadMember(CReader& Reader, int32_t nToken) override
  {
    if (nToken == IconKey())
      ReadIconEntry(Reader, Icon);
    else if (nToken == NextKey())
      Reader.ReadInt(nNext);
    else
      CPersistent::ReadMember(Reader, nToken);
  }
  void WriteMembers(CWriter& Writer) override
  {
    Writer.WriteIndentedKey(IconKey());
    WriteIconEntry(Writer, Icon);
    Writer.WriteInt(NextKey(), nNext);
  }
};
} // namespace

TEST_CASE("A text becomes a path when it holds a slash or a dot, else a sprite", "[icon_entry]")
{
  struct SCase
  {
    const char* pszText;
    bool bWarn;
    EIconEntryType eType;
    bool bWarned;
  };
  const SCase aCases[] = {
      {"GFX_army_small", true, EIconEntryType::Sprite, false},
      {"army_small", true, EIconEntryType::Sprite, true},
      {"army_small", false, EIconEntryType::Sprite, false},
      {"gfx_lower_case", true, EIconEntryType::Sprite, true},
      {"gfx/interface/x.dds", true, EIconEntryType::Path, false},
      {"x.dds", true, EIconEntryType::Path, false},
      {"gfx/noext", true, EIconEntryType::Path, false},
      {"", true, EIconEntryType::Sprite, true},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszText << " warn " << Case.bWarn);
    CFakeIconGraphics Graphics;
    SLogRecorder Log;
    const CIconEntry Entry(Case.pszText, Case.bWarn, false);
    CHECK(Entry.IsSet());
    CHECK(Entry.GetType() == Case.eType);
    CHECK(Entry.GetPathOrName() == CString(Case.pszText));
    // Sprites are only looked up when asked for; paths load at once.
    CHECK(Graphics.Loads.size() == (Case.eType == EIconEntryType::Path ? 1u : 0u));
    if (Case.bWarned)
      CHECK(Log.Lines() == std::vector<std::string>{Warning(NEITHER_WARNING, Case.pszText)});
    else
      CHECK(Log.Lines().empty());
  }
}

TEST_CASE("The forced kinds warn about texts that look like the other kind and keep the kind", "[icon_entry]")
{
  CFakeIconGraphics Graphics;
  {
    SLogRecorder Log;
    const CIconEntry Sprite = CIconEntry::FromSprite("gfx/x.dds", true);
    CHECK(Sprite.GetType() == EIconEntryType::Sprite);
    CHECK(Sprite.GetSpriteName() == CString("gfx/x.dds"));
    CHECK(Sprite.GetPath().IsEmpty());
    CHECK(Graphics.Loads.empty());
    CHECK(Log.Lines() == std::vector<std::string>{Warning(
                             "Icon definition \"%s\" doesn't look like a GFX entry as it does not start with GFX_",
                             "gfx/x.dds")});
  }
  {
    SLogRecorder Log;
    const CIconEntry Path = CIconEntry::FromPath("GFX_x", true, true);
    CHECK(Path.GetType() == EIconEntryType::Path);
    CHECK(Path.GetPath() == CString("GFX_x"));
    CHECK(Path.GetSpriteName().IsEmpty());
    REQUIRE(Graphics.Loads.size() == 1);
    CHECK(Graphics.Loads[0].sName == "GFX_x");
    CHECK(Graphics.Loads[0].bWarnIfMissing);
    CHECK(Log.Lines() ==
          std::vector<std::string>{Warning("Icon definition \"%s\" doesn't look like a file path", "GFX_x")});
  }
  {
    SLogRecorder Log;
    CIconEntry::FromSprite("no_prefix", false);
    CIconEntry::FromPath("no_dot", false, false);
    CHECK(Log.Lines().empty());
    REQUIRE(Graphics.Loads.size() == 2);
    CHECK_FALSE(Graphics.Loads[1].bWarnIfMissing);
  }
}

TEST_CASE("The path \".\" is set but loads nothing and is never valid", "[icon_entry]")
{
  CFakeIconGraphics Graphics;
  Graphics.Files.insert(".");
  for (const CIconEntry& Entry : {CIconEntry(".", true, true), CIconEntry::FromPath(".", true, true),
                                  CIconEntry::GetEmptyPath()})
  {
    CHECK(Entry.IsSet());
    CHECK(Entry.GetType() == EIconEntryType::Path);
    CHECK(Entry.GetTexture() == nullptr);
    CHECK_FALSE(Entry.IsValid());
  }
  CHECK(Graphics.Loads.empty());
}

TEST_CASE("Validity: a loaded path, a known sprite, and once the game runs a sprite with a texture", "[icon_entry]")
{
  CFakeIconGraphics Graphics;
  Graphics.Files.insert("gfx/there.dds");
  Graphics.Sprites["GFX_drawn"] = {64, 64};
  Graphics.Sprites["GFX_no_texture"] = {0, 0};
  Graphics.Sprites["GFX_thin"] = {0, 8};

  struct SCase
  {
    const char* pszText;
    bool bBeforeStart;
    bool bAfterStart;
  };
  const SCase aCases[] = {
      {"gfx/there.dds", true, true},    {"gfx/missing.dds", false, false}, {"GFX_drawn", true, true},
      {"GFX_no_texture", true, false},  {"GFX_thin", true, true},          {"GFX_unknown", false, false},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszText);
    const CIconEntry Entry(Case.pszText, false, false);
    // No game state at all counts as not started.
    CHECK(Entry.IsValid() == Case.bBeforeStart);
    CGameState GameState;
    CHECK(Entry.IsValid() == Case.bBeforeStart);
    GameState.SetGameStarted(true);
    CHECK(Entry.IsValid() == Case.bAfterStart);
  }
  CHECK(CIconEntry("gfx/there.dds", false, false).GetTexture() == Graphics.Texture());
  CHECK_FALSE(CIconEntry().IsValid());
}

TEST_CASE("Without a texture handler or sprite registry nothing loads and nothing is valid", "[icon_entry]")
{
  REQUIRE(GetIconGraphics() == nullptr);
  const CIconEntry Path("gfx/x.dds", false, true);
  CHECK(Path.GetTexture() == nullptr);
  CHECK_FALSE(Path.IsValid());
  CHECK_FALSE(CIconEntry::FromSprite("GFX_x", false).IsValid());
}

TEST_CASE("Entries compare by kind and text only, an entry compares with a text by its text", "[icon_entry]")
{
  CFakeIconGraphics Graphics;
  Graphics.Files.insert("gfx/a.dds");
  const CIconEntry Default;
  CHECK_FALSE(Default.IsSet());
  CHECK(Default.GetType() == EIconEntryType::Path);
  CHECK(Default.GetPathOrName().IsEmpty());
  CHECK(Default.GetTexture() == nullptr);

  // The set flag is not compared: the default entry equals the empty path.
  CHECK(Default == CIconEntry::FromPath("", false, false));
  CHECK_FALSE(Default == CIconEntry::FromSprite("", false));
  CHECK(CIconEntry::FromSprite("GFX_a", false) == CIconEntry("GFX_a", true, true));
  CHECK_FALSE(CIconEntry::FromSprite("gfx/a.dds", false) == CIconEntry::FromPath("gfx/a.dds", false, false));
  CHECK(CIconEntry::FromSprite("GFX_a", false) != CIconEntry::FromSprite("GFX_A", false));
  // The texture is not compared either.
  Graphics.Files.clear();
  CHECK(CIconEntry::FromPath("gfx/a.dds", false, false) == CIconEntry("gfx/a.dds", false, false));

  CHECK(Default == "");
  CHECK(CIconEntry::FromSprite("", false) == "");
  CHECK(CIconEntry::FromSprite("GFX_a", false) == "GFX_a");
  CHECK(CIconEntry::FromPath("gfx/a.dds", false, false) == CString("gfx/a.dds"));
  CHECK_FALSE(CIconEntry::FromSprite("GFX_a", false) == "");
  CHECK(CIconEntry::FromSprite("GFX_a", false) != "GFX_ab");
}

TEST_CASE("The invalid-portrait text names the kind and the text", "[icon_entry]")
{
  CHECK(CIconEntry::BuildInvalidPortraitText("GER_hitler", "army", CIconEntry::FromSprite("GFX_x", false)) ==
        CString(" Portrait for [GER_hitler|army] is not valid - GFX=GFX_x"));
  CHECK(CIconEntry::BuildInvalidPortraitText("a", "b", CIconEntry::FromPath("gfx/p.dds", false, false)) ==
        CString(" Portrait for [a|b] is not valid - Path=gfx/p.dds"));
}

TEST_CASE("An icon is written as its quoted text and read back in both forms", "[icon_entry]")
{
  CIconHolder Holder;
  Holder.Icon = CIconEntry::FromPath("gfx/a \"b\".dds", false, false);
  Holder.nNext = 7;
  CHECK(WriteScript(EForm::Text, [&](CWriter& Writer) { Writer.WriteTopLevel(Holder); }) ==
        "test_icon=\"gfx/a \\\"b\\\".dds\"\ntest_next=7\n");

  const CIconEntry aIcons[] = {CIconEntry::FromPath("gfx/a \"b\".dds", false, false),
                               CIconEntry::FromSprite("GFX_plain", false)};
  for (const CIconEntry& Icon : aIcons)
    for (EForm eForm : {EForm::Text, EForm::Binary})
    {
      INFO(NScriptRoundTrip::FormName(eForm) << " " << Icon.GetPathOrName().c_str());
      Holder.Icon = Icon;
      const std::string sBytes = WriteScript(eForm, [&](CWriter& Writer) { Writer.WriteTopLevel(Holder); });
      CScriptInput Input(eForm, sBytes);
      CIconHolder Back;
      Back.Read(Input.Reader());
      CHECK(Back.Icon == Icon);
      CHECK(Back.Icon.IsSet());
      CHECK(Back.nNext == 7);
    }
}

TEST_CASE("Reading an icon warns like the text constructor and refuses a block", "[icon_entry]")
{
  IconKey();
  NextKey();
  {
    SLogRecorder Log;
    CScript Script("test_icon = army_small test_next = 3");
    CIconHolder Holder;
    Holder.Read(Script.Reader());
    CHECK(Holder.Icon == CIconEntry::FromSprite("army_small", false));
    CHECK(Holder.nNext == 3);
    CHECK(Log.Lines() == std::vector<std::string>{Warning(NEITHER_WARNING, "army_small")});
  }
  {
    // Read as text, the block would give "{" and its statements would be
    // taken for the holder's own.
    CAssertCapture Capture;
    CScript Script("test_icon = { test_next = 9 } test_next = 3");
    CIconHolder Holder;
    Holder.Icon = CIconEntry::FromSprite("GFX_kept", false);
    Holder.Read(Script.Reader());
    CHECK(Holder.Icon == CIconEntry::FromSprite("GFX_kept", false));
    CHECK(Holder.nNext == 3);
    REQUIRE(Capture.Count() == 1);
    CHECK(Capture.All()[0].sText.find("Malformed token") != std::string::npos);
  }
}
