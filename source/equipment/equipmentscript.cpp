#include "equipment/equipmentscript.h"

#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"

bool IsDefinitionName(const CString& sName)
{
  return CLexer::IsValidDynamicTokenName(sName) && CTextLexer::IsWord(sName) &&
         sName[0] != ADVANCED_STATEMENT_PREFIX;
}

bool MakeWordToken(const CString& sWord, int32_t& nToken)
{
  if (!CLexer::IsValidDynamicTokenName(sWord))
    return false;
  nToken = CLexer::FindOrAddDynamicToken(sWord);
  return true;
}

bool ReadWordToken(CReader& Reader, int32_t& nToken)
{
  if (Reader.RefuseBlockValue())
    return false;
  if (MakeWordToken(CString(Reader.GetRight().GetString()), nToken))
    return true;
  Reader.ReportMalformedToken();
  return false;
}
