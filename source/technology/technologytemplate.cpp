#include "technology/technologytemplate.h"

#include "qor_parser/lexer.h"

CTechnologyTemplate::CTechnologyTemplate(const CHashedString& Name, int32_t nIndex)
    : _Name(Name), _nIndex(nIndex), _nKeyToken(CLexer::FindOrAddDynamicToken(Name.GetText()))
{
}
