#pragma once
// COperation: one operation type, the scripted definition of a covert
// operation an intelligence agency can prepare and run against a country.
// Types are items of the operation database (operationdatabase.h), keyed by
// their id, the token of their name, and never change after loading.
//
// So far a type knows its id; requirements, phases, effects and weights come
// with the reading of the operation files.

#include <cstdint>

class COperation
{
public:
  explicit COperation(int32_t nId) : _nId(nId) {}

  // The token of the type's name; its text names the operation in logs.
  int32_t GetId() const { return _nId; }

private:
  int32_t _nId;
};
