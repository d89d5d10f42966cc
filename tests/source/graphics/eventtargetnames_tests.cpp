#include "graphics/eventtargetnames.h"

#include "gamelogcategories.h"
#include "qor_parser/script_fixture.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

using NScriptTest::SLogRecorder;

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

// Last in this file: it fills the process's table.
TEST_CASE("Event-target names: a full table logs a further name and gives it 0, never another name's index",
          "[eventtargetnames]")
{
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
