#pragma once
// Number texts for the user: large numbers abbreviated with a thousands
// suffix (K, M, and G or B), plus a few small text helpers. The abbreviations
// serve the "*" and "^" codes of localised texts (localize.h); the coloured
// formatters are in localize.h.
//
// Abbreviations cut digits, never round (999,999 is "999.99K" with two
// decimals), and write at most nBufferSize bytes with the terminating zero.

#include "qor_core/fixed.h"
#include "qor_core/precise_fixpoint.h"
#include "qor_core/text.h"

#include <cstdint>

// Indexed by the number of thousands steps, 0 to 3.
extern const char* const g_aThousandsSuffixesG[4]; // "", "K", "M", "G"
extern const char* const g_aThousandsSuffixesB[4]; // "", "K", "M", "B"

void FormatWithThousandsSuffix(int32_t nValue, char* pBuffer, int32_t nBufferSize, const char* const* ppSuffixes,
                               int32_t nDecimals);
void FormatUnsignedWithThousandsSuffix(uint32_t nValue, char* pBuffer, int32_t nBufferSize,
                                       const char* const* ppSuffixes, int32_t nDecimals);
void FormatAbbreviatedInt(int32_t nValue, char* pBuffer, int32_t nBufferSize, int32_t nDecimals);
void FormatAbbreviatedUnsigned(uint32_t nValue, char* pBuffer, int32_t nBufferSize, int32_t nDecimals);
void FormatAbbreviatedFixed(CFixedPoint Value, char* pBuffer, int32_t nBufferSize, int32_t nDecimals);
void FormatAbbreviatedPrecise(CPreciseFixedPoint Value, char* pBuffer, int32_t nBufferSize, int32_t nDecimals);
void FormatAbbreviatedIntBillions(int32_t nValue, char* pBuffer, int32_t nBufferSize, int32_t nDecimals);
void FormatAbbreviatedUnsignedBillions(uint32_t nValue, char* pBuffer, int32_t nBufferSize, int32_t nDecimals);
void FormatAbbreviatedFixedBillions(CFixedPoint Value, char* pBuffer, int32_t nBufferSize, int32_t nDecimals);
void FormatAbbreviatedPreciseBillions(CPreciseFixedPoint Value, char* pBuffer, int32_t nBufferSize,
                                      int32_t nDecimals);
CString FormatAbbreviatedIntString(int32_t nValue, int32_t nDecimals);
CString FormatAbbreviatedFixedString(CFixedPoint Value, int32_t nDecimals);

// The slice of the graphical object and its type that the debug label needs;
// the drawn classes of the widget library build on these.
class CObjectType
{
public:
  explicit CObjectType(CString sName) : _sName(std::move(sName)) {}
  virtual ~CObjectType() = default;
  const CString& GetName() const { return _sName; }

private:
  CString _sName;
};

class CGraphicalObject
{
public:
  explicit CGraphicalObject(CObjectType* pObjectType = nullptr) : _pObjectType(pObjectType) {}
  virtual ~CGraphicalObject() = default;
  // The object's type; reports "_pObjectType" when there is none.
  virtual CObjectType* AccessObjectType();
  virtual const CObjectType* GetObjectType() const { return _pObjectType; }

protected:
  CObjectType* _pObjectType;
};

// Green type name (or "UNKNOWN_TYPE"), " :: ", yellow number.
CString& FormatGraphicalObjectLabel(CString& Out, CGraphicalObject& Object, int32_t nNumber);

// The last ", " (its comma at index 1 or later) becomes " " + sWord.
CString& ReplaceLastListSeparator(CString& Out, const CString& sList, const CString& sWord);
