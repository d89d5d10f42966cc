#include "dynamicmodifier.h"

CDynamicModifierDatabase* CDynamicModifierDatabase::CreateInstance()
{
  if (_pInstance == nullptr)
    _pInstance = new CDynamicModifierDatabase();
  return _pInstance;
}

CDynamicModifier* CDynamicModifierDatabase::AddDynamicModifier(CDynamicModifier* pModifier)
{
  _Owned.PushBack(pModifier);
  _Map.Insert(pModifier);
  return pModifier;
}

void CDynamicModifierDatabase::Clear()
{
  _Map.Clear();
  _Owned.DeleteAll();
}
