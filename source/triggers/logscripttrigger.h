#pragma once
// CLogScriptTrigger: "log = <text>", which writes the text, localised and
// expanded in the scope, to the game log when it is evaluated, and always
// holds, so it never changes the result of its block.
//
//   log = "Checking [Root.GetName]"
//
// The text is localised and expanded twice, so that it may name a key whose
// localisation holds scope commands. In debug mode the line also goes to the
// developer console when it is shown, and the game log is flushed. The log
// and the console take their own locks, so the trigger may be evaluated on
// worker threads.

#include "triggers/assigntriggers.h"

class CLogScriptTrigger : public CSimpleAssignTrigger
{
public:
  // The text; an empty one is refused ("Not a valid value").
  bool ReadValue(const LexerToken& Token) override;
  bool EvaluateActual(const CEventScope& Scope) const override;
  CString GetOwnDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent) const override;
  int32_t GetSupportedScopes() const override { return 0; }
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_NONE; }

  const CString& GetText() const { return _sText; }

private:
  CString _sText;
};
