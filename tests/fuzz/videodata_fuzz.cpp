// Fuzzes the readers of the video definitions of "common/videos", which come
// with the game and its mods, and of the user's record "video_data.txt",
// which lies in the user's folder where anything may change it. Both are
// text files.
//
// The input is read whole:
//   1. as a video file into a fresh database: no item's name is longer than
//      the input (the evaluation of what the triggers read is the trigger
//      target's business);
//   2. as the user's record: written out and read back, the copy reads
//      without a single error and holds the same names in the same order and
//      the same flag.
// Everything is read from exact-size heap blocks, so that the address
// sanitizer sees any read past them. A broken promise aborts, which libFuzzer
// reports as a crash.

#include "uservideodata.h"
#include "videodatabase.h"

#include "qor_core/assert.h"
#include "qor_parser/tokennames.h"

#include "../qor_parser/script_roundtrip.h"
#include "../support/fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace NScriptRoundTrip;

namespace
{
bool SameWords(const CQorArray<CString>& Left, const CQorArray<CString>& Right)
{
  if (Left.GetSize() != Right.GetSize())
    return false;
  for (int32_t i = 0; i < Left.GetSize(); ++i)
    if (Left[i] != Right[i])
      return false;
  return true;
}

void FuzzVideoFile(const std::string& sInput)
{
  CVideoDatabase Videos;
  CScriptInput Input(EForm::Text, sInput, "common/videos/fuzz.txt");
  Videos.ReadVideoFile(Input.Reader());
  for (const CVideoItem& Item : Videos.GetItems())
    Require(Item.GetName().GetLength() <= static_cast<int32_t>(sInput.size()));
}

void FuzzUserRecord(const std::string& sInput)
{
  CUserVideoData Record;
  {
    CScriptInput Input(EForm::Text, sInput, "video_data.txt");
    Input.Reader().ReadObject(Record);
  }
  const std::string sWritten = WriteScript(EForm::Text, [&](CWriter& Writer) { Writer.WriteTopLevel(Record); });
  CUserVideoData Copy;
  CScriptInput Input(EForm::Text, sWritten, "copy.txt");
  Input.Reader().ReadObject(Copy);
  Require(Input.Reader().HasNoErrors());
  Require(SameWords(Record.GetConsumed(), Copy.GetConsumed()));
  Require(SameWords(Record.GetHide(), Copy.GetHide()));
  Require(Record.IsAggressionEnabled() == Copy.IsAggressionEnabled());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
  SetAssertionCallback(IgnoreAssertion);
  BuildStaticTokenTable();
  const std::string sInput(reinterpret_cast<const char*>(pData), nSize);
  FuzzVideoFile(sInput);
  FuzzUserRecord(sInput);
  return 0;
}
