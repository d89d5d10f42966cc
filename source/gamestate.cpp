#include "gamestate.h"

#include "qor_core/assert.h"

CGameState::CGameState()
{
  CGameState*& pInstance = CCurrentGameState::_pInstance;
  QOR_ASSERT_MSG(pInstance == nullptr, "_pInstance == nullptr");
  if (pInstance == nullptr)
    pInstance = this;
}

CGameState::~CGameState()
{
  if (CCurrentGameState::_pInstance == this)
    CCurrentGameState::_pInstance = nullptr;
}

const CGameState* CCurrentGameState::GetInstance()
{
  QOR_ASSERT(_pInstance && "gamestate unitilialized");
  return _pInstance;
}

CGameState* CCurrentGameState::AccessInstance()
{
  QOR_ASSERT(_pInstance && "gamestate unitilialized");
  return _pInstance;
}
