#pragma once
// CMessageTypeDatabase: the kinds of notification messages the game posts
// to its players ("EVENTHAPPENUS", ...) and the queue of messages posted.
// A message (CMessage) names its type, carries localised key/value texts
// for its template, the two countries it is about and the date it was
// posted.
//
//   CMessageTypeDatabase Messages;             // a game item database
//   Messages.AddMessageType("EVENTHAPPENUS");
//   Messages.SetActive(true);
//   Messages.PostMessage(CMessage(Messages.GetMessageType("eventhappenus"), Texts, Tag, Tag));
//
// Posting while the database is not active discards the message, so game
// code may post whenever something happens. Types are found by name without
// regard to case; an unknown name gives the null type (index 0, no name).
//
// So far a type is its name; its templates, sounds and pop-up settings and
// the interface that shows the queue come with the interface. Main thread
// only.

#include "countrytag.h"
#include "gamedate.h"
#include "gameitemdatabase.h"

#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>
#include <utility>

struct SMessageType
{
  int32_t nIndex = 0;
  CString sName;
};

using MessageTexts = CQorArray<std::pair<CString, CString>>;

class CMessage
{
public:
  CMessage() = default;
  // Dated with the current game date (the default date without a game).
  CMessage(const SMessageType& Type, const MessageTexts& Texts, CCountryTag First, CCountryTag Second);

  const CString& GetTypeName() const { return _sType; }
  const MessageTexts& GetTexts() const { return _Texts; }
  CCountryTag GetFirstCountry() const { return _First; }
  CCountryTag GetSecondCountry() const { return _Second; }
  const CGameDate& GetDate() const { return _Date; }

private:
  CString _sType;
  MessageTexts _Texts;
  CCountryTag _First;
  CCountryTag _Second;
  CGameDate _Date;
};

class CMessageTypeDatabase : public TGameItemDatabase<CMessageTypeDatabase>
{
public:
  // The null type at index 0; not active.
  CMessageTypeDatabase();
  ~CMessageTypeDatabase();

  void AddMessageType(const CString& sName);
  // Case ignored; the null type for an unknown name.
  const SMessageType& GetMessageType(const CString& sName) const;

  bool IsActive() const { return _bActive; }
  void SetActive(bool bActive) { _bActive = bActive; }
  // Appends the message while active; discards it otherwise.
  void PostMessage(const CMessage& Message);
  const CQorArray<CMessage>& GetPostedMessages() const { return _Posted; }
  void ClearPostedMessages() { _Posted.Clear(); }

private:
  CQorArray<SMessageType> _Types;
  CQorArray<CMessage> _Posted;
  bool _bActive = false;
};
