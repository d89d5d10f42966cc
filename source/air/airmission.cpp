#include "air/airmission.h"

#include "qor_parser/reader.h"

#include "tavo_tokens.h"

#include <array>

namespace
{
struct SMissionRow
{
  int32_t nToken;
  uint32_t nBit;
};

constexpr std::array<SMissionRow, AIR_MISSION_TYPE_COUNT> MISSIONS = {{
    {_air_superiority_, AIR_MISSION_AIR_SUPERIORITY},
    {_cas_, AIR_MISSION_CAS},
    {_interception_, AIR_MISSION_INTERCEPTION},
    {_strategic_bomber_, AIR_MISSION_STRATEGIC_BOMBER},
    {_naval_bomber_, AIR_MISSION_NAVAL_BOMBER},
    {_drop_nuke_, AIR_MISSION_DROP_NUKE},
    {_paradrop_, AIR_MISSION_PARADROP},
    {_naval_kamikaze_, AIR_MISSION_NAVAL_KAMIKAZE},
    {_port_strike_, AIR_MISSION_PORT_STRIKE},
    {_attack_logistics_, AIR_MISSION_ATTACK_LOGISTICS},
    {_air_supply_, AIR_MISSION_AIR_SUPPLY},
    {_training_, AIR_MISSION_TRAINING},
    {_naval_mines_planting_, AIR_MISSION_NAVAL_MINES_PLANTING},
    {_naval_mines_sweeping_, AIR_MISSION_NAVAL_MINES_SWEEPING},
    {_recon_, AIR_MISSION_RECON},
    {_naval_patrol_, AIR_MISSION_NAVAL_PATROL},
}};
} // namespace

uint32_t GetAirMissionFromToken(int32_t nToken)
{
  for (const SMissionRow& Row : MISSIONS)
    if (Row.nToken == nToken)
      return Row.nBit;
  return 0;
}

bool AddAirMissionBit(CReader& Reader, uint32_t& nMask)
{
  const uint32_t nBit = GetAirMissionFromToken(Reader.GetRight().GetType());
  if (nBit == 0)
  {
    Reader.ErrorAndSkipValue("Unrecognized mission type");
    return false;
  }
  nMask |= nBit;
  return true;
}

void ReadAirMissionMask(CReader& Reader, uint32_t& nMask)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    AddAirMissionBit(Reader, nMask);
    return;
  }
  CReaderBlockScope Nesting(Reader);
  if (!Nesting.IsEntered())
    return;
  while (Reader.NextInBlock())
  {
    Reader.ReadNextToken();
    AddAirMissionBit(Reader, nMask);
  }
}
