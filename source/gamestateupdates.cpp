#include "gamestate.h"

#include "country.h"
#include "state.h"

#include "qor_core/profile.h"

// Still to join these phases with their subsystems: the balance of power's
// weekly step (the game state holds none yet), the automated statistics'
// weekly, monthly and yearly records, and the history logger's monthly step
// under the idler's history lock. Their checkpoints stand already, so the
// frames keep their pace.

namespace
{
// The serial country loops let a frame through after every fifth country.
constexpr int32_t COUNTRIES_PER_CHECKPOINT = 5;
} // namespace

void CGameState::UpdateWeekly()
{
  CProfileScope Scope(nullptr, "gamestate.weekly", 1);
  SyncCheckpoint(false, __FILE__, __LINE__);
  for (int32_t i = 1; i < _States.GetSize(); ++i)
  {
    if (_States[i] != nullptr)
      _States[i]->WeeklyUpdate();
  }
  SyncCheckpoint(false, __FILE__, __LINE__);
  for (int32_t i = 1; i < _Countries.GetSize(); ++i)
  {
    _Countries[i]->UpdateWeekly();
    if (i % COUNTRIES_PER_CHECKPOINT == 0)
      SyncCheckpoint(false, __FILE__, __LINE__);
  }
}

void CGameState::UpdateMonthly()
{
  CProfileScope Scope(nullptr, "gamestate.monthly", 1);
  SyncCheckpoint(false, __FILE__, __LINE__);
  for (int32_t i = 1; i < _Countries.GetSize(); ++i)
  {
    _Countries[i]->UpdateMonthly();
    if (i % COUNTRIES_PER_CHECKPOINT == 0)
      SyncCheckpoint(false, __FILE__, __LINE__);
  }
  SyncCheckpoint(false, __FILE__, __LINE__);
  SyncCheckpoint(false, __FILE__, __LINE__);
}

void CGameState::RunYearlyUpdate()
{
  CProfileScope Scope(nullptr, "gamestate.yearly", 1);
  for (int32_t i = 1; i < _Countries.GetSize(); ++i)
    _Countries[i]->UpdateYearly();
}
