#pragma once
// COperationDatabase: the operation types of the game (operation.h), a game
// item database (gameitemdatabase.h) reached through
// COperationDatabase::GetInstance. Types are found by their id (the token of
// their name) through a hash table, or by index in the order they were
// added; a lookup that finds nothing gives null (there is no null type).
//
//   COperationDatabase Operations;                  // the instance
//   Operations.AddOperation(CLexer::FindOrAddDynamicToken("steal_plans"));
//   const COperation* pOperation = Operations.GetItemByToken(nToken);
//
// So far types are added by id only (AddOperation); the reading of the
// operation files comes with the operations subsystem.
//
// Filled on the main thread while the game's data is read; afterwards only
// read, from any thread. Types keep their address for the life of the
// database.

#include "gameitemdatabase.h"
#include "operatives/operation.h"

#include "qor_core/qor_robin_hood_table.h"
#include "qor_core/qor_scopedptr.h"
#include "qor_core/qorarray.h"

#include <cstdint>

class COperationDatabase : public TGameItemDatabase<COperationDatabase>
{
public:
  COperationDatabase();
  ~COperationDatabase();
  COperationDatabase(const COperationDatabase&) = delete;
  COperationDatabase& operator=(const COperationDatabase&) = delete;

  // The type of the id, made at the end of the order when the id has none
  // yet (an id added again keeps its type).
  COperation& AddOperation(int32_t nId);

  // The type of the id, or null.
  const COperation* GetItemByToken(int32_t nId) const;
  // In the order added; null outside 0 .. GetNumOperations - 1.
  const COperation* GetItemByIndex(int32_t nIndex) const;
  int32_t GetNumOperations() const { return _Order.GetSize(); }

private:
  CQorRobinHoodTable<int32_t, TScopedPtr<COperation>> _Operations;
  CQorArray<COperation*> _Order;
};
