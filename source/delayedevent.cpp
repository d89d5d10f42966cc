#include "delayedevent.h"

#include "event.h"
#include "namespacemanager.h"

#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "tavo_tokens.h"

#include <algorithm>

namespace
{
constexpr int32_t HOURS_PER_SAVED_MONTH = 720;
} // namespace

CDelayedEvent::CDelayedEvent(const CEvent* pEvent, CCountryTag Originator, const CEventScope& Scope, int32_t nHours)
    : _pEvent(pEvent), _Scope(Scope), _Originator(Originator), _nHours(nHours)
{
  _Scope.MakeSelfContained(Scope, 0);
}

void CDelayedEvent::WriteMembers(CWriter& Writer)
{
  if (_pEvent != nullptr && !Writer.IsBinary() && !_pEvent->GetTextId().IsEmpty())
    Writer.WriteString(_event_, _pEvent->GetTextId());
  else
    WriteKeyCID(Writer, _event_, _pEvent != nullptr ? _pEvent->GetId() : CID());
  const int32_t nWithinMonth = _nHours % HOURS_PER_SAVED_MONTH;
  Writer.WriteInt(_hours_, nWithinMonth % 24);
  Writer.WriteInt(_days_, nWithinMonth / 24);
  Writer.WriteInt(_months_, _nHours / HOURS_PER_SAVED_MONTH);
  Writer.WriteObject(_scope_, _Scope);
  WriteCountryTag(Writer, _originator_, _Originator);
}

void CDelayedEvent::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _event_:
    ReadEvent(Reader);
    break;
  case _hours_:
    AddHours(Reader, 1);
    break;
  case _days_:
    AddHours(Reader, 24);
    break;
  case _months_:
    AddHours(Reader, HOURS_PER_SAVED_MONTH);
    break;
  case _scope_:
    Reader.ReadObject(_Scope);
    break;
  case _originator_:
    ReadCountryTag(Reader, _Originator);
    break;
  default:
    CPersistent::ReadMember(Reader, nToken);
    break;
  }
}

void CDelayedEvent::ReadEvent(CReader& Reader)
{
  CID Id;
  _pEvent = nullptr;
  if (!ReadNamespacedId(Id, Reader, EVENT_ID_RULES))
    return;
  _pEvent = dynamic_cast<const CEvent*>(CReferenceObject::GetById(Id));
  if (_pEvent == nullptr)
    Reader.AddError("Invalid event id");
}

void CDelayedEvent::AddHours(CReader& Reader, int32_t nHoursPerUnit)
{
  int32_t nValue = 0;
  Reader.ReadInt(nValue);
  const int64_t nTotal = static_cast<int64_t>(_nHours) + static_cast<int64_t>(nValue) * nHoursPerUnit;
  _nHours = static_cast<int32_t>(std::clamp<int64_t>(nTotal, INT32_MIN, INT32_MAX));
}
