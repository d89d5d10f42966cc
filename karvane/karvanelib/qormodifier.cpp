#include "karvanelib/qormodifier.h"

#include "karvanelib/localize.h"

#include "qor_core/qor_robin_hood_table.h"

#include <algorithm>

// Constant-initialised (an empty array is all zero), so it is usable from any
// static initialiser; its destructor frees every entry's texts and the storage
// at exit.
CQorArray<SModifierDefinition> _Definitions;

namespace
{
// Token id to modifier type. Made on first use: registration may come from
// anywhere, including before this file's static initialisers have run.
CQorRobinHoodTable<int32_t, int32_t>& ModifierDefinitionsByToken()
{
  static CQorRobinHoodTable<int32_t, int32_t> s_DefinitionsByToken;
  return s_DefinitionsByToken;
}
} // namespace

void SetModifierDefinition(int32_t nToken, int32_t nType, const CString& sName, uint32_t nFlags, int32_t nDecimals,
                           uint32_t nCategories, const CString& sPostfix)
{
  QOR_ASSERT(nType >= 0);
  if (nType < 0)
    return;
  if (nType >= _Definitions.GetSize())
    _Definitions.Resize(nType + 1);

  SModifierDefinition& Definition = _Definitions[nType];
  Definition._Name = sName;
  Definition._Postfix = sPostfix;
  Definition._Flags = nFlags;
  Definition._Categories = nCategories;
  Definition._Type = nType;
  Definition._Token = nToken;
  Definition._Decimals = nDecimals;

  auto Result = ModifierDefinitionsByToken().FindOrInsert(nToken, nType);
  if (!Result.second)
    Result.first->GetValue() = nType;
}

bool FindModifierDefinitionIndex(int32_t nToken, int32_t& nType)
{
  const int32_t* pType = ModifierDefinitionsByToken().FindValue(nToken);
  if (pType == nullptr)
    return false;
  nType = *pType;
  return true;
}

int32_t GetModifierDefinitionIndex(int32_t nToken)
{
  int32_t nType = 0;
  FindModifierDefinitionIndex(nToken, nType);
  return nType;
}

CString SModifierDefinition::GetName() const
{
  CString sName;
  return Localize(sName, _Name.c_str());
}

namespace
{
// Truncated to the decimals; none for 0 or less.
CString FormatFixed(CFixedPoint Value, int32_t nDecimals)
{
  char szText[32];
  const char* pEnd = WriteFixedPointText(szText, Value, std::clamp(nDecimals, 0, 3));
  return CString(szText, static_cast<int32_t>(pEnd - szText - 1));
}

CString FormatDefinitionNumber(const SModifierDefinition& Definition, CFixedPoint Value, int32_t nMaxDecimals,
                               bool bForcePlus)
{
  CString sText;
  if ((Definition._Flags & MODIFIER_FLAG_YES_NO) != 0)
    return Localize(sText, Value.GetRaw() != 0 ? "YES" : "NO");
  if (Value.GetRaw() > 0 && (bForcePlus || (Definition._Flags & MODIFIER_FLAG_NO_PLUS_SIGN) == 0))
    sText += "+";
  const int32_t nDecimals = std::min(nMaxDecimals, Definition._Decimals);
  CString sNumber;
  if ((Definition._Flags & MODIFIER_FLAG_PERCENTAGE) != 0)
    FormatPercent(sNumber, Value, nDecimals, true);
  else if ((Definition._Flags & MODIFIER_FLAG_PERCENT_SIGN_ONLY) != 0)
    FormatPercent(sNumber, Value, nDecimals, false);
  else
    sNumber = FormatFixed(Value, nDecimals);
  return sText + sNumber;
}

char GetDefinitionColour(const SModifierDefinition& Definition, CFixedPoint Value, int32_t nInvertColours)
{
  if ((Definition._Flags & MODIFIER_FLAG_NEUTRAL) != 0 || Value.GetRaw() == 0)
    return 'Y';
  bool bGoodWhenPositive = (Definition._Flags & MODIFIER_FLAG_POSITIVE_IS_GOOD) != 0;
  if (nInvertColours != 0)
    bGoodWhenPositive = !bGoodWhenPositive;
  return (Value.GetRaw() > 0) == bGoodWhenPositive ? 'G' : 'R';
}
} // namespace

CString FormatDefinitionValue(int32_t nType, CFixedPoint Value, int32_t nMaxDecimals, bool bForcePlus,
                              int32_t nInvertColours)
{
  const SModifierDefinition& Definition = _Definitions[nType];
  CString sText;
  sText += '\x11';
  sText += GetDefinitionColour(Definition, Value, nInvertColours);
  sText += FormatDefinitionNumber(Definition, Value, nMaxDecimals, bForcePlus);
  sText += "\x11!";
  if (!Definition._Postfix.IsEmpty())
  {
    CString sPostfix;
    sText += " " + Localize(sPostfix, Definition._Postfix.c_str());
  }
  return sText;
}
