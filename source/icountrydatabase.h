#pragma once
// ICountryDatabase: the game's table of country tags, as code that may run
// without a loaded game sees it. The game's CCountryDataBase implements it; the
// self-checks substitute a mock.

class CString;

class ICountryDatabase
{
public:
  virtual ~ICountryDatabase() = default;

  virtual bool IsInitialized() const = 0;
  // The tag text's index in the database.
  virtual int FindIndexOfTag(const CString& sTag) const = 0;
};
