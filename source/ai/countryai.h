#pragma once
// CCountryAI: the AI of one country. The country makes it for its country
// index when it is initialised (CCountry::Initialize), owns it and deletes it
// when it is reset; a country that was reset and not yet initialised has
// none.
//
// It is a CAICore (aicore.h) and owns the country's strategy layer
// (CStrategicAI, made with it, never replaced). Its hourly update
// (update_parallel) runs on a worker thread of the game state's AI pass and
// does nothing for a country that is not AI-controlled (unless the human-AI
// switch is on), that does not exist, or whose AI is not active; each update
// that runs is timed (GetUpdateTimer) and makes the AI's own generator the
// thread's source of AI-random script values while it runs.
//
// The game state leaves out of its AI pass an AI that is set aside
// (SetAside): it stays active, but no hour runs it.
//
// So far the AI knows its country and its strategy layer; its ministers and
// the other modules and the queues that become commands join it with the AI
// subsystem.

#include "ai/aicore.h"
#include "updatetimer.h"

#include "qor_core/qor_scopedptr.h"

#include <cstdint>

class CCountryAI : public CAICore
{
public:
  explicit CCountryAI(int32_t nCountryIndex);
  ~CCountryAI() override;

  int32_t GetCountryIndex() const { return _nCountryIndex; }
  CCountryAI* AsCountryAI() override { return this; }

  // The strategy layer is the country's too.
  void SetOwner(CCountry* pOwner) override;
  // The strategy layer. During the post-daily pass only the thread that
  // updates this country may ask (reported otherwise: "!_pStrategy ||
  // _pStrategy->IsValidThreadedAccess()"; the layer is given all the same).
  CStrategicAI* GetStrategy() const;

  bool IsSetAside() const { return _bSetAside; }
  void SetAside(bool bSetAside) { _bSetAside = bSetAside; }

  void update_parallel() override;
  const CUpdateTimer& GetUpdateTimer() const { return _UpdateTimer; }

private:
  // Whether this hour's update has anything to do for the country.
  bool ShouldUpdate() const;
  // The first sample of the timer: the country's divisions, five times over
  // at war.
  double EstimateUpdateTime() const;

  int32_t _nCountryIndex;
  TScopedPtr<CStrategicAI> _pStrategy;
  CUpdateTimer _UpdateTimer;
  bool _bSetAside = false;
};
