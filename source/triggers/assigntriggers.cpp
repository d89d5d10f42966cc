#include "triggers/assigntriggers.h"

#include "qor_parser/reader.h"

#include "qor_core/assert.h"

bool CSimpleAssignTrigger::Read(CReader& Reader, int32_t /*nScopeType*/)
{
  QOR_ASSERT_MSG(Reader.GetMiddle().GetType() == _eq_,
                 "Reader.GetMiddle().GetType() == _eq_ && \"did you mean to use a compare trigger?\"");
  if (Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Not a valid value");
    return false;
  }
  if (ReadValue(Reader.GetRight()))
    return true;
  Reader.AddError("Not a valid value");
  return false;
}

bool CBoolTrigger::ReadValue(const LexerToken& Token)
{
  _bValue = false;
  if (CTrigger::ReadValue(Token))
    return true;
  return Token.ToBool(_bValue);
}
