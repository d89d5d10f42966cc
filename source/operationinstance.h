#pragma once
// COperationInstance: one running intelligence operation, a reference object
// named by its CID {OPERATION_INSTANCE_ID_TYPE, number}. Scopes and saved
// event targets hold operations by that id.
//
// So far an operation is its id; its type, phases, operatives and target
// join it with the intelligence subsystem.

#include "karvanelib/id.h"

#include <cstdint>

// The CID type of operations.
constexpr int32_t OPERATION_INSTANCE_ID_TYPE = 72;

class COperationInstance : public CReferenceObject
{
public:
  // Registers the operation under {OPERATION_INSTANCE_ID_TYPE, nNumber}.
  explicit COperationInstance(int32_t nNumber) : CReferenceObject(CID(OPERATION_INSTANCE_ID_TYPE, nNumber)) {}
};
