#pragma once
// Localised texts as the user sees them, and the loading of the tables.
//
// Localize looks a key up in the current language (qor_localize/qor_localize.h)
// and expands its text into the calling thread's 6,144-byte buffer:
//   $name$        the named argument of the call, else the expansion of the
//                 key "name" (nested up to 32 levels); arguments win over keys
//   $name|codes$  the argument formatted by its codes (format codes work for
//                 arguments only: a nested key is the whole placeholder text)
//   $$            one dollar sign
// Format codes, one character each:
//   %  times 100 and a "%" after it; "%%" writes the sign without multiplying
//   *  ^  abbreviate with K, M, G or K, M, B     +  -  colour by sign
//   0-9 decimals (default 2)   =  "+" before positive   _  nothing for zero
//   U  l  upper/lower-case a text's first letter   any other letter: colour
// Colours are the escape 0x11 and a letter, ended by 0x11 and "!".
//
// Every result is bounded by the buffer; nesting, overflow and a lone "$" are
// reported through the checks and the "Text Warnings" category. Localize may
// run on any number of threads at once, but never while the tables are being
// loaded or destroyed.
//
// Loading: LocalizeInit, LocalizeSetCurrentLanguage (unless every language is
// loaded), then LocalizeLoadFolder per folder. The folders loaded are
// remembered, so LocalizeSetLanguage and LocalizeReload rebuild everything.
// Loading runs on the main thread only.

#include "qor_core/fixed.h"
#include "qor_core/precise_fixpoint.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

// One named argument of a localised text.
class CQorLocalizeKeyValuePair
{
public:
  enum EType : int32_t
  {
    QORLOCALIZE_UNASSIGNED = 0,
    QORLOCALIZE_STRING = 1,
    QORLOCALIZE_CSTRING = 2, // not owned
    QORLOCALIZE_FLOAT = 3,
    QORLOCALIZE_DOUBLE = 4,
    QORLOCALIZE_INT = 5,
    QORLOCALIZE_UINT = 6,
    QORLOCALIZE_FIXED = 7,
    QORLOCALIZE_PRECISE_FIXED = 8,
  };

  CQorLocalizeKeyValuePair() = default;

  static void SetText(CQorLocalizeKeyValuePair& Pair, const char* pszKey, CString&& sText);
  void SetText(const char* pszKey, CString sText);
  void SetCString(const char* pszKey, const char* pszText);
  void SetFloat(const char* pszKey, float f);
  void SetDouble(const char* pszKey, double d);
  void SetInt(const char* pszKey, int32_t n);
  void SetUnsigned(const char* pszKey, uint32_t n);
  void SetFixed(const char* pszKey, CFixedPoint Value);
  void SetPrecise(const char* pszKey, CPreciseFixedPoint Value);

  int32_t _Type = QORLOCALIZE_UNASSIGNED;
  const char* _pKey = nullptr;
  CString _Key;
  CString _Text;
  int32_t _Fixed = 0;
  int64_t _Precise = 0;
  union
  {
    float _f;
    double _d;
    int32_t _n;
    uint32_t _u;
    const char* _psz;
  } _Value;
};
using SLocalizeArg = CQorLocalizeKeyValuePair;

constexpr int32_t LOCALIZE_BUFFER_SIZE = 6144;
constexpr int32_t LOCALIZE_MAX_DEPTH = 32;

CString& Localize(CString& Out, const char* pszKey, const CQorLocalizeKeyValuePair* pArgs = nullptr,
                  int32_t nCount = 0);

// The pieces of Localize, also used by the scripted texts of the game.
void FormatLocalizeArgument(char** ppOut, char* pEnd, const char* pFormatBegin, const char* pFormatEnd,
                            const CQorLocalizeKeyValuePair& KeyValue);
// False when the expansion had to stop (the buffer is full).
bool ExpandLocalizationKey(char** ppOut, char* pEnd, const char* pKeyBegin, const char* pKeyEnd, const char* pRootKey,
                           const CQorLocalizeKeyValuePair* pArgs, int32_t nCount, int32_t nDepth);
bool ReplaceLocalizeArgument(char** ppOut, char* pEnd, const char* pVarBegin, const char* pVarEnd,
                             const CQorLocalizeKeyValuePair* pArgs, int32_t nCount);

CString& FormatDuration(CString& Out, int32_t nDays);

// Argument helpers: build, localise, destroy.
CString& LocalizeWithArgument(CString& Out, const char* pszKey, const char* pszName, CString&& sText);
CString& LocalizeWithStringArgument(CString& Out, const char* pszKey, const char* pszName, CString&& sText);
CString& LocalizeWithArg(CString& Out, const char* pszKey, const char* pszName, const CString& sText);
CString& LocalizeWithInt(CString& Out, const char* pszKey, const char* pszName, int32_t n);
CString& LocalizeWithIntArgument(CString& Out, const char* pszKey, const char* pszName, CFixedPoint Value);
CString& LocalizeWith2Args(CString& Out, const char* pszKey, const char* pszName1, const CString& sText1,
                           const char* pszName2, CString&& sText2);
CString& LocalizeWithTwoArgs(CString& Out, const char* pszKey, const char* pszName1, const CString& sText1,
                             const char* pszName2, const CString& sText2);
CString& LocalizeWithTwoArguments(CString& Out, const char* pszKey, const char* pszName1, CString&& sText1,
                                  const char* pszName2, const CString& sText2);
CString& LocalizeWithTwoArgsMoved(CString& Out, const char* pszKey, const char* pszName1, CString&& sText1,
                                  const char* pszName2, CString&& sText2);
CString& LocalizeWithTwoArgsInto(CString& Out, CQorLocalizeKeyValuePair* pStorage, const char* pszKey,
                                 const char* pszName1, const CString& sText1, const char* pszName2,
                                 const CString& sText2);
CString& LocalizeWithFiveArgsInto(CString& Out, CQorLocalizeKeyValuePair* pStorage, const char* pszKey,
                                  const char* const* ppNames, const CString* pTexts);
// The fifth text is moved from.
CString& LocalizeWithSixArgsInto(CString& Out, CQorLocalizeKeyValuePair* pStorage, const char* pszKey,
                                 const char* const* ppNames, CString* pTexts);
// pStorage[0] and pStorage[1] are filled by the caller; names and texts are
// those of arguments 3 to 7.
CString& LocalizeWithSevenArgsInto(CString& Out, CQorLocalizeKeyValuePair* pStorage, const char* pszKey,
                                   const char* const* ppNames, const CString* pTexts);
// The fifth text is moved from.
CString& LocalizeWithFiveTextsAndFixed(CString& Out, const char* pszKey, const char* const* ppNames, CString* pTexts,
                                       const char* pszFixedName, CFixedPoint Value);
void DestroyLocalizeArgs1(CQorLocalizeKeyValuePair* pArgs);
void DestroyLocalizeArgs2(CQorLocalizeKeyValuePair* pArgs);
void DestroyLocalizeArgs3(CQorLocalizeKeyValuePair* pArgs);

// Coloured values: 0x11, a colour letter, prefix, number, suffix, 0x11, "!".
// Yellow at the reference, green on the better side, red on the worse.
CString& FormatColoredFactor(CString& Out, CFixedPoint Value, int32_t nDecimals, bool bHigherIsBetter, bool bAsPercent);
CString& FormatColoredFactorPrecise(CString& Out, CPreciseFixedPoint Value, int32_t nDecimals, bool bHigherIsBetter,
                                    bool bAsPercent);
CString& FormatColoredPercent(CString& Out, CFixedPoint Value, int32_t nDecimals, bool bHigherIsBetter);
CString& FormatColoredPercentPrecise(CString& Out, CPreciseFixedPoint Value, int32_t nDecimals, bool bHigherIsBetter,
                                     bool bMultiply);
CString& FormatColoredSignedPercent(CString& Out, CFixedPoint Value, int32_t nDecimals, bool bHigherIsBetter,
                                    bool bMultiply);
CString& FormatColoredSignedPercentPrecise(CString& Out, CPreciseFixedPoint Value, int32_t nDecimals,
                                           bool bHigherIsBetter, bool bMultiply);
CString& FormatColoredValue(CString& Out, CFixedPoint Value, int32_t nDecimals, bool bHigherIsBetter);
CString& FormatColoredValuePrecise(CString& Out, CPreciseFixedPoint Value, int32_t nDecimals, bool bHigherIsBetter);
CString& FormatColoredSignedValue(CString& Out, CFixedPoint Value, int32_t nDecimals, bool bHigherIsBetter);
CString& FormatColoredSignedInt(CString& Out, int32_t nValue, bool bHigherIsBetter);
// No yellow here: an equal value is red when higher is better, else green.
CString& FormatColoredComparison(CString& Out, CFixedPoint Value, CFixedPoint Reference, int32_t nDecimals,
                                 bool bHigherIsBetter, const CString& sPrefix, const CString& sSuffix);
CString& FormatPercent(CString& Out, CFixedPoint Value, int32_t nDecimals, bool bMultiply);

// --- Files and folders ---------------------------------------------------------

bool LocalizeInit(const char* pszFirstFile);
bool LocalizeLoadFolder(const char* pszFolder, bool bLoadAllLanguages);
bool LocalizeSetLanguage(const CString& sLanguage);
bool LocalizeReload();
bool LoadLocalizationFile(const CString& sPath, CQorArray<char>& Buffer, bool bReplace);
// Marks the key's current text as seen in the binary tag file (records of
// two little-endian uint64: key hash, text hash). The file is an ordinary
// operating-system file, in the base directory when bInBaseDir.
bool UpdateLocalizationTag(const char* pszTagFile, const char* pszKey, bool bInBaseDir);
