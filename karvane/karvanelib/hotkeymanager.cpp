#include "karvanelib/hotkeymanager.h"

#include "qor_parser/lexertoken.h"
#include "qor_parser/reader.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"

void CHotkeyBindings::ReadMember(CReader& Reader, int32_t /*nToken*/)
{
  const LexerToken& Value = Reader.GetRight();
  if (Reader.GetMiddle().GetType() != LEXER_TOKEN_EQUALS || Value.GetType() == LEXER_TOKEN_EMPTY ||
      Value.GetType() == LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ReportMalformedToken();
    Reader.SkipValue();
    return;
  }
  CString sText;
  if (!Reader.ReadString(sText))
    return;
  const CKeyEvent Event = ParseKeyEvent(sText);
  if (!Event.IsValidKey())
    return;
  SHotkeyBinding Binding;
  Binding._sAction = CString(Reader.GetLeft().GetString());
  Binding._KeyEvent = Event;
  Binding._nLine = Reader.GetLine();
  _Bindings.PushBack(std::move(Binding));
}

HotkeyManager* HotkeyManager::s_pInstance = nullptr;

void HotkeyManager::CreateInstance()
{
  QOR_ASSERT(!IsInstanceCreated());
  if (!IsInstanceCreated())
    s_pInstance = new HotkeyManager();
}

void HotkeyManager::DestroyInstance()
{
  delete s_pInstance;
  s_pInstance = nullptr;
}

bool HotkeyManager::IsInstanceCreated()
{
  return s_pInstance != nullptr;
}

HotkeyManager* HotkeyManager::Get()
{
  QOR_ASSERT(IsInstanceCreated());
  return s_pInstance;
}

int64_t HotkeyManager::GetCombinationKey(const CKeyEvent& Event)
{
  // Shifted as unsigned: a negative word (modifiers -1) must not be a signed
  // shift.
  const uint64_t nKeyCode = static_cast<uint64_t>(static_cast<int64_t>(Event._nKeyCode));
  const uint64_t nModifiers = static_cast<uint64_t>(static_cast<int64_t>(Event._nModifiers));
  const uint64_t nReserved3 = static_cast<uint64_t>(static_cast<int64_t>(Event._nReserved3));
  return static_cast<int64_t>(nKeyCode | (nModifiers << 32) | (nReserved3 << 40));
}

bool HotkeyManager::AddListener(const CKeyEvent& Event, IHotkeyListener* pListener)
{
  if (!pListener)
  {
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_DEBUG),
                 "HotkeyManager::AddListener - trying to add null listener for event %s",
                 KeyEventToText(Event).c_str());
    return false;
  }
  const auto [it, bInserted] = _Table.FindOrInsert(GetCombinationKey(Event));
  TListeners& Listeners = it->GetValue();
  if (!bInserted && Listeners.Contains(pListener))
  {
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_DEBUG),
                 "HotkeyManager::AddListener - trying to add same listener twice for event %s",
                 KeyEventToText(Event).c_str());
    return false;
  }
  Listeners.PushBack(pListener);
  return true;
}

bool HotkeyManager::RemoveListener(const CKeyEvent& Event, IHotkeyListener* pListener)
{
  const int64_t nKey = GetCombinationKey(Event);
  TListeners* pListeners = _Table.FindValue(nKey);
  if (!pListeners)
    return false;
  const int32_t nIndex = pListeners->FindIndex(pListener);
  if (nIndex < 0)
    return false;
  pListeners->RemoveRange(nIndex, nIndex + 1);
  if (pListeners->IsEmpty())
    _Table.Erase(nKey);
  return true;
}

int32_t HotkeyManager::RemoveListenerEverywhere(IHotkeyListener* pListener)
{
  CQorArray<int64_t> EmptiedKeys;
  int32_t nRemoved = 0;
  for (auto& Slot : _Table)
  {
    TListeners& Listeners = Slot.GetValue();
    const int32_t nIndex = Listeners.FindIndex(pListener);
    if (nIndex < 0)
      continue;
    Listeners.RemoveRange(nIndex, nIndex + 1);
    ++nRemoved;
    if (Listeners.IsEmpty())
      EmptiedKeys.PushBack(Slot.GetKey());
  }
  // Erasing moves entries, so not while iterating.
  for (const int64_t nKey : EmptiedKeys)
    _Table.Erase(nKey);
  return nRemoved;
}

const HotkeyManager::TListeners* HotkeyManager::GetListeners(const CKeyEvent& Event) const
{
  return _Table.FindValue(GetCombinationKey(Event));
}

int32_t HotkeyManager::Dispatch(const CKeyEvent& Event) const
{
  const TListeners* pListeners = GetListeners(Event);
  if (!pListeners)
    return 0;
  // A copy: a listener may change the table, which may move or free the array.
  // Each listener is looked up again before it is called, because one called
  // earlier may have removed (and deleted) it.
  const TListeners Listeners = *pListeners;
  int32_t nCalled = 0;
  for (IHotkeyListener* pListener : Listeners)
  {
    const TListeners* pCurrent = GetListeners(Event);
    if (!pCurrent || !pCurrent->Contains(pListener))
      continue;
    pListener->OnHotkey(Event);
    ++nCalled;
  }
  return nCalled;
}

int32_t HotkeyManager::AddListeners(const CHotkeyBindings& Bindings, const TFindListener& FindListener)
{
  int32_t nAdded = 0;
  for (const SHotkeyBinding& Binding : Bindings.GetBindings())
  {
    if (AddListener(Binding._KeyEvent, FindListener ? FindListener(Binding._sAction) : nullptr))
      ++nAdded;
  }
  return nAdded;
}
