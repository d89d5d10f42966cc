#include "scoppedvariable.h"

#include "characters/character.h"
#include "characters/unitleader.h"
#include "combat.h"
#include "country.h"
#include "eventscope.h"
#include "source/testworld/testworld.h"
#include "state.h"
#include "triggers/triggerthreadstate.h"
#include "variables.h"

#include "qor_core/cruderandom.h"
#include "qor_core/log.h"
#include "qor_core/thread/qor_thread.h"
#include "qor_core/vfs_fixture.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <thread>
#include <vector>

namespace
{
constexpr int32_t CHARACTER_TYPE = 31;
constexpr int32_t LEADER_TYPE = 32;
constexpr int32_t COMBAT_TYPE = 62;

const char* const CHANGE_SEED_OFF_MAIN = "ChangeGameStateSeed == false || ThreadIsMainThread()";

bool HasRandomSeed() { return GetCurrentVariables().Has("random_seed"); }
int32_t RandomSeed() { return GetCurrentVariables().Get("random_seed", 0); }

// A side of a combat led by a given leader.
class CLedCombatant : public CCombatant
{
public:
  CLedCombatant(CCombat* pCombat, CUnitLeader* pLeader) : CCombatant(pCombat, true), _pLeader(pLeader) {}
  CUnitLeader* GetBestLeader() const override { return _pLeader; }

private:
  CUnitLeader* _pLeader;
};

// The test world with a distinct seed pair in every store a run may start
// from: the global store, GER, state 2, a character and the character of a
// combatant's leader.
struct SSeededWorld
{
  SSeededWorld()
  {
    World.GameState().AccessVariables().SetSeed(505);
    World.Country("GER").AccessVariables().SetSeed(101);
    World.State(2).AccessVariables().SetSeed(202);
    Character.AccessVariables().SetSeed(303);
    LeaderCharacter.AccessVariables().SetSeed(404);
    GetCurrentVariables().Clear();
  }

  CEventScope CountryScope(const char* pszTag) const
  {
    CEventScope Scope;
    Scope.SetCountry(World.Tag(pszTag), true);
    return Scope;
  }

  CTestWorld World{CTestWorld::WithTestMap()};
  CCharacter Character{CID(CHARACTER_TYPE, 1)};
  CCharacter LeaderCharacter{CID(CHARACTER_TYPE, 2)};
  CUnitLeader Leader{CID(LEADER_TYPE, 2), EUnitLeaderType::FieldMarshal, &LeaderCharacter};
  CCombat Combat{CID(COMBAT_TYPE, 1)};
  CLedCombatant Led{&Combat, &Leader};
  CLedCombatant Unled{&Combat, nullptr};
};

// The draws a run seeded with nSeed makes.
std::vector<int32_t> ExpectedDraws(int32_t nSeed, int32_t nCount)
{
  CCrudeRandom Random(nSeed);
  std::vector<int32_t> Draws;
  for (int32_t i = 0; i < nCount; ++i)
    Draws.push_back(Random.RandomFixed().GetRaw());
  return Draws;
}

std::vector<int32_t> DrawRun(const CEventScope& Scope, bool bChangeSeed, int32_t nCount)
{
  const SVariablesGuard Guard(Scope, bChangeSeed);
  std::vector<int32_t> Draws;
  for (int32_t i = 0; i < nCount; ++i)
    Draws.push_back(GetScriptRandomValue(Scope).GetRaw());
  return Draws;
}
} // namespace

TEST_CASE("Variables guard: the run's seed comes from the scope, its FROM and the store it reaches",
          "[variablesguard]")
{
  SSeededWorld Seeded;
  CStrategicRegion* pRegion = Seeded.World.GameState().GetStrategicRegion(1);
  enum EKind
  {
    COUNTRY,
    STATE,
    CHARACTER,
    LED_COMBATANT,
    UNLED_COMBATANT,
    REGION,
    NOTHING,
  };
  struct SCase
  {
    EKind eKind;
    int32_t nStoreState;
  };
  const SCase Case = GENERATE(values<SCase>({
      {COUNTRY, 101},
      {STATE, 202},
      {CHARACTER, 303},
      {LED_COMBATANT, 404},
      {UNLED_COMBATANT, 505},
      {REGION, 505},
      {NOTHING, 505},
  }));
  CAPTURE(Case.eKind);
  CEventScope From;
  From.SetState(3, true);
  CEventScope Scope(9);
  switch (Case.eKind)
  {
  case COUNTRY: Scope.SetCountry(Seeded.World.Tag("GER"), true); break;
  case STATE: Scope.SetState(2, true); break;
  case CHARACTER: Scope.SetCharacter(&Seeded.Character, true); break;
  case LED_COMBATANT: Scope.SetCombatant(&Seeded.Led, true); break;
  case UNLED_COMBATANT: Scope.SetCombatant(&Seeded.Unled, true); break;
  case REGION: Scope.SetStrategicRegion(pRegion, true); break;
  case NOTHING: break;
  }
  Scope.SetFrom(&From);
  const int32_t nOwnSeed = Scope.GetConstSeed().IsSet() ? Scope.GetConstSeed().GetValue() : 9;
  GetCurrentVariables().Set("leftover", 1);

  const SVariablesGuard Guard(Scope, false);
  CHECK_FALSE(GetCurrentVariables().Has("leftover"));
  // FROM holds state 3, whose seed is 3 * 59.
  const uint32_t nExpected =
      13u * static_cast<uint32_t>(nOwnSeed) + 17u * 3u * 59u + static_cast<uint32_t>(Case.nStoreState);
  CHECK(RandomSeed() == static_cast<int32_t>(nExpected));
}

TEST_CASE("Variables guard: random draws continue one sequence per run and repeat in the same scope",
          "[variablesguard]")
{
  SSeededWorld Seeded;
  const CEventScope Scope = Seeded.CountryScope("GER");
  const CVariables& Germany = Seeded.World.Country("GER").GetVariables();
  int32_t nSeed = 0;
  {
    const SVariablesGuard Guard(Scope, false);
    nSeed = RandomSeed();
  }
  const std::vector<int32_t> Expected = ExpectedDraws(nSeed, 3);
  CHECK(DrawRun(Scope, false, 3) == Expected);
  CHECK(DrawRun(Scope, false, 3) == Expected);
  CHECK(Germany.GetRandom().GetState() == 101);

  // The reference "random" draws from the same sequence.
  {
    const SVariablesGuard Guard(Scope, false);
    CScopedVariable Random;
    Random.Parse("random");
    CHECK(Random.GetValue(Scope).GetRaw() == Expected[0]);
    CHECK(GetScriptRandomValue(Scope).GetRaw() == Expected[1]);
  }

  // A run that may change the seed and never draws leaves it.
  {
    const SVariablesGuard Guard(Scope, true);
  }
  CHECK(Germany.GetRandom().GetState() == 101);
  CHECK(Germany.GetRandom().GetSeed() == 101);

  // One that draws leaves both words at the generator's last state.
  CHECK(DrawRun(Scope, true, 2) == std::vector<int32_t>(Expected.begin(), Expected.begin() + 2));
  CCrudeRandom Replay(nSeed);
  Replay.RandomFixed();
  Replay.RandomFixed();
  CHECK(Germany.GetRandom().GetState() == Replay.GetState());
  CHECK(Germany.GetRandom().GetSeed() == Replay.GetState());
}

TEST_CASE("Variables guard: an inner run neither empties nor reseeds the outer run's variables", "[variablesguard]")
{
  SSeededWorld Seeded;
  const CEventScope Germany = Seeded.CountryScope("GER");
  const CEventScope Italy = Seeded.CountryScope("ITA");
  const SVariablesGuard Outer(Germany, true);
  const std::vector<int32_t> Expected = ExpectedDraws(RandomSeed(), 2);
  GetCurrentVariables().Set("x", 5);
  CHECK(GetScriptRandomValue(Germany).GetRaw() == Expected[0]);
  {
    const SVariablesGuard Inner(Italy, true);
    CHECK(GetCurrentVariables().Get("x", 0) == 5);
    CHECK(GetScriptRandomValue(Italy).GetRaw() == Expected[1]);
  }
  // The inner run wrote nothing back and left the frame open.
  CHECK(Seeded.World.Country("ITA").GetVariables().GetRandom().GetState() == 1);
  CHECK_FALSE(OpenTempVariableFrame());
}

TEST_CASE("Variables guard: only the main thread may open a run that changes the seed", "[variablesguard]")
{
  SSeededWorld Seeded;
  const CEventScope Scope = Seeded.CountryScope("GER");
  CAssertCapture Asserts;
  {
    const SVariablesGuard OnMain(Scope, true);
  }
  CHECK(Asserts.Count(CHANGE_SEED_OFF_MAIN) == 0);
  std::thread Worker([&] {
    const SVariablesGuard OffMain(Scope, true);
    // The guard still works.
    CHECK(HasRandomSeed());
  });
  Worker.join();
  CHECK(Asserts.Count(CHANGE_SEED_OFF_MAIN) == 1);
}

TEST_CASE("Scope seeds: the object's seed, else the scope's, and a missing required one is reported",
          "[variablesguard]")
{
  SSeededWorld Seeded;
  const CEventScope Germany = Seeded.CountryScope("GER");
  CHECK(GetConstSeedForScope(Germany, true) == Germany.GetConstSeed().GetValue());
  CHECK(GetConstSeedForScope(CEventScope(5), true) == 5);

  CAssertCapture Asserts;
  CScopedCapturingLogger Logger;
  CHECK(GetConstSeedForScope(CEventScope(), false) == 0);
  CHECK(Asserts.Count() == 0);
  CHECK(Logger->Lines().empty());
  CHECK(GetConstSeedForScope(CEventScope(), true) == 0);
  CHECK(GetConstSeedForScope(CEventScope(), true) == 0);
  CHECK(Asserts.Count("HasSeed && \"const seed for scope is not calculated\"") >= 1);
  CHECK(Logger->Count("const seed for scope is not calculated. this effect will get same seeds for different scopes") ==
        2);
  CHECK(Logger->Lines()[0].nCategory == LOG_KARVANE_ERROR);
}

TEST_CASE("Variables guard: without a game state nothing is seeded or written back", "[variablesguard]")
{
  REQUIRE_FALSE(CCurrentGameState::HasInstance());
  ThreadSetMainThread();
  GetCurrentVariables().Clear();
  {
    CAssertCapture Asserts;
    const SVariablesGuard Guard(CEventScope(3), true);
    CHECK_FALSE(HasRandomSeed());
    CHECK_FALSE(Guard._bChangeSeed);
    CHECK(Asserts.Count() == 0);
  }
  CHECK(OpenTempVariableFrame());
  CloseTempVariableFrame();
}
