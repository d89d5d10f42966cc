#include "script_enum_database.h"

#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"

#include "qor_core/log.h"

CScriptEnumDatabase::CScriptEnumDatabase() = default;

CScriptEnumDatabase::~CScriptEnumDatabase() = default;

void CScriptEnumDatabase::AddValue(int32_t nType, int32_t nValue)
{
  CQorArray<int>& Values = _EnumValues.FindOrInsert(nType).first->GetValue();
  for (int32_t i = 0; i < Values.GetSize(); ++i)
    if (Values[i] == nValue)
      return;
  Values.PushBack(nValue);
}

const CQorArray<int>& CScriptEnumDatabase::GetValues(int32_t nType) const
{
  if (const CQorArray<int>* pValues = _EnumValues.FindValue(nType))
    return *pValues;
  LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "non existing script enum %s",
               CLexer::GetTokenText(nType).c_str());
  return _EmptyValues;
}

bool CScriptEnumDatabase::IsValueOfType(int32_t nType, int32_t nValue) const
{
  const CQorArray<int>& Values = GetValues(nType);
  for (int32_t i = 0; i < Values.GetSize(); ++i)
    if (Values[i] == nValue)
      return true;
  return false;
}

bool CheckScriptEnumValue(const CReader& Reader, int32_t nType)
{
  const LexerToken& Value = Reader.GetRight();
  int32_t nValue = Value.GetType();
  if (nValue == LEXER_TOKEN_STRING)
    nValue = CLexer::FindTokenByName(Value.GetString(), LEXER_TOKEN_STRING);
  if (CScriptEnumDatabase::HasInstance() && CScriptEnumDatabase::GetInstance().IsValueOfType(nType, nValue))
    return true;
  const CString& sText = CLexer::GetTokenText(nValue);
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
      << "Value does not belong to designated Script EnumType: "
      << (sText.IsEmpty() ? Value.GetString() : sText.c_str()) << " not in " << CLexer::GetTokenText(nType).c_str()
      << " " << Reader.GetFileName().c_str() << " line : " << Reader.GetLine();
  return false;
}
