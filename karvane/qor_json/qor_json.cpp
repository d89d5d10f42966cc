#include "qor_json/qor_json.h"

#include "qor_core/assert.h"

#include <cjson/cJSON.h>

#include <cstdlib>

namespace
{
// Appends a value made here; a value the parent cannot take is freed again
// rather than leaked.
void AddNewMember(HJSONObject Parent, cJSON* pValue, const char* pszKey)
{
  if (pValue && !cJSON_AddItemToObject(Parent, pszKey, pValue))
    cJSON_Delete(pValue);
}
} // namespace

HJSONObject JSONCreateObject()
{
  return cJSON_CreateObject();
}

HJSONObject JSONCreateArray()
{
  return cJSON_CreateArray();
}

void JSONAddChild(HJSONObject Parent, HJSONObject Child, const char* pszKey)
{
  QOR_ASSERT(Parent && "Invalid HJSONObject");
  QOR_ASSERT(Child && "Invalid HJSONObject");
  if (!Parent || !Child)
    return;
  cJSON_AddItemToObject(Parent, pszKey, Child);
}

void JSONAddInt(HJSONObject Parent, int32_t nValue, const char* pszKey)
{
  QOR_ASSERT(Parent && "Invalid HJSONObject");
  if (!Parent)
    return;
  AddNewMember(Parent, cJSON_CreateNumber(static_cast<double>(nValue)), pszKey);
}

void JSONAddString(HJSONObject Parent, const char* pszValue, const char* pszKey)
{
  QOR_ASSERT(Parent && "Invalid HJSONObject");
  if (!Parent)
    return;
  AddNewMember(Parent, cJSON_CreateString(pszValue), pszKey);
}

void JSONAddBool(HJSONObject Parent, bool bValue, const char* pszKey)
{
  QOR_ASSERT(Parent && "Invalid HJSONObject");
  if (!Parent)
    return;
  AddNewMember(Parent, cJSON_CreateBool(bValue ? 1 : 0), pszKey);
}

void JSONArrayAddItem(HJSONObject Array, HJSONObject Item)
{
  QOR_ASSERT(Array && "Invalid Parent HJSONObject");
  QOR_ASSERT(Item && "Invalid Item HJSONObject");
  if (!Array || !Item)
    return;
  cJSON_AddItemToArray(Array, Item);
}

void JSONArrayAddString(HJSONObject Array, const char* pszValue)
{
  QOR_ASSERT(Array && "Invalid Parent HJSONObject");
  if (!Array)
    return;
  cJSON* pValue = cJSON_CreateString(pszValue);
  if (pValue && !cJSON_AddItemToArray(Array, pValue))
    cJSON_Delete(pValue);
}

void JSONFree(HJSONObject hJSON)
{
  QOR_ASSERT(hJSON && "Invalid HJSONObject");
  if (!hJSON)
    return;
  cJSON_Delete(hJSON);
}

CString JSONToString(HJSONObject hJSON)
{
  QOR_ASSERT(hJSON && "Invalid HJSONObject");
  if (!hJSON)
    return CString();
  char* pszText = cJSON_Print(hJSON);
  if (!pszText)
    return CString();
  CString sText(pszText);
  // cJSON's allocator is left at the standard one.
  std::free(pszText);
  return sText;
}
