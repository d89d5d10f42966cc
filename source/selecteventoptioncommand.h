#pragma once
// CSelectEventOptionCommand: the choice of one option of an event that
// waits for an answer (the game state's pending events). The event window
// posts it when the player clicks an option, the event manager when it
// chooses for an AI country or a hidden event (eventmanager.h). Every
// machine executes it at its tick:
//
//   1. a notification message is posted (politics/messagetypedatabase.h,
//      only while the message database is active, never for a hidden
//      event): "EVENTHAPPENUS" when the scope's country is the player's,
//      else "EVENTHAPPENOTHER" or, for an event of two or more options,
//      "EVENTHAPPENOTHEROPTION", each with "MAJOR" in front for a major
//      event; its texts are "EVENT" (title), "EVENTDESC" and "OPTION";
//   2. the scope's random record is set back to its seed, so the option
//      draws the numbers its tooltip showed;
//   3. the option's effects run in the scope (CEvent::Execute);
//   4. the pending event is removed.
//
// An event without options is valid and changes nothing.
//
// Wire form ("select_event_option"), inside "object":
//   id=3  event={ id=12 type=50 }  option=1  actor="GER"  scope={ ... }
//
// The bytes come from peers: a command whose event does not resolve, whose
// actor is empty, whose pending event does not exist ("clicking on non
// existing event") or, for an event with options, whose option index lies
// outside the option list is not valid, and every machine discards it
// alike. The command owns a self-contained copy of its scope, so it stays
// valid when the pending event goes first.

#include "countrytag.h"
#include "event.h"
#include "eventscope.h"

#include "karvanelib/order.h"
#include "karvanelib/ref.h"

#include <cstdint>

class CSelectEventOptionCommand : public CCommandHelper<CSelectEventOptionCommand>
{
public:
  static const int32_t COMMAND_TOKEN;

  // Pending id 0, no event, option 0, the empty actor, a default scope.
  CSelectEventOptionCommand() = default;
  // Reports "_ActorTag.IsValid()" for an empty actor and "clicking on a
  // non-existing event" when the event has options and the game state no
  // pending event of the id; constructs all the same.
  CSelectEventOptionCommand(uint32_t nPendingEventId, const CEvent* pEvent, CCountryTag Actor,
                            const CEventScope& Scope, int32_t nOption);
  // The copy owns its own copy of the scope chain.
  CSelectEventOptionCommand(const CSelectEventOptionCommand& Other);

  uint32_t GetPendingEventId() const { return _nPendingEventId; }
  const CEvent* GetEvent() const { return _Event.GetPtr(); }
  CCountryTag GetActor() const { return _ActorTag; }
  const CEventScope& GetScope() const { return _Scope; }
  int32_t GetOption() const { return _nOption; }

  bool IsValid(CString* pReason = nullptr) const override;
  void Execute() override;
  void WriteData(CWriter& Writer) override;
  void ReadData(CReader& Reader, int32_t nToken) override;

private:
  void PostNotification(const CEvent& Event) const;

  uint32_t _nPendingEventId = 0;
  CRef<CEvent> _Event;
  CCountryTag _ActorTag;
  CEventScope _Scope;
  int32_t _nOption = 0;
};
