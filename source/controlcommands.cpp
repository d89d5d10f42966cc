#include "controlcommands.h"

#include "countrydatabase.h"
#include "gamestate.h"

#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "qor_core/assert.h"

#include "tavo_tokens.h"

namespace
{
bool IsKnownControllerType(int32_t nType) { return nType >= COUNTRY_CONTROLLER_NONE && nType <= COUNTRY_CONTROLLER_AI; }

// The tag of a text as the country database holds it; the empty tag for a
// text it does not know.
CCountryTag TagFromDatabase(const CString& sText)
{
  const CCountryDataBase* pDatabase = CCountryDataBase::HasInstance() ? CCountryDataBase::GetInstance() : nullptr;
  if (pDatabase == nullptr)
    return CCountryTag();
  const int32_t nIndex = pDatabase->FindIndexOfTag(sText);
  return nIndex > 0 ? pDatabase->GetTagAt(nIndex) : CCountryTag();
}
} // namespace

const int32_t CSetCountryControllerTypeCommand::COMMAND_TOKEN = _set_country_controller_type_command_;

bool CSetCountryControllerTypeCommand::IsValid(CString* /*pReason*/) const
{
  return _Country.IsValid() && IsKnownControllerType(_nType);
}

void CSetCountryControllerTypeCommand::Execute()
{
  if (!IsKnownControllerType(_nType))
  {
    QOR_ASSERT_FAIL("Invalid enum");
    return;
  }
  CGameState* pGameState = CCurrentGameState::AccessInstance();
  if (pGameState == nullptr)
    return;
  pGameState->SetCountryControllerEnabled(_Country, _nType != COUNTRY_CONTROLLER_NONE);
  if (_nType == COUNTRY_CONTROLLER_HUMAN)
    pGameState->AddHumanController(_Country);
  else
    pGameState->ClearHumanController(_Country);
}

void CSetCountryControllerTypeCommand::WriteData(CWriter& Writer)
{
  WriteCountryTag(Writer, _country_, _Country);
  Writer.WriteInt(_type_, _nType);
}

void CSetCountryControllerTypeCommand::ReadData(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _country_:
  {
    CString sText;
    Reader.ReadString(sText);
    _Country = TagFromDatabase(sText);
    break;
  }
  case _type_:
    Reader.ReadInt(_nType);
    break;
  default:
    CPersistent::ReadMember(Reader, nToken);
    break;
  }
}

KARVANE_REGISTER_COMMAND(CSetCountryControllerTypeCommand);
