// Fuzzes the reader of country tag lists, which reads tags from every script
// and save file (binary saves come from other machines in multiplayer).
//
// The input is the value of one statement, read as text and as binary into a
// tag list, in a world of a few countries, once with the game state's links
// and once with the country database alone:
//   1. every tag read is a link of the world, the empty tag or (without a
//      game state) -1 for a text that names no tag;
//   2. the list is written in both forms and read back: the copy holds the
//      same tags (an unknown tag, -1, is written as the text of entry 0 and
//      comes back as the empty tag), and reads without a single error.
// Everything is read from exact-size heap blocks, so that the address
// sanitizer sees any read past them. A broken promise aborts, which libFuzzer
// reports as a crash.

#include "countrydatabase.h"
#include "countrytag.h"
#include "gamestate.h"

#include "qor_core/assert.h"
#include "qor_parser/tokennames.h"

#include "../qor_parser/script_roundtrip.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace NScriptRoundTrip;

namespace
{
// Unknown texts and bad values are reported by design; here that is expected.
bool IgnoreFuzzAssertion(const char*, const char*, int32_t, bool, bool* pBreak, bool* pIgnore)
{
  *pBreak = false;
  *pIgnore = false;
  return true;
}

void Require(bool bCondition)
{
  if (!bCondition)
    std::abort();
}

int32_t ListKey()
{
  static const int32_t s_nKey = CLexer::FindOrAddDynamicToken("fuzz_tags");
  return s_nKey;
}

CCountryDataBase& Database()
{
  static CCountryDataBase* s_pDatabase = [] {
    CCountryDataBase* pDatabase = new CCountryDataBase();
    for (const char* pszTag : {"---", "GER", "ENG", "FRA"})
      pDatabase->AddTag(pszTag);
    for (const char* pszTag : {"D01", "D02"})
      pDatabase->AddDynamicTag(pszTag);
    return pDatabase;
  }();
  return *s_pDatabase;
}

// Reads "fuzz_tags = <input>"; gives whether the reader recorded no error.
bool ReadList(EForm eForm, const std::string& sBytes, std::vector<int32_t>& Links)
{
  CScriptInput Input(eForm, sBytes, "tags.txt");
  CReader& Reader = Input.Reader();
  CQorArray<CCountryTag> Tags;
  if (Reader.ReadNextToken())
    ReadCountryTagList(Reader, Tags);
  const bool bClean = Reader.IsOk();
  Reader.ClearErrors();
  Links.clear();
  for (const CCountryTag& Tag : Tags)
    Links.push_back(Tag.GetLinkIndex());
  return bClean;
}

void CheckRoundTrip(const std::vector<int32_t>& Links, int32_t nLinkCount)
{
  CQorArray<CCountryTag> Tags;
  for (int32_t nLink : Links)
  {
    Require(nLink >= -1 && nLink < nLinkCount);
    Tags.PushBack(CCountryTag(nLink));
  }
  for (const EForm eForm : {EForm::Text, EForm::Binary})
  {
    bool bFailed = false;
    const std::string sWritten = WriteScript(
        eForm, [&](CWriter& Writer) { WriteCountryTagList(Writer, ListKey(), Tags); }, &bFailed);
    Require(!bFailed);
    CScriptInput Input(eForm, sWritten, "written.txt");
    CReader& Reader = Input.Reader();
    Require(Reader.ReadStatement(false));
    CQorArray<CCountryTag> Back;
    ReadCountryTagList(Reader, Back);
    Require(Reader.IsOk());
    Require(Back.GetSize() == Tags.GetSize());
    for (int32_t i = 0; i < Tags.GetSize(); ++i)
      Require(Back[i].GetLinkIndex() == (Tags[i].GetLinkIndex() < 0 ? 0 : Tags[i].GetLinkIndex()));
  }
}

void FuzzOneWorld(const std::string& sInput)
{
  const int32_t nLinkCount = Database().GetMaxNumberOfTags();
  std::vector<int32_t> Links;
  for (const EForm eForm : {EForm::Text, EForm::Binary})
  {
    ReadList(eForm, sInput, Links);
    CheckRoundTrip(Links, nLinkCount);
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
  SetAssertionCallback(IgnoreFuzzAssertion);
  BuildStaticTokenTable();
  Database();
  const std::string sInput(reinterpret_cast<const char*>(pData), nSize);

  FuzzOneWorld(sInput);
  {
    CGameState GameState;
    GameState.SetupCountries();
    FuzzOneWorld(sInput);
  }
  return 0;
}
