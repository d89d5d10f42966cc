#include "scopetargetjson.h"

#include "qor_json/qor_json.h"

namespace
{
struct SSupportedMaskName
{
  int32_t nBit;
  const char* pszName;
};

constexpr SSupportedMaskName SUPPORTED_TARGET_NAMES[] = {
    {0x2, "none"},        {0x4, "THIS"},        {0x8, "ROOT"},      {0x10, "PREV"},    {0x20, "FROM"},
    {0x40, "OWNER"},      {0x80, "CONTROLLER"}, {0x400, "OCCUPIED"}, {0x100, "CAPITAL"}, {0x200, "RANDOM"},
};

constexpr SSupportedMaskName SUPPORTED_SCOPE_NAMES[] = {
    {0x2, "STATE"}, {0x4, "COUNTRY"},          {0x8, "CHARACTER"}, {0x10, "COMBATANT"},
    {0x20, "ACE"},  {0x40, "STRATEGIC_REGION"}, {0x80, "OPERATION"},
};

template <size_t N>
HJSONObject SupportedMaskToJson(int32_t nMask, const SSupportedMaskName (&Names)[N])
{
  HJSONObject hArray = JSONCreateArray();
  if (nMask == 0)
  {
    JSONArrayAddString(hArray, "any");
    return hArray;
  }
  for (const SSupportedMaskName& Name : Names)
    if ((nMask & Name.nBit) != 0)
      JSONArrayAddString(hArray, Name.pszName);
  return hArray;
}
} // namespace

HJSONObject SupportedTargetsToJson(int32_t nMask)
{
  return SupportedMaskToJson(nMask, SUPPORTED_TARGET_NAMES);
}

HJSONObject SupportedScopesToJson(int32_t nMask)
{
  return SupportedMaskToJson(nMask, SUPPORTED_SCOPE_NAMES);
}
