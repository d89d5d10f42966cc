#include "gamesynchronizationmanager.h"

#include "karvanelib/localize.h"

namespace
{
CGameSynchronizationManager* g_pInstalledSynchronizationManager = nullptr;

CGameSynchronizationManager& BuiltInSynchronizationManager()
{
  static CGameSynchronizationManager s_Manager;
  return s_Manager;
}
} // namespace

CGameSynchronizationManager::~CGameSynchronizationManager()
{
  if (g_pInstalledSynchronizationManager == this)
    g_pInstalledSynchronizationManager = nullptr;
}

CGameSynchronizationManager& CGameSynchronizationManager::AccessInstance()
{
  return g_pInstalledSynchronizationManager != nullptr ? *g_pInstalledSynchronizationManager
                                                       : BuiltInSynchronizationManager();
}

void CGameSynchronizationManager::SetInstance(CGameSynchronizationManager* pManager)
{
  g_pInstalledSynchronizationManager = pManager;
}

void CGameSynchronizationManager::Reset()
{
  _Checksums.Clear();
  _Checksums.Resize(SECTION_COUNT, 0);
  _bOutOfSync = false;
}

void CGameSynchronizationManager::CalcSectionChecksums(bool /*bIncludeFullState*/)
{
  _Checksums.Clear();
  _Checksums.Resize(SECTION_COUNT, 0);
}

bool CGameSynchronizationManager::CompareChecksums(const CQorArray<int32_t>& Other, CQorArray<int32_t>& Differing)
{
  const int32_t nCount = _Checksums.GetSize();
  if (nCount <= 0 || nCount != Other.GetSize())
    return !_bOutOfSync;
  _bOutOfSync = false;
  for (int32_t i = 0; i < nCount; ++i)
  {
    if (_Checksums[i] != Other[i])
    {
      _bOutOfSync = true;
      Differing.PushBack(i);
    }
  }
  return !_bOutOfSync;
}

CString CGameSynchronizationManager::GetSectionName(int32_t nSection)
{
  const CString sKey = CString("OOS_") + CString::FromInt(nSection);
  CString sName;
  Localize(sName, sKey.c_str());
  return sName;
}

void CGameSynchronizationManager::PostClientPing(CSession& /*Session*/, const CGameDate& /*Date*/,
                                                 int32_t /*nMachineId*/)
{
}

void CGameSynchronizationManager::PostClientOutOfSync(CSession& /*Session*/, CCountryTag /*Player*/,
                                                      const CString& /*sHumanName*/,
                                                      const CQorArray<int32_t>& /*Differing*/)
{
}
