#include "staticmodifier.h"

#include "eventscope.h"

#include "karvanelib/localize.h"
#include "qor_parser/reader.h"
#include "tavo_tokens.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"

CStaticModifier::CStaticModifier()
{
  SetName(CString());
}

CStaticModifier::~CStaticModifier() = default;

void CStaticModifier::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _key_:
  case _tag_:
  {
    CString sKey;
    Reader.ReadString(sKey);
    sKey.ToUpper();
    SetName(sKey);
    return;
  }
  case _valid_relation_trigger_:
    _ValidRelationTrigger.Read(Reader, SCOPE_TYPE_COUNTRY);
    return;
  default:
    CModifier::ReadMember(Reader, nToken);
    return;
  }
}

void CStaticModifier::SetName(const CString& sKey)
{
  _sKey = sKey;
  CString sName;
  CModifier::SetName(Localize(sName, sKey.c_str()));
}

CStaticModifierDatabase::CStaticModifierDatabase() : _KeyMap(BUCKET_COUNT) {}

CStaticModifierDatabase* CStaticModifierDatabase::GetInstance()
{
  if (_pInstance == nullptr)
  {
    TNullObject<CStaticModifier, CStaticModifier>::CreateInstance();
    _pInstance = new CStaticModifierDatabase();
  }
  return _pInstance;
}

const CStaticModifier* CStaticModifierDatabase::FindStaticModifier(const CString& sKey, bool bLog) const
{
  if (const CStaticModifier* pFound = _KeyMap.Find(sKey))
    return pFound;
  if (bLog)
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "missing static modifier definition: %s",
                 sKey.c_str());
  return &TNullObject<CStaticModifier, CStaticModifier>::GetInstance();
}

const CStaticModifier* CStaticModifierDatabase::FindNamedModifier(const CString& sName, bool bLog) const
{
  for (const CStaticModifier* pModifier : _NamedModifiers)
    if (pModifier->GetName() == sName)
      return pModifier;
  if (bLog)
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "invalid modifier %s", sName.c_str());
  return &TNullObject<CStaticModifier, CStaticModifier>::GetInstance();
}

CStaticModifier* CStaticModifierDatabase::AddStaticModifier(CStaticModifier* pModifier)
{
  _Owned.PushBack(pModifier);
  _KeyMap.Insert(pModifier);
  return pModifier;
}

void CStaticModifierDatabase::AddNamedModifier(const CStaticModifier* pModifier)
{
  _NamedModifiers.PushBack(pModifier);
}

const CStaticModifier* CStaticModifierDatabase::GetSlot(int32_t nSlot) const
{
  const bool bInRange = nSlot >= 0 && nSlot < NUM_SLOTS;
  QOR_ASSERT_MSG(bInRange, "nSlot");
  return bInRange ? _aSlots[nSlot] : nullptr;
}

void CStaticModifierDatabase::SetSlot(int32_t nSlot, const CStaticModifier* pModifier)
{
  const bool bInRange = nSlot >= 0 && nSlot < NUM_SLOTS;
  QOR_ASSERT_MSG(bInRange, "nSlot");
  if (bInRange)
    _aSlots[nSlot] = pModifier;
}

void CStaticModifierDatabase::Clear()
{
  _KeyMap.Clear();
  _NamedModifiers.Clear();
  for (const CStaticModifier*& pSlot : _aSlots)
    pSlot = nullptr;
  _Owned.DeleteAll();
}
