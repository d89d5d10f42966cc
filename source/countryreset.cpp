// Bringing a country slot back to a blank country and up again.
#include "country.h"

#include "ai/countryai.h"
#include "countrymanpower.h"
#include "defines_game.h"
#include "dynamicmodifiercontainer.h"
#include "rule.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/incomingdiplomaticaction.h"
#include "gamestate.h"
#include "intel/countryintel.h"
#include "politics/decisionstatus.h"
#include "supply/countrytrade.h"

#include "qor_core/assert.h"

// Sub-objects of subsystems still to come join each step as they land: the
// radar and cryptology data, the nuclear strikes, the command-power
// allocators, the variables, the supply record, the air permissions, the
// units (deleted through the game state), the naval theatre and fleets, the
// division templates, delayed events and theatres, the focus, technology,
// deployment, production, flag, logistics, loop-history, operation and
// politics objects, the characters, intelligence agency, occupation and
// collaboration data, the rest of the manpower, the focus tree, the rules,
// the unit names and the combat tactic.
void CCountry::Reset()
{
  _pAI.Reset();
  _pTrade.Reset();
  LeaveMajors();
  ResetIdentity();
  ResetTies();
  ResetValues();
  _pDiplomacyStatus->Clear();
  _pDecisionStatus->Reset(true);
  _pIntel->Reset();
  ResetTerritory();
}

void CCountry::LeaveMajors()
{
  if (!_bIsMajor)
    return;
  _bIsMajor = false;
  CGameState* pGameState = CCurrentGameState::AccessInstance();
  if (pGameState != nullptr)
    pGameState->RemoveMajorCountry(this);
}

void CCountry::ResetIdentity()
{
  _Name.Clear();
  _Adjective.Clear();
  _NameDef.Clear();
  _CosmeticTag.Clear();
  _OriginalTag = CCountryTag();
  _CurrentColors = _OriginalColors;
  _bInPeaceConference = false;
  _bAlwaysMajor = false;
  _bMayBecomeMajor = false;
  _bReservedDynamic = false;
}

void CCountry::ResetTies()
{
  _SurrenderRecipient = CCountryTag();
  _CivilWarInitiator = CCountryTag();
  _CivilWarCountries.Clear();
  _HistoryRevolutionaryTags.Clear();
  _ScriptRevolutionaryTags.Clear();
  _TradeFactorCache.Clear();
  _IncomingDiplomaticActions.Clear();
}

void CCountry::ResetValues()
{
  _CommandPower = NDefines::NCountry::STARTING_COMMAND_POWER;
  _AllocatedCommandPower = CFixedPoint::VZERO;
  _Stability = NDefines::NCountry::DEFAULT_STABILITY;
  _WarSupport = NDefines::NCountry::DEFAULT_WAR_SUPPORT;
  _StabilityFromPropaganda = CPreciseFixedPoint();
  _WarSupportFromBombing = CPreciseFixedPoint();
  _WarSupportFromHeroesKilled = CPreciseFixedPoint();
  _WarSupportFromConvoysRaided = CPreciseFixedPoint();
  _WarSupportFromPropaganda = CPreciseFixedPoint();
  SetResearchSlots(NDefines::NCountry::BASE_RESEARCH_SLOTS);
  _nAccidentRemainder = 0;
  _nScoreArmy = _nScoreNavy = _nScoreAir = 0;
  _nPendingRecalculation = 0;
  *_pManpower = CCountryManpower(_Tag);
  _pRules->Reset();
  _pExtraRules->Reset();
  _pDynamicModifiers->Clear();
  _Modifiers.Clear();
  // The base takes the values of the static modifiers' country entry, which
  // join with the static modifiers; its name, the current focus name, stays.
  _BaseModifier.Clear();
  // The focus tree goes back to the default tree: its layout is built anew.
  MarkFocusTreeLayoutDirty();
  _SentExpeditionaryForces.Clear();
  _SentVolunteers.Clear();
  _PrideOfTheFleet = NOID;
  _PrideOfTheFleetLostDate = CGameDate();
  _bPrideOfTheFleetLostModifier = false;
}

void CCountry::ResetTerritory()
{
  // Through the states, which drop the country's core as well.
  RemoveAllCores();
  _OwnedProvinceIds.Clear();
  _OwnedStates.Clear();
  _ControlledProvinceIds.Clear();
  _ControlledStates.Clear();
  _CapitalPosition = SCapitalPosition();
  _CoreStates.Clear();
  _ClaimedStates.Clear();
  _NeighbourTags.Clear();
  _OwnerNeighbourTags.Clear();
  _IsNeighbour.Resize(0);
  _IsOwnerNeighbour.Resize(0);
  _nControlledCoreWorth = _nControlledOwnedWorth = _nOwnedCoreWorth = _nOwnedWorth = 0;
  _CapitalState = 0;
  _OriginalCapitalState = 0;
  _ScorchedStates.Clear();
  _nTerrainMask = 0;
  _bTerrainMaskDirty = false;
  _bTerritoryChanged = false;
}

void CCountry::Initialize()
{
  const CGameState* pGameState = CCurrentGameState::GetInstance();
  const int32_t nCountries = pGameState != nullptr ? pGameState->GetNumberOfCountries() : 0;
  if (_TradeFactorCache.GetSize() < nCountries)
    _TradeFactorCache.Resize(nCountries, 0);
  // A second AI would replace the first without the reset that ends it.
  QOR_ASSERT(_pAI.IsNull());
  if (_pAI.IsNull())
    _pAI.Reset(new CCountryAI(_Tag.GetCountryIndex()));
  if (_pTrade.IsNull())
    _pTrade.Reset(new CCountryTrade(_Tag));
  _pTrade->CreateDeliveryRoutes(nCountries);
}

void CCountry::ResetForReuse(CCountryTag OriginalTag)
{
  CGameState* pGameState = CCurrentGameState::AccessInstance();
  if (pGameState != nullptr)
    pGameState->RemoveTagFromOriginalTagLists(_Tag);
  Reset();
  if (pGameState != nullptr && OriginalTag.IsValid())
    pGameState->SetOriginalTag(_Tag, OriginalTag);
  Initialize();
  DropFromOtherCivilWars();
}

void CCountry::DropFromOtherCivilWars()
{
  CGameState* pGameState = CCurrentGameState::AccessInstance();
  if (pGameState == nullptr)
    return;
  const int32_t nOwnIndex = _Tag.GetCountryIndex();
  for (int32_t i = 1; i < pGameState->GetNumberOfCountries(); ++i)
  {
    CCountry* pOther = pGameState->AccessCountryByIndex(i);
    if (i == nOwnIndex || pOther == nullptr)
      continue;
    pOther->RemoveCivilWarCountry(_Tag);
    if (pOther->_CivilWarInitiator.IsValid() && pOther->_CivilWarInitiator == _Tag)
      pOther->_CivilWarInitiator = CCountryTag();
  }
}
