#include "equipment/equipmentvariantreference.h"

#include "country.h"
#include "equipment/equipment.h"
#include "equipment/equipmentdatabase.h"
#include "equipment/equipmentvariant.h"
#include "gamelogcategories.h"
#include "gamestate.h"
#include "icurrentgamestate.h"
#include "production/productionstatus.h"

#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"
#include "tavo_tokens.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"

namespace
{
CProductionStatus* AccessProductionStatus(CGameState& GameState, CCountryTag Country)
{
  CCountry* pCountry = Country.IsValid() ? GameState.AccessCountryByIndex(Country.GetCountryIndex()) : nullptr;
  return pCountry != nullptr ? pCountry->GetProductionStatus() : nullptr;
}

CString DescribeVersion(const CEquipmentVariantReference& Reference, bool bSelectLatest)
{
  if (!Reference.GetVersionName().IsEmpty())
    return " version_name \"" + Reference.GetVersionName() + "\"";
  if (bSelectLatest)
    return CString(" (selecting latest version)");
  return " version " + CString::FromInt(Reference.GetVersion());
}
} // namespace

CEquipmentVariantReference::~CEquipmentVariantReference() = default;

void CEquipmentVariantReference::ReadMember(CReader& Reader, int32_t nToken)
{
  if (Reader.RefuseBlockValue())
    return;
  switch (nToken)
  {
  case _type_:
    // Looked up, never made: an unknown name names no type.
    _nType = CLexer::FindTokenByName(Reader.GetRight().GetString(), -1);
    return;
  case _version_:
  {
    int32_t nVersion = 0;
    if (!Reader.ReadInt(nVersion) || nVersion < 0 || nVersion > 255)
      Reader.ReportMalformedToken();
    else
      _nVersion = static_cast<uint8_t>(nVersion);
    return;
  }
  case _creator_:
    ReadCountryTag(Reader, _Creator);
    return;
  case _license_creator_:
    ReadCountryTag(Reader, _LicenseCreator);
    return;
  case _create_if_missing_:
    Reader.ReadBool(_bCreateIfMissing);
    return;
  case _version_name_:
    Reader.ReadString(_sVersionName);
    return;
  default:
    CPersistent::ReadMember(Reader, nToken);
  }
}

void CEquipmentVariantReference::WriteMembers(CWriter& /*Writer*/)
{
  QOR_ASSERT_FAIL("A variant reference is never written");
}

CEquipmentVariant* ResolveVariantReference(const CEquipmentVariantReference& Reference, CCountryTag Owner,
                                           bool bSelectLatest)
{
  QOR_ASSERT_MSG(Owner.IsValid(), "Owner.IsValid()");
  CGameState* pGameState = CCurrentGameState::AccessInstance();
  if (!Owner.IsValid() || pGameState == nullptr || !CEquipmentDatabase::HasInstance())
    return nullptr;
  const CEquipmentType* pType = nullptr;
  if (Reference.GetTypeToken() > 0)
    pType = &CEquipmentDatabase::GetInstance().GetEntry(Reference.GetTypeToken());
  if (pType == nullptr || !pType->IsValid())
  {
    QOR_ASSERT_FAIL("Invalid equipment");
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_ERROR_CATEGORY), "Invalid equipment from reference");
    pType = nullptr;
  }
  const CCountryTag Creator = Reference.GetCreator().IsValid() ? Reference.GetCreator() : Owner;

  CProductionStatus* pOwnerStatus = AccessProductionStatus(*pGameState, Owner);
  if (pType != nullptr && pOwnerStatus != nullptr)
  {
    CEquipmentVariant* pFound =
        Reference.GetVersionName().IsEmpty()
            ? pOwnerStatus->FindEquipmentVariant(*pType, Creator, Reference.GetVersion(), bSelectLatest)
            : pOwnerStatus->FindEquipmentVariantByName(*pType, Creator, Reference.GetVersionName());
    if (pFound != nullptr)
      return pFound;
  }

  if (pType != nullptr && !Reference.IsCreateIfMissing() && !(Owner == Creator))
  {
    // Another country's design the owner has not met yet: that country's
    // default design of the type, known to the owner from now on.
    CEquipmentVariant* pMade = pGameState->CreateEquipmentVariant(*pType, Creator);
    if (pOwnerStatus != nullptr)
      pOwnerStatus->AddEquipmentVariant(pMade);
    return pMade;
  }
  if (pType != nullptr && Reference.IsCreateIfMissing())
    return pGameState->CreateEquipmentVariant(*pType, Owner);

  const CString sCreator = Creator.IsValid() ? Creator.GetTagText() : CString();
  LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_ERROR_CATEGORY), "%s",
               ("Country \"" + Owner.GetTagText() + "\" does not have any equipment variant for type \"" +
                (pType != nullptr ? pType->GetName() : CString()) + "\"" + DescribeVersion(Reference, bSelectLatest) +
                " created by \"" + sCreator + "\".")
                   .c_str());
  return nullptr;
}

CEquipmentVariant* ReadVariantReference(CReader& Reader, CCountryTag Owner)
{
  CEquipmentVariantReference Reference;
  Reference.SetCreator(Owner);
  Reader.ReadObject(Reference);
  return ResolveVariantReference(Reference, Owner, false);
}
