#include "qor_core/qornameregistry.h"

#include "qor_core/assert.h"

CQorNameRegistry::CQorNameRegistry() : _Mutex("Name Registry") {}

int32_t CQorNameRegistry::GetIndex(const CString& sName)
{
  CScopedLock<CMutex> Lock(&_Mutex);
  const auto Result = _Indices.FindOrInsert(sName, _Names.GetSize());
  if (Result.second)
    _Names.PushBack(sName);
  return Result.first->GetValue();
}

int32_t CQorNameRegistry::FindIndex(const CString& sName) const
{
  CScopedLock<CMutex> Lock(&_Mutex);
  const int32_t* pIndex = _Indices.FindValue(sName);
  return pIndex ? *pIndex : -1;
}

CString CQorNameRegistry::GetName(int32_t nIndex) const
{
  {
    CScopedLock<CMutex> Lock(&_Mutex);
    if (nIndex >= 0 && nIndex < _Names.GetSize())
      return _Names[nIndex];
  }
  // Reported outside the lock: the report may log, and logging has its own.
  QOR_ASSERT_FAIL("nIndex >= 0 && nIndex < _Names.GetSize()");
  return CString();
}

int32_t CQorNameRegistry::GetSize() const
{
  CScopedLock<CMutex> Lock(&_Mutex);
  return _Names.GetSize();
}

CQorNameRegistry& GetNameRegistry()
{
  static CQorNameRegistry* s_pRegistry = new CQorNameRegistry();
  return *s_pRegistry;
}
