#pragma once
// CRule: a fixed set of RULE_COUNT yes/no switches saying what a country may
// do in politics and diplomacy (declare war, build, join factions, send
// volunteers ...). Ideology groups, parties, ideas, factions, autonomy
// levels and relations each hold one by value; a country holds its combined
// set and its own set that effects change.
//
//   rules = {
//     can_send_volunteers = yes          # a switch, by its script key
//     desc = MY_RULES_DESC               # source text of every switch (read only)
//     override = { 7 = MY_SOURCE_KEY }   # per switch: the text explaining it
//     icon = ...                         # ignored
//   }
//
// Combining. A combined set is rebuilt with Reset and one AddRule per
// source, in order; a later source overrides, for every switch it sets, the
// value and the source text of earlier ones. AddRule keeps a pointer to each
// source (they must outlive the set until its next Reset); adding the same
// source twice is reported ("\"bad rule added\" && false") and ignored.
//
// Explaining. A switch is fulfilled when its value equals its definition's
// fulfilled value; lines start with the localised "TRIGGER_FULLFILLED_PREFIX"
// or "TRIGGER_UNFULLFILLED_PREFIX" (the keys are spelt so).
//
// The definition table (CRuleDefinition, one per type) is process-wide,
// built by the first CRule made. Main thread only.

#include "qor_core/qorarray.h"
#include "qor_core/text.h"
#include "qor_parser/persistent.h"

#include <array>
#include <cstdint>

class CRuleDefinition
{
public:
  CRuleDefinition() = default;
  CRuleDefinition(const char* pszName, int32_t nToken, int32_t eType, bool bFulfilledValue, bool bDefault)
      : _Name(pszName), _nToken(nToken), _eType(eType), _bFulfilledValue(bFulfilledValue), _bDefault(bDefault)
  {
  }
  virtual ~CRuleDefinition() = default;

  // The localisation key of the rule.
  const CString& GetName() const { return _Name; }
  CString GetLocalizedName() const;
  int32_t GetToken() const { return _nToken; }
  int32_t GetType() const { return _eType; }
  bool GetFulfilledValue() const { return _bFulfilledValue; }
  bool GetDefault() const { return _bDefault; }

private:
  CString _Name;
  int32_t _nToken = 0;
  int32_t _eType = 0;
  bool _bFulfilledValue = false;
  bool _bDefault = false;
};

class CRule : public CPersistent
{
public:
  static constexpr int32_t RULE_COUNT = 27;

  // Switch types, in table order.
  enum ERuleType : int32_t
  {
    RULE_NONE = 0,
    RULE_CAN_NOT_BUILD_BUILDINGS,
    RULE_CAN_NOT_DECLARE_WAR,
    RULE_CAN_DECLARE_WAR_WITHOUT_WARGOAL_WHEN_IN_WAR,
    RULE_CAN_DECLARE_WAR_ON_SAME_IDEOLOGY,
    RULE_CAN_FORCE_GOVERNMENT,
    RULE_CAN_GUARANTEE_OTHER_IDEOLOGIES,
    RULE_CAN_SEND_VOLUNTEERS,
    RULE_CAN_GENERATE_FEMALE_ACES,
    RULE_CAN_USE_KAMIKAZE_PILOTS,
    RULE_CAN_LOWER_TENSION,
    RULE_CAN_JOIN_OPPOSITE_FACTIONS,
    RULE_CAN_CREATE_FACTIONS,
    RULE_CAN_PUPPET,
    RULE_CAN_USE_ROCKET_SITES_FOR_NUKES,
    RULE_CAN_ONLY_JUSTIFY_WAR_ON_THREAT_COUNTRY,
    RULE_CAN_BOOST_OTHER_IDEOLOGIES,
    RULE_CAN_OCCUPY_NON_WAR,
    RULE_CAN_DECLINE_CALL_TO_WAR,
    RULE_UNITS_DEPLOYED_TO_OVERLORD,
    RULE_CAN_JOIN_FACTIONS,
    RULE_CAN_CREATE_COLLABORATION_GOVERNMENT,
    RULE_CAN_BE_SPYMASTER,
    RULE_CONTRIBUTES_OPERATIVES,
    RULE_CAN_BOOST_OWN_IDEOLOGY,
    RULE_CAN_GENERATE_FEMALE_UNIT_LEADERS,
    RULE_CAN_GENERATE_FEMALE_COUNTRY_LEADERS,
  };

  // Every switch at its default, nothing set, no sources.
  CRule();
  ~CRule() override;

  // The definition of a type (0 to RULE_COUNT - 1).
  static const CRuleDefinition& GetDefinition(int32_t eType);
  // The type whose script key is the token; -1 for none.
  static int32_t FindTypeByToken(int32_t nToken);

  // Back to the constructor's state; the source list is emptied (a locked
  // list is reported, "IsLocked() == false", and emptied all the same).
  void Reset();
  // Merges the source (see the header comment).
  void AddRule(const CRule& Source);

  bool GetValue(int32_t eType) const { return _Values[eType]; }
  bool IsSet(int32_t eType) const { return _IsSet[eType]; }
  // Sets a switch as a source would (effects that set a rule).
  void SetValue(int32_t eType, bool bValue);
  const CString& GetOverride(int32_t eType) const { return _Overrides[eType]; }
  const CString& GetDesc() const { return _Desc; }
  void SetDesc(const CString& sDesc) { _Desc = sDesc; }
  const CQorArray<const CRule*>& GetAddedRules() const { return _AddedRules; }

  // Code that walks the sources while they may change holds the lock.
  void LockAddedRules() { ++_nLockCount; }
  void UnlockAddedRules() { --_nLockCount; }
  bool IsLocked() const { return _nLockCount > 0; }

  // Whether the switch's value is the one shown as fulfilled.
  bool IsFulfilled(int32_t eType) const;

  virtual CString GetRuleName(int32_t eType) const;
  // One line per switch that differs from its default.
  virtual CString GetDescription() const;
  // The prefix and the name; with bWithSource wrapped in the source text
  // (localised with DESC = that line) when there is one.
  virtual CString GetRuleDescription(int32_t eType, bool bWithSource) const;
  // This set's own line when the switch differs from its default, else the
  // first explanation a merged set gives (trimmed), else empty.
  virtual CString GetRuleExplanation(int32_t eType) const;

  // CPersistent.
  void WriteMembers(CWriter& Writer) override;
  void ReadMember(CReader& Reader, int32_t nToken) override;

private:
  void ReadOverrides(CReader& Reader);

  CString _Desc;
  CQorArray<const CRule*> _AddedRules; // not owned
  int32_t _nLockCount = 0;
  std::array<bool, RULE_COUNT> _Values{};
  std::array<bool, RULE_COUNT> _IsSet{};
  std::array<CString, RULE_COUNT> _Overrides;
};
