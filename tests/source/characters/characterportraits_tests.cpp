#include "characters/characterportraits.h"

#include "gameitemdatabase.h"
#include "icon_entry.h"
#include "qor_parser/persistent.h"
#include "qor_parser/reader.h"
#include "qor_parser/script_fixture.h"
#include "qor_parser/script_roundtrip.h"
#include "qor_parser/tokennames.h"
#include "qor_parser/writer.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <algorithm>
#include <string>
#include <vector>

using NScriptRoundTrip::CScriptInput;
using NScriptRoundTrip::EForm;
using NScriptRoundTrip::WriteScript;
using NScriptTest::CScript;
using NScriptTest::SLogRecorder;

namespace
{
constexpr EPortraitType aAllTypes[] = {EPortraitType::Civilian, EPortraitType::Army, EPortraitType::Navy,
                                       EPortraitType::Air, EPortraitType::Operative};
constexpr EPortraitSize aAllSizes[] = {EPortraitSize::Small, EPortraitSize::Large};

struct SStored
{
  EPortraitType eType;
  EPortraitSize eSize;
  const char* pszSprite;
};

// Missing portraits answer the shared null entry, which the program's entry
// function makes; our test main does not.
CCharacterPortraits MakeSet(const std::vector<SStored>& Stored)
{
  TNullObject<CIconEntry>::CreateInstance();
  CCharacterPortraits Portraits;
  for (const SStored& Entry : Stored)
    Portraits.SetPortrait(Entry.eType, Entry.eSize, CIconEntry::FromSprite(Entry.pszSprite, false));
  return Portraits;
}

std::string Answer(const CCharacterPortraits& Portraits, EPortraitType eType, EPortraitSize eSize)
{
  return Portraits.GetPortrait(eType, eSize).GetPathOrName().GetStdString();
}

std::string Describe(const CCharacterPortraits& Portraits)
{
  std::string sText;
  for (const SPortraitEntry& Entry : Portraits)
    sText += std::to_string(static_cast<int>(Entry._eSize)) + "/" + std::to_string(static_cast<int>(Entry._eType)) +
             "=" + Entry._Icon.GetPathOrName().GetStdString() + " ";
  return sText;
}

// Reads the text into a fresh set.
CCharacterPortraits ReadSet(const std::string& sText)
{
  BuildStaticTokenTable();
  CCharacterPortraits Portraits = MakeSet({});
  CScript Script(sText);
  Portraits.Read(Script.Reader());
  return Portraits;
}
} // namespace

TEST_CASE("A lookup answers the exact portrait, else the lowest type of the same size, never the other size",
          "[characterportraits]")
{
  struct SCase
  {
    std::vector<SStored> Stored;
    EPortraitType eType;
    EPortraitSize eSize;
    const char* pszExpected;
  };
  const std::vector<SStored> Four = {{EPortraitType::Civilian, EPortraitSize::Large, "GFX_civilian_large"},
                                     {EPortraitType::Navy, EPortraitSize::Large, "GFX_navy_large"},
                                     {EPortraitType::Army, EPortraitSize::Small, "GFX_army_small"},
                                     {EPortraitType::Air, EPortraitSize::Small, "GFX_air_small"}};
  const std::vector<SStored> OnlyLarge = {{EPortraitType::Navy, EPortraitSize::Large, "GFX_navy_large"}};
  const std::vector<SStored> OnlySmall = {{EPortraitType::Air, EPortraitSize::Small, "GFX_air_small"}};
  const SCase aCases[] = {
      {Four, EPortraitType::Navy, EPortraitSize::Large, "GFX_navy_large"},
      {Four, EPortraitType::Air, EPortraitSize::Small, "GFX_air_small"},
      // Air lies next to navy, but the first large one answers.
      {Four, EPortraitType::Air, EPortraitSize::Large, "GFX_civilian_large"},
      {Four, EPortraitType::Operative, EPortraitSize::Large, "GFX_civilian_large"},
      {Four, EPortraitType::Civilian, EPortraitSize::Small, "GFX_army_small"},
      {Four, EPortraitType::Navy, EPortraitSize::Small, "GFX_army_small"},
      {Four, EPortraitType::Operative, EPortraitSize::Small, "GFX_army_small"},
      // The asked type below, at or above the only stored one.
      {OnlyLarge, EPortraitType::Civilian, EPortraitSize::Large, "GFX_navy_large"},
      {OnlyLarge, EPortraitType::Operative, EPortraitSize::Large, "GFX_navy_large"},
      {OnlySmall, EPortraitType::Civilian, EPortraitSize::Small, "GFX_air_small"},
      {OnlySmall, EPortraitType::Operative, EPortraitSize::Small, "GFX_air_small"},
  };
  for (const SCase& Case : aCases)
  {
    const CCharacterPortraits Portraits = MakeSet(Case.Stored);
    INFO(Describe(Portraits) << "asked " << static_cast<int>(Case.eType) << "/" << static_cast<int>(Case.eSize));
    CHECK(Answer(Portraits, Case.eType, Case.eSize) == Case.pszExpected);
  }

  // No cross-size answer for any pair, whichever size alone is stored.
  for (EPortraitType eType : aAllTypes)
  {
    INFO(static_cast<int>(eType));
    CHECK(&MakeSet(OnlyLarge).GetPortrait(eType, EPortraitSize::Small) == &TNullObject<CIconEntry>::GetInstance());
    CHECK(&MakeSet(OnlySmall).GetPortrait(eType, EPortraitSize::Large) == &TNullObject<CIconEntry>::GetInstance());
    for (EPortraitSize eSize : aAllSizes)
      CHECK(MakeSet({}).GetPortrait(eType, eSize) == "");
  }
}

TEST_CASE("Entries stay sorted small first, then by type, one per pair, whatever the order of setting",
          "[characterportraits]")
{
  std::vector<SStored> Stored = {{EPortraitType::Operative, EPortraitSize::Small, "GFX_os"},
                                 {EPortraitType::Army, EPortraitSize::Large, "GFX_al"},
                                 {EPortraitType::Civilian, EPortraitSize::Large, "GFX_cl"},
                                 {EPortraitType::Navy, EPortraitSize::Small, "GFX_ns"},
                                 {EPortraitType::Air, EPortraitSize::Large, "GFX_ail"}};
  std::vector<int> Order = {0, 1, 2, 3, 4};
  do
  {
    std::vector<SStored> Shuffled;
    for (int i : Order)
      Shuffled.push_back(Stored[i]);
    const CCharacterPortraits Portraits = MakeSet(Shuffled);
    INFO(Describe(Portraits));
    CHECK(Describe(Portraits) == "0/2=GFX_ns 0/4=GFX_os 1/0=GFX_cl 1/1=GFX_al 1/3=GFX_ail ");
  } while (std::next_permutation(Order.begin(), Order.end()));

  // Setting a key again replaces its icon in place.
  CCharacterPortraits Portraits = MakeSet(Stored);
  Portraits.SetPortrait(EPortraitType::Army, EPortraitSize::Large, CIconEntry::FromPath("gfx/a.dds", false, false));
  CHECK(Portraits.GetEntries().GetSize() == 5);
  CHECK(Portraits.GetPortrait(EPortraitType::Army, EPortraitSize::Large) ==
        CIconEntry::FromPath("gfx/a.dds", false, false));
  CHECK(Describe(Portraits) == "0/2=GFX_ns 0/4=GFX_os 1/0=GFX_cl 1/1=gfx/a.dds 1/3=GFX_ail ");
}

TEST_CASE("Sets are equal entry by entry, kind included, copies are equal", "[characterportraits]")
{
  const CCharacterPortraits A = MakeSet({{EPortraitType::Army, EPortraitSize::Small, "GFX_a"}});
  CCharacterPortraits Copy = A;
  CHECK(Copy == A);
  Copy.SetPortrait(EPortraitType::Army, EPortraitSize::Small, CIconEntry::FromPath("GFX_a", false, false));
  CHECK_FALSE(Copy == A);
  CHECK_FALSE(MakeSet({{EPortraitType::Army, EPortraitSize::Large, "GFX_a"}}) == A);
  CHECK_FALSE(MakeSet({}) == A);
}

TEST_CASE("Portraits read from script: plain strings are large, blocks give either size", "[characterportraits]")
{
  SLogRecorder Log;
  const CCharacterPortraits Portraits = ReadSet("civilian = \"GFX_civ\"\n"
                                                "army = { large = \"gfx/leaders/army.dds\" small = GFX_army_s }\n"
                                                "navy = GFX_navy\n"
                                                "navy = { small = \"GFX_navy_s\" }\n"
                                                "air = { small = GFX_first small = GFX_second }\n");
  CHECK(Describe(Portraits) == "0/1=GFX_army_s 0/2=GFX_navy_s 0/3=GFX_second 1/0=GFX_civ 1/1=gfx/leaders/army.dds "
                               "1/2=GFX_navy ");
  CHECK(Portraits.GetPortrait(EPortraitType::Army, EPortraitSize::Large).GetType() == EIconEntryType::Path);
  CHECK(Portraits.GetPortrait(EPortraitType::Army, EPortraitSize::Small).GetType() == EIconEntryType::Sprite);
  CHECK(Log.Lines().empty());

  // Reading adds to what is there and never answers across sizes.
  CCharacterPortraits More = ReadSet("operative = { small = GFX_op }");
  CHECK(More.GetPortrait(EPortraitType::Operative, EPortraitSize::Large) == "");
  BuildStaticTokenTable();
  CScript Script("operative = { large = GFX_op_l }");
  More.Read(Script.Reader());
  CHECK(Describe(More) == "0/4=GFX_op 1/4=GFX_op_l ");
}

TEST_CASE("Bad portrait statements are reported and skipped, the rest is still read", "[characterportraits]")
{
  struct SCase
  {
    const char* pszScript;
    const char* pszExpected;
    const char* pszError; // in the one report the reading makes
  };
  const SCase aCases[] = {
      {"pilot = \"GFX_p\" army = GFX_a", "1/1=GFX_a ", "Unexpected token"},
      {"army = { medium = GFX_m large = GFX_a }", "1/1=GFX_a ", "Unexpected token"},
      {"army = { small = { x = GFX_x } large = GFX_a }", "1/1=GFX_a ", "Malformed token"},
      {"army = { large = GFX_a", "1/1=GFX_a ", "Expected closing brace"},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszScript);
    SLogRecorder Log;
    CAssertCapture Capture;
    const CCharacterPortraits Portraits = ReadSet(Case.pszScript);
    CHECK(Describe(Portraits) == Case.pszExpected);
    // Logged once with file and line, whether the type block's reading or
    // the set's own loop reports it (the loop also raises its check).
    const std::vector<std::string> Lines = Log.Lines();
    const auto nMatching = std::count_if(Lines.begin(), Lines.end(), [&](const std::string& sLine)
                                         { return sLine.find(Case.pszError) != std::string::npos &&
                                                  sLine.find("test.txt") != std::string::npos; });
    CHECK(nMatching == 1);
  }

  // A name that is no path and lacks "GFX_" is kept, with the warning.
  SLogRecorder Log;
  const CCharacterPortraits Portraits = ReadSet("navy = { small = navy_small }");
  CHECK(Portraits.GetPortrait(EPortraitType::Navy, EPortraitSize::Small) == "navy_small");
  CHECK(Log.Lines() == std::vector<std::string>{"Icon definition \"navy_small\" does neither look like a file path "
                                                "nor a GFX entry as it does not start with \"GFX_\"\n"});
}

TEST_CASE("Portraits are written one block per entry and read back to an equal set", "[characterportraits]")
{
  CCharacterPortraits Portraits = MakeSet({{EPortraitType::Army, EPortraitSize::Small, "GFX_army_small"}});
  CHECK(WriteScript(EForm::Text, [&](CWriter& Writer) { Writer.WriteTopLevel(Portraits); }) ==
        "army={\n\tsmall=\"GFX_army_small\"\n}\n");

  Portraits = MakeSet({{EPortraitType::Air, EPortraitSize::Large, "GFX_air_l"},
                       {EPortraitType::Air, EPortraitSize::Small, "GFX_air_s"},
                       {EPortraitType::Civilian, EPortraitSize::Large, "GFX_civ_l"}});
  Portraits.SetPortrait(EPortraitType::Navy, EPortraitSize::Small, CIconEntry::FromPath("gfx/n s.dds", false, false));
  CHECK(WriteScript(EForm::Text, [&](CWriter& Writer) { Writer.WriteTopLevel(Portraits); }) ==
        "navy={\n\tsmall=\"gfx/n s.dds\"\n}\n"
        "air={\n\tsmall=\"GFX_air_s\"\n}\n"
        "civilian={\n\tlarge=\"GFX_civ_l\"\n}\n"
        "air={\n\tlarge=\"GFX_air_l\"\n}\n");

  for (EForm eForm : {EForm::Text, EForm::Binary})
  {
    INFO(NScriptRoundTrip::FormName(eForm));
    const std::string sBytes = WriteScript(eForm, [&](CWriter& Writer) { Writer.WriteTopLevel(Portraits); });
    CScriptInput Input(eForm, sBytes);
    CCharacterPortraits Back = MakeSet({});
    Back.Read(Input.Reader());
    CHECK(Back == Portraits);
    CHECK(Describe(Back) == Describe(Portraits));
  }
}
