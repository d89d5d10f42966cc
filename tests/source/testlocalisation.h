#pragma once
// Localisation tables for one test (one at a time): fresh tables in a current language
// holding the given keys and texts, destroyed with the object. A key the
// tables lack localises as itself (Localize's rule), so a test sees which
// key a text came from; a text such as "soft=$VALUE|3$" shows the argument.
//
//   CTestLocalisation Loc({{"STAT_ARMY_SOFT_ATTACK", "Soft attack"}});

#include "karvanelib/localize.h"
#include "qor_localize/qor_localize.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class CTestLocalisation
{
public:
  using CTexts = std::vector<std::pair<std::string, std::string>>;

  explicit CTestLocalisation(std::initializer_list<std::pair<std::string, std::string>> Texts = {})
      : CTestLocalisation(CTexts(Texts))
  {
  }
  explicit CTestLocalisation(const CTexts& Texts)
  {
    LocalizeDestroyTables();
    LocalizeCreateTables();
    LocalizeSetCurrentLanguage("l_english");
    for (const auto& [sKey, sText] : Texts)
      LocalizeGetData()->GetCurrentLanguage()->AddEntry(sKey.c_str(), sText.c_str(), -1, -1, false);
    LocalizeSortAll();
  }
  CTestLocalisation(const CTestLocalisation&) = delete;
  CTestLocalisation& operator=(const CTestLocalisation&) = delete;
  ~CTestLocalisation() { LocalizeDestroyTables(); }
};
