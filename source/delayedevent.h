#pragma once
// CDelayedEvent: an event scheduled some hours ahead, with a self-contained
// copy of the scope it was scheduled in and the country that scheduled it.
// The country that holds it counts the hours down every hour and fires it
// through CEventManager::FireEvent with its originator when they reach zero.
//
// Save form (in this order; a month counts 720 hours, so 1,000 hours are
// written as 1 month, 11 days and 16 hours):
//
//   event="spain.12"      the text id; the CID block in binary saves or
//                         when the event has no text id
//   hours=16  days=11  months=1
//   scope={ ... }         the scope (eventscope.h)
//   originator="GER"
//
// Reading adds "hours", 24 x "days" and 720 x "months" to the count, so any
// split of one total reads back equal; the sum is kept within 32 bits. An
// event that cannot be found records "Invalid event id" and leaves the event
// null; save files are untrusted, and a delayed event without an event is
// never fired.

#include "countrytag.h"
#include "eventscope.h"

#include "qor_parser/persistent.h"

#include <cstdint>

class CEvent;

class CDelayedEvent : public CPersistent
{
public:
  // No event, no originator, 0 hours: to be read.
  CDelayedEvent() = default;
  CDelayedEvent(const CEvent* pEvent, CCountryTag Originator, const CEventScope& Scope, int32_t nHours);

  const CEvent* GetEvent() const { return _pEvent; }
  const CEventScope& GetScope() const { return _Scope; }
  CEventScope& AccessScope() { return _Scope; }
  CCountryTag GetOriginator() const { return _Originator; }
  int32_t GetHours() const { return _nHours; }
  void SetHours(int32_t nHours) { _nHours = nHours; }

  void WriteMembers(CWriter& Writer) override;
  void ReadMember(CReader& Reader, int32_t nToken) override;

private:
  void ReadEvent(CReader& Reader);
  void AddHours(CReader& Reader, int32_t nHoursPerUnit);

  const CEvent* _pEvent = nullptr;
  CEventScope _Scope;
  CCountryTag _Originator;
  int32_t _nHours = 0;
};
