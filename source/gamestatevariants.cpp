// The equipment designs the game state keeps (gamestate.h).

#include "country.h"
#include "equipment/equipment.h"
#include "equipment/equipmentdatabase.h"
#include "equipment/equipmentvariant.h"
#include "gamestate.h"
#include "production/productionstatus.h"

#include "qor_parser/reader.h"
#include "qor_parser/writer.h"
#include "tavo_tokens.h"

CEquipmentVariant* CGameState::CreateEquipmentVariant(const CEquipmentType& Type, CCountryTag Owner)
{
  auto* pVariant = new CEquipmentVariant(&Type, Owner);
  pVariant->CreateWithNewId();
  return RegisterEquipmentVariant(pVariant, Owner, false, false, false);
}

CEquipmentVariant* CGameState::RegisterEquipmentVariant(CEquipmentVariant* pVariant, CCountryTag Owner,
                                                        bool bAutoUpgraded, bool bHighlight, bool bNotNew)
{
  if (pVariant == nullptr)
    return nullptr;
  pVariant->SetCreator(Owner);
  CEquipmentVariant::FinalizeVariant(*pVariant);
  pVariant->SetHighlight(bHighlight);
  pVariant->SetAutoUpgraded(bAutoUpgraded);

  CCountry* pOwner = Owner.IsValid() ? AccessCountryByIndex(Owner.GetCountryIndex()) : nullptr;
  CProductionStatus* pStatus = pOwner != nullptr ? pOwner->GetProductionStatus() : nullptr;
  if (pStatus != nullptr)
  {
    pStatus->AddEquipmentVariant(pVariant);
    if (!bAutoUpgraded)
    {
      CQorArray<const CEquipmentVariant*> Designs;
      for (const CEquipmentVariant* pDesign : pStatus->GetEquipmentVariants())
        Designs.PushBack(pDesign);
      for (CEquipmentVariant* pDesign : pStatus->GetEquipmentVariants())
        pDesign->UpdateCanUpgradeVariant(Designs);
    }
  }
  if (_EquipmentVariants.FindIndex(pVariant) < 0)
    _EquipmentVariants.PushBack(pVariant);
  if (!bNotNew && pStatus != nullptr && !IsAIControlled(Owner) && HasGameStarted())
    pStatus->MarkVariantNew(pVariant);
  return pVariant;
}

CEquipmentVariant* CGameState::FindEquipmentVariant(const CEquipmentType& Type, CCountryTag Owner,
                                                    uint8_t nVersion) const
{
  for (CEquipmentVariant* pVariant : _EquipmentVariants)
    if (&pVariant->GetType() == &Type && pVariant->GetCreator() == Owner &&
        pVariant->GetVersion() == nVersion)
      return pVariant;
  return nullptr;
}

CEquipmentVariant* CGameState::FindEquipmentVariant(const CEquipmentType& Type, CCountryTag Owner,
                                                    const CString& sName) const
{
  for (CEquipmentVariant* pVariant : _EquipmentVariants)
    if (&pVariant->GetType() == &Type && pVariant->GetCreator() == Owner && pVariant->GetName() == sName)
      return pVariant;
  return nullptr;
}

void CGameState::DestroyEquipmentVariants()
{
  for (CCountry* pCountry : _Countries)
    if (pCountry != nullptr && pCountry->GetProductionStatus() != nullptr)
      pCountry->GetProductionStatus()->Reset();
  _EquipmentVariants.DeleteAll();
  SetNextEquipmentVariantNumber(1);
}

void CGameState::WriteEquipmentVariants(CWriter& Writer)
{
  Writer.WriteIndentedKey(_equipments_);
  Writer.BeginBlock();
  for (CEquipmentVariant* pVariant : _EquipmentVariants)
    Writer.WriteObject(pVariant->GetToken(), *pVariant);
  Writer.EndBlock();
}

void CGameState::ReadEquipmentVariants(CReader& Reader)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected start of block");
    return;
  }
  CReaderBlockScope Nesting(Reader);
  if (!Nesting.IsEntered())
    return;
  while (Reader.NextInBlock())
  {
    if (!Reader.ReadStatement(false))
      continue;
    const CString sType(Reader.GetLeft().GetString());
    const CEquipmentType* pType =
        CEquipmentDatabase::HasInstance() ? &CEquipmentDatabase::GetInstance().FindType(sType) : nullptr;
    if (pType == nullptr || !pType->IsValid() || Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
    {
      Reader.ErrorAndSkipValue("Invalid equipment variant");
      continue;
    }
    auto* pVariant = new CEquipmentVariant(pType);
    Reader.ReadObject(*pVariant);
    RegisterEquipmentVariant(pVariant, pVariant->GetCreator(), pVariant->IsAutoUpgraded(), pVariant->IsHighlighted(),
                             true);
  }
}
