#include "karvanelib/qor_program.h"

#include "qor_core/assert.h"

CProgram* CProgram::_pInstance = nullptr;

CProgram::CProgram()
{
  _pInstance = this;
}

CProgram::~CProgram()
{
  if (_pInstance == this)
    _pInstance = nullptr;
}

CProgram* CProgram::Get()
{
  QOR_ASSERT(_pInstance);
  return _pInstance;
}

const CProgram* CProgram::GetConst()
{
  QOR_ASSERT(_pInstance);
  return _pInstance;
}

void CProgram::SetMembers(IProgramFrameHooks* pFirst, void* pSecond, void* pThird)
{
  _pFirst = pFirst;
  _pSecond = pSecond;
  _pThird = pThird;
}

bool CProgram::ProcessEvents(IInputEventListener* pListener)
{
  bool bQuit = false;
  QOR_ASSERT(_pEventSource);
  if (_pEventSource != nullptr)
    bQuit = _pEventSource->PumpEvents(pListener, _pFirst, _pSecond, _pThird);
  if (_pFirst != nullptr)
  {
    _pFirst->First();
    _pFirst->Second();
    _pFirst->Third(static_cast<int32_t>(1.0f + 4.0f * (_Settings._fPercentage * 0.01f)));
  }
  return bQuit;
}
