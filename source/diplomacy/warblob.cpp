#include "diplomacy/warblob.h"

#include "diplomacy/idiplomacystatus.h"
#include "diplomacy/irelation.h"
#include "diplomacy/irelationstatus.h"
#include "diplomacy/warblob_friends.h"
#include "icountry.h"
#include "tavo_tokens.h"

namespace
{
struct SInterfaceAccess
{
  using TCountry = ICountryTagRef;
  using TDiplomacy = IDiplomacyStatus;

  const IDiplomacyStatus& GetDiplomacy(const ICountryTagRef& Country) const
  {
    return Country.GetCountry().GetDiplomacyStatus();
  }

  const CQorArray<IRelation*, int>& GetActiveRelations(const IDiplomacyStatus& Diplomacy) const
  {
    return Diplomacy.GetAllActiveRelations();
  }

  bool IsWarRelation(const IRelation* pRelation) const
  {
    return pRelation != nullptr && pRelation->GetToken().GetToken() == _war_relation_;
  }

  ICountryTagRef GetOther(const IRelation* pRelation, const ICountryTagRef& Party) const
  {
    return pRelation->GetOther(Party);
  }

  bool IsSameCountry(const ICountryTagRef& a, const ICountryTagRef& b) const { return a == b; }

  bool IsAtWar(const IDiplomacyStatus& From, const ICountryTagRef& To) const
  {
    const IRelationStatus* pStatus = From.GetRelationStatus(To);
    return pStatus != nullptr && pStatus->HasWarRelation();
  }

  bool HasSameNonNullFaction(const IDiplomacyStatus& From, const ICountryTagRef& To) const
  {
    return From.HasSameNonNullFaction(To);
  }
};
} // namespace

void SWarBlob::CalcWarBlobFriendsVersus(const ICountryTagRef& Country, const ICountryTagRef& Enemy,
                                        CQorArray<ICountryTagRef>& Friends)
{
  CalcWarBlobFriendsVersusWith(SInterfaceAccess(), Country, Enemy, Friends);
}
