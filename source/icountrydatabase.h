#pragma once
// ICountryDatabase: the game's table of country tags, as code that may run
// without a loaded game sees it. The game's CCountryDataBase
// (countrydatabase.h, which describes each operation) implements it; the
// self-checks substitute a mock.
//
// The slot order is part of the contract with the mocks; new operations go at
// the end.

#include "countrytag.h"

#include <cstdint>

class CString;

class ICountryDatabase
{
public:
  virtual ~ICountryDatabase() = default;

  virtual bool IsInitialized() const = 0;
  // The tag text's index in the database, -1 when it is none.
  virtual int FindIndexOfTag(const CString& sTag) const = 0;
  virtual CCountryTag GetTagAt(int32_t nIndex) const = 0;
  virtual const CString& GetTagStringAt(int32_t nIndex) const = 0;
  virtual int32_t GetMaxNumberOfTags() const = 0;
};
