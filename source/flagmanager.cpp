#include "flagmanager.h"

#include "gamestate.h"

const CScriptFlag* CFlagManager::FindFlag(int32_t nFlag) const
{
  for (int32_t i = 0; i < _Flags.GetSize(); ++i)
    if (_Flags[i].nFlag == nFlag)
      return &_Flags[i];
  return nullptr;
}

CScriptFlag& CFlagManager::GetOrCreateFlag(int32_t nFlag)
{
  CScriptFlag* pFlag = nullptr;
  for (int32_t i = 0; i < _Flags.GetSize() && pFlag == nullptr; ++i)
    if (_Flags[i].nFlag == nFlag)
      pFlag = &_Flags[i];
  if (pFlag == nullptr)
  {
    CScriptFlag Flag;
    Flag.nFlag = nFlag;
    _Flags.PushBack(Flag);
    pFlag = &_Flags[_Flags.GetSize() - 1];
  }
  if (CCurrentGameState::HasInstance())
    pFlag->Date = CCurrentGameState::GetInstance()->GetCurrentDate();
  return *pFlag;
}

CScriptFlag& CFlagManager::SetFlag(int32_t nFlag, int32_t nValue, int32_t nDays)
{
  CScriptFlag& Flag = GetOrCreateFlag(nFlag);
  Flag.nValue = static_cast<int16_t>(nValue);
  if (nDays > 0)
    Flag.nDays = static_cast<int16_t>(nDays);
  return Flag;
}

void CFlagManager::ClearFlag(int32_t nFlag)
{
  for (int32_t i = 0; i < _Flags.GetSize(); ++i)
    if (_Flags[i].nFlag == nFlag)
    {
      _Flags.RemoveAtSwap(i);
      return;
    }
}
