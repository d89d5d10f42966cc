#include "triggers/logscripttrigger.h"

#include "gamelogcategories.h"
#include "graphics/consolecmdimpl.h"
#include "textbase.h"

#include "karvanelib/localize.h"
#include "qor_console/console/developerconsole.h"

#include "qor_core/log.h"
#include "tavo_tokens.h"

namespace
{
const bool s_bLogScriptTriggerRegistered =
    RegisterTrigger<CLogScriptTrigger>(_log_, "Print message to game.log - Can be localized");

CString LocalizeLogText(const CEventScope& Scope, const CString& sText)
{
  CString sLocalized;
  return LocalizeInScope(Scope, Localize(sLocalized, sText.c_str()));
}
} // namespace

bool CLogScriptTrigger::ReadValue(const LexerToken& Token)
{
  _sText = CString(Token.GetString());
  return !_sText.IsEmpty();
}

bool CLogScriptTrigger::EvaluateActual(const CEventScope& Scope) const
{
  const CString sMessage = LocalizeLogText(Scope, LocalizeLogText(Scope, _sText));
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_GAME_CATEGORY) << sMessage.c_str() << "\n";
  if (g_bDebugMode)
  {
    if (CDeveloperConsole::HasInstance() && CDeveloperConsole::GetInstance().IsShown())
      CDeveloperConsole::GetInstance().AddLine(sMessage);
    // An entry without text, which pushes the game log out to its file.
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_GAME_CATEGORY);
  }
  return true;
}

CString CLogScriptTrigger::GetOwnDesc(const CEventScope& /*Scope*/, bool /*bNegated*/, int32_t /*nIndent*/) const
{
  return CString();
}
