// The run of a script: the variables guard, the seeds of scopes and the
// "random" draw (scoppedvariable.h: "The run of a script").

#include "scoppedvariable.h"

#include "characters/character.h"
#include "characters/unitleader.h"
#include "combat.h"
#include "country.h"
#include "eventscope.h"
#include "gamestate.h"
#include "state.h"
#include "triggers/triggerthreadstate.h"
#include "variables.h"

#include "qor_core/assert.h"
#include "qor_core/cruderandom.h"
#include "qor_core/log.h"
#include "qor_core/thread/qor_thread.h"

namespace
{
const char* const RANDOM_SEED = "random_seed";

// The store whose seed pair the run's sequence starts from: the country's;
// the state's; the character's; that of a combatant's best leader's
// character. bHasSeed says whether the scope's object gives a seed of its
// own (a combatant does even without a leader).
CVariables* FindSeedVariables(const CEventScope& Scope, bool& bHasSeed)
{
  bHasSeed = true;
  if (Scope.GetCountryTag().IsValid())
  {
    CCountry* pCountry = Scope.GetCountryTag().AccessCountry();
    return pCountry != nullptr ? &pCountry->AccessVariables() : nullptr;
  }
  if (Scope.GetStateId() > 0)
  {
    CGameState* pGameState = CCurrentGameState::AccessInstance();
    CState* pState = pGameState != nullptr ? pGameState->AccessState(Scope.GetStateId()) : nullptr;
    return pState != nullptr ? &pState->AccessVariables() : nullptr;
  }
  if (CCharacter* pCharacter = Scope.GetCharacter())
    return &pCharacter->AccessVariables();
  if (const CCombatant* pCombatant = Scope.GetCombatant())
  {
    const CUnitLeader* pLeader = pCombatant->GetBestLeader();
    CCharacter* pCharacter = pLeader != nullptr ? pLeader->GetCharacter() : nullptr;
    return pCharacter != nullptr ? &pCharacter->AccessVariables() : nullptr;
  }
  bHasSeed = false;
  return nullptr;
}
} // namespace

SVariablesGuard::SVariablesGuard(const CEventScope& Scope, bool bChangeGameStateSeed)
    : _bOwnsFrame(OpenTempVariableFrame()), _bChangeSeed(bChangeGameStateSeed)
{
  QOR_ASSERT_MSG(!bChangeGameStateSeed || ThreadIsMainThread(), "ChangeGameStateSeed == false || ThreadIsMainThread()");
  // An outer guard of this thread has seeded the run already.
  if (!_bOwnsFrame)
    return;
  bool bHasSeed = false;
  _pVariables = FindSeedVariables(Scope, bHasSeed);
  if (_pVariables == nullptr && CCurrentGameState::HasInstance())
    _pVariables = &CCurrentGameState::AccessInstance()->AccessVariables();
  if (_pVariables == nullptr)
  {
    _bChangeSeed = false;
    return;
  }
  // Wrapping 32-bit arithmetic.
  const uint32_t nSeed = 13u * static_cast<uint32_t>(GetConstSeedForScope(Scope, bHasSeed)) +
                         17u * static_cast<uint32_t>(GetConstSeedForScope(*Scope.GetFrom(), false)) +
                         static_cast<uint32_t>(_pVariables->GetRandom().GetState());
  _nSeed = static_cast<int32_t>(nSeed);
  GetCurrentVariables().Set(RANDOM_SEED, _nSeed);
}

SVariablesGuard::~SVariablesGuard()
{
  if (!_bOwnsFrame)
    return;
  QOR_ASSERT_MSG(!CCurrentGameState::HasInstance() || _pVariables != nullptr,
                 "CCurrentGameState::HasInstance() == false || _pVariables");
  if (_bChangeSeed && _pVariables != nullptr)
  {
    const int32_t nSeed = GetCurrentVariables().Get(RANDOM_SEED, 0);
    if (nSeed != _nSeed)
      _pVariables->SetSeed(nSeed);
  }
  CloseTempVariableFrame();
}

int32_t GetConstSeedForScope(const CEventScope& Scope, bool bSeedRequired)
{
  const CQorOptional<int32_t> Seed = Scope.GetConstSeed();
  if (Seed.IsSet())
    return Seed.GetValue();
  const int32_t nRandomSeed = Scope.GetRandom().GetSeed();
  if (bSeedRequired && nRandomSeed == 0)
  {
    QOR_ASSERT_FAIL("HasSeed && \"const seed for scope is not calculated\"");
    // Also once the check is silenced.
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR),
                 "const seed for scope is not calculated. this effect will get same seeds for different scopes");
  }
  return nRandomSeed;
}

CFixedPoint GetScriptRandomValue(const CEventScope& Scope)
{
  const SVariablesGuard Guard(Scope, false);
  int32_t& nRandomSeed = GetCurrentVariables().Access(RANDOM_SEED, 0);
  CCrudeRandom Random(nRandomSeed);
  const CFixedPoint Value = Random.RandomFixed();
  nRandomSeed = Random.GetState();
  return Value;
}
