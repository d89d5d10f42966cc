#include "operationtext.h"

#include "qor_core/assert.h"

#include <iterator>

namespace
{
const SScopeTextEntry s_aOperationLinks[] = {{"Target", 0},     {"Initiator", 1},  {"Operative0", 2},
                                             {"Operative1", 3}, {"Operative2", 4}, {"Operative3", 5}};
const SScopeTextEntry s_aOperationCommands[] = {{"GetName", 0}};
} // namespace

const SScopeTextEntry* GetOperationPromotions(int32_t& nCount)
{
  nCount = static_cast<int32_t>(std::size(s_aOperationLinks));
  return s_aOperationLinks;
}

const SScopeTextEntry* GetOperationProperties(int32_t& nCount)
{
  nCount = static_cast<int32_t>(std::size(s_aOperationCommands));
  return s_aOperationCommands;
}

void PromoteOperation(const void* /*pOperation*/, CContextLocalizationText& /*Text*/, int32_t nId)
{
  QOR_ASSERT_MSG(nId >= 0 && nId < static_cast<int32_t>(std::size(s_aOperationLinks)), "!\"Should never get here\"");
}

void GetOperationPropertyText(const void* /*pOperation*/, CString& /*sOut*/, int32_t nId)
{
  QOR_ASSERT_MSG(nId == 0, "!\"Should never get here\"");
}
