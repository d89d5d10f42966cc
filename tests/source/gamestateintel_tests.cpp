// The daily intel computation: intel groups, decryption, sharing inside a
// group, and the whole computation over the test world.

#include "gamestateintel.h"

#include "country.h"
#include "defines_game.h"
#include "defines_intel.h"
#include "diplomacy/faction.h"
#include "gamestate.h"
#include "intel/countryintel.h"
#include "support/define_override.h"
#include "source/testworld/testtick.h"

#include <catch2/catch.hpp>

#include <vector>

namespace
{
CFixedPoint Fixed(int32_t nRaw) { return CFixedPoint::FromRaw(nRaw); }

SCountryIntelInstance Intel(int32_t nCivilian, int32_t nArmy, int32_t nNavy, int32_t nAir)
{
  return {Fixed(nCivilian), Fixed(nArmy), Fixed(nNavy), Fixed(nAir)};
}

CQorArray<int32_t> Array(const std::vector<int32_t>& Values)
{
  CQorArray<int32_t> Result;
  for (int32_t nValue : Values)
    Result.PushBack(nValue);
  return Result;
}

CQorArray<CFixedPoint> FixedArray(const std::vector<int32_t>& RawValues)
{
  CQorArray<CFixedPoint> Result;
  for (int32_t nRaw : RawValues)
    Result.PushBack(Fixed(nRaw));
  return Result;
}
} // namespace

TEST_CASE("Intel groups follow overlords and faction leaders, transitively, the country they lead to first",
          "[gamestate][intel]")
{
  struct SCase
  {
    const char* pszName;
    std::vector<int32_t> Links; // by country index
    std::vector<std::vector<int32_t>> Groups;
  };
  const SCase Case = GENERATE(values<SCase>({
      {"countries alone form no group", {0, 1, 2, 3, 4}, {}},
      {"a subject and a faction member of the same leader", {0, 1, 1, 1, 4}, {{1, 2, 3}}},
      {"a subject of a faction member joins the faction's group", {0, 1, 1, 2}, {{1, 2, 3}}},
      {"groups come in the order of their second member", {0, 1, 5, 4, 4, 5, 6}, {{5, 2}, {4, 3}}},
      {"a chain joins one group", {0, 2, 3, 4, 4}, {{4, 1, 2, 3}}},
      {"a link outside the slots joins nothing", {0, 9, -1, 3}, {}},
  }));
  CAPTURE(Case.pszName);
  const CQorArray<CQorArray<int32_t>> Groups = BuildIntelSharingGroups(Array(Case.Links));
  std::vector<std::vector<int32_t>> Got;
  for (const CQorArray<int32_t>& Group : Groups)
    Got.emplace_back(Group.begin(), Group.end());
  CHECK(Got == Case.Groups);
}

TEST_CASE("Decryption intel: the crypto factors times (1 + decryption) / max(1 + encryption, 1), none without "
          "decryption",
          "[gamestate][intel][cryptology]")
{
  struct SCase
  {
    const char* pszName;
    int32_t nDecryptionRaw;
    int32_t nEncryptionRaw; // of the target, country 2
    SCountryIntelInstance Expected;
  };
  const SCountryIntelInstance Factors = Intel(1000, 2000, 3000, 4000);
  const SCase Case = GENERATE_COPY(values<SCase>({
      {"no decryption, no bonus", 0, 0, Intel(0, 0, 0, 0)},
      {"decryption 1 against no encryption doubles the factors", 1000, 0, Intel(2000, 4000, 6000, 8000)},
      {"against encryption 3 a half", 1000, 3000, Intel(500, 1000, 1500, 2000)},
      {"a negative encryption counts as none", 1000, -5000, Intel(2000, 4000, 6000, 8000)},
      {"decryption -1 gives a ratio of 0", -1000, 0, Intel(0, 0, 0, 0)},
      {"a negative ratio gives nothing", -3000, 0, Intel(0, 0, 0, 0)},
  }));
  CAPTURE(Case.pszName);
  const CQorArray<CFixedPoint> Encryption = FixedArray({0, 0, Case.nEncryptionRaw});
  const CQorArray<CFixedPoint> Decryption = FixedArray({0, Case.nDecryptionRaw, 0});
  const CIntelArray Bonus = ComputeCryptologyIntel(1, Encryption, Decryption, Factors);
  REQUIRE(Bonus.GetSize() == 3);
  CHECK(Bonus[2] == Case.Expected);
  // Never on itself.
  CHECK(Bonus[1] == SCountryIntelInstance());
}

TEST_CASE("In a group every member gains the alliance factor of its gap to the best member, the best nothing",
          "[gamestate][intel][sharing]")
{
  // Countries 1 to 3 share; country 4 is in the group but does not exist.
  CQorArray<CIntelArray> Raw;
  Raw.Resize(5);
  for (int32_t nMember : {1, 2, 3})
    Raw[nMember].Resize(5, SCountryIntelInstance());
  // Intel on country 4: the first member is the weakest in army intel, the
  // second the best; the first is the best in civilian intel.
  Raw[1][4] = Intel(9000, 2000, 0, 0);
  Raw[2][4] = Intel(1000, 8000, 0, 0);
  Raw[3][4] = Intel(1000, 5000, 0, 0);
  CQorArray<CIntelArray> Shares;
  Shares.Resize(5);
  ShareIntelInGroup(Array({1, 2, 3, 4}), Raw, Fixed(500), Shares);

  CHECK(Shares[1][4] == Intel(0, 3000, 0, 0));
  CHECK(Shares[2][4] == Intel(4000, 0, 0, 0));
  CHECK(Shares[3][4] == Intel(4000, 1500, 0, 0));
  CHECK(Raw[1][4] == Intel(9000, 5000, 0, 0));
  CHECK(Raw[2][4] == Intel(5000, 8000, 0, 0));
  CHECK(Raw[3][4] == Intel(5000, 6500, 0, 0));
  CHECK(Raw[4].IsEmpty());
  CHECK(Shares[4].IsEmpty());
}

TEST_CASE("A day's intel: the sources, then the faction's sharing, then the decay", "[gamestate][intel]")
{
  const CDefineOverride<CQorArray<CFixedPoint>> CountryLevel(NDefines::NIntel::COUNTRY_LEVEL_INTEL_MAXIMUMS,
                                                             FixedArray({100000, 100000, 100000, 100000}));
  const CDefineOverride<CFixedPoint> Divisor(NDefines::NIntel::DYNAMIC_INTEL_SOURCE_EVENT_AGGREGAT_DIVISOR,
                                             Fixed(1000));
  const CDefineOverride<CFixedPoint> Decay(NDefines::NIntel::DYNAMIC_INTEL_SOURCE_EVENT_MULT_DECAY, Fixed(500));
  const CDefineOverride<CFixedPoint> Alliance(NDefines::NCountry::INTEL_FROM_ALLIANCE_FACTOR, Fixed(500));
  COwnedStatesRig Owned({{"---", "GER", "ENG", "FRA", "ITA"}, {}}, {"GER", "ENG", "FRA"});
  CTestWorld& World = Owned.Rig.World;
  CGameState& GameState = World.GameState();
  CFaction* pFaction = GameState.CreateFaction(World.Tag("GER"), CString("Axis"));
  REQUIRE(pFaction != nullptr);
  pFaction->AddMember(World.Country("ENG"), false, false, false, false, false, false);
  const CCountryTag France = World.Tag("FRA");
  World.Country("GER").AccessCountryIntel().AddDynamicIntel(DYNAMIC_INTEL_SOURCE_EVENT, France,
                                                            Intel(10000, 0, 0, 0));
  World.Country("ENG").AccessCountryIntel().AddDynamicIntel(DYNAMIC_INTEL_SOURCE_EVENT, France,
                                                            Intel(4000, 0, 0, 0));
  World.Country("FRA").AccessCountryIntel().AddDynamicIntel(DYNAMIC_INTEL_SOURCE_EVENT, World.Tag("GER"),
                                                            Intel(6000, 0, 0, 0));

  GameState.UpdateCountryIntel(GameState.BuildExistingCountryList());
  const CCountryIntel& Germany = World.Country("GER").GetCountryIntel();
  const CCountryIntel& England = World.Country("ENG").GetCountryIntel();
  CHECK(Germany.GetIntelOn(France) == Intel(10000, 0, 0, 0));
  CHECK(England.GetIntelOn(France) == Intel(7000, 0, 0, 0));
  CHECK(England.GetAllianceShare()[France.GetCountryIndex()] == Intel(3000, 0, 0, 0));
  CHECK(Germany.GetAllianceShare()[France.GetCountryIndex()] == SCountryIntelInstance());
  // France shares with nobody.
  CHECK(World.Country("FRA").GetCountryIntel().GetIntelOn(World.Tag("GER")) == Intel(6000, 0, 0, 0));
  CHECK(World.Country("FRA").GetCountryIntel().GetAllianceShare().IsEmpty());
  // Italy does not exist: nobody computes its intel.
  CHECK(World.Country("ITA").GetCountryIntel().GetIntel().IsEmpty());

  // The pools decayed to a half; nothing new arrived.
  GameState.UpdateCountryIntel(GameState.BuildExistingCountryList());
  CHECK(Germany.GetIntelOn(France) == Intel(5000, 0, 0, 0));
  CHECK(England.GetIntelOn(France) == Intel(3500, 0, 0, 0));
}
