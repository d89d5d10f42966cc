#include "characters/scriptedtextweight.h"

#include "eventscope.h"

namespace
{
int32_t TruncatedProduct(int32_t nLeft, int32_t nRight)
{
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(nLeft) * nRight / 1000));
}
} // namespace

CFixedPoint CalculateScriptedTextWeight(const SScriptedTextWeight& Weight, const CEventScope& Scope)
{
  CFixedPoint Sum = Weight.Base.GetValue(Scope);
  int32_t nProduct = 1000;
  for (const TScopedPtr<CMTTHModifier>& pModifier : Weight.Modifiers)
  {
    Sum += pModifier->GetAdd().GetValue(Scope);
    nProduct = TruncatedProduct(pModifier->GetFactor().GetValue(Scope).GetRaw(), nProduct);
    if (nProduct == 0)
      return CFixedPoint::FromRaw(0);
  }
  return CFixedPoint::FromRaw(TruncatedProduct(Sum.GetRaw(), nProduct));
}
