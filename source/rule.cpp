#include "rule.h"

#include "karvanelib/localize.h"
#include "qor_core/assert.h"
#include "qor_core/log.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "tavo_tokens.h"

#include <cctype>
#include <charconv>
#include <cstring>

namespace
{
struct SRuleRow
{
  const char* pszName;
  int32_t nToken;
  bool bFulfilledValue;
  bool bDefault;
};

// In type order. Type 8's name keeps the spelling the localisation uses.
constexpr SRuleRow RULE_ROWS[CRule::RULE_COUNT] = {
    {"NONE", _none_, true, false},
    {"CAN_NOT_BUILD_BUILDINGS", _can_not_build_buildings_, false, false},
    {"CAN_NOT_DECLARE_WAR", _can_not_declare_war_, false, false},
    {"CAN_DECLARE_WAR_WITHOUT_WARGOAL_WHEN_IN_WAR", _can_declare_war_without_wargoal_when_in_war_, true, false},
    {"CAN_DECLARE_WAR_ON_SAME_IDEOLOGY", _can_declare_war_on_same_ideology_, true, true},
    {"CAN_FORCE_GOVERNMENT", _can_force_government_, true, true},
    {"CAN_GUARANTEE_OTHER_IDEOLOGIES", _can_guarantee_other_ideologies_, true, false},
    {"CAN_SEND_VOLUNTEERS", _can_send_volunteers_, true, false},
    {"CAN_GENERATE_FAMALE_ACES", _can_generate_female_aces_, true, false},
    {"CAN_USE_KAMIKAZE_PILOTS", _can_use_kamikaze_pilots_, true, false},
    {"CAN_LOWER_TENSION", _can_lower_tension_, true, false},
    {"CAN_JOIN_OPPOSITE_FACTIONS", _can_join_opposite_factions_, true, true},
    {"CAN_CREATE_FACTIONS", _can_create_factions_, true, false},
    {"CAN_PUPPET", _can_puppet_, true, true},
    {"CAN_USE_ROCKET_SITES_FOR_NUKES", _can_use_rocket_sites_for_nukes_, true, false},
    {"CAN_ONLY_JUSTIFY_WAR_ON_THREAT_COUNTRY", _can_only_justify_war_on_threat_country_, false, false},
    {"CAN_BOOST_OTHER_IDEOLOGIES", _can_boost_other_ideologies_, true, false},
    {"CAN_OCCUPY_NON_WAR", _can_occupy_non_war_, true, true},
    {"CAN_DECLINE_CALL_TO_WAR", _can_decline_call_to_war_, true, true},
    {"UNITS_DEPLOYED_TO_OVERLORD", _units_deployed_to_overlord_, false, false},
    {"CAN_JOIN_FACTIONS", _can_join_factions_, true, true},
    {"CAN_CREATE_COLLABORATION_GOVERNMENT", _can_create_collaboration_government_, true, true},
    {"CAN_BE_SPYMASTER", _can_be_spymaster_, true, true},
    {"CONTRIBUTES_OPERATIVES", _contributes_operatives_, true, true},
    {"CAN_BOOST_OWN_IDEOLOGY", _can_boost_own_ideology_, true, true},
    {"CAN_GENERATE_FEMALE_UNIT_LEADERS", _can_generate_female_unit_leaders_, true, false},
    {"CAN_GENERATE_FEMALE_COUNTRY_LEADERS", _can_generate_female_country_leaders_, true, false},
};

CQorArray<CRuleDefinition>& Definitions()
{
  static CQorArray<CRuleDefinition> s_Definitions;
  return s_Definitions;
}

void BuildDefinitions()
{
  CQorArray<CRuleDefinition>& Table = Definitions();
  if (!Table.IsEmpty())
    return;
  for (int32_t i = 0; i < CRule::RULE_COUNT; ++i)
  {
    const SRuleRow& Row = RULE_ROWS[i];
    Table.PushBack(CRuleDefinition(Row.pszName, Row.nToken, i, Row.bFulfilledValue, Row.bDefault));
  }
}

// A text that reads back as the same one word without quotes: letters,
// digits, '_' and '.' only (an '@' would be taken for a script constant).
bool IsPlainWord(const CString& sText)
{
  if (sText.IsEmpty())
    return false;
  for (const char* p = sText.c_str(); *p != '\0'; ++p)
    if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '_' && *p != '.')
      return false;
  return true;
}
} // namespace

CString CRuleDefinition::GetLocalizedName() const
{
  CString sName;
  return Localize(sName, _Name.c_str());
}

CRule::CRule()
{
  BuildDefinitions();
  Reset();
}

CRule::~CRule() = default;

const CRuleDefinition& CRule::GetDefinition(int32_t eType)
{
  BuildDefinitions();
  return Definitions()[eType];
}

int32_t CRule::FindTypeByToken(int32_t nToken)
{
  for (int32_t i = 0; i < RULE_COUNT; ++i)
    if (RULE_ROWS[i].nToken == nToken)
      return i;
  return -1;
}

void CRule::Reset()
{
  _Desc.Clear();
  for (int32_t i = 0; i < RULE_COUNT; ++i)
  {
    _Values[i] = RULE_ROWS[i].bDefault;
    _IsSet[i] = false;
    _Overrides[i].Clear();
  }
  QOR_ASSERT_MSG(!IsLocked(), "IsLocked() == false");
  _AddedRules.Clear();
}

void CRule::AddRule(const CRule& Source)
{
  if (_AddedRules.Contains(&Source) || &Source == this)
  {
    QOR_ASSERT_FAIL("\"bad rule added\" && false");
    return;
  }
  for (int32_t i = 0; i < RULE_COUNT; ++i)
  {
    if (!Source._IsSet[i])
      continue;
    const bool bChanged = _Values[i] != Source._Values[i];
    _Values[i] = Source._Values[i];
    _IsSet[i] = true;
    const CString& sSource = !Source._Desc.IsEmpty() ? Source._Desc : Source._Overrides[i];
    if (!sSource.IsEmpty() || bChanged)
      _Overrides[i] = sSource;
  }
  _AddedRules.PushBack(&Source);
}

void CRule::SetValue(int32_t eType, bool bValue)
{
  _Values[eType] = bValue;
  _IsSet[eType] = true;
}

bool CRule::IsFulfilled(int32_t eType) const { return _Values[eType] == RULE_ROWS[eType].bFulfilledValue; }

CString CRule::GetRuleName(int32_t eType) const { return GetDefinition(eType).GetLocalizedName(); }

CString CRule::GetDescription() const
{
  CString sText;
  for (int32_t i = 0; i < RULE_COUNT; ++i)
  {
    if (_Values[i] == RULE_ROWS[i].bDefault)
      continue;
    if (!sText.IsEmpty())
      sText += "\n";
    CString sPrefix;
    sText += Localize(sPrefix, IsFulfilled(i) ? "TRIGGER_FULLFILLED_PREFIX" : "TRIGGER_UNFULLFILLED_PREFIX");
    const CString sName = GetRuleName(i);
    QOR_ASSERT_MSG(!sName.IsEmpty(), "GetDefinition( eType ).GetName() != \"\"");
    sText += sName;
  }
  return sText;
}

CString CRule::GetRuleDescription(int32_t eType, bool bWithSource) const
{
  CString sLine;
  Localize(sLine, IsFulfilled(eType) ? "TRIGGER_FULLFILLED_PREFIX" : "TRIGGER_UNFULLFILLED_PREFIX");
  sLine += GetRuleName(eType);
  if (bWithSource)
  {
    const CString& sSource = !_Desc.IsEmpty() ? _Desc : _Overrides[eType];
    if (!sSource.IsEmpty())
    {
      CString sWrapped;
      LocalizeWithArg(sWrapped, sSource.c_str(), "DESC", sLine);
      sLine = sWrapped;
    }
  }
  QOR_ASSERT_MSG(!sLine.IsEmpty(), "Description != \"\"");
  return sLine;
}

CString CRule::GetRuleExplanation(int32_t eType) const
{
  if (_Values[eType] != RULE_ROWS[eType].bDefault)
  {
    CString sOwn = GetRuleDescription(eType, true);
    if (!sOwn.IsEmpty())
      return sOwn;
  }
  for (const CRule* pSource : _AddedRules)
  {
    const CString sExplanation = pSource->GetRuleExplanation(eType);
    if (!sExplanation.IsEmpty())
      return sExplanation.Trim();
  }
  return CString();
}

void CRule::WriteMembers(CWriter& Writer)
{
  bool bAnyOverride = false;
  for (int32_t i = 0; i < RULE_COUNT; ++i)
  {
    if (_IsSet[i])
      Writer.WriteBool(RULE_ROWS[i].nToken, _Values[i]);
    bAnyOverride = bAnyOverride || !_Overrides[i].IsEmpty();
  }
  if (!bAnyOverride || Writer.IsChecksumWriter())
    return;
  Writer.WriteIndentedKey(_override_);
  Writer.BeginBlock();
  for (int32_t i = 0; i < RULE_COUNT; ++i)
    if (!_Overrides[i].IsEmpty())
      // Unquoted as the keys are written; a text that would not read back
      // as one word keeps its quotes.
      Writer.WriteNamedString(CString(std::to_string(i).c_str()), _Overrides[i], IsPlainWord(_Overrides[i]));
  Writer.EndBlock();
}

void CRule::ReadMember(CReader& Reader, int32_t nToken)
{
  const int32_t eType = FindTypeByToken(nToken);
  if (eType >= 0)
  {
    bool bValue = false;
    if (!Reader.RefuseBlockValue() && Reader.ReadBool(bValue))
      SetValue(eType, bValue);
    return;
  }
  switch (nToken)
  {
  case _desc_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadString(_Desc);
    return;
  case _override_:
    ReadOverrides(Reader);
    return;
  case _icon_:
    Reader.SkipValue();
    return;
  default:
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "unknown rule '%s' in file %s",
                 Reader.GetLeft().GetString(), Reader.GetFileName().c_str());
    Reader.SkipValue();
    return;
  }
}

void CRule::ReadOverrides(CReader& Reader)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected opening brace");
    return;
  }
  CReaderBlockScope Nesting(Reader);
  if (!Nesting.IsEntered())
    return;
  while (Reader.NextInBlock())
  {
    if (!Reader.ReadStatement(false))
      continue;
    const char* pszKey = Reader.GetLeft().GetString();
    const char* pszEnd = pszKey + std::strlen(pszKey);
    int32_t eType = -1;
    const std::from_chars_result Parsed = std::from_chars(pszKey, pszEnd, eType);
    if (Parsed.ec != std::errc() || Parsed.ptr != pszEnd || eType < 0 || eType >= RULE_COUNT)
    {
      Reader.ErrorAndSkipValue("Invalid rule type");
      continue;
    }
    CString sText;
    if (!Reader.RefuseBlockValue() && Reader.ReadString(sText))
      _Overrides[eType] = sText;
  }
}
