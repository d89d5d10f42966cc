#include "characters/portraittokens.h"

#include "tavo_tokens.h"

namespace
{
// Indexed by the enumerations' values.
constexpr int32_t PORTRAIT_TYPE_TOKENS[] = {_civilian_, _army_, _navy_, _air_, _operative_};
constexpr int32_t PORTRAIT_SIZE_TOKENS[] = {_small_, _large_};
} // namespace

CQorOptional<EPortraitType> TokenToPortraitType(int32_t nToken)
{
  for (int32_t i = 0; i < 5; ++i)
    if (PORTRAIT_TYPE_TOKENS[i] == nToken)
      return static_cast<EPortraitType>(i);
  return {};
}

int32_t PortraitTypeToToken(EPortraitType eType)
{
  const int32_t n = static_cast<int32_t>(eType);
  return n >= 0 && n < 5 ? PORTRAIT_TYPE_TOKENS[n] : 0;
}

CQorOptional<EPortraitSize> TokenToPortraitSize(int32_t nToken)
{
  for (int32_t i = 0; i < 2; ++i)
    if (PORTRAIT_SIZE_TOKENS[i] == nToken)
      return static_cast<EPortraitSize>(i);
  return {};
}

int32_t PortraitSizeToToken(EPortraitSize eSize)
{
  const int32_t n = static_cast<int32_t>(eSize);
  return n >= 0 && n < 2 ? PORTRAIT_SIZE_TOKENS[n] : 0;
}
