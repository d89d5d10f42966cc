#include "karvanelib/sysconfig.h"

#include "qor_core/assert.h"
#include "qor_core/qorstopwatch.h"
#include "qor_core/virtualfilesystem_physfs.h"

CSysConfig* CSysConfig::_pInstance = nullptr;
uint32_t CSysConfig::_nRandomSeed = 0;
int32_t CSysConfig::_nRandomCount = 0;

CSysTimer::CSysTimer() : _nStartNanoseconds(CStopwatch::GetNowNanoseconds()) {}

CSysTimer::~CSysTimer() = default;

void CSysTimer::Restart() { _nStartNanoseconds = CStopwatch::GetNowNanoseconds(); }

double CSysTimer::GetElapsedSeconds() const
{
  return static_cast<double>(CStopwatch::GetNowNanoseconds() - _nStartNanoseconds) / 1e9;
}

CSysConfig::CSysConfig() : _pTimer(new CSysTimer) { _pInstance = this; }

CSysConfig::~CSysConfig()
{
  if (_pInstance == this)
    _pInstance = nullptr;
}

CSysConfig* CSysConfig::AccessInstance()
{
  QOR_ASSERT(_pInstance);
  return _pInstance;
}

double CSysConfig::GetElapsedTime() const { return _pTimer->GetElapsedSeconds(); }

CSysTimer* CSysConfig::CreateTimer() const { return new CSysTimer; }

bool CSysConfig::FileExists(const CString& sPath) const { return VFSExists(sPath); }

void CSysConfig::UpdateRandomCount(uint32_t nFirstStateWord)
{
  if (nFirstStateWord == _nRandomSeed)
  {
    // Wraps instead of overflowing; the check below has long fired by then.
    _nRandomCount = static_cast<int32_t>(static_cast<uint32_t>(_nRandomCount) + 1u);
  }
  else
  {
    _nRandomSeed = nFirstStateWord;
    _nRandomCount = 1;
  }
  QOR_ASSERT(_nRandomCount <= 624 && "Not good since twist is 624 long");
}
