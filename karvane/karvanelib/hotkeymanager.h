#pragma once
// HotkeyManager: who wants to hear about which key combination.
//
// Game code registers a listener for a key combination, usually read from the
// settings or a hot-key script (CHotkeyBindings below); the application hands
// the key presses it pumps to Dispatch while an application state is active.
// One instance per process (CreateInstance, Get), used on the main thread
// only: the table has no lock.
//
// The table maps a 64-bit combination key to the combination's listeners in
// the order they were added. The key of an event {key code, reserved word 1,
// modifiers, reserved word 3} is
//     key code sign-extended | modifiers << 32 | reserved word 3 << 40
// (each as a signed 64-bit value); reserved word 1 is not part of it. It is
// hashed with MurmurHash3 x86 32, seed 0, over its 8 bytes in memory order.
// Listeners are not owned; a listener that goes away removes itself first.
//
// Hot-key scripts are untrusted input. A script is a list of statements
//     action_name = "CTRL+F5"
// read by CHotkeyBindings. An action may be bound to several combinations by
// repeating it. What goes wrong is reported and left out, and reading goes on:
//   - a value that is a block, or a statement without "=" and a value: the
//     reader's "Malformed token", reported with the file and line;
//   - a key text that names no key: ParseKeyEvent's report ("Could not find
//     matching key for name: ..."); the entry is dropped;
// and when the bindings are registered (AddListeners):
//   - an action no listener answers for: AddListener's null-listener report;
//   - a combination bound twice to the same action: AddListener's same-listener
//     report; the first binding stays.

#include "karvanelib/keyevent.h"

#include "qor_parser/persistent.h"

#include "qor_core/qor_robin_hood_table.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>
#include <functional>

class IHotkeyListener
{
public:
  virtual ~IHotkeyListener() = default;
  virtual void OnHotkey(const CKeyEvent& Event) = 0;
};

// One line of a hot-key script.
struct SHotkeyBinding
{
  CString _sAction;
  CKeyEvent _KeyEvent;
  int32_t _nLine = 0;
};

// The bindings of a hot-key script, valid ones only, in script order.
class CHotkeyBindings : public CPersistent
{
public:
  void ReadMember(CReader& Reader, int32_t nToken) override;

  const CQorArray<SHotkeyBinding>& GetBindings() const { return _Bindings; }

private:
  CQorArray<SHotkeyBinding> _Bindings;
};

class HotkeyManager
{
public:
  using TListeners = CQorArray<IHotkeyListener*>;
  // The listener an action is bound to, or null when there is none.
  using TFindListener = std::function<IHotkeyListener*(const CString& sAction)>;

  // Creating a second instance is reported and keeps the first.
  static void CreateInstance();
  static void DestroyInstance();
  static bool IsInstanceCreated();
  // Reported and null when there is no instance.
  static HotkeyManager* Get();

  static int64_t GetCombinationKey(const CKeyEvent& Event);

  // False, with a log line (category LOG_KARVANE_DEBUG) and the table
  // unchanged, for a null listener or one already registered for the same
  // combination.
  bool AddListener(const CKeyEvent& Event, IHotkeyListener* pListener);
  // False when the listener was not registered for the combination.
  bool RemoveListener(const CKeyEvent& Event, IHotkeyListener* pListener);
  // From every combination; gives how many registrations went.
  int32_t RemoveListenerEverywhere(IHotkeyListener* pListener);

  // The combination's listeners, or null when it has none.
  const TListeners* GetListeners(const CKeyEvent& Event) const;
  // Calls the listeners of exactly this combination, in the order they were
  // added, and gives how many were called. A listener may add or remove
  // listeners while it is called: those added are first called on the next
  // dispatch, those removed are not called any more.
  int32_t Dispatch(const CKeyEvent& Event) const;

  // AddListener for every binding, with the listener FindListener gives for
  // its action; gives how many were added.
  int32_t AddListeners(const CHotkeyBindings& Bindings, const TFindListener& FindListener);

  int32_t GetCombinationCount() const { return _Table.GetSize(); }

private:
  HotkeyManager() = default;

  CQorRobinHoodTable<int64_t, TListeners> _Table;

  static HotkeyManager* s_pInstance;
};
