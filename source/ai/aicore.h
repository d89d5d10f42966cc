#pragma once
// CAICore: the scheduler of one country's AI, the first base of the
// country's AI (CCountryAI) and of its strategy layer (CStrategicAI).
//
// The game state activates a country's AI on the first hour the country
// takes part in (SetOwner, then SetActive) and from then on, on the host,
// runs every active AI once an hour in its AI pass (CGameState::UpdateAI):
// update_parallel of every AI, one task per country on worker threads, and
// when all have returned UpdateAIRoles of every AI alike. A core is touched
// only by the task of its own country meanwhile; the AI changes the game only
// through the commands it posts.
//
// ResetModules runs once per strategy layer before it is first used; it
// marks the core initialised (IsInitialized).
//
// Each core has a random generator of its own (GetRandom), seeded from the
// local clock and the seed factor it is made with: the AI's choices differ
// between machines, which is sound because only the commands it posts reach
// the game. AI code never draws from the game's generator.
//
// So far the core keeps its owner, its generator and its active and
// initialised marks; the AI modules and their hourly to yearly schedule join
// it with the AI subsystem, and its passes then run them.

#include "karvanelib/random.h"

#include <cstdint>

class CCountry;
class CCountryAI;
class CStrategicAI;

class CAICore
{
public:
  // The generator is seeded with |t x f x f| (32-bit product), t the
  // monotonic clock's whole seconds and f the seed factor.
  CAICore(CCountry* pOwner, int32_t nSeedFactor);
  virtual ~CAICore();
  CAICore(const CAICore&) = delete;
  CAICore& operator=(const CAICore&) = delete;

  virtual CCountryAI* AsCountryAI() { return nullptr; }
  virtual CStrategicAI* AsStrategicAI() { return nullptr; }

  // One hour of the schedule, on a worker thread.
  virtual void update_parallel();
  // The role pass after every AI's update_parallel, on a worker thread.
  virtual void UpdateAIRoles();

  // The country the AI plays for (null until SetOwner).
  CCountry* GetOwner() const { return _pOwner; }
  virtual void SetOwner(CCountry* pOwner) { _pOwner = pOwner; }

  // Resets the modules and marks the core initialised.
  virtual void ResetModules();
  bool IsInitialized() const { return _bModulesReset; }

  virtual void SetActive() { _bActive = true; }
  void SetInactive() { _bActive = false; }
  bool IsActive() const { return _bActive; }

  CSimpleRandom& GetRandom() { return _Random; }

private:
  CCountry* _pOwner; // not owned
  CSimpleRandom _Random;
  bool _bActive = false;
  bool _bModulesReset = false;
};
