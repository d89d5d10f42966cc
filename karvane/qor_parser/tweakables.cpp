#include "qor_parser/tweakables.h"

#include "qor_core/assert.h"

namespace
{
bool IsWord(const CString& sText, const char* pszWord) { return sText.EqualsNoCase(CString(pszWord)); }
} // namespace

const char* GetTweakableTypeName(ETweakableType eType)
{
  switch (eType)
  {
  case ETweakableType::Bool:
    return "bool";
  case ETweakableType::Float:
    return "float";
  case ETweakableType::Integer:
    return "integer";
  case ETweakableType::Alias:
    return "alias";
  case ETweakableType::Custom:
    return "custom";
  }
  return "<unknown>";
}

// ---------------------------------------------------------------------------
// CTweakable

CTweakable::CTweakable(TweakableAction pAction, void* pValue, const char* pszName, const char* pszLabel,
                       const char* pszDescription, int32_t nFlags)
    : _pAction(pAction), _pValue(pValue), _Name(pszName), _Label(pszLabel), _Description(pszDescription),
      _nFlags(nFlags)
{
}

CString CTweakable::GetValueText() const { return CString(); }

void CTweakable::SetFromString(const CString&) {}

ETweakableType CTweakable::GetType() const { return ETweakableType::Custom; }

SConsoleCommandResult CTweakable::RunAction(const CQorArray<CString>& Arguments)
{
  QOR_ASSERT(_pAction);
  if (!_pAction)
    return SConsoleCommandResult();
  return _pAction(Arguments, this);
}

void CTweakable::Redefine(void* pValue, const char* pszName, const char* pszLabel, const char* pszDescription,
                          int32_t nFlags)
{
  _Name = CString(pszName);
  _Label = CString(pszLabel);
  _Description = CString(pszDescription);
  _nFlags = nFlags;
  _pValue = pValue;
}

// ---------------------------------------------------------------------------
// CTweakableBool

CTweakableBool::CTweakableBool(const char* pszName, int32_t nFlags, bool* pbValue, const char* pszLabel,
                               const char* pszDescription)
    : CTweakable(&TweakableBoolAction, pbValue, pszName, pszLabel, pszDescription, nFlags), _pbValue(pbValue)
{
}

void CTweakableBool::SetFromString(const CString& sValue)
{
  if (!_pbValue)
    return;
  *_pbValue = !(sValue == CString("0") || IsWord(sValue, "false") || IsWord(sValue, "no"));
}

void CTweakableBool::Redefine(bool* pbValue, const char* pszName, const char* pszLabel, const char* pszDescription,
                              int32_t nFlags)
{
  CTweakable::Redefine(pbValue, pszName, pszLabel, pszDescription, nFlags);
  _pbValue = pbValue;
}

// ---------------------------------------------------------------------------
// CTweakableInt

CTweakableInt::CTweakableInt(const char* pszName, int32_t nFlags, int32_t* pnValue, int32_t nMin, int32_t nMax,
                             const char* pszLabel, const char* pszDescription)
    : CTweakable(&TweakableIntAction, pnValue, pszName, pszLabel, pszDescription, nFlags), _pnValue(pnValue),
      _nMin(nMin), _nMax(nMax)
{
}

CString CTweakableInt::GetValueText() const
{
  if (!_pnValue)
    return CString();
  return CString::FromInt(*_pnValue);
}

void CTweakableInt::SetFromString(const CString& sValue)
{
  if (!_pnValue)
    return;
  *_pnValue = sValue.ToInt();
}

void CTweakableInt::Redefine(int32_t* pnValue, int32_t nMin, int32_t nMax, const char* pszName, const char* pszLabel,
                             const char* pszDescription, int32_t nFlags)
{
  CTweakable::Redefine(pnValue, pszName, pszLabel, pszDescription, nFlags);
  _pnValue = pnValue;
  _nMin = nMin;
  _nMax = nMax;
}

// ---------------------------------------------------------------------------
// Registry

CQorArray<CTweakable*>& GetTweakables()
{
  // On the heap and never freed: tweakables register from static
  // initialisers and may be looked up from static destructors.
  static CQorArray<CTweakable*>* s_pTweakables = new CQorArray<CTweakable*>();
  return *s_pTweakables;
}

CTweakablePresets& GetTweakablePresets()
{
  static CTweakablePresets* s_pPresets = []
  {
    CTweakablePresets* pPresets = new CTweakablePresets(1.0f);
    pPresets->Rehash(3);
    return pPresets;
  }();
  return *s_pPresets;
}

CTweakable* FindTweakable(const CString& sName)
{
  for (CTweakable* pTweakable : GetTweakables())
  {
    if (pTweakable->GetName().EqualsNoCase(sName))
      return pTweakable;
  }
  return nullptr;
}

void RegisterTweakable(CTweakable* pTweakable)
{
  QOR_ASSERT(pTweakable);
  if (!pTweakable)
    return;
  CString sKey = pTweakable->GetName();
  sKey.ToLower();
  if (const CString* pPreset = GetTweakablePresets().FindValue(sKey))
    pTweakable->SetFromString(*pPreset);
  GetTweakables().PushBack(pTweakable);
}

void AddTweakableBool(const char* pszName, int32_t nFlags, bool* pbValue, const char* pszLabel,
                      const char* pszDescription)
{
  if (CTweakable* pExisting = FindTweakable(CString(pszName)))
  {
    QOR_ASSERT(pExisting->GetType() == ETweakableType::Bool);
    if (pExisting->GetType() == ETweakableType::Bool)
      static_cast<CTweakableBool*>(pExisting)->Redefine(pbValue, pszName, pszLabel, pszDescription, nFlags);
    return;
  }
  RegisterTweakable(new CTweakableBool(pszName, nFlags, pbValue, pszLabel, pszDescription));
}

void AddTweakableInt(const char* pszName, int32_t nFlags, int32_t* pnValue, int32_t nMin, int32_t nMax,
                     const char* pszLabel, const char* pszDescription)
{
  if (CTweakable* pExisting = FindTweakable(CString(pszName)))
  {
    QOR_ASSERT(pExisting->GetType() == ETweakableType::Integer);
    if (pExisting->GetType() == ETweakableType::Integer)
      static_cast<CTweakableInt*>(pExisting)->Redefine(pnValue, nMin, nMax, pszName, pszLabel, pszDescription,
                                                       nFlags);
    return;
  }
  RegisterTweakable(new CTweakableInt(pszName, nFlags, pnValue, nMin, nMax, pszLabel, pszDescription));
}

CTweakableRegistrar::CTweakableRegistrar(const char* pszName, int32_t nFlags, bool* pbValue)
{
  AddTweakableBool(pszName, nFlags, pbValue, "", "");
}

CTweakableRegistrar::CTweakableRegistrar(const char* pszName, int32_t nFlags, int32_t* pnValue, int32_t nMin,
                                         int32_t nMax)
{
  AddTweakableInt(pszName, nFlags, pnValue, nMin, nMax, "", "");
}

// ---------------------------------------------------------------------------
// Console actions

SConsoleCommandResult TweakableBoolAction(const CQorArray<CString>& Arguments, CTweakable* pTweakable)
{
  QOR_ASSERT(pTweakable && pTweakable->GetType() == ETweakableType::Bool);
  if (!pTweakable || pTweakable->GetType() != ETweakableType::Bool)
    return SConsoleCommandResult();
  bool* pbValue = static_cast<CTweakableBool*>(pTweakable)->GetBoolPointer();
  // A tweakable without a variable has nothing to switch or to report.
  QOR_ASSERT(pbValue);
  if (!pbValue)
    return SConsoleCommandResult();

  if (Arguments.IsEmpty())
    *pbValue = !*pbValue;
  else
  {
    const CString& sWord = Arguments[0];
    if (IsWord(sWord, "true") || IsWord(sWord, "1"))
      *pbValue = true;
    else if (IsWord(sWord, "false") || IsWord(sWord, "0"))
      *pbValue = false;
  }

  SConsoleCommandResult Result;
  Result._bSuccess = true;
  Result._Message = "[" + pTweakable->GetName() + "] " + (*pbValue ? "Enabled" : "Disabled");
  return Result;
}

SConsoleCommandResult TweakableIntAction(const CQorArray<CString>& Arguments, CTweakable* pTweakable)
{
  QOR_ASSERT(pTweakable && pTweakable->GetType() == ETweakableType::Integer);
  if (!pTweakable || pTweakable->GetType() != ETweakableType::Integer)
    return SConsoleCommandResult();
  int32_t* pnValue = static_cast<CTweakableInt*>(pTweakable)->GetIntPointer();
  QOR_ASSERT(pnValue);
  if (!pnValue)
    return SConsoleCommandResult();

  // Stored as typed: the bounds belong to the host's slider, not to the console.
  if (!Arguments.IsEmpty())
    *pnValue = Arguments[0].ToInt();

  SConsoleCommandResult Result;
  Result._bSuccess = true;
  Result._Message = "[ " + pTweakable->GetName() + " ] Value " + CString::FromInt(*pnValue);
  return Result;
}
