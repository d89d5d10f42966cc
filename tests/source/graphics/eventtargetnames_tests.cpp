#include "graphics/eventtargetnames.h"

#include "gamelogcategories.h"
#include "qor_parser/script_fixture.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

using NScriptTest::SLogRecorder;

namespace
{
// The table is the process's: a case that fills or truncates it puts back, at
// its end, the names it found at their indices, so that the cases after it
// still intern new names and read the old ones.
class CEventTargetNamesRestore
{
public:
  CEventTargetNamesRestore()
  {
    for (int32_t nIndex = 1; nIndex < GetNumEventTargetNames(); ++nIndex)
      _Names.push_back(GetEventTargetName(static_cast<uint16_t>(nIndex)));
  }
  ~CEventTargetNamesRestore()
  {
    TruncateEventTargetNames(1);
    for (const CString& sName : _Names)
      GetEventTargetNameIndex(sName);
  }
  CEventTargetNamesRestore(const CEventTargetNamesRestore&) = delete;
  CEventTargetNamesRestore& operator=(const CEventTargetNamesRestore&) = delete;

private:
  std::vector<CString> _Names; // from index 1
};
} // namespace

TEST_CASE("Event-target names: index 0 is the empty name, names get the next index once, case kept",
          "[eventtargetnames]")
{
  CHECK(GetEventTargetNameIndex("") == 0);
  CHECK(GetEventTargetName(0).IsEmpty());

  const uint16_t nFirst = GetEventTargetNameIndex("names_test_first");
  CHECK(nFirst != 0);
  const uint16_t nUpper = GetEventTargetNameIndex("NAMES_TEST_FIRST");
  CHECK(nUpper == nFirst + 1);
  CHECK(GetEventTargetNameIndex("names_test_first") == nFirst);
  CHECK(GetEventTargetName(nFirst) == "names_test_first");
  CHECK(GetEventTargetName(nUpper) == "NAMES_TEST_FIRST");
  CHECK(GetNumEventTargetNames() == nUpper + 1);
  // An index no name has yet reads as the empty name.
  CHECK(GetEventTargetName(static_cast<uint16_t>(nUpper + 1)).IsEmpty());
}

TEST_CASE("Event-target names: truncating forgets the later names, which are interned anew, and keeps the rest",
          "[eventtargetnames]")
{
  CEventTargetNamesRestore Restore;
  const uint16_t nKept = GetEventTargetNameIndex("names_test_kept");
  const int32_t nCount = GetNumEventTargetNames();
  const uint16_t nForgotten = GetEventTargetNameIndex("names_test_forgotten");
  GetEventTargetNameIndex("names_test_forgotten_too");

  TruncateEventTargetNames(nCount);
  CHECK(GetNumEventTargetNames() == nCount);
  CHECK(GetEventTargetName(nForgotten).IsEmpty());
  CHECK(GetEventTargetName(nKept) == "names_test_kept");
  CHECK(GetEventTargetNameIndex("names_test_kept") == nKept);
  CHECK(GetEventTargetNameIndex("names_test_forgotten_too") == nForgotten);
  CHECK(GetEventTargetName(nForgotten) == "names_test_forgotten_too");
  CHECK(GetNumEventTargetNames() == nCount + 1);

  // Past the end nothing changes; at 0 or below the empty name stays.
  TruncateEventTargetNames(nCount + 5);
  CHECK(GetNumEventTargetNames() == nCount + 1);
  for (const int32_t nBelow : {0, -1})
  {
    TruncateEventTargetNames(nBelow);
    CHECK(GetNumEventTargetNames() == 1);
    CHECK(GetEventTargetNameIndex("") == 0);
    CHECK(GetEventTargetName(nKept).IsEmpty());
  }
}

TEST_CASE("Event-target names: a name holding a zero byte is logged and gets 0, and the table stays as it was",
          "[eventtargetnames]")
{
  const int32_t nBefore = GetNumEventTargetNames();
  SLogRecorder Log;
  // Names that differ only after a zero byte share one hash: interned, a few
  // thousand of them would grow the table without end.
  for (int32_t i = 0; i < 2000; ++i)
    CHECK(GetEventTargetNameIndex(CString(std::string("save_\0", 6) + std::to_string(i))) == 0);
  CHECK(GetNumEventTargetNames() == nBefore);
  const std::vector<std::string> Lines = Log.Lines();
  REQUIRE(Lines.size() == 2000);
  CHECK(Lines[0].rfind("Invalid event target name: save_", 0) == 0);
}

TEST_CASE("Event-target names: a full table logs a further name and gives it 0, never another name's index",
          "[eventtargetnames]")
{
  CEventTargetNamesRestore Restore;
  for (int32_t i = GetNumEventTargetNames(); i < MAX_EVENT_TARGET_NAMES; ++i)
    GetEventTargetNameIndex(CString("filler_") + CString::FromInt(i));
  CHECK(GetNumEventTargetNames() == MAX_EVENT_TARGET_NAMES);
  CHECK(GetEventTargetName(65535) == CString("filler_65535"));

  SLogRecorder Log;
  CHECK(GetEventTargetNameIndex("one_too_many") == 0);
  CHECK(GetEventTargetNameIndex("filler_65535") == 65535);
  const std::vector<std::string> Lines = Log.Lines();
  REQUIRE(Lines.size() == 1);
  CHECK(Lines[0] == "Too many event target names: one_too_many");
  CHECK(GetNumEventTargetNames() == MAX_EVENT_TARGET_NAMES);
}
