#include "politics/messagetypedatabase.h"

#include "gamestate.h"

CMessage::CMessage(const SMessageType& Type, const MessageTexts& Texts, CCountryTag First, CCountryTag Second)
    : _sType(Type.sName), _Texts(Texts), _First(First), _Second(Second)
{
  if (CCurrentGameState::HasInstance())
    _Date = CCurrentGameState::GetInstance()->GetCurrentDate();
}

CMessageTypeDatabase::CMessageTypeDatabase() { _Types.PushBack(SMessageType()); }

CMessageTypeDatabase::~CMessageTypeDatabase() = default;

void CMessageTypeDatabase::AddMessageType(const CString& sName)
{
  SMessageType* pType = _Types.PushBack(SMessageType());
  pType->nIndex = _Types.GetSize() - 1;
  pType->sName = sName;
}

const SMessageType& CMessageTypeDatabase::GetMessageType(const CString& sName) const
{
  for (int32_t i = 1; i < _Types.GetSize(); ++i)
    if (_Types[i].sName.EqualsNoCase(sName))
      return _Types[i];
  return _Types[0];
}

void CMessageTypeDatabase::PostMessage(const CMessage& Message)
{
  if (_bActive)
    _Posted.PushBack(Message);
}
