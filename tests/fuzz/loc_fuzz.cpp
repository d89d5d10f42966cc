// Localisation files are untrusted: the bytes of one .yml file are read into
// fresh tables (with and without the byte-order mark in front), and a few keys
// the file may define are expanded, with arguments and format codes. Every
// result must stay within the expansion buffer.
#include "karvanelib/localize.h"
#include "qor_core/assert.h"
#include "qor_localize/qor_localize.h"

#include "../support/fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
void OnHeader(void*, const char* pszLanguage, int32_t)
{
  LocalizeSetCurrentLanguage(pszLanguage);
}

void OnEntry(void*, const char* pszKey, const char* pszText, int32_t nVersion, int32_t)
{
  if (CQorLocalizeLanguage* pLanguage = LocalizeGetData()->GetCurrentLanguage())
    pLanguage->AddEntry(pszKey, pszText, pLanguage->GetFileIndex("fuzz.yml"), nVersion, (nVersion & 1) != 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
  // Checks report and go on; the fuzzer looks for crashes and overruns only.
  SetAssertionCallback(&IgnoreAssertion);
  LocalizeDestroyTables();
  LocalizeCreateTables();
  const std::string sBytes(reinterpret_cast<const char*>(pData), nSize);
  const std::string sWithMark = "\xEF\xBB\xBF" + sBytes;
  ParseLocalizationFile(sBytes.data(), static_cast<int32_t>(sBytes.size()), "fuzz.yml", &OnHeader, &OnEntry, nullptr);
  ParseLocalizationFile(sWithMark.data(), static_cast<int32_t>(sWithMark.size()), "fuzz.yml", &OnHeader, &OnEntry,
                        nullptr);
  LocalizeSortAll();
  if (LocalizeFindCollisions(nullptr, nullptr))
    LocalizeSortAll();
  if (!LocalizeGetCurrentLanguageName())
    LocalizeSetCurrentLanguage("l_english");

  CQorLocalizeKeyValuePair Args[4];
  Args[0].SetInt("A", -12345);
  Args[1].SetText("B", CString("text"));
  Args[2].SetFixed("C", CFixedPoint::FromRaw(2500));
  Args[3].SetPrecise("D", CPreciseFixedPoint::FromRaw(-123456789));
  const char* const aKeys[] = {"A", "K", "KEY", "a", "x", "l_english"};
  for (const char* pszKey : aKeys)
  {
    CString sOut;
    Localize(sOut, pszKey, Args, 4);
    Require(sOut.GetLength() <= LOCALIZE_BUFFER_SIZE);
  }
  // Every stored key expands too.
  const CQorLocalizeLanguage* pLanguage = LocalizeGetData()->GetCurrentLanguage();
  for (int32_t i = 0; pLanguage && i < pLanguage->GetEntries().GetSize() && i < 16; ++i)
  {
    CString sOut;
    Localize(sOut, LocalizeGetData()->GetPoolText(pLanguage->GetEntries()[i]._nKeyOffset), Args, 4);
    Require(sOut.GetLength() <= LOCALIZE_BUFFER_SIZE);
  }
  LocalizeDestroyTables();
  return 0;
}
