#include "triggers/trigger.h"

#include "eventscope.h"
#include "gamestate.h"
#include "scoppedvariable.h"
#include "scriptedtriggerdatabase.h"
#include "state.h"
#include "eventtarget.h"
#include "triggers/contexttrigger.h"
#include "triggers/logicaltriggers.h"
#include "triggers/scriptedtrigger.h"

#include "karvanelib/localize.h"
#include "qor_json/qor_json.h"
#include "qor_parser/lexer.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"
#include "qor_core/scriptcontextrecord.h"
#include "tavo_tokens.h"

#include <map>
#include <utility>

namespace
{
// Target keywords with the flag bits of a trigger.
const TargetKeywordTable TRIGGER_TARGETS = {
    {_this_, SCRIPT_FLAG_THIS, SUPPORTED_TARGET_THIS},
    {_root_, SCRIPT_FLAG_ROOT, SUPPORTED_TARGET_ROOT},
    {_prev_, SCRIPT_FLAG_PREV, SUPPORTED_TARGET_PREV},
    {_from_, SCRIPT_FLAG_FROM, SUPPORTED_TARGET_FROM},
    {_owner_, SCRIPT_FLAG_OWNER, SUPPORTED_TARGET_OWNER},
    {_controller_, TRIGGER_FLAG_CONTROLLER, SUPPORTED_TARGET_CONTROLLER},
    {_occupied_, TRIGGER_FLAG_OCCUPIED, SUPPORTED_TARGET_OCCUPIED},
    {_capital_, SCRIPT_FLAG_CAPITAL, SUPPORTED_TARGET_CAPITAL},
    {_random_, SCRIPT_FLAG_RANDOM, SUPPORTED_TARGET_RANDOM},
};

const SScriptBlockTexts TRIGGER_BLOCK_TEXTS = {"Non assign trigger is not enclosed in {}", false};

// Guards the names built for triggers without a token.
CMutex& TriggerNameLock()
{
  static CMutex s_NameLock("trigger names");
  return s_NameLock;
}

void LogTriggerError(const CString& sText)
{
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR) << sText.c_str();
}

// A saved event target of the name: the scope's, else the game's.
const CSavedEventTarget* FindTriggerEventTarget(const CEventScope& Scope, uint16_t nName)
{
  const CSavedEventTarget& Saved = Scope.GetSavedEventTarget(nName);
  if (Saved.IsValid())
    return &Saved;
  if (!CCurrentGameState::HasInstance())
    return nullptr;
  const CSavedEventTarget& Global = CCurrentGameState::GetInstance()->FindSavedEventTarget(nName);
  return Global.IsValid() ? &Global : nullptr;
}

// Steps 3 to 7 of ReadMember.
//
// A key that names a usable event target ("root", a tag, "event_target:x",
// chains of these; eventtarget.h), followed by a block, is a scope-change
// block read for the target's scope kind. Keys of building templates,
// strategic resources, ideology groups and unit types count those in the
// scope; those counting triggers come with their databases, and until they
// do no key becomes such a child.
CTrigger* CreateScopeChangeTrigger(CReader& Reader, int32_t& nScopeType)
{
  CContextTrigger* pChild = new CContextTrigger(Reader.GetLeft());
  if (!pChild->GetTarget().IsValidChain())
  {
    delete pChild;
    return nullptr;
  }
  nScopeType = pChild->GetTarget().GetScopeType();
  return pChild;
}

CTrigger* CreateDatabaseKeyChild(int32_t /*nKey*/)
{
  return nullptr;
}

// Step 8: a reference to a scripted trigger with a body.
CTrigger* CreateScriptedTriggerChild(const CReader& Reader)
{
  if (!CScriptedTriggerDatabase::HasInstance())
    return nullptr;
  const CScriptedTriggerDefinition* pDefinition =
      CScriptedTriggerDatabase::GetInstance().GetItemByName(CString(Reader.GetLeft().GetString()));
  if (pDefinition == nullptr || !pDefinition->HasBody())
    return nullptr;
  return new CScriptedTrigger(pDefinition);
}
} // namespace

CTrigger::CTrigger()
{
  CTriggerDataBase::GetInstance().RegisterObject(this);
}

CTrigger::CTrigger(CTrigger&& Source) noexcept
{
  MoveFrom(Source);
}

CTrigger& CTrigger::operator=(CTrigger&& Source) noexcept
{
  if (this != &Source)
    MoveFrom(Source);
  return *this;
}

void CTrigger::MoveFrom(CTrigger& Source)
{
  std::swap(static_cast<CQorArray<CTrigger*, int>&>(*this), static_cast<CQorArray<CTrigger*, int>&>(Source));
  _nToken = Source._nToken;
  _nFlags = Source._nFlags;
  _nEventTargetName = Source._nEventTargetName;
  _Location = Source._Location;
  {
    CScopedLock Lock(&TriggerNameLock());
    _sName = Source._sName;
  }
  CTriggerDataBase& DataBase = CTriggerDataBase::GetInstance();
  if (DataBase.UnregisterObject(&Source) && !DataBase.IsListed(this))
    DataBase.RegisterObject(this);
}

CTrigger::~CTrigger()
{
  DeleteAll();
  ClearAndFree();
  CTriggerDataBase::GetInstance().UnregisterObject(this);
}

const char* CTrigger::GetName() const
{
  if (_nToken >= 0)
    return CLexer::GetTokenText(_nToken).c_str();
  CScopedLock Lock(&TriggerNameLock());
  if (_sName.IsEmpty())
    _sName = _Location.IsSet() ? _Location->GetText() : CString(" ");
  return _sName.c_str();
}

CString CTrigger::GetDescription() const
{
  return DescribeScriptObject(_nToken, _Location);
}

// Reading ------------------------------------------------------------------------

bool CTrigger::ReadValue(const LexerToken& Token)
{
  _nFlags &= ~SCRIPT_FLAG_HAS_TARGET;
  SetTargetFlags(Token, TRIGGER_TARGETS, _nFlags, _nEventTargetName);
  const bool bHasTarget = (_nFlags & SCRIPT_FLAG_HAS_TARGET) != 0;
  if (bHasTarget && !IsValidTarget())
    LogTriggerError("Invalid scope target assigned: " + GetDescription() + "\n");
  return bHasTarget;
}

bool CTrigger::IsValidTarget() const
{
  return AreTargetsSupported(_nFlags, GetSupportedTargets(), TRIGGER_TARGETS);
}

bool CTrigger::IsValidForScope(int32_t nScopeType) const
{
  const int32_t nSupported = GetSupportedScopes();
  return nScopeType == 0 || nSupported == 0 || (nScopeType & nSupported) != 0;
}

bool CTrigger::Read(CReader& Reader, int32_t nScopeType)
{
  _Location = Reader.GetLocation();
  return ReadScriptBlock(
      Reader, (_nFlags & SCRIPT_FLAG_BLOCK_SYNTAX) != 0, TRIGGER_BLOCK_TEXTS,
      [&](int32_t nKey) { ReadMember(Reader, nKey, nScopeType); }, [&] { return InitPostRead(); });
}

bool CTrigger::InitPostRead()
{
  return true;
}

void CTrigger::ReadMember(CReader& Reader, int32_t nKey, int32_t nScopeType)
{
  if (nKey == _else_ || nKey == _else_if_)
  {
    ReadElseBlock(Reader, nKey, nScopeType);
    return;
  }
  int32_t nChildScopeType = nScopeType;
  CTrigger* pChild = CreateChild(Reader, nKey, nChildScopeType);
  if (pChild == nullptr)
  {
    LogTriggerError(DescribeMemberLocation("Invalid trigger '", "' in ", Reader));
    Reader.ErrorAndSkipValue("Unknown trigger-type");
    return;
  }
  AddChild(pChild, Reader, nKey, nChildScopeType);
}

void CTrigger::ReadElseBlock(CReader& Reader, int32_t nKey, int32_t nScopeType)
{
  CIfTrigger* pBlock = new CIfTrigger();
  pBlock->Read(Reader, nScopeType);
  CIfTrigger* pLastIf = IsEmpty() ? nullptr : dynamic_cast<CIfTrigger*>(GetTailData());
  if (pLastIf != nullptr && pLastIf->GetToken() == _if_ && CIfTrigger::AppendElse(pLastIf, pBlock))
  {
    pBlock->SetToken(nKey);
    return;
  }
  LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR),
               "Else/else if not following an if or else if in %s:%i", Reader.GetFileName().c_str(),
               Reader.GetLine());
  // Never part of the tree.
  delete pBlock;
}

CTrigger* CTrigger::CreateChild(CReader& Reader, int32_t nKey, int32_t& nScopeType) const
{
  if (const CTriggerEntryBase* pEntry = CTriggerDataBase::GetInstance().FindEntry(nKey))
    return pEntry->Create();
  if (Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
    if (CTrigger* pChild = CreateScopeChangeTrigger(Reader, nScopeType))
      return pChild;
  if (CTrigger* pChild = CreateDatabaseKeyChild(nKey))
    return pChild;
  return CreateScriptedTriggerChild(Reader);
}

void CTrigger::AddChild(CTrigger* pChild, CReader& Reader, int32_t nKey, int32_t nScopeType)
{
  pChild->_Location = Reader.GetLocation();
  pChild->_nToken = nKey;
  if (!pChild->IsValidForScope(nScopeType))
    LogTriggerError(DescribeMemberLocation("Invalid scope type for trigger ", " in ", Reader));
  PushBack(pChild);
  pChild->Read(Reader, nScopeType);
  if (pChild->_nToken == -1)
    pChild->_nToken = nKey;
}

bool CTrigger::ValidatePostLoad()
{
  return true;
}

void CTrigger::RegisterGameVariable(int32_t /*nToken*/, const char* /*pszHelp*/)
{
}

// Evaluation -----------------------------------------------------------------------

bool CTrigger::IsScopeSupported(const CEventScope& Scope) const
{
  const int32_t nMask = GetSupportedScopes();
  if (nMask == 0)
    return true;
  return ((nMask & SCOPE_TYPE_STATE) != 0 && Scope.GetStateId() >= 1) ||
         ((nMask & SCOPE_TYPE_COUNTRY) != 0 && Scope.GetCountryTag().GetLinkIndex() >= 1) ||
         ((nMask & SCOPE_TYPE_CHARACTER) != 0 && Scope.GetCharacter() != nullptr) ||
         ((nMask & SCOPE_TYPE_COMBATANT) != 0 && Scope.GetCombatant() != nullptr) ||
         ((nMask & SCOPE_TYPE_ACE) != 0 && Scope.GetAce() != nullptr) ||
         ((nMask & SCOPE_TYPE_STRATEGIC_REGION) != 0 && Scope.GetStrategicRegion() != nullptr) ||
         ((nMask & SCOPE_TYPE_OPERATION) != 0 && Scope.GetOperation() != nullptr) ||
         ((nMask & SCOPE_TYPE_UNIT) != 0 && Scope.GetUnit() != nullptr);
}

bool CTrigger::CheckScope(const CEventScope& Scope) const
{
  const bool bSupported = IsScopeSupported(Scope);
  QOR_ASSERT_MSG(bSupported, "invalid trigger scope");
  return bSupported;
}

void CTrigger::ReportUnsupportedScope(const CEventScope& Scope) const
{
  QOR_ASSERT_FAIL("invalid trigger scope");
  const CString sText = GetDescription() + ": Invalid Scope, supported: " + GetScopeTypeNames(GetSupportedScopes()) +
                        ", provided: " + GetScopeTypeNames(Scope.GetScopeType());
  QOR_ASSERT_MSG(false, sText.c_str());
  LogTriggerError(sText + "\n");
}

bool CTrigger::Evaluate(const CEventScope& Scope) const
{
  CProfileScope Profile(this, "Evaluate", 3);
  if (!IsScopeSupported(Scope))
  {
    ReportUnsupportedScope(Scope);
    return false;
  }
  SVariablesGuard Guard(Scope, false);
  const bool bRecord = CScriptContextRecord::IsEnabled();
  if (bRecord)
    CScriptContextRecord::SetCurrentScriptObject(GetDescription());
  const bool bResult = EvaluateActual(Scope);
  if (bRecord && Guard._bOwnsFrame)
    CScriptContextRecord::ClearCurrentScriptObject();
  return bResult;
}

// Tooltips -------------------------------------------------------------------------

CString CTrigger::GetIndent(int32_t nIndent)
{
  CString sIndent;
  for (int32_t i = 0; i < nIndent; ++i)
    sIndent += "   ";
  return sIndent;
}

CString CTrigger::GetPrefix(const CEventScope& Scope, bool bNegated, int32_t nIndent, int32_t nMode) const
{
  CString sPrefix;
  if ((nIndent == 0 || nMode == TRIGGER_DESC_PREFIX_ALL) && nMode != TRIGGER_DESC_NO_PREFIX)
    Localize(sPrefix, Evaluate(Scope) == bNegated ? "TRIGGER_UNFULLFILLED_PREFIX" : "TRIGGER_FULLFILLED_PREFIX");
  return sPrefix;
}

CString CTrigger::GetDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent, int32_t nMode) const
{
  CString sText;
  const int32_t nChildren = GetSize();
  const int32_t nChildMode = nMode == TRIGGER_DESC_NO_PREFIX ? TRIGGER_DESC_NO_PREFIX : TRIGGER_DESC_NORMAL;
  for (int32_t i = 0; i < nChildren; ++i)
  {
    const CTrigger& Child = *(*this)[i];
    const CString sOwn = Child.GetOwnDesc(Scope, bNegated, nIndent);
    if (!sOwn.IsEmpty())
      sText += GetIndent(nIndent) + Child.GetPrefix(Scope, bNegated, nIndent, nMode) + sOwn;
    sText += Child.GetDesc(Scope, bNegated, nIndent, nChildMode);
  }
  return sText;
}

bool CTrigger::Visit(TriggerVisitor Visitor) const
{
  bool bResult = Visitor(*this);
  for (int32_t i = 0; bResult && i < GetSize(); ++i)
    bResult = (*this)[i]->Visit(Visitor);
  return bResult;
}

// Targets --------------------------------------------------------------------------

CCountryTag CTrigger::GetTargetCountry(const CEventScope& Scope) const
{
  if ((_nFlags & SCRIPT_FLAG_ROOT) != 0)
    return Scope.GetRoot()->GetCountryTagOrStateOwner();
  if ((_nFlags & SCRIPT_FLAG_PREV) != 0)
    return Scope.GetPrev()->GetCountryTagOrStateOwner();
  if ((_nFlags & SCRIPT_FLAG_THIS) != 0)
    return Scope.GetCountryTagOrStateOwner();
  if ((_nFlags & SCRIPT_FLAG_FROM) != 0)
    return Scope.GetFrom()->GetCountryTagOrStateOwner();
  if ((_nFlags & (SCRIPT_FLAG_OWNER | TRIGGER_FLAG_OCCUPIED | TRIGGER_FLAG_CONTROLLER)) != 0)
    return GetStateTargetCountry(Scope);
  if ((_nFlags & SCRIPT_FLAG_EVENT_TARGET) != 0)
  {
    const CSavedEventTarget* pTarget = FindTriggerEventTarget(Scope, _nEventTargetName);
    if (pTarget != nullptr && pTarget->GetCountryTag().GetLinkIndex() >= 1)
      return pTarget->GetCountryTag();
  }
  return CCountryTag::FromCountryIndex(0);
}

CCountryTag CTrigger::GetStateTargetCountry(const CEventScope& Scope) const
{
  const CState* pState = FindTargetState(Scope.GetStateId());
  if ((_nFlags & SCRIPT_FLAG_OWNER) != 0)
  {
    QOR_ASSERT_MSG(pState != nullptr,
                   "pState != nullptr && \"Trigger checking state owner needs a scope with state assigned.\"");
    if (pState != nullptr)
      return pState->GetOwner();
  }
  else if ((_nFlags & TRIGGER_FLAG_OCCUPIED) != 0)
  {
    QOR_ASSERT_MSG(pState != nullptr,
                   "pState != nullptr && \"Trigger checking state occupation needs a scope with state assigned.\"");
    if (pState != nullptr)
      return pState->GetResistance().GetOccupiedCountryTag();
  }
  else
  {
    QOR_ASSERT_MSG(pState != nullptr,
                   "pState != nullptr && \"Trigger checking state controller needs a scope with state assigned.\"");
    if (pState != nullptr)
      return pState->GetController();
  }
  return CCountryTag::FromCountryIndex(0);
}

int32_t CTrigger::GetTargetState(const CEventScope& Scope) const
{
  if ((_nFlags & SCRIPT_FLAG_ROOT) != 0)
    return Scope.GetRoot()->GetStateId();
  if ((_nFlags & SCRIPT_FLAG_PREV) != 0)
    return Scope.GetPrev()->GetStateId();
  if ((_nFlags & SCRIPT_FLAG_THIS) != 0)
    return Scope.GetStateId();
  if ((_nFlags & SCRIPT_FLAG_FROM) != 0)
    return Scope.GetFrom()->GetStateId();
  if ((_nFlags & SCRIPT_FLAG_CAPITAL) != 0)
  {
    if (Scope.GetStateId() == 0)
      return GetCapitalStateOf(Scope.GetCountryTag());
    const CState* pState = FindTargetState(Scope.GetStateId());
    return pState != nullptr ? GetCapitalStateOf(pState->GetOwner()) : 0;
  }
  if ((_nFlags & SCRIPT_FLAG_EVENT_TARGET) != 0)
  {
    const CSavedEventTarget* pTarget = FindTriggerEventTarget(Scope, _nEventTargetName);
    if (pTarget != nullptr && pTarget->GetState() != 0)
      return pTarget->GetState();
  }
  return 0;
}

// The registry ---------------------------------------------------------------------

CTriggerEntryBase::~CTriggerEntryBase() = default;

CTriggerDataBase& CTriggerDataBase::GetInstance()
{
  static CTriggerDataBase s_Instance;
  return s_Instance;
}

void CTriggerDataBase::Add(int32_t nToken, CTriggerEntryBase* pEntry)
{
  AddEntry(nToken, pEntry, "_TriggerEntries.find( Token ) == _TriggerEntries.end()");
}

void CTriggerDataBase::ValidateAll()
{
  ValidateListed(
      [](CTrigger& Trigger)
      {
        if (!Trigger.ValidatePostLoad())
          LogTriggerError("Trigger failed to validate: " + Trigger.GetDescription() + "\n");
      });
}

int32_t CTriggerDataBase::RegisterGameVariables()
{
  // Never freed: the tables keep calling the triggers until the process ends.
  static std::map<int32_t, CTrigger*>& s_GameVariableTriggers = *new std::map<int32_t, CTrigger*>();
  int32_t nHandled = 0;
  for (const auto& [nToken, pEntry] : GetEntries())
  {
    if (!pEntry->IsGameVariable() || s_GameVariableTriggers.count(nToken) != 0)
      continue;
    const int32_t nListed = GetNumListedObjects();
    CTrigger* pTrigger = pEntry->Create();
    // Neither the trigger nor the triggers it holds are script to validate.
    UnlistObjectsFrom(nListed);
    QOR_ASSERT(pTrigger);
    if (pTrigger == nullptr)
      continue;
    pTrigger->SetToken(nToken);
    pTrigger->RegisterGameVariable(nToken, pEntry->GetHelpText());
    s_GameVariableTriggers.emplace(nToken, pTrigger);
    ++nHandled;
  }
  return nHandled;
}

CString CTriggerDataBase::DumpText() const
{
  CString sText;
  for (const auto& [nToken, pEntry] : GetEntries())
  {
    CTrigger* pTrigger = pEntry->Create();
    QOR_ASSERT(pTrigger);
    if (pTrigger == nullptr)
      continue;
    sText += DescribeKeywordForDump(nToken, pEntry->GetHelpText(), pTrigger->GetSupportedScopes(),
                                    pTrigger->GetSupportedTargets(), " ???");
    delete pTrigger;
  }
  return sText;
}

HJSONObject CTriggerDataBase::DumpJson() const
{
  HJSONObject hTriggers = JSONCreateObject();
  for (const auto& [nToken, pEntry] : GetEntries())
  {
    CTrigger* pTrigger = pEntry->Create();
    QOR_ASSERT_MSG(pTrigger != nullptr, "Could not instantiate trigger in database");
    if (pTrigger == nullptr)
      continue;
    JSONAddChild(hTriggers,
                 DescribeKeywordForJson(pTrigger->GetSupportedScopes(), pTrigger->GetSupportedTargets(),
                                        pEntry->GetHelpText()),
                 CLexer::GetTokenText(nToken).c_str());
    delete pTrigger;
  }
  return hTriggers;
}
