// The save forms of a human player and of a control-group entry.

#include "human.h"

#include "controlgroupdata.h"
#include "source/persistent_block.h"

#include <catch2/catch.hpp>

#include <memory>
#include <string>

using NPersistentBlock::EForm;
using NPersistentBlock::ReadBlock;
using NPersistentBlock::WriteBlock;

TEST_CASE("A human writes its user, leadership, machine id and pinned regions, and only what is set",
          "[human]")
{
  CHECK(WriteBlock(EForm::Text, *std::make_unique<CHuman>()) ==
        "test_block={\n\tuser=\"\"\n\tcountry_leader=yes\n}\n");
  CHuman Zero("zero", "Zero", 0, false);
  CHECK(WriteBlock(EForm::Text, Zero) == "test_block={\n\tuser=\"zero\"\n\tcountry_leader=yes\n\tid=0\n}\n");

  CHuman Player("player", "Shown Name", 3, true);
  Player.ClearFlags(CHuman::FLAG_COUNTRY_LEADER);
  CQorArray<int32_t> Pinned;
  Pinned.PushBack(4);
  Pinned.PushBack(2);
  Player.SetPinnedStrategicRegions(Pinned);
  const EForm eForm = GENERATE(EForm::Text, EForm::Binary);
  CHuman Read;
  CHECK(ReadBlock(eForm, WriteBlock(eForm, Player), Read).empty());
  CHECK(Read.GetUser() == "player");
  CHECK(Read.GetMachineId() == 3);
  CHECK_FALSE(Read.HasFlags(CHuman::FLAG_COUNTRY_LEADER));
  // Flags the save does not hold keep their value; the display name is not saved.
  CHECK(Read.HasFlags(CHuman::FLAG_IN_SYNC));
  CHECK(Read.GetName().IsEmpty());
  CHECK(Read.GetPinnedStrategicRegions() == Pinned);
}

TEST_CASE("A human skips the old pinned theatres and refuses unknown keys", "[human]")
{
  CHuman Read;
  const auto Reports = ReadBlock(EForm::Text,
                                 "test_block={ pinned_theatres={ 1 { 2 } } pinned_theatres=4 user=\"a\" "
                                 "pinned_strategic_regions={ 7 } pinned_strategic_regions=3 speed=1 }",
                                 Read);
  CHECK(Read.GetUser() == "a");
  CHECK(Read.GetPinnedStrategicRegions().GetSize() == 1);
  REQUIRE(Reports.size() == 2);
  CHECK(NPersistentBlock::Mentions(Reports, "Expected start of list"));
  CHECK(NPersistentBlock::Mentions(Reports, "Unexpected token"));
}

TEST_CASE("A control-group entry writes what is set, reads its four keys and ignores the rest", "[human]")
{
  SControlGroupData Entry;
  Entry._nAir = -1;
  CHECK(WriteBlock(EForm::Text, Entry) == "test_block={\n}\n");
  Entry._Id = CID(0, 5);
  Entry._nProvince = 9;
  Entry._nAir = 2;
  Entry._nNaval = 3;
  CHECK(WriteBlock(EForm::Text, Entry) ==
        "test_block={\n\tid={ id=5 type=0 }\n\tprovince=9\n\tair=2\n\tnaval=3\n}\n");
  const EForm eForm = GENERATE(EForm::Text, EForm::Binary);
  SControlGroupData Read;
  CHECK(ReadBlock(eForm, WriteBlock(eForm, Entry), Read).empty());
  CHECK(Read._Id == CID(0, 5));
  CHECK(Read._nProvince == 9);
  CHECK(Read._nAir == 2);
  CHECK(Read._nNaval == 3);

  SControlGroupData Other;
  CHECK(ReadBlock(EForm::Text, "test_block={ speed=4 later={ x=1 } province=2 }", Other).empty());
  CHECK(Other._nProvince == 2);
}
