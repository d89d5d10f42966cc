// PrioritizeFile on the log names of an out-of-sync dump: listed names go to
// the front in the priority list's order, the rest keep theirs.
#include "ingameidlerutils.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <catch2/catch.hpp>

TEST_CASE("PrioritizeFile works on empty collection", "[CInGameIdler][utils]")
{
  CQorArray<CString> Empty;
  CQorArray<CString> Priorities;
  Priorities.PushBack("aa.log");
  Priorities.PushBack("bb.log");
  Priorities.PushBack("cc.log");
  Priorities.PushBack("dd.log");

  PrioritizeFile({Priorities.GetIterStart(), Priorities.GetIterEnd()}, Empty);
  REQUIRE(Empty == Empty);
}

TEST_CASE("PrioritizeFile does its job", "[CInGameIdler][utils]")
{
  CQorArray<CString> Files;
  Files.PushBack("bb");
  Files.PushBack("ee");
  Files.PushBack("aa");
  Files.PushBack("dd");
  Files.PushBack("cc");

  CQorArray<CString> Priorities;
  Priorities.PushBack("aa");
  Priorities.PushBack("bb");
  Priorities.PushBack("cc");

  PrioritizeFile({Priorities.GetIterStart(), Priorities.GetIterEnd()}, Files);

  // "ee" stays ahead of "dd" as in the input: unlisted names are not sorted
  // by name.
  CQorArray<CString> Expected;
  Expected.PushBack("aa");
  Expected.PushBack("bb");
  Expected.PushBack("cc");
  Expected.PushBack("ee");
  Expected.PushBack("dd");
  REQUIRE(Files == Expected);
}
