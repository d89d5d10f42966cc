#include "selecteventoptioncommand.h"

#include "gamestate.h"
#include "politics/messagetypedatabase.h"

#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "qor_core/assert.h"

#include "tavo_tokens.h"

namespace
{
const SPendingEvent* FindPending(uint32_t nId)
{
  const CGameState* pGameState = CCurrentGameState::HasInstance() ? CCurrentGameState::GetInstance() : nullptr;
  return pGameState != nullptr && nId <= INT32_MAX ? pGameState->FindPendingEvent(static_cast<int32_t>(nId))
                                                   : nullptr;
}

const char* GetNotificationKey(const CEvent& Event, const CEventScope& Scope)
{
  const CGameState* pGameState = CCurrentGameState::HasInstance() ? CCurrentGameState::GetInstance() : nullptr;
  const CCountryTag Player = pGameState != nullptr ? pGameState->GetPlayer() : CCountryTag();
  const CCountryTag ScopeCountry = Scope.GetCountryTag();
  if (ScopeCountry.IsValid() && Player.IsValid() && ScopeCountry == Player)
    return "EVENTHAPPENUS";
  const bool bSeveral = Event.GetOptions().GetSize() >= 2;
  if (Event.IsMajor())
    return bSeveral ? "MAJOREVENTHAPPENOTHEROPTION" : "MAJOREVENTHAPPENOTHER";
  return bSeveral ? "EVENTHAPPENOTHEROPTION" : "EVENTHAPPENOTHER";
}
} // namespace

const int32_t CSelectEventOptionCommand::COMMAND_TOKEN = _select_event_option_;

CSelectEventOptionCommand::CSelectEventOptionCommand(uint32_t nPendingEventId, const CEvent* pEvent, CCountryTag Actor,
                                                     const CEventScope& Scope, int32_t nOption)
    : _nPendingEventId(nPendingEventId), _ActorTag(Actor), _Scope(Scope), _nOption(nOption)
{
  if (pEvent != nullptr)
    _Event = CRef<CEvent>(const_cast<CEvent*>(pEvent));
  _Scope.MakeSelfContained(Scope, 0);
  QOR_ASSERT_MSG(_ActorTag.IsValid(), "_ActorTag.IsValid()");
  QOR_ASSERT_MSG(pEvent == nullptr || pEvent->GetOptions().IsEmpty() || FindPending(nPendingEventId) != nullptr,
                 "clicking on a non-existing event");
}

CSelectEventOptionCommand::CSelectEventOptionCommand(const CSelectEventOptionCommand& Other)
    : CCommandHelper<CSelectEventOptionCommand>(Other), _nPendingEventId(Other._nPendingEventId), _Event(Other._Event),
      _ActorTag(Other._ActorTag), _Scope(Other._Scope), _nOption(Other._nOption)
{
  _Scope.MakeSelfContained(Other._Scope, 0);
}

bool CSelectEventOptionCommand::IsValid(CString* pReason) const
{
  const CEvent* pEvent = _Event.IsNull() ? nullptr : _Event.GetPtr();
  if (pEvent == nullptr || !_ActorTag.IsValid())
    return false;
  if (pEvent->GetOptions().IsEmpty())
    return true;
  const SPendingEvent* pPending = FindPending(_nPendingEventId);
  if (pPending == nullptr)
  {
    if (pReason != nullptr)
      *pReason = "clicking on non existing event";
    QOR_ASSERT_FAIL("CSelectEventOptionCommand::IsValid non existing event");
    return false;
  }
  // Peers send the index: one outside the list would name no option (and a
  // negative one the immediate block).
  if (_nOption < 0 || _nOption >= pEvent->GetOptions().GetSize())
    return false;
  QOR_ASSERT_MSG(pEvent == pPending->_pEvent, "pEvent == pPendingEvent->_pEvent");
  QOR_ASSERT_MSG(pPending->_pScope.GetRaw() == nullptr || _Scope == *pPending->_pScope,
                 "_Scope.IsEquivalentRecursive( *pPendingEvent->_pScope )");
  return true;
}

void CSelectEventOptionCommand::Execute()
{
  const CEvent* pEvent = _Event.GetPtr();
  if (pEvent == nullptr || pEvent->GetOptions().IsEmpty() || !_ActorTag.IsValid())
    return;
  if (_nOption < 0 || _nOption >= pEvent->GetOptions().GetSize())
    return;
  PostNotification(*pEvent);
  _Scope.AccessRandom().SetState(_Scope.GetRandom().GetSeed());
  pEvent->Execute(_Scope, _nOption);
  if (CGameState* pGameState = CCurrentGameState::HasInstance() ? CCurrentGameState::AccessInstance() : nullptr)
    pGameState->RemovePendingEvent(static_cast<int32_t>(_nPendingEventId));
}

void CSelectEventOptionCommand::PostNotification(const CEvent& Event) const
{
  if (!CMessageTypeDatabase::HasInstance() || !CMessageTypeDatabase::GetInstance().IsActive() || Event.IsHidden())
    return;
  MessageTexts Texts;
  Texts.PushBack({CString("EVENT"), Event.GetTitle(_Scope)});
  Texts.PushBack({CString("EVENTDESC"), Event.GetDescText(_Scope)});
  Texts.PushBack({CString("OPTION"), Event.GetOptions()[_nOption]->GetLocalizedName(_Scope)});
  CMessageTypeDatabase& Messages = CMessageTypeDatabase::AccessInstance();
  Messages.PostMessage(CMessage(Messages.GetMessageType(GetNotificationKey(Event, _Scope)), Texts, _ActorTag, _ActorTag));
}

void CSelectEventOptionCommand::WriteData(CWriter& Writer)
{
  Writer.WriteUnsigned(_id_, _nPendingEventId);
  _Event.Write(Writer, _event_);
  Writer.WriteInt(_option_, _nOption);
  WriteCountryTag(Writer, _actor_, _ActorTag);
  Writer.WriteObject(_scope_, _Scope);
}

void CSelectEventOptionCommand::ReadData(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _id_:
    Reader.ReadUnsigned(_nPendingEventId);
    break;
  case _event_:
    _Event.Read(Reader);
    break;
  case _option_:
    Reader.ReadInt(_nOption);
    break;
  case _actor_:
    ReadCountryTag(Reader, _ActorTag);
    break;
  case _scope_:
    Reader.ReadObject(_Scope);
    break;
  default:
    CPersistent::ReadMember(Reader, nToken);
    break;
  }
}

KARVANE_REGISTER_COMMAND(CSelectEventOptionCommand);
