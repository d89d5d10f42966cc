#include "savegamemeta.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

namespace
{
CHuman Human(const char* pszUser, int32_t nMachineId)
{
  return CHuman{CString(pszUser), CString(pszUser), nMachineId, false};
}

std::vector<std::string> Users(const SSaveGameMeta& Meta)
{
  std::vector<std::string> Result;
  for (const CHuman& Each : Meta.GetHumans())
    Result.push_back(Each.GetUser().GetStdString() + "@" + std::to_string(Each.GetMachineId()));
  return Result;
}
} // namespace

TEST_CASE("The save meta keeps one record per user, ordered by machine id", "[savegamemeta]")
{
  SSaveGameMeta Meta;
  for (const CHuman& Each : {Human("host", 1), Human("eve", 5), Human("dan", 3)})
    Meta.AddHuman(Each);
  CHECK(Users(Meta) == std::vector<std::string>{"host@1", "dan@3", "eve@5"});

  // A new record with an id already there goes before it; a user who comes
  // back on another machine keeps one record.
  Meta.AddHuman(Human("carl", 3));
  Meta.AddHuman(Human("eve", 2));
  CHECK(Users(Meta) == std::vector<std::string>{"host@1", "eve@2", "carl@3", "dan@3"});

  // Adding a record that is already in the list replaces it by a copy.
  Meta.AddHuman(Meta.GetHumans()[1]);
  CHECK(Users(Meta) == std::vector<std::string>{"host@1", "eve@2", "carl@3", "dan@3"});

  REQUIRE(Meta.FindHuman("dan") != nullptr);
  CHECK(Meta.FindHuman("dan")->GetMachineId() == 3);
  CHECK(Meta.FindHuman("DAN") == nullptr);
}
