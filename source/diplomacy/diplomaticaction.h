#pragma once
// CDiplomaticAction: the base of every diplomatic action, one thing a country
// (the actor) does to, offers to or asks of another (the recipient): declare
// war, guarantee independence, ask for military access and the other kinds,
// which derive from it.
//
// An action has one owner at a time: whoever builds it, then the command that
// carries it, then, while a recipient has still to answer it, the recipient's
// incoming action (incomingdiplomaticaction.h). So far the base holds what
// every kind shares: the two countries (and those the action acts for), its
// dates and its answer; kinds, execution, conditions and the save form join
// it with the diplomatic actions.

#include "countrytag.h"
#include "gamedate.h"

#include "qor_parser/persistent.h"

#include <cstdint>

class CDiplomaticAction : public CPersistent
{
public:
  // Answer states.
  static constexpr int32_t ANSWER_NONE = 0;
  static constexpr int32_t ANSWER_DECLINED = 1;
  static constexpr int32_t ANSWER_ACCEPTED = 2;

  // The original actor and recipient start as the actor and the recipient,
  // the last command date as Date.
  CDiplomaticAction(CCountryTag Actor, CCountryTag Recipient, const CGameDate& Date, int32_t nAnswer,
                    int32_t nEnvoy, bool bValue);
  CDiplomaticAction(const CDiplomaticAction& Other) = default;
  CDiplomaticAction& operator=(const CDiplomaticAction& Other) = delete;
  ~CDiplomaticAction() override;

  CCountryTag GetActor() const { return _Actor; }
  CCountryTag GetRecipient() const { return _Recipient; }
  CCountryTag GetOriginalActor() const { return _OriginalActor; }
  CCountryTag GetOriginalRecipient() const { return _OriginalRecipient; }
  const CGameDate& GetDate() const { return _Date; }
  const CGameDate& GetLastCommandDate() const { return _LastCommandDate; }
  int32_t GetAnswer() const { return _nAnswer; }
  // True for the variant that establishes, offers or requests; false for
  // the one that cancels or revokes.
  bool GetValue() const { return _bValue; }

  // When a recipient's answer is due at the latest: the first hour of the
  // day NDiplomacy::DIPLOMACY_REQUEST_EXPIRY_DAYS days after the last
  // command date, whatever its hour.
  CGameDate GetExpiryDate() const;

protected:
  CCountryTag _Actor;
  CCountryTag _OriginalActor;
  CCountryTag _Recipient;
  CCountryTag _OriginalRecipient;
  CGameDate _Date;
  CGameDate _LastCommandDate;
  int32_t _nAnswer;
  int32_t _nEnvoy;
  bool _bValue;
};
