#pragma once
// Keeps the value of every define of the game's headers and puts them all
// back at the end of its scope, for tests that load defines or change many:
// a load reads what its files hold and clamps every bounded define it keeps,
// so even a small define tree changes defines of every category.
//
//   CDefinesRestore Restore; // first, before the test changes any define
//   LoadDefines();
//
// One define for a test is set with CDefineOverride (support/define_override.h).
// Defines that a test source registers itself are not kept.

#include <memory>

class CDefinesRestore
{
public:
  CDefinesRestore();
  ~CDefinesRestore();
  CDefinesRestore(const CDefinesRestore&) = delete;
  CDefinesRestore& operator=(const CDefinesRestore&) = delete;

private:
  struct SValues;
  std::unique_ptr<SValues> _pValues;
};
