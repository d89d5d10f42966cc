// The humans and the controllers of the game state (gamestate.h, "Humans and
// controllers").

#include "gamestate.h"

#include "controlcommands.h"
#include "country.h"
#include "gamelogcategories.h"
#include "ingameidler.h"

#include "karvanelib/random.h"
#include "karvanelib/session.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"

#include <limits>
#include <string>
#include <utility>

// Lines written only while verbose (random) logging is on.
#define CONTROLLERS_VERBOSE_LOG(...)                                                                          \
  do                                                                                                           \
  {                                                                                                            \
    if (IsRandomLogEnabled())                                                                                  \
      LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_RANDOM), __VA_ARGS__);                                 \
  } while (false)

namespace
{
const char* TagText(CCountryTag Tag) { return Tag.GetLinkTagText().c_str(); }

// The session of a host, or null.
CSession* GetHostSession()
{
  CSession* pSession = GetCurrentSession();
  return pSession != nullptr && pSession->IsHost() ? pSession : nullptr;
}

// A game with a network server (host) or proxy (client) behind the session.
bool IsNetworkGame()
{
  const CSession* pSession = GetCurrentSession();
  return pSession != nullptr && pSession->GetServer() != nullptr;
}
} // namespace

const CHuman& CGameState::GetHuman(int32_t nMachineId) const
{
  if (nMachineId == CHuman::RESERVED_MACHINE)
    return _ReservedHuman;
  if (nMachineId == CHuman::NO_MACHINE)
    return _NullHuman;
  for (const CHuman& Human : _Humans)
    if (Human.GetMachineId() == nMachineId)
      return Human;
  return _NullHuman;
}

const CHuman& CGameState::GetLocalHuman() const
{
  const CSession* pSession = GetCurrentSession();
  if (pSession == nullptr)
    return _NullHuman;
  for (const CHuman& Human : _Humans)
    if (Human.GetMachineId() == pSession->GetLocalMachineId())
      return Human;
  return _NullHuman;
}

const CHuman* CGameState::FindHumanByCountry(CCountryTag Tag) const
{
  for (const CHuman& Human : _Humans)
    if (Human.GetCountry() == Tag)
      return &Human;
  return nullptr;
}

bool CGameState::IsLocalPlayerHuman() const { return &GetLocalHuman() != &_NullHuman; }

bool CGameState::AreAllHumansReady(bool bHostCounts) const
{
  for (const CHuman& Human : _Humans)
  {
    if (Human.HasFlags(CHuman::FLAG_READY | CHuman::FLAG_IN_SYNC))
      continue;
    if (bHostCounts && Human.IsHost())
      continue;
    return false;
  }
  return true;
}

void CGameState::AddHuman(const CHuman& Human)
{
  _Humans.PushBack(Human);
  if (CSession* pSession = GetHostSession())
    pSession->OnPlayerJoined(Human.GetName());
  if (!IsRandomLogEnabled())
    return;
  CONTROLLERS_VERBOSE_LOG("Current humans:");
  for (const CHuman& Each : _Humans)
    CONTROLLERS_VERBOSE_LOG("%s as %s", Each.GetName().c_str(), TagText(Each.GetCountry()));
}

void CGameState::RemoveHuman(const CHuman& Human)
{
  // Copied: the human may be the record about to go.
  const CHuman Leaving = Human;
  for (int32_t i = 0; i < _Humans.GetSize(); ++i)
  {
    if (_Humans[i].GetMachineId() == Leaving.GetMachineId())
    {
      _Humans.RemoveRange(i, i + 1);
      break;
    }
  }
  if (CSession* pSession = GetHostSession())
    pSession->OnPlayerLeft(Leaving.GetName());
}

bool CGameState::IsAIControlled(CCountryTag Tag) const
{
  const int32_t nIndex = Tag.GetIndex();
  if (nIndex < 0 || nIndex >= _HumanControllersCount.GetSize() || nIndex >= _CountryControllersEnable.GetSize())
    return !IsHumanCountry(Tag);
  QOR_ASSERT_MSG(_HumanControllersCount[nIndex] >= 0, "_HumanControllersCount[ TagIndex ] >= 0");
  return _CountryControllersEnable[nIndex] && _HumanControllersCount[nIndex] == 0;
}

bool CGameState::IsCountryControllerEnabled(CCountryTag Tag) const
{
  const int32_t nIndex = Tag.GetIndex();
  return nIndex >= 0 && nIndex < _CountryControllersEnable.GetSize() && _CountryControllersEnable[nIndex];
}

int32_t CGameState::GetHumanControllersCount(CCountryTag Tag) const
{
  const int32_t nIndex = Tag.GetIndex();
  return nIndex >= 0 && nIndex < _HumanControllersCount.GetSize() ? _HumanControllersCount[nIndex] : 0;
}

void CGameState::AddHumanController(CCountryTag Tag)
{
  QOR_ASSERT(Tag.IsValid());
  if (!Tag.IsValid())
    return;
  const int32_t nIndex = Tag.GetIndex();
  // The count is written: an index outside the table would write outside it.
  QOR_ASSERT_MSG(nIndex < _HumanControllersCount.GetSize(), "_HumanControllersCount.GetSize() > TagIndex");
  if (nIndex < 0 || nIndex >= _HumanControllersCount.GetSize())
    return;
  int8_t& nCount = _HumanControllersCount[nIndex];
  // A count at its maximum stays there rather than turning negative.
  if ((IsNetworkGame() || nCount == 0) && nCount < std::numeric_limits<int8_t>::max())
    ++nCount;
  CONTROLLERS_VERBOSE_LOG("Adding human controller for %s", TagText(Tag));
}

void CGameState::RemoveHumanController(CCountryTag Tag)
{
  const int32_t nIndex = Tag.IsValid() ? Tag.GetIndex() : -1;
  const bool bInside = nIndex >= 0 && nIndex < _HumanControllersCount.GetSize();
  QOR_ASSERT_MSG(Tag.IsValid() && bInside, "Tag.IsValid() && _HumanControllersCount.GetSize() > Tag.GetIndex()");
  if (!bInside)
    return;
  int8_t& nCount = _HumanControllersCount[nIndex];
  QOR_ASSERT_MSG(nCount > 0, "_HumanControllersCount[ TagIndex ] > 0");
  CONTROLLERS_VERBOSE_LOG("Removing human controller from %s", TagText(Tag));
  // Kept as it is even below 0: the second report tells.
  if (nCount > std::numeric_limits<int8_t>::min())
    --nCount;
  if (nCount == 0)
    CONTROLLERS_VERBOSE_LOG("AI will control %s", TagText(Tag));
  QOR_ASSERT_MSG(nCount >= 0, "_HumanControllersCount[ TagIndex ] >= 0");
}

void CGameState::ClearHumanController(CCountryTag Tag)
{
  QOR_ASSERT(Tag.IsValid());
  const int32_t nIndex = Tag.IsValid() ? Tag.GetIndex() : -1;
  const bool bInside = nIndex >= 0 && nIndex < _HumanControllersCount.GetSize();
  QOR_ASSERT_MSG(!Tag.IsValid() || bInside, "_HumanControllersCount.GetSize() > TagIndex");
  if (bInside)
    _HumanControllersCount[nIndex] = 0;
}

void CGameState::ClearAllHumanControllers()
{
  for (int8_t& nCount : _HumanControllersCount)
    nCount = 0;
}

void CGameState::SetCountryControllerEnabled(CCountryTag Tag, bool bEnabled)
{
  const int32_t nIndex = Tag.IsValid() ? Tag.GetIndex() : -1;
  const bool bInside = nIndex >= 0 && nIndex < _CountryControllersEnable.GetSize();
  QOR_ASSERT_MSG(Tag.IsValid() && bInside, "Tag.IsValid() && TagIndex < _CountryControllersEnable.GetSize()");
  if (!bInside)
    return;
  if (_CountryControllersEnable[nIndex] != bEnabled)
  {
    CONTROLLERS_VERBOSE_LOG("Changing controller state from %d to %d", _CountryControllersEnable[nIndex] ? 1 : 0,
                            bEnabled ? 1 : 0);
    _CountryControllersEnable[nIndex] = bEnabled;
  }
}

void CGameState::SyncControllers()
{
  CONTROLLERS_VERBOSE_LOG("Synching controllers");
  for (int32_t i = 0; i < _HumanControllersCount.GetSize() && i < _Countries.GetSize(); ++i)
  {
    const CCountryTag Tag = _Countries[i]->GetTag();
    if (!Tag.IsValid())
      continue;
    if (i >= _CountryControllersEnable.GetSize() || !_CountryControllersEnable[i])
    {
      CSession* pSession = GetCurrentSession();
      if (pSession != nullptr)
        pSession->PostCommand(new CSetCountryControllerTypeCommand(Tag, COUNTRY_CONTROLLER_NONE), false);
      continue;
    }
    if (IsHumanCountry(Tag))
    {
      CONTROLLERS_VERBOSE_LOG("Human controller found for %s", TagText(Tag));
      continue;
    }
    CONTROLLERS_VERBOSE_LOG("AI controller established for %s", TagText(Tag));
    if (_HumanControllersCount[i] > 0)
    {
      ClearHumanController(Tag);
      QOR_ASSERT_FAIL("false");
      GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
          << "Human controller set for " << Tag.GetLinkTagText() << ", human does not exist. AI takes over\n";
    }
  }
}

void CGameState::RestoreHumansPinnedRegions()
{
  for (CHuman& Human : _Humans)
  {
    Human.ClearPinnedStrategicRegions();
    if (const CHuman* pSaved = _SaveMeta.FindHuman(Human.GetUser()))
      Human.SetPinnedStrategicRegions(pSaved->GetPinnedStrategicRegions());
  }
}

int32_t CGameState::GetControllersChecksum() const
{
  uint32_t nSum = 0;
  for (int32_t i = 0; i < _HumanControllersCount.GetSize() && i < _CountryControllersEnable.GetSize(); ++i)
    if (_CountryControllersEnable[i])
      nSum += static_cast<uint32_t>(static_cast<int32_t>(_HumanControllersCount[i]) * i);
  return static_cast<int32_t>(nSum);
}

CString CGameState::GetControllersReport() const
{
  // "%d. %s: %d %s" per line, built to its full length: a long tag text must
  // not cut the line.
  std::string sReport;
  for (int32_t i = 0; i < _HumanControllersCount.GetSize() && i < _CountryControllersEnable.GetSize(); ++i)
  {
    const bool bEnabled = _CountryControllersEnable[i];
    if (_HumanControllersCount[i] == 0 && bEnabled)
      continue;
    const CString sTag = i < _Countries.GetSize() ? _Countries[i]->GetTag().GetLinkTagText() : CString();
    sReport += std::to_string(i) + ". " + sTag.GetStdString() + ": " + std::to_string(_HumanControllersCount[i]) + " " +
               (bEnabled ? "" : "(disabled)") + "\n";
  }
  return CString(std::move(sReport));
}
