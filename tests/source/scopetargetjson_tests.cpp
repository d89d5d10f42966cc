#include "scopetargetjson.h"

#include "qor_json/qor_json.h"

#include <catch2/catch.hpp>

#include <string>

namespace
{
std::string Json(HJSONObject hArray)
{
  const std::string sText = JSONToString(hArray).GetStdString();
  JSONFree(hArray);
  return sText;
}
} // namespace

TEST_CASE("Scope and target masks become the documentation's name lists", "[scopetargetjson]")
{
  struct SCase
  {
    int32_t nMask;
    const char* pszTargets;
    const char* pszScopes;
  };
  const SCase Cases[] = {
      {0, "[\"any\"]", "[\"any\"]"},
      {0x2, "[\"none\"]", "[\"STATE\"]"},
      {0x6, "[\"none\", \"THIS\"]", "[\"STATE\", \"COUNTRY\"]"},
      // OCCUPIED comes before CAPITAL and RANDOM.
      {0x5FC, "[\"THIS\", \"ROOT\", \"PREV\", \"FROM\", \"OWNER\", \"CONTROLLER\", \"OCCUPIED\", \"CAPITAL\"]",
       "[\"COUNTRY\", \"CHARACTER\", \"COMBATANT\", \"ACE\", \"STRATEGIC_REGION\", \"OPERATION\"]"},
      {0x700, "[\"OCCUPIED\", \"CAPITAL\", \"RANDOM\"]", "[]"},
      // Bits without a name (the unit scope 0x100 among them) add nothing.
      {0x1, "[]", "[]"},
      {0x100, "[\"CAPITAL\"]", "[]"},
  };
  for (const SCase& Case : Cases)
  {
    INFO("mask " << Case.nMask);
    CHECK(Json(SupportedTargetsToJson(Case.nMask)) == Case.pszTargets);
    CHECK(Json(SupportedScopesToJson(Case.nMask)) == Case.pszScopes);
  }
}
