#include "qor_console/console/consolecmdmanager.h"

#include "qor_core/assert.h"

#include <algorithm>
#include <utility>

CConsoleCmdManager* CConsoleCmdManager::_pInstance = nullptr;

namespace
{
SConsoleCommandResult Refusal(const char* pszMessage)
{
  SConsoleCommandResult Result;
  Result._bSuccess = false;
  Result._Message = pszMessage;
  return Result;
}

// The entry as the manager keeps it: counts inside their arrays and no null
// alias below the alias count, so that lookups and usage texts never read
// past what the entry holds.
SConsoleCommandEntry Sanitized(const SConsoleCommandEntry& Entry)
{
  SConsoleCommandEntry Copy = Entry;
  QOR_ASSERT(Entry._nAliasCount >= 0 && Entry._nAliasCount <= CONSOLE_COMMAND_MAX_ALIASES);
  Copy._nAliasCount = std::clamp(Entry._nAliasCount, 0, CONSOLE_COMMAND_MAX_ALIASES);
  for (int32_t i = 0; i < Copy._nAliasCount; ++i)
  {
    QOR_ASSERT(Copy._Aliases[i]);
    if (!Copy._Aliases[i])
    {
      Copy._nAliasCount = i;
      break;
    }
  }
  QOR_ASSERT(Entry._nArgumentCount >= 0 && Entry._nArgumentCount <= CONSOLE_COMMAND_MAX_ARGUMENTS);
  Copy._nArgumentCount = std::clamp(Entry._nArgumentCount, 0, CONSOLE_COMMAND_MAX_ARGUMENTS);
  return Copy;
}

// A predicate the host cleared answers as the default would.
bool Ask(const std::function<bool()>& Predicate, bool bDefault) { return Predicate ? Predicate() : bDefault; }

bool IsLastCommand(const CQorArray<SConsoleCommandEntry>& Commands, int32_t nIndex)
{
  return nIndex == Commands.GetSize() - 1;
}
} // namespace

CConsoleCmdManager::CConsoleCmdManager()
    : _IsRestricted([] { return true; }), _IsMultiplayerGame([] { return false; }),
      _IsIronmanGame([] { return false; })
{
}

CConsoleCmdManager& CConsoleCmdManager::CreateInstance()
{
  QOR_ASSERT(_pInstance == 0);
  if (!_pInstance)
    _pInstance = new CConsoleCmdManager();
  return *_pInstance;
}

CConsoleCmdManager& CConsoleCmdManager::Get()
{
  if (!_pInstance)
    return CreateInstance();
  return *_pInstance;
}

void CConsoleCmdManager::AddCommand(const SConsoleCommandEntry& Entry)
{
  for (SConsoleCommandEntry& Command : _Commands)
  {
    if (Command._Name.EqualsNoCase(Entry._Name))
    {
      Command = Sanitized(Entry);
      return;
    }
  }
  _Commands.PushBack(Sanitized(Entry));
}

void CConsoleCmdManager::AddCommands(int32_t nCount, const SConsoleCommandEntry* pEntries)
{
  QOR_ASSERT(nCount >= 0 && (pEntries || nCount == 0));
  if (!pEntries)
    return;
  for (int32_t i = 0; i < nCount; ++i)
    AddCommand(pEntries[i]);
}

const SConsoleCommandEntry* CConsoleCmdManager::FindCommand(const CString& sWord) const
{
  for (const SConsoleCommandEntry& Command : _Commands)
  {
    if (Command._Name.EqualsNoCase(sWord))
      return &Command;
    for (int32_t i = 0; i < Command._nAliasCount; ++i)
    {
      if (CString(Command._Aliases[i]).EqualsNoCase(sWord))
        return &Command;
    }
  }
  return nullptr;
}

bool CConsoleCmdManager::IsVisible(bool bAvailableInRelease) const
{
  return bAvailableInRelease || !Ask(_IsRestricted, true);
}

template <typename TRun>
SConsoleCommandResult CConsoleCmdManager::RunIfAllowed(bool bAvailableInRelease, bool bHasAction, TRun&& Run)
{
  if (!bAvailableInRelease && Ask(_IsRestricted, true))
  {
    _nLastStatus = 0;
    return Refusal("Command available only for developers.");
  }
  if (!bHasAction)
  {
    _nLastStatus = 0;
    return Refusal("Console Error - command has missing action.");
  }
  _bActionRan = true;
  SConsoleCommandResult Result = Run();
  _nLastStatus = Result._bSuccess ? 1 : 0;
  return Result;
}

SConsoleCommandResult CConsoleCmdManager::Execute(const CQorArray<CString>& Words)
{
  ++_nExecutedLines;

  // Left as they were by this refusal: the last status and the action flag
  // still describe the line before.
  const bool bRestricted = Ask(_IsRestricted, true);
  if (bRestricted && (Ask(_IsIronmanGame, false) || Ask(_IsMultiplayerGame, false)))
    return Refusal("Console not available in multiplayer or ironman mode.");

  _bActionRan = false;
  if (Words.IsEmpty() || Words[0].IsEmpty())
  {
    _nLastStatus = 0;
    return Refusal("Unknown command");
  }

  CQorArray<CString> Arguments;
  if (Words.GetSize() > 1)
    Arguments.InsertRange(0, Words.GetIterStart() + 1, Words.GetSize() - 1);

  if (const SConsoleCommandEntry* pCommand = FindCommand(Words[0]))
  {
    return RunIfAllowed(pCommand->_bAvailableInReleaseBuild, pCommand->_pAction != nullptr,
                        [&] { return pCommand->_pAction(Arguments, pCommand->_nUserData); });
  }

  if (CTweakable* pTweakable = FindTweakable(Words[0]))
  {
    return RunIfAllowed(pTweakable->IsAvailableInRelease(), pTweakable->GetAction() != nullptr,
                        [&] { return pTweakable->RunAction(Arguments); });
  }

  _nLastStatus = 0;
  return Refusal("Unknown command");
}

CString CConsoleCmdManager::FormatUsage(const SConsoleCommandEntry& Command)
{
  CString sUsage = Command._Name;
  const int32_t nAliases = std::clamp(Command._nAliasCount, 0, CONSOLE_COMMAND_MAX_ALIASES);
  if (nAliases > 0)
  {
    sUsage += "(";
    for (int32_t i = 0; i < nAliases; ++i)
    {
      if (i > 0)
        sUsage += ",";
      sUsage += Command._Aliases[i];
    }
    sUsage += ")";
  }
  const int32_t nArguments = std::clamp(Command._nArgumentCount, 0, CONSOLE_COMMAND_MAX_ARGUMENTS);
  for (int32_t i = 0; i < nArguments; ++i)
  {
    sUsage += " [";
    sUsage += Command._ArgumentHelp[i];
    sUsage += "]";
  }
  return sUsage;
}

CString CConsoleCmdManager::ListCommands() const
{
  CString sList;
  for (int32_t i = 0; i < _Commands.GetSize(); ++i)
  {
    if (!IsVisible(_Commands[i]._bAvailableInReleaseBuild))
      continue;
    sList += FormatUsage(_Commands[i]);
    // Only the last registered command goes without: a hidden last command
    // leaves the list ending in a newline.
    if (!IsLastCommand(_Commands, i))
      sList += "\n";
  }
  for (const CTweakable* pTweakable : GetTweakables())
  {
    sList += "\n";
    sList += pTweakable->GetName();
  }
  return sList;
}

CString CConsoleCmdManager::ListCommandsWithDescriptions() const
{
  CString sList;
  for (int32_t i = 0; i < _Commands.GetSize(); ++i)
  {
    if (!IsVisible(_Commands[i]._bAvailableInReleaseBuild))
      continue;
    sList += FormatUsage(_Commands[i]);
    sList += "\n - ";
    sList += _Commands[i]._Description;
    if (!IsLastCommand(_Commands, i))
      sList += "\n";
  }
  return sList;
}

CString CConsoleCmdManager::Search(const CString& sText) const
{
  CString sFound;
  for (int32_t i = 0; i < _Commands.GetSize(); ++i)
  {
    const SConsoleCommandEntry& Command = _Commands[i];
    if (!IsVisible(Command._bAvailableInReleaseBuild) || Command._Name.Find(sText) < 0)
      continue;
    sFound += FormatUsage(Command);
    if (!IsLastCommand(_Commands, i))
      sFound += "\n";
  }
  for (const CTweakable* pTweakable : GetTweakables())
  {
    if (pTweakable->GetName().Find(sText) < 0)
      continue;
    sFound += "\n";
    sFound += pTweakable->GetName();
  }
  return sFound;
}

CString CConsoleCmdManager::GetHelp(const CString& sWord) const
{
  if (const SConsoleCommandEntry* pCommand = FindCommand(sWord))
    return FormatUsage(*pCommand) + "\n - " + pCommand->_Description;
  return Search(sWord);
}
