#pragma once
// The assignment triggers: keywords that take one value after "=", such as a
// yes/no ("is_ai = yes"), a country, a state or a text. CSimpleAssignTrigger
// reads that value through ReadValue (a compare trigger takes ">" and "<"
// instead); its descendants say what the value is and the keyword classes
// what is tested.
//
// So far: the base and the yes/no trigger CBoolTrigger.

#include "triggers/trigger.h"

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
