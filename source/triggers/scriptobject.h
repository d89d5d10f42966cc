#pragma once
// What the trigger base (trigger.h) and the effect base (effects/effect.h)
// share: the target keywords and masks, the reading loop of a block, the
// descriptions of an object and of a member for messages, the lookups of
// target states and capitals, the texts and JSON of the documentation dumps,
// and the registry of keyword entries with its list of objects waiting for
// the post-load validation.
//
// Target keywords. The value of a trigger or effect may name the scope it
// works on ("has_war_with = root"). Reading sets one flag bit per keyword and
// the has-target bit 0x400; "event_target:<name>" sets 0x200 and keeps the
// name's index. A keyword class says which targets it takes with a
// supported-target mask (ESupportedTarget): 0 any, 2 none, else the bits of
// the targets. The flag bits of OCCUPIED and CONTROLLER differ between the two
// bases (a trigger: OCCUPIED 0x20, CONTROLLER 0x40; an effect the other way
// round); saved script objects and the keyword classes rely on each, so each
// base keeps its own table of STargetKeyword rows.
//
// Object lists. Every trigger and effect constructed is listed in its
// registry until it is destroyed or the post-load validation pass has seen it
// (ValidateAll). Objects are made and destroyed on any thread, also while
// the game loads its script on several threads, so every change of a list,
// and the pass, takes the list's lock; the lock is recursive, so that a
// validation that makes or drops objects does not wait for itself.
//
// Keyword entries are added by static initialisers before the program's
// entry and only read afterwards; looking a keyword up never adds an entry.

#include "qor_parser/lexertoken.h"

#include "qor_core/qorarray.h"
#include "qor_core/qoroptional.h"
#include "qor_core/text.h"
#include "qor_core/thread/qor_thread_util.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class CCountryTag;
class CReader;
class CState;
struct SScriptLocation;
struct cJSON;
using HJSONObject = cJSON*;

// The supported-target mask of triggers and effects.
enum ESupportedTarget : int32_t
{
  SUPPORTED_TARGET_ANY = 0,
  SUPPORTED_TARGET_NONE = 0x2,
  SUPPORTED_TARGET_THIS = 0x4,
  SUPPORTED_TARGET_ROOT = 0x8,
  SUPPORTED_TARGET_PREV = 0x10,
  SUPPORTED_TARGET_FROM = 0x20,
  SUPPORTED_TARGET_OWNER = 0x40,
  SUPPORTED_TARGET_CONTROLLER = 0x80,
  SUPPORTED_TARGET_CAPITAL = 0x100,
  SUPPORTED_TARGET_RANDOM = 0x200,
  SUPPORTED_TARGET_OCCUPIED = 0x400,
  // Every target but RANDOM (1532).
  SUPPORTED_TARGET_ALL_BUT_RANDOM = 0x5FC,
};

// Flag bits the two bases share (the rest are in each base's header).
constexpr uint16_t SCRIPT_FLAG_THIS = 0x001;
constexpr uint16_t SCRIPT_FLAG_ROOT = 0x002;
constexpr uint16_t SCRIPT_FLAG_PREV = 0x004;
constexpr uint16_t SCRIPT_FLAG_FROM = 0x008;
constexpr uint16_t SCRIPT_FLAG_OWNER = 0x010;
constexpr uint16_t SCRIPT_FLAG_CAPITAL = 0x080;
constexpr uint16_t SCRIPT_FLAG_RANDOM = 0x100;
constexpr uint16_t SCRIPT_FLAG_EVENT_TARGET = 0x200;
constexpr uint16_t SCRIPT_FLAG_HAS_TARGET = 0x400;
// Read the members of a block although the reader stands on no "{" (the
// developer console reads a typed line as one block).
constexpr uint16_t SCRIPT_FLAG_BLOCK_SYNTAX = 0x800;

// One target keyword: its token, its flag bit and its supported-target bit.
struct STargetKeyword
{
  int32_t nToken;
  uint16_t nFlag;
  int32_t nSupportedTarget;
};

// The nine target keywords with a base's flag bits, in the order "this",
// "root", "prev", "from", "owner", "controller", "occupied", "capital",
// "random".
using TargetKeywordTable = STargetKeyword[9];

// Sets the token's target bits and the has-target bit in nFlags: a keyword
// of the table sets its bit; a text beginning with "event_target:" sets 0x200
// and stores the rest's name index in nEventTargetName. False, changing
// nothing, for any other token. Bits already set stay.
bool SetTargetFlags(const LexerToken& Token, const TargetKeywordTable& Table, uint16_t& nFlags,
                    uint16_t& nEventTargetName);
// Whether the targets of the flags are allowed by the supported-target mask:
// true without the has-target bit and for mask 0, false for mask 2, else
// whether every target bit set has its supported bit in the mask (the
// event-target bit needs none).
bool AreTargetsSupported(uint16_t nFlags, int32_t nSupportedTargets, const TargetKeywordTable& Table);

// "<pszBefore><key><pszAfterKey><file> line : <line>\n" of the member the
// reader has read: the log lines of members that are refused or misplaced.
CString DescribeMemberLocation(const char* pszBefore, const char* pszAfterKey, const CReader& Reader);

// The game state's state of an id; null without a game state or a state.
const CState* FindTargetState(int32_t nState);
// The capital state id of the tag's country; 0 for none.
int32_t GetCapitalStateOf(CCountryTag Tag);

// The description of a trigger or effect for messages: "file:line" when the
// location is set, then (after ": " when there was a location) the keyword
// text when the token is 0 or more.
CString DescribeScriptObject(int32_t nToken, const CQorOptional<SScriptLocation>& Location);

// The reading loop of a trigger or effect block, told once for both bases.
struct SScriptBlockTexts
{
  const char* pszNotEnclosed; // the reader error of a value that is no block
  bool bAssertOnInitFailure;  // effects also report a failed InitPostRead
};

// Reads the block the reader stands on ("{" as its current value, or any
// value with bBlockSyntax), handing each member's key token to ReadMember,
// up to its "}" or the end of the input (reported as "Expected closing
// brace" for a braced block). Then, when the reader holds no error, the block
// is completed with InitPostRead (a failure is logged with the block's
// lines); otherwise the errors are logged and reported as one check and
// cleared, so that each is reported once, at the end of the innermost block
// that ends after it. Blocks nested deeper than the reader allows are
// refused ("Nesting too deep") and skipped. A value that is no block is
// recorded as Texts.pszNotEnclosed and skipped; false then.
bool ReadScriptBlock(CReader& Reader, bool bBlockSyntax, const SScriptBlockTexts& Texts,
                     const std::function<void(int32_t nKey)>& ReadMember, const std::function<bool()>& InitPostRead);

// Logs "Error: InitPostRead failed in file: ..." for a block of the lines.
void LogInitPostReadFailure(const CReader& Reader, int32_t nStartLine);

// The documentation dumps' text of a keyword: "<keyword> - <help>",
// "\nSupported scopes:" with pszAnyScope for mask 0, else " state" and
// " country" for their bits, "\n", "\nSupported targets:" with the target
// names, "\n\n".
CString DescribeKeywordForDump(int32_t nToken, const char* pszHelp, int32_t nScopes, int32_t nTargets,
                               const char* pszAnyScope);
// {"supported_scope": [...], "supported_target": [...], "description": help}.
HJSONObject DescribeKeywordForJson(int32_t nScopes, int32_t nTargets, const char* pszHelp);

// The keyword entries and the object list of one registry: TObject is the
// trigger or effect base, TEntry the base of its keyword factories (a
// virtual Create giving a new object of the keyword's class).
template <typename TObject, typename TEntry>
class TScriptObjectRegistry
{
public:
  // Capacity of the object list after creation and after each pass.
  static constexpr int32_t RESERVED_OBJECTS = 2000;

  using EntryMap = std::map<int32_t, std::unique_ptr<TEntry>>;

  TScriptObjectRegistry() { _Objects.Reserve(RESERVED_OBJECTS); }
  TScriptObjectRegistry(const TScriptObjectRegistry&) = delete;
  TScriptObjectRegistry& operator=(const TScriptObjectRegistry&) = delete;

  // The entry of a keyword token, or null; never adds one.
  const TEntry* FindEntry(int32_t nToken) const
  {
    const auto It = _Entries.find(nToken);
    return It == _Entries.end() ? nullptr : It->second.get();
  }
  // In token order.
  const EntryMap& GetEntries() const { return _Entries; }

  void RegisterObject(TObject* pObject)
  {
    CScopedLock Lock(&_ObjectLock);
    _Objects.PushBack(pObject);
  }
  // Removes the object (the last one takes its place); false when it was not
  // listed. Searched from the end: objects of a tree are listed after their
  // parent and mostly destroyed before they are validated only when they
  // were made a moment ago.
  bool UnregisterObject(const TObject* pObject)
  {
    CScopedLock Lock(&_ObjectLock);
    for (int32_t i = _Objects.GetSize() - 1; i >= 0; --i)
      if (_Objects[i] == pObject)
      {
        _Objects.RemoveAtSwap(i);
        return true;
      }
    return false;
  }
  bool IsListed(const TObject* pObject) const
  {
    CScopedLock Lock(&_ObjectLock);
    for (int32_t i = 0; i < _Objects.GetSize(); ++i)
      if (_Objects[i] == pObject)
        return true;
    return false;
  }
  int32_t GetNumListedObjects() const
  {
    CScopedLock Lock(&_ObjectLock);
    return _Objects.GetSize();
  }
  // Takes every object listed after the first nFirst out of the list: for a
  // caller that made objects that are no script to validate (with whatever
  // they made themselves) while no other thread listed any. Objects are only
  // appended, and a removal moves the last object into the gap, so the
  // objects made since the list held nFirst are the ones from nFirst on.
  void UnlistObjectsFrom(int32_t nFirst)
  {
    CScopedLock Lock(&_ObjectLock);
    if (nFirst >= 0 && nFirst < _Objects.GetSize())
      _Objects.Resize(nFirst);
  }

protected:
  // Stores the entry; a token registered already reports the check text and
  // the new entry replaces the old one.
  void AddEntry(int32_t nToken, TEntry* pEntry, const char* pszDuplicateCheck)
  {
    QOR_ASSERT_MSG(_Entries.find(nToken) == _Entries.end(), pszDuplicateCheck);
    _Entries[nToken].reset(pEntry);
  }

  // Calls Validate on every listed object in list order, then empties the
  // list and reserves it again; an empty list is left alone.
  void ValidateListed(const std::function<void(TObject&)>& Validate)
  {
    CScopedLock Lock(&_ObjectLock);
    if (_Objects.IsEmpty())
      return;
    for (int32_t i = 0; i < _Objects.GetSize(); ++i)
      Validate(*_Objects[i]);
    _Objects.Clear();
    _Objects.Reserve(RESERVED_OBJECTS);
  }

private:
  mutable CRecursiveMutex _ObjectLock;
  CQorArray<TObject*> _Objects;
  EntryMap _Entries;
};
