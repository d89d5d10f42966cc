// Dumps of the variables a scope reaches (CEventScope::DumpVariables).

#include "eventscope.h"

#include "characters/character.h"
#include "country.h"
#include "gamelogcategories.h"
#include "gamestate.h"
#include "state.h"
#include "triggers/triggerthreadstate.h"
#include "variables.h"

#include "karvanelib/localize.h"
#include "qor_parser/writer.h"

#include "qor_core/file.h"
#include "qor_core/log.h"
#include "qor_core/virtualfilesystem.h"

namespace
{
const char* const VARIABLE_DUMP_FOLDER = "logs/variable_dumps/";

// The name comes from script: it may only name a file in the dump folder.
bool IsSafeDumpName(const CString& sFile)
{
  return !sFile.IsEmpty() && sFile.FindChar('/') < 0 && sFile.FindChar('\\') < 0 && sFile.FindChar(':') < 0 &&
         sFile.Find("..") < 0;
}

void AppendOwnerSection(CString& sDump, const char* pszTitle, const CString& sOwner, const CVariables& Variables,
                        const CQorArray<CString>& Filter)
{
  sDump += pszTitle;
  sDump += sOwner;
  sDump += "):\n";
  Variables.Dump(sDump, Filter);
}
} // namespace

CString CEventScope::BuildVariablesDump(const CString& sText, bool bPrintGlobal, const CQorArray<CString>& Filter) const
{
  const CGameState* pGameState = CCurrentGameState::HasInstance() ? CCurrentGameState::GetInstance() : nullptr;
  CString sDump("===================================\n");
  sDump += sText;
  sDump += "\n\n";
  if (bPrintGlobal && pGameState != nullptr)
  {
    sDump += "Global scope variables\n";
    pGameState->GetVariables().Dump(sDump, Filter);
    sDump += "\n";
  }
  sDump += "Temp Variables:\n";
  GetCurrentVariables().Dump(sDump, Filter);
  sDump += "\n";

  const CCountry* pCountry = _Tag.IsValid() && pGameState != nullptr ? _Tag.GetCountry() : nullptr;
  const CState* pState = _nState > 0 && pGameState != nullptr ? pGameState->GetState(_nState) : nullptr;
  const CCharacter* pCharacter = GetCharacter();
  if (pCountry != nullptr)
  {
    AppendOwnerSection(sDump, "Country scope variables (", pCountry->GetTagText(), pCountry->GetVariables(), Filter);
  }
  else if (pState != nullptr)
  {
    AppendOwnerSection(sDump, "State scope variables (", pState->GetName(), pState->GetVariables(), Filter);
  }
  else if (pCharacter != nullptr)
  {
    CString sName;
    Localize(sName, pCharacter->GetName().c_str());
    AppendOwnerSection(sDump, "Leader scope variables (", sName, pCharacter->GetVariables(), Filter);
  }
  sDump += "end ================================\n";
  return sDump;
}

void CEventScope::DumpVariables(const CString& sFile, const CString& sText, bool bAppend, bool bPrintGlobal,
                                const CQorArray<CString>& Filter) const
{
  if (!IsSafeDumpName(sFile))
  {
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
        << "Refused variable dump file name: \"" << sFile << "\"";
    return;
  }
  const CString sPath = CString(VARIABLE_DUMP_FOLDER) + sFile + ".log";
  const CString sDump = BuildVariablesDump(sText, bPrintGlobal, Filter);
  try
  {
    CArchiveFile File(sPath, 1, bAppend ? 2 : 1);
    CWriter Writer(&File, false);
    Writer.WriteRawText(sDump);
  }
  catch (const CFileException& Exception)
  {
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
        << "Could not write variable dump " << sPath << ": " << Exception.GetDescription();
  }
}
