#include "gamestate.h"

#include "ai/countryai.h"
#include "consoleswitches.h"
#include "country.h"
#include "ingameidler.h"

#include "karvanelib/random.h"
#include "karvanelib/session.h"

#include "qor_core/assert.h"
#include "qor_core/profile.h"
#include "qor_core/thread/qor_task.h"
#include "qor_core/thread/qor_thread.h"

#include <tbb/parallel_for_each.h>
#include <tbb/task_group.h>

#include <chrono>
#include <thread>

// Still to join the AI-off hour: the acceptance of every proposal that waits
// for an AI-controlled country's answer ("Setting %s to ACCEPT", an accepted
// copy in a CDiplomaticActionCommand), which needs the diplomatic actions'
// kinds and their command. Until then those countries run UpdateWithoutAI
// alone.

namespace
{
// The AI pass runs on a thread of its own: the main thread only waits and
// draws frames meanwhile, and the pass's parallel loops have a thread to run
// on even where oneTBB has no worker (a concurrency of 1).
CTaskSystem& AccessAITasks()
{
  static CTaskSystem s_AITasks("AI Task", 1);
  return s_AITasks;
}

class ProcessSingleAIFunctor
{
public:
  explicit ProcessSingleAIFunctor(const CQorArray<CCountryAI*>& AIs) : _AIs(AIs) {}
  void operator()(int32_t nIndex) const { _AIs[nIndex]->update_parallel(); }

private:
  const CQorArray<CCountryAI*>& _AIs;
};

class UpdateAIRolesFunctor
{
public:
  explicit UpdateAIRolesFunctor(const CQorArray<CCountryAI*>& AIs) : _AIs(AIs) {}
  void operator()(int32_t nIndex) const { _AIs[nIndex]->UpdateAIRoles(); }

private:
  const CQorArray<CCountryAI*>& _AIs;
};

// Every AI's update, then every AI's role pass: the second loop starts when
// the first has finished for all.
void RunAIPass(CQorArray<CCountryAI*> AIs)
{
  CQorArray<int32_t> Indices;
  for (int32_t i = 0; i < AIs.GetSize(); ++i)
    Indices.PushBack(i);
  {
    tbb::task_group_context Context;
    tbb::parallel_for_each(Indices.begin(), Indices.end(), ProcessSingleAIFunctor(AIs), Context);
  }
  {
    tbb::task_group_context Context;
    tbb::parallel_for_each(Indices.begin(), Indices.end(), UpdateAIRolesFunctor(AIs), Context);
  }
}
} // namespace

void CGameState::UpdateAI(const CQorArray<CCountryAI*>& AIs)
{
  CProfileScope Scope(nullptr, "ai_update", 1);
  // The AI posts its commands as if it were a player with a country.
  CSession* pSession = GetCurrentSession();
  if (pSession != nullptr)
    pSession->SetAcceptCommands(true);
  if (_bAIEnabled)
    RunAIPassAndWait(AIs);
  else
    UpdateWithoutAI();
  if (pSession != nullptr)
    pSession->SetAcceptCommands(_PlayerTag.IsValid());
}

void CGameState::RunAIPassAndWait(const CQorArray<CCountryAI*>& AIs)
{
  if (!_bHasGameStarted || AIs.IsEmpty())
    return;
  _bIsAIUpdating = true;
  QOR_ASSERT(ThreadIsMainThread());
  const CRandomForbiddenGuard Forbidden;

  TQorPtr<CTask> pTask;
  AccessAITasks().Post(pTask, [AIs] { RunAIPass(AIs); });
  CSession* pSession = GetCurrentSession();
  while (!pTask->IsDone() && AccessAITasks().GetNumThreads() > 0)
  {
    if (!IsProfiling() && !CConsoleSwitches::IsAIView())
    {
      if (pSession != nullptr)
        pSession->SetAcceptCommands(_PlayerTag.IsValid());
      SyncCheckpoint(false, __FILE__, __LINE__);
      if (pSession != nullptr)
        pSession->SetAcceptCommands(true);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Runs the pass here when the AI thread is gone, and passes on its error.
  pTask->Wait();

  _nAICountriesUpdated = AIs.GetSize();
  _bIsAIUpdating = false;
}

void CGameState::UpdateWithoutAI()
{
  for (CCountry* pCountry : _Countries)
  {
    if (IsAIControlled(pCountry->GetTag()))
      pCountry->UpdateWithoutAI();
  }
}
