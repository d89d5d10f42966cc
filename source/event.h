#pragma once
// CEvent: the definition of a scripted event, a reference object that saves,
// commands and the game state name by its CID {EVENT_ID_TYPE, number}.
//
// An event has a condition that lets it happen (IsTriggered), a mean time to
// happen for events that fire by themselves (GetMTTHChance), an immediate
// block that runs when it fires, titles and descriptions chosen by
// conditions, and options, each a CEventOption with its condition, effect
// and AI weight. Which events fire and how an option is chosen is the event
// manager's (eventmanager.h); a chosen option travels as a
// CSelectEventOptionCommand (selecteventoptioncommand.h).
//
// No event files are read yet: events are built in code, through the
// accessors below, while script data loads.
//
// Texts (PickEventText): no entry gives the empty key; one entry gives its
// key without testing its condition; otherwise the keys whose conditions
// hold are kept: the first of them, or with random choice one drawn from a
// generator seeded with the performance counter (so the choice is no part
// of the synchronised game); none kept gives the first entry's key.
//
// Conditions, chances and texts are read on any thread (also in parallel
// passes over countries); executing runs on the main thread.

#include "meantimetohappen.h"
#include "triggers/logicaltriggers.h"

#include "karvanelib/id.h"
#include "qor_parser/reader.h"

#include "qor_core/qor_scopedptr.h"
#include "qor_core/qoroptional.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CEffect;
class CEventScope;

// The CID type of events.
constexpr int32_t EVENT_ID_TYPE = 50;

// The immediate block of an event and each of its options.
class CEventOption
{
public:
  CEventOption();
  ~CEventOption();
  CEventOption(const CEventOption&) = delete;
  CEventOption& operator=(const CEventOption&) = delete;

  // The localisation key of the option's text.
  const CString& GetName() const { return _sName; }
  void SetName(const CString& sName) { _sName = sName; }
  // The option's text in the scope; the empty text without a name.
  CString GetLocalizedName(const CEventScope& Scope) const;

  const SMTTHWeight& GetWeight() const { return _Weight; }
  SMTTHWeight& AccessWeight() { return _Weight; }
  const CAndTrigger& GetCondition() const { return _Condition; }
  CAndTrigger& AccessCondition() { return _Condition; }
  // Null for none.
  const CEffect* GetEffect() const { return _pEffect.GetRaw(); }
  // Takes the effect over.
  void SetEffect(CEffect* pEffect);

  // When set, the option is open only to firings whose first-firing flag
  // equals the value (eventmanager.h).
  void SetRecipientRestriction(bool bFirst)
  {
    _bRestricted = true;
    _bRequiredFirst = bFirst;
  }
  bool IsOpenToFiring(bool bFirst) const { return !_bRestricted || _bRequiredFirst == bFirst; }
  // Not 0: a major event that reaches a human with the first flag clear is
  // not shown (eventmanager.h).
  int32_t GetDisplaySuppression() const { return _nDisplaySuppression; }
  void SetDisplaySuppression(int32_t nValue) { _nDisplaySuppression = nValue; }

private:
  SMTTHWeight _Weight;
  TScopedPtr<CEffect> _pEffect;
  CString _sName;
  CAndTrigger _Condition;
  bool _bRestricted = false;
  bool _bRequiredFirst = false;
  int32_t _nDisplaySuppression = 0;
};

// A title or description: a localisation key behind a condition.
struct SEventText
{
  CString sKey;
  TScopedPtr<CAndTrigger> pCondition; // null: always
};

// The key PickEventText chooses (see the file comment).
CString PickEventText(const CQorArray<SEventText>& Entries, const CEventScope& Scope, bool bRandom);

class CEvent : public CReferenceObject
{
public:
  // Registers the event under {EVENT_ID_TYPE, nNumber}; no options, base
  // MTTH 1 day, timeout 0.
  explicit CEvent(int32_t nNumber);
  ~CEvent() override;

  int32_t GetNumber() const { return GetId().GetID(); }
  const CString& GetTextId() const { return _sTextId; }
  void SetTextId(const CString& sTextId) { _sTextId = sTextId; }
  void SetDebugName(const CString& sName) { _sDebugName = sName; }
  void SetLocation(const SScriptLocation& Location) { _Location = Location; }

  CAndTrigger& AccessTrigger() { return _Trigger; }
  CAndTrigger& AccessMajorTrigger() { return _MajorTrigger; }
  CEventOption& AccessImmediate() { return _Immediate; }
  CMeanTimeToHappen& AccessMeanTimeToHappen() { return _MeanTimeToHappen; }
  const CQorArray<TScopedPtr<CEventOption>>& GetOptions() const { return _Options; }
  CEventOption& AccessOption(int32_t nIndex) { return *_Options[nIndex]; }
  // A new option at the end, owned by the event.
  CEventOption& AddOption();
  void AddTitle(const CString& sKey, CAndTrigger* pCondition);
  void AddDescription(const CString& sKey, CAndTrigger* pCondition);

  int32_t GetTimeoutDays() const { return _nTimeoutDays; }
  void SetTimeoutDays(int32_t nDays) { _nTimeoutDays = nDays; }

  bool IsTriggeredOnly() const { return _bTriggeredOnly; }
  void SetTriggeredOnly(bool bOn) { _bTriggeredOnly = bOn; }
  bool IsMajor() const { return _bMajor; }
  void SetMajor(bool bOn) { _bMajor = bOn; }
  bool IsFireOnlyOnce() const { return _bFireOnlyOnce; }
  void SetFireOnlyOnce(bool bOn) { _bFireOnlyOnce = bOn; }
  bool IsExclusive() const { return _bExclusive; }
  void SetExclusive(bool bOn) { _bExclusive = bOn; }
  bool IsHidden() const { return _bHidden; }
  void SetHidden(bool bOn) { _bHidden = bOn; }
  bool IsFireForSender() const { return _bFireForSender; }
  void SetFireForSender(bool bOn) { _bFireForSender = bOn; }

  bool IsTriggered(const CEventScope& Scope) const;
  bool IsMajorTriggered(const CEventScope& Scope) const;
  // CMeanTimeToHappen::GetChancePerCheck, in millionths.
  int32_t GetMTTHChance(const CEventScope& Scope, int32_t nIntervalDays) const;
  void ExecuteImmediate(CEventScope& Scope) const;
  // Below 0 the immediate effect, 0 to the option count - 1 that option's
  // effect, anything else nothing.
  void Execute(CEventScope& Scope, int32_t nOption) const;

  // A title or description drawn among those whose conditions hold,
  // localised and expanded in the scope.
  CString GetTitle(const CEventScope& Scope) const;
  CString GetDescText(const CEventScope& Scope) const;
  // The first title's key, empty without titles.
  CString GetTitleKey() const;
  // The tooltip of the immediate effect (below 0) or of an option's effect,
  // trimmed; empty for an index without an effect.
  CString GetEffectDesc(CEventScope& Scope, int32_t nOption) const;
  // "file:line", then ": " and the debug name when it has one.
  CString GetDebugName() const;

private:
  const CEventOption* GetBlock(int32_t nOption) const;

  CString _sTextId;
  CString _sDebugName;
  CAndTrigger _Trigger;
  CAndTrigger _MajorTrigger;
  CEventOption _Immediate;
  CQorArray<TScopedPtr<CEventOption>> _Options;
  CMeanTimeToHappen _MeanTimeToHappen;
  CQorArray<SEventText> _Titles;
  CQorArray<SEventText> _Descriptions;
  int32_t _nTimeoutDays = 0;
  CQorOptional<SScriptLocation> _Location;
  bool _bTriggeredOnly = false;
  bool _bMajor = false;
  bool _bFireOnlyOnce = false;
  bool _bExclusive = false;
  bool _bHidden = false;
  bool _bFireForSender = false;
};
