#pragma once
// Conversion between UTF-8 (how the engine keeps and stores text) and the
// 32-bit and 16-bit forms that text layout and the embedded web view need,
// plus counting and cutting UTF-8 text by code point.
//
// Decoding is strict: only the well-formed sequences of the Unicode Standard
// are accepted (no overlong forms, no surrogate code points, nothing above
// U+10FFFF, no five- or six-byte forms). Text from files and the network goes
// through here, so malformed input is a result, never a read past the buffer.
//
// The low-level converters work on cursor pairs and return an
// EUtfConversionResult; they leave both cursors after the last sequence that
// was converted completely, so a caller can grow its target and go on. The
// Convert*/Assign* forms on whole texts report failure as false and never
// touch the caller's string (or out count) then.

#include <cstdint>
#include <string>

enum EUtfConversionResult : int
{
  UTF_CONVERSION_OK = 0,               // the whole source was converted
  UTF_CONVERSION_SOURCE_EXHAUSTED = 1, // the source ends inside a multi-byte sequence
  UTF_CONVERSION_TARGET_EXHAUSTED = 2, // the target is full
  UTF_CONVERSION_SOURCE_ILLEGAL = 3,   // an illegal sequence or code point
};

// Low-level decoding of the UTF-8 bytes [*ppSource, pSourceEnd) into
// [*ppTarget, pTargetEnd). The 16-bit form writes code points above U+FFFF as
// surrogate pairs and stops with the target exhausted when only one unit is
// left for a pair.
EUtfConversionResult Utf8ToUtf32Units(const char** ppSource, const char* pSourceEnd, char32_t** ppTarget,
                                      char32_t* pTargetEnd);
EUtfConversionResult Utf8ToUtf16Units(const char** ppSource, const char* pSourceEnd, char16_t** ppTarget,
                                      char16_t* pTargetEnd);

// True when the nLength bytes at pSequence are exactly one well-formed UTF-8
// sequence (nLength is the length its lead byte announces).
bool IsLegalUtf8(const char* pSequence, uint32_t nLength);

// Whole-buffer conversions. On success the number of units (bytes) written
// goes to *pOutCount when given. On failure they report a check and return
// false; the UTF-8 form also logs the source text.
bool ConvertUtf8ToUtf32(const char* pSource, uint32_t nSourceBytes, char32_t* pTarget, uint32_t nTargetCapacity,
                        uint32_t* pOutCount = nullptr);
bool ConvertUtf32ToUtf8(const char32_t* pSource, uint32_t nSourceUnits, char* pTarget, uint32_t nTargetCapacity,
                        uint32_t* pOutCount = nullptr);

// Replace the target's content with the converted text; on failure the target
// keeps what it had. A null source empties the target and returns false.
bool AssignUtf8ToUtf32(std::u32string& Target, const char* pSource, uint32_t nSourceBytes);
bool AssignUtf8ToUtf32(std::u32string& Target, const char* pszSource);
bool AssignUtf32ToUtf8(std::string& Target, const char32_t* pszSource);

// Units before the terminating zero (0 for null).
uint32_t GetUtf32Length(const char32_t* pszText);
// Code points before the terminating zero: the bytes that are not continuation
// bytes (0x80-0xBF). Malformed text is counted the same way, never rejected.
uint32_t GetUtf8CharCount(const char* pszText);
// nCount code points of the text starting at code point nFirst; empty when
// nFirst is not below the text's code point count or nCount is 0. The text is
// read to its first zero byte, as GetUtf8CharCount reads it.
std::string Utf8Substring(const std::string& sText, uint32_t nFirst, uint32_t nCount);
