#include "diplomacy/diplomaticaction.h"

#include "defines_diplomacy.h"

CDiplomaticAction::CDiplomaticAction(CCountryTag Actor, CCountryTag Recipient, const CGameDate& Date, int32_t nAnswer,
                                     int32_t nEnvoy, bool bValue)
    : _Actor(Actor), _OriginalActor(Actor), _Recipient(Recipient), _OriginalRecipient(Recipient), _Date(Date),
      _LastCommandDate(Date), _nAnswer(nAnswer), _nEnvoy(nEnvoy), _bValue(bValue)
{
}

CDiplomaticAction::~CDiplomaticAction() = default;

CGameDate CDiplomaticAction::GetExpiryDate() const
{
  CGameDate Expiry = _LastCommandDate;
  Expiry.AddDays(NDefines::NDiplomacy::DIPLOMACY_REQUEST_EXPIRY_DAYS);
  // Hours count from 1: back to hour 1 of that day.
  Expiry.AddHours(1 - Expiry.GetHour());
  return Expiry;
}
