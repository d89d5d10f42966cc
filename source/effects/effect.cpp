#include "effects/effect.h"

#include "characters/character.h"
#include "effects/ifeffect.h"
#include "eventscope.h"
#include "gamestate.h"
#include "scoppedvariable.h"
#include "state.h"

#include "karvanelib/random.h"
#include "qor_json/qor_json.h"
#include "qor_parser/lexer.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"
#include "qor_core/scriptcontextrecord.h"
#include "qor_core/thread/qor_thread.h"
#include "tavo_tokens.h"

namespace
{
// Target keywords with the flag bits of an effect.
const TargetKeywordTable EFFECT_TARGETS = {
    {_this_, SCRIPT_FLAG_THIS, SUPPORTED_TARGET_THIS},
    {_root_, SCRIPT_FLAG_ROOT, SUPPORTED_TARGET_ROOT},
    {_prev_, SCRIPT_FLAG_PREV, SUPPORTED_TARGET_PREV},
    {_from_, SCRIPT_FLAG_FROM, SUPPORTED_TARGET_FROM},
    {_owner_, SCRIPT_FLAG_OWNER, SUPPORTED_TARGET_OWNER},
    {_controller_, EFFECT_FLAG_CONTROLLER, SUPPORTED_TARGET_CONTROLLER},
    {_occupied_, EFFECT_FLAG_OCCUPIED, SUPPORTED_TARGET_OCCUPIED},
    {_capital_, SCRIPT_FLAG_CAPITAL, SUPPORTED_TARGET_CAPITAL},
    {_random_, SCRIPT_FLAG_RANDOM, SUPPORTED_TARGET_RANDOM},
};

const SScriptBlockTexts EFFECT_BLOCK_TEXTS = {"Non assign effect is not enclosed in {}", true};

// Descriptions running on this thread; the outermost one clears the
// tooltip-only event targets when it ends.
thread_local int32_t t_nDescNesting = 0;

// Guards the names built for effects without a token.
CMutex& EffectNameLock()
{
  static CMutex s_NameLock("effect names");
  return s_NameLock;
}

void LogEffectError(const CString& sText)
{
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR) << sText.c_str();
}

// The first valid saved event target of the name: tooltip-only, then saved,
// of the scope's chain, then of the game.
const CSavedEventTarget* FindEffectEventTarget(const CEventScope& Scope, uint16_t nName)
{
  if (const CSavedEventTarget& Target = Scope.GetTooltipEventTarget(nName); Target.IsValid())
    return &Target;
  if (const CSavedEventTarget& Target = Scope.GetSavedEventTarget(nName); Target.IsValid())
    return &Target;
  if (!CCurrentGameState::HasInstance())
    return nullptr;
  const CGameState& GameState = *CCurrentGameState::GetInstance();
  if (const CSavedEventTarget& Target = GameState.FindTemporaryEventTarget(nName); Target.IsValid())
    return &Target;
  if (const CSavedEventTarget& Target = GameState.FindSavedEventTarget(nName); Target.IsValid())
    return &Target;
  return nullptr;
}

// Steps 3 and 4 of ReadMember: a key that names a usable event target,
// followed by a block, is a scope-change block read for the target's scope
// kind; a key that names a scripted effect with a body runs it. The
// scope-change effect and scripted effects come with the effect kinds; until
// they do, no key becomes such a child.
CEffect* CreateScopeChangeEffect(CReader& /*Reader*/, int32_t /*nKey*/, int32_t& /*nScopeType*/)
{
  return nullptr;
}

CEffect* CreateScriptedEffectChild(const CReader& /*Reader*/)
{
  return nullptr;
}
} // namespace

CEffect::CEffect()
{
  CEffectDataBase::GetInstance().RegisterObject(this);
}

CEffect::~CEffect()
{
  DeleteAll();
  ClearAndFree();
  CEffectDataBase::GetInstance().UnregisterObject(this);
}

const char* CEffect::GetName() const
{
  if (_nToken != -1)
    return CLexer::GetTokenText(_nToken).c_str();
  // Once, under the lock: effects are described from several places.
  CScopedLock Lock(&EffectNameLock());
  if (_sName.IsEmpty() && _Location.IsSet())
    _sName = _Location->GetText();
  return _sName.c_str();
}

CString CEffect::GetDescription() const
{
  return DescribeScriptObject(_nToken, _Location);
}

// Reading ------------------------------------------------------------------------

bool CEffect::ReadValue(const LexerToken& Token)
{
  if (SetTargetFlags(Token, EFFECT_TARGETS, _nFlags, _nEventTargetName))
    return true;
  _nFlags &= ~SCRIPT_FLAG_HAS_TARGET;
  return false;
}

bool CEffect::IsValidTarget() const
{
  return AreTargetsSupported(_nFlags, GetSupportedTargets(), EFFECT_TARGETS);
}

bool CEffect::IsValidForScope(int32_t nScopeType) const
{
  const int32_t nSupported = GetSupportedScopes();
  return nScopeType == 0 || nSupported == 0 || (nScopeType & nSupported) != 0;
}

bool CEffect::Read(CReader& Reader, int32_t nScopeType)
{
  _Location = Reader.GetLocation();
  return ReadScriptBlock(
      Reader, (_nFlags & SCRIPT_FLAG_BLOCK_SYNTAX) != 0, EFFECT_BLOCK_TEXTS,
      [&](int32_t nKey) { ReadMember(Reader, nKey, nScopeType); }, [&] { return InitPostRead(); });
}

bool CEffect::InitPostRead()
{
  return true;
}

void CEffect::ReadMember(CReader& Reader, int32_t nKey, int32_t nScopeType)
{
  if (nKey == _else_ || nKey == _else_if_)
  {
    ReadElseBlock(Reader, nKey, nScopeType);
    return;
  }
  int32_t nChildScopeType = nScopeType;
  CEffect* pChild = CreateChild(Reader, nKey, nChildScopeType);
  if (pChild == nullptr)
  {
    LogEffectError(DescribeMemberLocation("Invalid effect '", "' in ", Reader));
    Reader.ErrorAndSkipValue("Unknown effect-type");
    return;
  }
  AddChild(pChild, Reader, nKey, nChildScopeType);
}

void CEffect::ReadElseBlock(CReader& Reader, int32_t nKey, int32_t nScopeType)
{
  CIfEffect* pBlock = new CIfEffect();
  pBlock->SetToken(nKey);
  pBlock->Read(Reader, nScopeType);
  CIfEffect* pLastIf = IsEmpty() ? nullptr : dynamic_cast<CIfEffect*>(GetTailData());
  if (pLastIf != nullptr && pLastIf->GetToken() == _if_ && CIfEffect::AppendToChain(pLastIf, pBlock))
    return;
  LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR),
               "Else/else if not following an if or else if in %s: %i", Reader.GetFileName().c_str(),
               Reader.GetLine());
  // Never part of the tree.
  delete pBlock;
}

CEffect* CEffect::CreateChild(CReader& Reader, int32_t nKey, int32_t& nScopeType) const
{
  if (const CEffectEntryBase* pEntry = CEffectDataBase::GetInstance().FindEntry(nKey))
    return pEntry->Create();
  if (Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
    if (CEffect* pChild = CreateScopeChangeEffect(Reader, nKey, nScopeType))
      return pChild;
  return CreateScriptedEffectChild(Reader);
}

void CEffect::AddChild(CEffect* pChild, CReader& Reader, int32_t nKey, int32_t nScopeType)
{
  pChild->_Location = Reader.GetLocation();
  if (!pChild->IsValidForScope(nScopeType))
    LogEffectError(DescribeMemberLocation("Invalid scope type for effect ", " in ", Reader));
  PushBack(pChild);
  pChild->Read(Reader, nScopeType);
  pChild->_nToken = nKey;
}

// Execution ------------------------------------------------------------------------

bool CEffect::IsScopeSupported(const CEventScope& Scope) const
{
  const int32_t nMask = GetSupportedScopes();
  if (nMask == 0)
    return true;
  const CCharacter* pCharacter = Scope.GetCharacter();
  return ((nMask & SCOPE_TYPE_STATE) != 0 && Scope.GetStateId() >= 1) ||
         ((nMask & SCOPE_TYPE_COUNTRY) != 0 && Scope.GetCountryTag().GetLinkIndex() >= 1) ||
         ((nMask & SCOPE_TYPE_CHARACTER) != 0 && pCharacter != nullptr && pCharacter->IsCreated()) ||
         ((nMask & SCOPE_TYPE_STRATEGIC_REGION) != 0 && Scope.GetStrategicRegion() != nullptr) ||
         ((nMask & SCOPE_TYPE_OPERATION) != 0 && Scope.GetOperation() != nullptr) ||
         ((nMask & SCOPE_TYPE_UNIT) != 0 && Scope.GetUnit() != nullptr);
}

bool CEffect::CheckScope(const CEventScope& Scope) const
{
  const bool bSupported = IsScopeSupported(Scope);
  QOR_ASSERT_MSG(bSupported, "invalid trigger scope");
  return bSupported;
}

void CEffect::ReportUnsupportedScope(const CEventScope& Scope) const
{
  QOR_ASSERT_FAIL("invalid trigger scope");
  const CString sText = GetDescription() + ": Invalid Scope, supported: " + GetScopeTypeNames(GetSupportedScopes()) +
                        ", provided: " + GetScopeTypeNames(Scope.GetScopeType());
  QOR_ASSERT_MSG(false, sText.c_str());
  LogEffectError(sText + "\n");
}

void CEffect::Execute(CEventScope& Scope) const
{
  CProfileScope Profile(this, "Execute", 3);
  if (CCurrentGameState::HasInstance() && CCurrentGameState::GetInstance()->IsClearing())
  {
    QOR_ASSERT_FAIL("an effect is called during deletion");
    return;
  }
  if (!IsScopeSupported(Scope))
  {
    ReportUnsupportedScope(Scope);
    return;
  }
  SVariablesGuard Guard(Scope, true);
  const bool bRecord = CScriptContextRecord::IsEnabled();
  if (bRecord)
    CScriptContextRecord::SetCurrentScriptObject(GetDescription());
  ExecuteActual(Scope);
  if (bRecord && Guard._bOwnsFrame)
    CScriptContextRecord::ClearCurrentScriptObject();
}

void CEffect::ExecuteActual(CEventScope& Scope) const
{
  for (int32_t i = 0; i < GetSize(); ++i)
    (*this)[i]->Execute(Scope);
}

// Tooltips -------------------------------------------------------------------------

CString CEffect::GetOwnDesc(CEventScope& /*Scope*/) const
{
  return CString();
}

CString CEffect::GetOwnRandomDesc(CEventScope& Scope) const
{
  return GetOwnDesc(Scope);
}

CString CEffect::BuildDesc(CEventScope& Scope, int32_t nIndent, bool bRandom) const
{
  SVariablesGuard Guard(Scope, false);
  ++t_nDescNesting;
  CString sText;
  const CString sOwn = bRandom ? GetOwnRandomDesc(Scope) : GetOwnDesc(Scope);
  if (sOwn.GetLength() > 1)
  {
    if (IndentsDesc())
      for (int32_t i = 0; i < nIndent; ++i)
        sText += "   ";
    sText += sOwn;
  }
  for (int32_t i = 0; i < GetSize(); ++i)
  {
    const CEffect& Child = *(*this)[i];
    const CString sChild = bRandom ? Child.GetRandomDesc(Scope, nIndent) : Child.GetDesc(Scope, nIndent);
    if (sChild.GetLength() <= 1)
      continue;
    if (!sText.IsEmpty() && !sText.EndsWith("\n"))
      sText += "\n";
    sText += sChild;
  }
  if (--t_nDescNesting == 0)
    Scope.ClearTooltipEventTargets();
  return sText;
}

CString CEffect::GetDesc(CEventScope& Scope, int32_t nIndent) const
{
  return BuildDesc(Scope, nIndent, false);
}

CString CEffect::GetRandomDesc(CEventScope& Scope, int32_t nIndent) const
{
  QOR_ASSERT_MSG(ThreadIsMainThread(), "ThreadIsMainThread() && \"Should not be called in a thread\"");
  const bool bWasForbidden = IsRandomForbidden();
  SetRandomForbidden(true);
  const int32_t nSavedState = Scope.GetRandom().GetState();
  CString sText = BuildDesc(Scope, nIndent, true);
  Scope.AccessRandom() = CCrudeRandom(nSavedState);
  SetRandomForbidden(bWasForbidden);
  return sText;
}

bool CEffect::HasMultipleDescLines(CEventScope& Scope) const
{
  if (GetSize() == 1)
  {
    const CEffect& Child = *(*this)[0];
    return Child.GetOwnDesc(Scope).IsEmpty() && Child.HasMultipleDescLines(Scope);
  }
  int32_t nLines = 0;
  for (int32_t i = 0; i < GetSize(); ++i)
  {
    const CEffect& Child = *(*this)[i];
    if (!Child.GetOwnDesc(Scope).IsEmpty() || Child.HasMultipleDescLines(Scope))
      ++nLines;
    if (nLines > 1)
      return true;
  }
  return false;
}

// Targets --------------------------------------------------------------------------

const CEventScope* CEffect::GetLinkedTargetScope(const CEventScope& Scope) const
{
  if ((_nFlags & SCRIPT_FLAG_ROOT) != 0)
    return Scope.GetRoot();
  if ((_nFlags & SCRIPT_FLAG_PREV) != 0)
    return Scope.GetPrev();
  if ((_nFlags & SCRIPT_FLAG_THIS) != 0)
    return &Scope;
  if ((_nFlags & SCRIPT_FLAG_FROM) != 0)
    return Scope.GetFrom();
  return nullptr;
}

int32_t CEffect::ResolveTargetStateId(const CEventScope& Scope, int32_t nDefault) const
{
  if (const CEventScope* pScope = GetLinkedTargetScope(Scope))
    return pScope->GetStateId();
  if ((_nFlags & SCRIPT_FLAG_EVENT_TARGET) != 0)
    if (const CSavedEventTarget* pTarget = FindEffectEventTarget(Scope, _nEventTargetName))
      return pTarget->GetState();
  return nDefault;
}

CCharacter* CEffect::ResolveTargetCharacter(const CEventScope& Scope, CCharacter* pDefault) const
{
  if (const CEventScope* pScope = GetLinkedTargetScope(Scope))
    return pScope->GetCharacter();
  if ((_nFlags & SCRIPT_FLAG_EVENT_TARGET) != 0)
    if (const CSavedEventTarget* pTarget = FindEffectEventTarget(Scope, _nEventTargetName))
      return pTarget->GetCharacter();
  return pDefault;
}

CCountryTag CEffect::ResolveTargetCountry(const CEventScope& Scope, CCountryTag Default) const
{
  if (const CEventScope* pScope = GetLinkedTargetScope(Scope))
    return pScope->GetCountryTagOrStateOwner();
  if ((_nFlags & SCRIPT_FLAG_EVENT_TARGET) != 0)
    if (const CSavedEventTarget* pTarget = FindEffectEventTarget(Scope, _nEventTargetName))
      return pTarget->GetCountryTag();
  return Default;
}

CCountryTag CEffect::GetTargetCountry(const CEventScope& Scope) const
{
  if ((_nFlags & (SCRIPT_FLAG_OWNER | EFFECT_FLAG_CONTROLLER | EFFECT_FLAG_OCCUPIED)) != 0)
  {
    const CState* pState = FindTargetState(Scope.GetStateId());
    if ((_nFlags & SCRIPT_FLAG_OWNER) != 0)
    {
      QOR_ASSERT_MSG(pState != nullptr,
                     "pState != nullptr && \"Effect checking state owner needs a scope with state assigned.\"");
      if (pState != nullptr)
        return pState->GetOwner();
    }
    else if ((_nFlags & EFFECT_FLAG_CONTROLLER) != 0)
    {
      QOR_ASSERT_MSG(pState != nullptr,
                     "pState != nullptr && \"Effect checking state controller needs a scope with state assigned.\"");
      if (pState != nullptr)
        return pState->GetController();
    }
    else
    {
      QOR_ASSERT_MSG(pState != nullptr,
                     "pState != nullptr && \"Effect checking state occupation needs a scope with state assigned.\"");
      if (pState != nullptr)
        return pState->GetResistance().GetOccupiedCountryTag();
    }
  }
  return ResolveTargetCountry(Scope, CCountryTag());
}

int32_t CEffect::GetTargetState(const CEventScope& Scope) const
{
  if ((_nFlags & SCRIPT_FLAG_CAPITAL) == 0)
    return ResolveTargetStateId(Scope, 0);
  if (Scope.GetStateId() == 0)
    return GetCapitalStateOf(Scope.GetCountryTag());
  const CState* pState = FindTargetState(Scope.GetStateId());
  return pState != nullptr ? GetCapitalStateOf(pState->GetOwner()) : 0;
}

CCharacter* CEffect::GetTargetScope(const CEventScope& Scope) const
{
  return ResolveTargetCharacter(Scope, nullptr);
}

// The registry ---------------------------------------------------------------------

CEffectEntryBase::~CEffectEntryBase() = default;

CEffectDataBase& CEffectDataBase::GetInstance()
{
  static CEffectDataBase s_Instance;
  return s_Instance;
}

void CEffectDataBase::Add(int32_t nToken, CEffectEntryBase* pEntry)
{
  AddEntry(nToken, pEntry, "_EffectEntries.find( Token ) == _EffectEntries.end()");
}

void CEffectDataBase::ValidateAll()
{
  ValidateListed([](CEffect& Effect) { Effect.ValidatePostLoad(); });
}

CString CEffectDataBase::DumpText() const
{
  CString sText;
  for (const auto& [nToken, pEntry] : GetEntries())
  {
    CEffect* pEffect = pEntry->Create();
    QOR_ASSERT(pEffect);
    if (pEffect == nullptr)
      continue;
    sText += DescribeKeywordForDump(nToken, pEntry->GetHelpText(), pEffect->GetSupportedScopes(),
                                    pEffect->GetSupportedTargets(), " any");
    delete pEffect;
  }
  return sText;
}

HJSONObject CEffectDataBase::DumpJson() const
{
  HJSONObject hEffects = JSONCreateObject();
  for (const auto& [nToken, pEntry] : GetEntries())
  {
    CEffect* pEffect = pEntry->Create();
    QOR_ASSERT_MSG(pEffect != nullptr, "Could not instantiate effect in database");
    if (pEffect == nullptr)
      continue;
    JSONAddChild(hEffects,
                 DescribeKeywordForJson(pEffect->GetSupportedScopes(), pEffect->GetSupportedTargets(),
                                        pEntry->GetHelpText()),
                 CLexer::GetTokenText(nToken).c_str());
    delete pEffect;
  }
  return hEffects;
}
