#pragma once
// CConsoleCmdManager: the registry of developer console commands.
//
// Modules register commands (a word, up to three aliases, a description,
// argument help and an action), usually from a static initialiser:
//
//   static const bool s_bRegistered = (CConsoleCmdManager::Get().AddCommand(Entry), true);
//
// A typed line reaches Execute already split into words, the command word
// first; the caller does the splitting (a command file is split at single
// spaces, empty words kept). Execute finds the command by its first word
// (name or alias, without regard to ASCII case), applies the gates below,
// calls the action with the remaining words and hands back its result. A word
// that names no command is tried as a tweakable (qor_parser/tweakables.h).
//
// Gates, in this order:
//   1. while the console runs restricted (_IsRestricted, true by default)
//      and the game is an ironman or a multiplayer game, every line is
//      refused before any lookup;
//   2. an empty line or an unknown word: "Unknown command";
//   3. a developer-only command or tweakable while restricted;
//   4. a command without an action.
// Refusals are results (success false), never logs or exceptions. Words are
// compared as whole byte strings and never interpreted: nothing typed here
// reaches a shell or the file system.
//
// One manager per process, created on first use by any accessor and never
// destroyed. Main thread only; nothing is locked.

#include "qor_core/qorarray.h"
#include "qor_core/text.h"
#include "qor_parser/tweakables.h"

#include <cstdint>
#include <functional>

// The result under the name the game's console code uses.
struct CConsoleCmd
{
  using SResult = SConsoleCommandResult;
};

// The words after the command word, and the entry's user value.
using ConsoleCommandAction = SConsoleCommandResult (*)(const CQorArray<CString>& Arguments, int64_t nUserData);
// The words typed after the command word so far, the word being typed, and
// the list to append candidates to. The manager never calls it.
using ConsoleCommandCompletion = void (*)(const CQorArray<CString>& Arguments, const CString& sTyped,
                                          CQorArray<CString>& Candidates);

constexpr int32_t CONSOLE_COMMAND_MAX_ALIASES = 3;
constexpr int32_t CONSOLE_COMMAND_MAX_ARGUMENTS = 10;

struct SConsoleCommandEntry
{
  bool _bAvailableInReleaseBuild = false;
  CString _Name;
  int32_t _nAliasCount = 0;
  // Not owned: static texts.
  const char* _Aliases[CONSOLE_COMMAND_MAX_ALIASES] = {};
  CString _Description;
  ConsoleCommandAction _pAction = nullptr;
  ConsoleCommandCompletion _pArgumentCompletion = nullptr;
  int64_t _nUserData = 0;
  int32_t _nArgumentCount = 0;
  CString _ArgumentHelp[CONSOLE_COMMAND_MAX_ARGUMENTS];
};

class CConsoleCmdManager
{
public:
  // A standalone manager; the process's own is made by CreateInstance.
  CConsoleCmdManager();

  // Makes the process's manager. A second call reports "_pInstance == 0" and
  // keeps the first one.
  static CConsoleCmdManager& CreateInstance();
  // The process's manager, made on first use.
  static CConsoleCmdManager& Get();

  // A command whose name equals the entry's without regard to ASCII case is
  // overwritten field by field; otherwise the entry is appended. Alias and
  // argument counts outside their arrays, and null aliases inside the count,
  // are reported and cut to what the entry really holds.
  void AddCommand(const SConsoleCommandEntry& Entry);
  void AddCommands(int32_t nCount, const SConsoleCommandEntry* pEntries);

  // The first command, in registration order, whose name or one of whose
  // aliases equals sWord without regard to ASCII case; null when none does.
  const SConsoleCommandEntry* FindCommand(const CString& sWord) const;

  SConsoleCommandResult Execute(const CQorArray<CString>& Words);

  // The command's usage and description, or else Search(sWord); hidden
  // commands are found by their exact word.
  CString GetHelp(const CString& sWord) const;
  // Usage of every visible command whose name contains sText (case-sensitive,
  // aliases not searched), then the names of the tweakables containing it.
  CString Search(const CString& sText) const;
  // Usage of every visible command, then the name of every tweakable.
  CString ListCommands() const;
  CString ListCommandsWithDescriptions() const;
  // name(alias1,alias2) [argument 1] [argument 2]
  static CString FormatUsage(const SConsoleCommandEntry& Command);

  void SetLastStatus(uint8_t nStatus) { _nLastStatus = nStatus; }
  uint8_t GetLastStatus() const { return _nLastStatus; }
  // Whether the last executed line called an action (commands or tweakables).
  bool HasActionRun() const { return _bActionRan; }
  uint32_t GetExecutedLineCount() const { return _nExecutedLines; }
  const CQorArray<SConsoleCommandEntry>& GetCommands() const { return _Commands; }

  // A command or tweakable is visible when available in release or while the
  // console does not run restricted.
  bool IsVisible(bool bAvailableInRelease) const;

  // The host's predicates. Until it replaces them the console runs
  // restricted (only what is available in release runs) and the game is
  // neither multiplayer nor ironman.
  std::function<bool()> _IsRestricted;
  std::function<bool()> _IsMultiplayerGame;
  std::function<bool()> _IsIronmanGame;

private:
  // Steps 3 and 4 of the gates and the call, shared by commands and tweakables.
  template <typename TRun>
  SConsoleCommandResult RunIfAllowed(bool bAvailableInRelease, bool bHasAction, TRun&& Run);

  CQorArray<SConsoleCommandEntry> _Commands;
  uint8_t _nLastStatus = 0;
  bool _bActionRan = false;
  uint32_t _nExecutedLines = 0;

  static CConsoleCmdManager* _pInstance;
};
