#pragma once
// The assignment triggers: keywords that take one value after "=", such as a
// yes/no ("is_ai = yes"), a country, a state or a text. CSimpleAssignTrigger
// reads that value through ReadValue (a compare trigger takes ">" and "<"
// instead); its descendants say what the value is and the keyword classes
// what is tested.
//
//   is_ai = yes               CBoolTrigger
//   has_war_with = GER        CCountryTrigger (a tag, a target, a variable)
//   is_owned_by_state = 12    CStateTrigger (a target or a script value)
//   has_idea = some_text      CStringTrigger
//   is_in_region = 4          CStrategicRegionTrigger
//
// A country value is only kept while script is read (the countries and
// variables it may name are not known yet) and resolved by the post-load
// validation (CTriggerDataBase::ValidateAll); until then GetCountry knows
// only the target flags, which that pass sets too.

#include "triggers/trigger.h"

#include "countrytag.h"
#include "scoppedvariable.h"

#include "qor_parser/lexertoken.h"

class CSimpleAssignTrigger : public CTrigger
{
public:
  // Reports "Reader.GetMiddle().GetType() == _eq_ && \"did you mean to use a
  // compare trigger?\"" for another operator and reads the value all the
  // same. A value ReadValue refuses is recorded as "Not a valid value"; a
  // block in its place too, and skipped, so that its members are never read
  // as the enclosing block's.
  bool Read(CReader& Reader, int32_t nScopeType) override;
};

class CBoolTrigger : public CSimpleAssignTrigger
{
public:
  // A target keyword (value false), or "yes" / "no" in any case; any other
  // text is refused.
  bool ReadValue(const LexerToken& Token) override;

  bool GetValue() const { return _bValue; }

private:
  bool _bValue = false;
};

class CCountryTrigger : public CSimpleAssignTrigger
{
public:
  // Keeps the token for ValidatePostLoad; always true.
  bool ReadValue(const LexerToken& Token) override;
  // A target keyword sets the target flags; else a country tag (the country
  // database, else a named selector); else a script value. Always true.
  bool ValidatePostLoad() override;
  // Every target but RANDOM.
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_ALL_BUT_RANDOM; }

  // The tag, else the variable as a country, else the target flags.
  CCountryTag GetCountry(const CEventScope& Scope) const;

private:
  LexerToken _ValueToken;
  CScopedVariable _Country;
  CCountryTagReference _CountryReference;
};

class CStateTrigger : public CSimpleAssignTrigger
{
public:
  // A target keyword, else a script value; always true.
  bool ReadValue(const LexerToken& Token) override;
  // THIS, ROOT, PREV, FROM, CAPITAL.
  int32_t GetSupportedTargets() const override { return 0x13C; }

  // The state the variable names, else (no variable, or 0) the one the
  // target flags name; null for an id the game state has no state for.
  const CState* GetState(const CEventScope& Scope) const;

private:
  CScopedVariable _State;
};

class CStringTrigger : public CSimpleAssignTrigger
{
public:
  // A target keyword (empty text), else the token's text; always true.
  bool ReadValue(const LexerToken& Token) override;
  CString GetOwnDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent) const override;

  const CString& GetText() const { return _sText; }

private:
  CString _sText;
};

class CStrategicRegionTrigger : public CSimpleAssignTrigger
{
public:
  // A target keyword (id 0, true), else a number scanned as "%i" that is not
  // 0.
  bool ReadValue(const LexerToken& Token) override;

  int32_t GetRegionId() const { return _nRegion; }

private:
  int32_t _nRegion = 0;
};
