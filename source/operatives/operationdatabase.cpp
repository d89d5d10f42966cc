#include "operatives/operationdatabase.h"

COperationDatabase::COperationDatabase() = default;

COperationDatabase::~COperationDatabase() = default;

COperation& COperationDatabase::AddOperation(int32_t nId)
{
  TScopedPtr<COperation>& pOperation = _Operations.FindOrInsert(nId).first->GetValue();
  if (pOperation.GetRaw() == nullptr)
  {
    pOperation = TScopedPtr<COperation>(new COperation(nId));
    _Order.PushBack(pOperation.GetRaw());
  }
  return *pOperation.GetRaw();
}

const COperation* COperationDatabase::GetItemByToken(int32_t nId) const
{
  const TScopedPtr<COperation>* pFound = _Operations.FindValue(nId);
  return pFound == nullptr ? nullptr : pFound->GetRaw();
}

const COperation* COperationDatabase::GetItemByIndex(int32_t nIndex) const
{
  if (nIndex < 0 || nIndex >= _Order.GetSize())
    return nullptr;
  return _Order[nIndex];
}
