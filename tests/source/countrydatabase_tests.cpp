#include "countrydatabase.h"

#include "gamelogcategories.h"
#include "qor_core/vfs_fixture.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

namespace
{
const char* const OUTSIDE_TAGS = "Tried to access countrytag outside of array, could be semi-serious";
const char* const OUTSIDE_TEXTS = "Tried to access tagstring outside of array, could be semi-serious";
} // namespace

TEST_CASE("The country database finds tags by their exact text and index", "[countrydatabase]")
{
  CCountryDataBase Database;
  CHECK_FALSE(Database.IsInitialized());
  CHECK(Database.AddTag("---") == 0);
  CHECK(Database.AddTag("GER") == 1);
  // A byte of 0x80 or more sign-extends into the hash; the table still finds it.
  CHECK(Database.AddTag("\xC4\xD6X") == 2);
  CHECK(Database.AddDynamicTag("D01") == 3);
  CHECK(Database.IsInitialized());
  CHECK(Database.GetMaxNumberOfTags() == 4);
  CHECK(Database.GetFirstDynamicIndex() == 3);

  struct SCase
  {
    const char* pszText;
    int32_t nIndex;
  };
  const SCase aCases[] = {{"GER", 1}, {"\xC4\xD6X", 2}, {"D01", 3}, {"---", 0},
                          {"ger", -1}, {"GERX", -1}, {"GE", -1}, {"", -1}};
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszText);
    CHECK(Database.FindIndexOfTag(Case.pszText) == Case.nIndex);
  }
  CHECK(Database.GetTagAt(1).GetLinkIndex() == 1);
  CHECK(Database.GetTagStringAt(3) == "D01");
}

TEST_CASE("Country database lookups outside the table report and answer entry 0", "[countrydatabase]")
{
  CCountryDataBase Database;
  {
    // Still empty: an empty tag and an empty text, no crash.
    CAssertCapture Capture;
    CHECK_FALSE(Database.GetTagAt(0).IsValid());
    CHECK(Database.GetTagStringAt(0).IsEmpty());
    CHECK(Capture.Count(OUTSIDE_TAGS) == 1);
    CHECK(Capture.Count(OUTSIDE_TEXTS) == 1);
  }
  Database.AddTag("NUL");
  Database.AddTag("GER");
  const int32_t nIndex = GENERATE(-1, 2, 1000);
  CAssertCapture Capture;
  CHECK(Database.GetTagAt(nIndex).GetLinkIndex() == 0);
  CHECK(Database.GetTagStringAt(nIndex) == "NUL");
  CHECK(Capture.Count(OUTSIDE_TAGS) == 1);
  CHECK(Capture.Count(OUTSIDE_TEXTS) == 1);
}

TEST_CASE("The country database keeps one entry per text and the empty text only when added", "[countrydatabase]")
{
  CCountryDataBase Database;
  Database.AddTag("GER");
  CHECK(Database.FindIndexOfTag("") == -1);
  {
    CScopedCapturingLogger Logger;
    CHECK(Database.AddTag("GER") == 0);
    CHECK(Logger->Count("GER - is already in the tag list") == 1);
    CHECK(Logger->Lines().at(0).nCategory == LOG_ERROR_CATEGORY);
  }
  CHECK(Database.GetMaxNumberOfTags() == 1);
  CHECK(Database.AddTag("") == 1);
  CHECK(Database.FindIndexOfTag("") == 1);
  // Without dynamic slots every index is a tag-file tag.
  CHECK(Database.GetFirstDynamicIndex() == 2);
}

TEST_CASE("There is one country database, and without it the accessors report", "[countrydatabase]")
{
  {
    CAssertCapture Capture;
    CHECK(CCountryDataBase::GetInstance() == nullptr);
    CHECK(CCountryDataBase::AccessInstance() == nullptr);
    CHECK(Capture.Count("_pInstance") == 2);
  }
  CCountryDataBase Database;
  CHECK(CCountryDataBase::GetInstance() == &Database);
  {
    CAssertCapture Capture;
    CCountryDataBase Second;
    CHECK(Capture.Count("_pInstance == nullptr") == 1);
    CHECK(CCountryDataBase::GetInstance() == &Database);
  }
  CHECK(CCountryDataBase::GetInstance() == &Database);
}
