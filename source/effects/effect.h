#pragma once
// CEffect: one action of the script language, and CEffectDataBase, the
// registry that makes an effect of a keyword's class from the keyword's token.
//
// An effect is a keyword with a value or a block ("add_political_power =
// 50", "if = { ... }"), read from script, described in tooltips and executed
// in a scope (eventscope.h). Its children are the effects of its block; it
// owns them. The base mirrors the trigger base (triggers/trigger.h) and
// shares its reading loop, target keywords and registry (scriptobject.h);
// where they differ:
//   - the flag bits of CONTROLLER (0x20) and OCCUPIED (0x40) are the
//     reverse of a trigger's; ReadValue does not check targets against
//     GetSupportedTargets;
//   - every operation has a base body: any scope, no target, no own line,
//     ExecuteActual runs the children in order;
//   - Execute runs on the main thread only (it may change the seeds of the
//     scope's variable store), never while the game state is being cleared,
//     and never in a scope of a combatant or ace alone, nor of a character
//     that is not created;
//   - "event_target:" targets look at the tooltip-only targets before the
//     saved ones, of the scope and of the game;
//   - effects cannot be moved.
//
// Reading: the owner makes a root effect and calls Read while the reader
// stands on the block's value; ReadMember makes each child: an "else" or
// "else_if" block goes behind the "if" before it (ifeffect.h), a registered
// keyword gets its class from the registry; anything else is logged
// ("Invalid effect '...") and recorded as "Unknown effect-type". After all
// script is read, CEffectDataBase::GetInstance().ValidateAll() runs once.
//
// Tooltips: GetDesc (scope, indent level) joins the own line (three spaces
// per level when IndentsDesc) and the children's texts by single newlines;
// GetRandomDesc does the same with the outcomes of random effects drawn, and
// leaves the scope's random state as the execution will find it. Both run on
// the main thread; the outermost description clears the tooltip-only event
// targets that describing saved.
//
// Registration, one static initialiser per keyword:
//
//   static const bool s_bIf = RegisterEffect<CIfEffect>(_if_, "a conditional effect");

#include "triggers/scriptobject.h"

#include "countrytag.h"

#include "qor_parser/reader.h"

#include "qor_core/profile.h"
#include "qor_core/qorarray.h"
#include "qor_core/qoroptional.h"
#include "qor_core/text.h"

#include <cstdint>

class CCharacter;
class CEventScope;

// Flag bits of an effect beyond the shared ones of scriptobject.h.
constexpr uint16_t EFFECT_FLAG_CONTROLLER = 0x020;
constexpr uint16_t EFFECT_FLAG_OCCUPIED = 0x040;

class CEffect : public CQorArray<CEffect*, int>, private CProfiledScopeObject
{
public:
  // Token -1, no flags, no location; listed in the registry.
  CEffect();
  CEffect(const CEffect&) = delete;
  CEffect& operator=(const CEffect&) = delete;
  // Deletes the children and leaves the list.
  ~CEffect() override;

  // The keyword text of the token; without one the location text
  // ("file:line"), or empty without a location.
  virtual const char* GetName() const;
  virtual int32_t GetToken() const { return _nToken; }
  // Reads the right-hand side: a block (or any value with the block-syntax
  // flag) member by member; anything else is recorded as "Non assign effect
  // is not enclosed in {}" and skipped (false). A failed InitPostRead is
  // logged and reported ("error reading file. check log").
  virtual bool Read(CReader& Reader, int32_t nScopeType);
  virtual void ReadMember(CReader& Reader, int32_t nKey, int32_t nScopeType);
  virtual bool InitPostRead();
  // Sets the target flags of a target keyword or "event_target:<name>" (bits
  // already set stay); any other token clears the has-target flag. No check
  // against the supported targets.
  virtual bool ReadValue(const LexerToken& Token);
  // The effect's own tooltip line; empty.
  virtual CString GetOwnDesc(CEventScope& Scope) const;
  virtual CString GetDesc(CEventScope& Scope, int32_t nIndent) const;
  // The own line with the outcomes drawn; GetOwnDesc.
  virtual CString GetOwnRandomDesc(CEventScope& Scope) const;
  // Main thread only.
  virtual CString GetRandomDesc(CEventScope& Scope, int32_t nIndent) const;
  // Whether the tree gives more than one tooltip line.
  virtual bool HasMultipleDescLines(CEventScope& Scope) const;
  // Game-state and scope checks, temporary-variable frame, ExecuteActual.
  virtual void Execute(CEventScope& Scope) const;
  // Executes the children in order.
  virtual void ExecuteActual(CEventScope& Scope) const;
  virtual bool IndentsDesc() const { return true; }
  // The country the target flags name in the scope, or the empty tag.
  virtual CCountryTag GetTargetCountry(const CEventScope& Scope) const;
  // The state id the target flags name in the scope, or 0.
  virtual int32_t GetTargetState(const CEventScope& Scope) const;
  // The character the target flags name in the scope, or null.
  virtual CCharacter* GetTargetScope(const CEventScope& Scope) const;
  // 0: any scope.
  virtual int32_t GetSupportedScopes() const { return 0; }
  // ESupportedTarget; none.
  virtual int32_t GetSupportedTargets() const { return SUPPORTED_TARGET_NONE; }
  virtual bool IsValidForScope(int32_t nScopeType) const;
  virtual bool IsValidTarget() const;
  // Called once after all script is loaded.
  virtual void ValidatePostLoad() {}

  // "file:line", then ": " and the keyword (see DescribeScriptObject).
  CString GetDescription() const;
  // The scope test of Execute; a failure reports "invalid trigger scope".
  bool CheckScope(const CEventScope& Scope) const;

  void SetToken(int32_t nToken) { _nToken = nToken; }
  uint16_t GetFlags() const { return _nFlags; }
  // For the owners that read typed text as one block (SCRIPT_FLAG_BLOCK_SYNTAX).
  void SetFlag(uint16_t nFlag) { _nFlags |= nFlag; }
  uint16_t GetEventTargetName() const { return _nEventTargetName; }
  const CQorOptional<SScriptLocation>& GetLocation() const { return _Location; }
  void SetLocation(const SScriptLocation& Location) { _Location = Location; }

  // The target resolution behind the three GetTarget operations: the first of
  // ROOT, PREV, THIS, FROM names its scope; else an event target, looked up
  // in the tooltip-only and then the saved targets of the scope, then of the
  // game; else the default.
  int32_t ResolveTargetStateId(const CEventScope& Scope, int32_t nDefault) const;
  CCharacter* ResolveTargetCharacter(const CEventScope& Scope, CCharacter* pDefault) const;
  CCountryTag ResolveTargetCountry(const CEventScope& Scope, CCountryTag Default) const;

private:
  const char* GetProfileName() const override { return GetName(); }
  // Steps of ReadMember.
  void ReadElseBlock(CReader& Reader, int32_t nKey, int32_t nScopeType);
  CEffect* CreateChild(CReader& Reader, int32_t nKey, int32_t& nScopeType) const;
  void AddChild(CEffect* pChild, CReader& Reader, int32_t nKey, int32_t nScopeType);
  bool IsScopeSupported(const CEventScope& Scope) const;
  void ReportUnsupportedScope(const CEventScope& Scope) const;
  CString BuildDesc(CEventScope& Scope, int32_t nIndent, bool bRandom) const;
  // The scope each of ROOT, PREV, THIS, FROM names, or null.
  const CEventScope* GetLinkedTargetScope(const CEventScope& Scope) const;

  int32_t _nToken = -1;
  uint16_t _nFlags = 0; // 12 bits
  uint16_t _nEventTargetName = 0;
  CQorOptional<SScriptLocation> _Location;
  mutable CString _sName; // built once, under the name lock
};

// The factory of one keyword.
class CEffectEntryBase
{
public:
  explicit CEffectEntryBase(const char* pszHelp) : _pszHelp(pszHelp) {}
  virtual ~CEffectEntryBase();
  virtual CEffect* Create() const = 0;

  const char* GetHelpText() const { return _pszHelp; }

private:
  const char* _pszHelp;
};

template <typename T>
class CEffectEntry : public CEffectEntryBase
{
public:
  using CEffectEntryBase::CEffectEntryBase;
  CEffect* Create() const override { return new T(); }
};

// The registry: keyword entries by token and the list of effects to validate.
// Made on first use (also from static initialisers) and kept until the
// process ends.
class CEffectDataBase : public TScriptObjectRegistry<CEffect, CEffectEntryBase>
{
public:
  static CEffectDataBase& GetInstance();

  // Takes the entry over; a token registered already is reported and the
  // new entry replaces the old one.
  void Add(int32_t nToken, CEffectEntryBase* pEntry);
  // ValidatePostLoad of every listed effect, in list order; the list is
  // emptied.
  void ValidateAll();
  // As the trigger dump, " any" for an empty scope mask.
  CString DumpText() const;
  // As the trigger dump; a new root for the caller.
  HJSONObject DumpJson() const;

private:
  CEffectDataBase() = default;
};

// Registers T under the token; for static initialisers.
template <typename T>
bool RegisterEffect(int32_t nToken, const char* pszHelp)
{
  CEffectDataBase::GetInstance().Add(nToken, new CEffectEntry<T>(pszHelp));
  return true;
}
