#include "countrytag.h"

#include "country.h"
#include "countrydatabase.h"
#include "gamelogcategories.h"
#include "gamestate.h"
#include "qor_core/vfs_fixture.h"
#include "qor_parser/script_fixture.h"
#include "qor_parser/script_roundtrip.h"
#include "qor_parser/tokennames.h"
#include "source/testworld/testworld.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

using NScriptRoundTrip::CScriptInput;
using NScriptRoundTrip::EForm;
using NScriptRoundTrip::WriteScript;
using NScriptTest::CScript;

namespace
{
int32_t TagsKey()
{
  BuildStaticTokenTable();
  static const int32_t s_nKey = CLexer::FindOrAddDynamicToken("test_tags");
  return s_nKey;
}

std::vector<int32_t> LinkIndices(const CQorArray<CCountryTag>& Tags)
{
  std::vector<int32_t> Indices;
  for (const CCountryTag& Tag : Tags)
    Indices.push_back(Tag.GetLinkIndex());
  return Indices;
}

// Reads "test_tags = <value>" and the list of its value.
std::vector<int32_t> ReadList(CReader& Reader, std::vector<std::string>* pErrors = nullptr)
{
  CQorArray<CCountryTag> Tags;
  REQUIRE(Reader.ReadStatement(false));
  ReadCountryTagList(Reader, Tags);
  if (pErrors != nullptr)
    for (const SReaderError& Error : Reader.GetErrors())
      pErrors->push_back(Error.GetText().GetStdString());
  Reader.ClearErrors();
  return LinkIndices(Tags);
}
} // namespace

TEST_CASE("Without a game state tags are country-database indices", "[countrytag]")
{
  CCountryDataBase Database;
  Database.AddTag("---");
  Database.AddTag("GER");
  Database.AddTag("ENG");
  Database.AddDynamicTag("D01");

  CHECK(CCountryTag::FromString("ENG").GetLinkIndex() == 2);
  CHECK(CCountryTag::FromString(CString("D01")).GetIndex() == 3);
  CHECK(CCountryTag::FromCountryIndex(7).GetLinkIndex() == 7);
  CHECK(CCountryTag(2).GetLinkTagText() == "ENG");
  CHECK(CCountryTag().GetLinkTagText() == "---");

  CHECK_FALSE(CCountryTag(1).IsDynamic());
  CHECK(CCountryTag(3).IsDynamic());

  // Different indices are different countries, and saying so needs no game
  // state.
  CHECK(CCountryTag(1) == CCountryTag(1));
  CHECK_FALSE(CCountryTag(1) == CCountryTag(2));
  CHECK_FALSE(CCountryTag() == CCountryTag(2));
}

TEST_CASE("A text that names no tag is logged and gives an invalid tag", "[countrytag]")
{
  CCountryDataBase Database;
  Database.AddTag("---");
  Database.AddTag("GER");
  CScopedCapturingLogger Logger;
  const CCountryTag Tag = CCountryTag::FromString("XYZ");
  CHECK(Tag.GetLinkIndex() == -1);
  CHECK_FALSE(Tag.IsValid());
  REQUIRE(Logger->Lines().size() == 1);
  CHECK(Logger->Lines()[0].sText == "XYZ - is not in the tag list");
  CHECK(Logger->Lines()[0].nCategory == LOG_ERROR_CATEGORY);
  // The comparison is case-sensitive.
  CHECK(CCountryTag::FromString("ger").GetLinkIndex() == -1);
}

TEST_CASE("The empty tag is no country and equals no other tag", "[countrytag]")
{
  CTestWorld World;
  const CCountryTag Empty;
  CHECK_FALSE(Empty.IsValid());
  CHECK(Empty.GetIndex() == 0);
  CHECK(Empty.GetCountry() == World.GameState().GetCountryByIndex(0));
  CHECK(Empty.GetCountry() != nullptr);
  CHECK(Empty.GetLinkTagText() == "---");
  CHECK_FALSE(Empty.IsSameCountry(1));
  CHECK_FALSE(World.Tag("GER").IsSameCountry(0));
  CHECK_FALSE(Empty == World.Tag("GER"));
}

TEST_CASE("Tags resolve through the game state's links", "[countrytag]")
{
  CTestWorld World;
  const CCountryTag Germany = World.Tag("GER");
  CHECK(Germany.GetLinkIndex() == 1);
  CHECK(Germany.GetIndex() == 1);
  CHECK(Germany.GetCountry() == &World.Country("GER"));
  CHECK(Germany.AccessCountry() == &World.Country("GER"));
  CHECK(Germany.GetLinkTagText() == "GER");
  CHECK(Germany.GetTagText() == "GER");
  CHECK(Germany.GetDebugName() == "GER ");
  CHECK(CCountryTag::FromCountryIndex(3) == World.Tag("FRA"));
  CHECK(World.Tag("D02").IsDynamic());
  CHECK_FALSE(World.Tag("ITA").IsDynamic());
}

TEST_CASE("Two links to one country are the same country", "[countrytag]")
{
  CTestWorld World;
  const CCountryTag Slot = World.Tag("D01");
  const CCountryTag NewLink = World.GameState().CreateCountryLink();
  REQUIRE(NewLink.IsValid());
  const CCountryTag CountrysOwnTag = World.Country("D01").GetTag();
  REQUIRE(CountrysOwnTag.GetLinkIndex() != Slot.GetLinkIndex());

  CHECK(CountrysOwnTag == Slot);
  CHECK(Slot == CountrysOwnTag);
  CHECK(CountrysOwnTag.IsSameCountry(Slot.GetLinkIndex()));
  CHECK_FALSE(CountrysOwnTag == World.Tag("D02"));

  CAssertCapture Capture;
  CHECK(Slot.IsSameCountry(Slot.GetLinkIndex()));
  CHECK(Capture.Count("_nLinkIndex != nLinkIndexRhs && \"This check should already have been done!\"") == 1);
}

TEST_CASE("A tag without a game state has no country", "[countrytag]")
{
  CCountryDataBase Database;
  Database.AddTag("---");
  Database.AddTag("GER");
  const CCountryTag Germany(1);
  CAssertCapture Capture;
  CHECK(Germany.GetCountry() == nullptr);
  CHECK(Germany.GetName().IsEmpty());
  CHECK(Germany.GetTagText().IsEmpty());
  CHECK(Capture.Count("_pInstance && \"gamestate unitilialized\"") == 3);
}

TEST_CASE("Tag lists are written on one line and read back in order", "[countrytag]")
{
  CTestWorld World;
  CQorArray<CCountryTag> Tags;
  for (const char* pszTag : {"ITA", "GER", "D01", "ITA"})
    Tags.PushBack(World.Tag(pszTag));

  SECTION("text layout")
  {
    const std::string sText = WriteScript(EForm::Text, [&](CWriter& Writer) {
      Writer.SetLevel(1);
      WriteCountryTagList(Writer, TagsKey(), Tags);
    });
    CHECK(sText == "\ttest_tags={\n\t\tITA GER D01 ITA \n\t}\n");
    const std::string sEmpty = WriteScript(EForm::Text, [&](CWriter& Writer) {
      WriteCountryTagList(Writer, TagsKey(), CQorArray<CCountryTag>());
    });
    CHECK(sEmpty == "test_tags={\n\t\n}\n");
  }
  SECTION("round trip")
  {
    const EForm eForm = GENERATE(EForm::Text, EForm::Binary);
    INFO(NScriptRoundTrip::FormName(eForm));
    const std::string sBytes = WriteScript(eForm, [&](CWriter& Writer) { WriteCountryTagList(Writer, TagsKey(), Tags); });
    CScriptInput Input(eForm, sBytes);
    std::vector<std::string> Errors;
    CHECK(ReadList(Input.Reader(), &Errors) == std::vector<int32_t>{4, 1, 5, 4});
    CHECK(Errors.empty());
  }
  SECTION("single tag")
  {
    const std::string sText =
        WriteScript(EForm::Text, [&](CWriter& Writer) { WriteCountryTag(Writer, TagsKey(), World.Tag("ENG")); });
    CHECK(sText == "test_tags=\"ENG\"\n");
    CScript Script(sText);
    REQUIRE(Script.Reader().ReadStatement(false));
    CCountryTag Read;
    ReadCountryTag(Script.Reader(), Read);
    CHECK(Read == World.Tag("ENG"));
  }
}

TEST_CASE("Malformed tag lists keep what can be read and never eat the enclosing block", "[countrytag]")
{
  CTestWorld World;
  struct SCase
  {
    const char* pszScript;
    std::vector<int32_t> Expected;
    int nErrors;
    bool bLogsUnknown;
  };
  const SCase aCases[] = {
      {"test_tags = { GER ENG }", {1, 2}, 0, false},
      {"test_tags = {}", {}, 0, false},
      {"test_tags = GER", {}, 1, false},            // no block: skipped, nothing read
      {"test_tags = { GER XYZ ENG }", {1, 0, 2}, 0, false}, // with links an unknown text gives link 0
      {"test_tags = { GER { ENG } FRA }", {1, 3}, 1, false}, // a nested block is refused whole
      {"test_tags = { GER ENG", {1, 2}, 1, false},  // the input ends first
      {"test_tags = { = }", {0}, 0, false},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszScript);
    CAssertCapture Capture; // "Failed to find country link index from tag"
    CScript Script(Case.pszScript);
    std::vector<std::string> Errors;
    CHECK(ReadList(Script.Reader(), &Errors) == Case.Expected);
    CHECK(Errors.size() == static_cast<size_t>(Case.nErrors));
  }

  // The statement after a refused value is read as the next one.
  CScript Script("test_tags = GER next = { ENG }");
  std::vector<std::string> Errors;
  CHECK(ReadList(Script.Reader(), &Errors).empty());
  REQUIRE(Errors.size() == 1);
  CHECK_THAT(Errors[0], Catch::Contains("Expected start of list of tag"));
  CHECK(ReadList(Script.Reader()) == std::vector<int32_t>{2});
}

TEST_CASE("A tag reference names a database tag and falls back to the current holder of an original tag",
          "[countrytag]")
{
  CTestWorld World;
  const CCountryTagReference Germany("GER");
  CHECK(Germany.IsSet());
  CHECK(Germany.GetDatabaseIndex() == 1);

  for (const char* pszText : {"XYZ", "---", ""})
  {
    INFO(pszText);
    CHECK_FALSE(CCountryTagReference(pszText).IsSet());
  }
  CHECK_FALSE(CCountryTagReference(static_cast<const char*>(nullptr)).IsSet());

  // No country owns a state yet, so none exists: GER resolves to the first
  // country made from it, and stays on GER while there is none.
  CHECK(Germany.GetValue() == World.Tag("GER"));
  World.GameState().SetOriginalTag(World.Tag("D01"), World.Tag("GER"));
  World.GameState().SetOriginalTag(World.Tag("D02"), World.Tag("GER"));
  CHECK(World.GameState().GetCurrentCountryOfOriginalTag(World.Tag("GER")) == World.Tag("D01"));
  // D01 does not exist either, so the reference keeps the named tag.
  CHECK(Germany.GetValue() == World.Tag("GER"));
  CHECK(Germany.GetCountry() == &World.Country("GER"));
}
