#pragma once
// CStrategicAI: the strategy layer of one country's AI, owned by its country
// AI (CCountryAI::GetStrategy) and played for the same country.
//
// Lifecycle, driven by the game state:
//   ResetModules        once, on the first hour the country takes part in,
//                       on the main thread with random draws allowed: seeds
//                       the layer's own generator from the game's generator,
//                       runs the first strategy update and marks the layer
//                       initialised (nothing else uses it before);
//   UpdateStrategy      daily, in the parallel post-daily country pass, on
//                       the thread that updates the country;
//   TickAccessListCountdown  daily, on the main thread.
// Every random choice after the seeding draws from the layer's own
// generator, so every machine of a lock-step game draws the same.
//
// Threaded access. While the post-daily pass runs (SThreadedAccessCheck) a
// strategy layer may be reached only by the thread that updates its country
// (SThreadCountry names it); IsValidThreadedAccess tells, and the country AI
// reports a layer fetched from another thread.
//
// So far the layer keeps its generator, its access-list countdown and
// whether it has updated once; the strategy values, the threat, access,
// invasion and research bookkeeping join it with the AI subsystem, and its
// steps then fill them.

#include "ai/aicore.h"
#include "countrytag.h"

#include "qor_core/cruderandom.h"

#include <cstdint>

class CStrategicAI : public CAICore
{
public:
  // The seed factor of its own generator (the country index squared).
  explicit CStrategicAI(int32_t nSeedFactor);

  CStrategicAI* AsStrategicAI() override { return this; }

  // The first-update set-up (above). Nothing, and the layer stays
  // uninitialised, while its country does not exist. Draws from the game's
  // generator: main thread, random draws allowed.
  void ResetModules() override;
  // The daily strategy update. The generator must have been seeded
  // ("_LocalRandom.GetFirstSeed() != 0").
  void UpdateStrategy();
  bool HasUpdatedOnce() const { return _bUpdatedOnce; }
  // One day less until the access lists are rebuilt; at 0 they are, and the
  // next rebuild comes in 5 to 9 days.
  void TickAccessListCountdown();
  int32_t GetDaysUntilNextRebuildAccessList() const { return _nDaysUntilNextRebuildAccessList; }
  int32_t GetLocalRandomSeed() const { return _LocalRandom.GetState(); }

  // True outside the post-daily pass; during it, only on the thread that
  // updates this layer's country.
  bool IsValidThreadedAccess() const;

  // Switches the threaded-access checks on for its lifetime (main thread,
  // around the post-daily pass).
  struct SThreadedAccessCheck
  {
    SThreadedAccessCheck();
    ~SThreadedAccessCheck();
    SThreadedAccessCheck(const SThreadedAccessCheck&) = delete;
    SThreadedAccessCheck& operator=(const SThreadedAccessCheck&) = delete;
  };
  // Names the calling thread's country for its lifetime, then the empty tag
  // again (around one country's post-daily step).
  struct SThreadCountry
  {
    explicit SThreadCountry(CCountryTag Country);
    ~SThreadCountry();
    SThreadCountry(const SThreadCountry&) = delete;
    SThreadCountry& operator=(const SThreadCountry&) = delete;
  };

private:
  CCountryTag GetCountryTag() const;
  // The military access and docking rights wishes join with the AI's access
  // planning; the countdown that schedules their rebuilds runs already.
  void RebuildAccessLists() {}

  CCrudeRandom _LocalRandom{0};
  int32_t _nDaysUntilNextRebuildAccessList = 0;
  bool _bAccessListsBuilt = false;
  bool _bUpdatedOnce = false;
};
