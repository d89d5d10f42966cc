#include "characters/portraittokens.h"

#include "qor_parser/lexertoken.h"
#include "tavo_tokens.h"

#include <catch2/catch.hpp>

#include <cstring>
#include <string>

TEST_CASE("Portrait types and sizes convert to their keywords and back", "[portraittokens]")
{
  struct STypeRow
  {
    EPortraitType eType;
    int32_t nToken;
    const char* pszKeyword;
  };
  const STypeRow aTypes[] = {
      {EPortraitType::Civilian, 19238, "civilian"}, {EPortraitType::Army, 10397, "army"},
      {EPortraitType::Navy, 10398, "navy"},         {EPortraitType::Air, 11926, "air"},
      {EPortraitType::Operative, 15635, "operative"},
  };
  for (const STypeRow& Row : aTypes)
  {
    INFO(Row.pszKeyword);
    CHECK(PortraitTypeToToken(Row.eType) == Row.nToken);
    CHECK(std::string(FindStaticTokenById(Row.nToken)->GetString()) == Row.pszKeyword);
    const CQorOptional<EPortraitType> Back = TokenToPortraitType(Row.nToken);
    REQUIRE(Back.IsSet());
    CHECK(*Back == Row.eType);
    CHECK_FALSE(TokenToPortraitSize(Row.nToken).IsSet());
  }

  struct SSizeRow
  {
    EPortraitSize eSize;
    int32_t nToken;
    const char* pszKeyword;
  };
  const SSizeRow aSizes[] = {{EPortraitSize::Small, 12503, "small"}, {EPortraitSize::Large, 19496, "large"}};
  for (const SSizeRow& Row : aSizes)
  {
    INFO(Row.pszKeyword);
    CHECK(PortraitSizeToToken(Row.eSize) == Row.nToken);
    CHECK(std::string(FindStaticTokenById(Row.nToken)->GetString()) == Row.pszKeyword);
    const CQorOptional<EPortraitSize> Back = TokenToPortraitSize(Row.nToken);
    REQUIRE(Back.IsSet());
    CHECK(*Back == Row.eSize);
    CHECK_FALSE(TokenToPortraitType(Row.nToken).IsSet());
  }
}

TEST_CASE("Values outside the enumerations give token 0, other tokens give nothing", "[portraittokens]")
{
  CHECK(PortraitTypeToToken(static_cast<EPortraitType>(5)) == 0);
  CHECK(PortraitTypeToToken(static_cast<EPortraitType>(-1)) == 0);
  CHECK(PortraitSizeToToken(static_cast<EPortraitSize>(2)) == 0);
  CHECK(PortraitSizeToToken(static_cast<EPortraitSize>(-1)) == 0);

  const int32_t nToken = GENERATE(0, 11, 357, 19999, -1);
  const CQorOptional<EPortraitType> Type = TokenToPortraitType(nToken);
  CHECK_FALSE(Type.IsSet());
  // The unset form carries its marker byte.
  unsigned char cFirst = 0;
  std::memcpy(&cFirst, &Type, 1);
  CHECK(cFirst == 0xAA);
  CHECK_FALSE(TokenToPortraitSize(nToken).IsSet());
}

TEST_CASE("An intel ledger gives its portrait type by the whole flag word", "[portraittokens]")
{
  struct SCase
  {
    int32_t nLedger;
    EPortraitType eType;
  };
  const SCase aCases[] = {
      {0, EPortraitType::Civilian},  {2, EPortraitType::Civilian}, {4, EPortraitType::Army},
      {8, EPortraitType::Navy},      {16, EPortraitType::Army},    {1, EPortraitType::Army},
      {28, EPortraitType::Army},     {30, EPortraitType::Army},    {65535, EPortraitType::Army},
      {12, EPortraitType::Army},     {6, EPortraitType::Army},     {-1, EPortraitType::Army},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.nLedger);
    const CQorOptional<EPortraitType> Type = IntelLedgerToPortraitType(Case.nLedger);
    REQUIRE(Type.IsSet());
    CHECK(*Type == Case.eType);
  }
}
