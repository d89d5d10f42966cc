#pragma once
// The checksum of a save file and its body without header and trailer.
//
// The save layout, its kinds and the trailer are described in
// savegamehelper.h. The checksum text is the lower-case hexadecimal MD5 of
//   the signed decimal text of the file's two-sum checksum (CFile::CalcChecksum)
//     over its first N bytes,
//   the decimal text of N,
//   the caller's extra bytes (none when the count is 0),
// where N is every byte in front of the stored value: the file size less 34
// for a text save (the quoted value) or 36 for a binary one (string code,
// length and value) when a value is stored, else the whole file. The keyword
// and "=" of the trailer are thus covered, the value is not, and a save's
// checksum is the same before and after its value was written.
//
// A caller checks a save by comparing ComputeSaveChecksum with
// ReadStoredSaveChecksum: a save whose bytes were changed, cut short or whose
// trailer was damaged or removed gives two different texts (an empty stored
// text never equals a computed one).

#include "qor_core/text.h"

#include <cstdint>
#include <memory>

class CFile;
class CMemoryFile;

// Value part of the trailer: a quote, 32 digits and a quote.
constexpr int32_t SAVE_CHECKSUM_TEXT_VALUE_SIZE = 34;
// Value part of the trailer: string code, length and 32 digits.
constexpr int32_t SAVE_CHECKSUM_BINARY_VALUE_SIZE = 36;
// The whole binary trailer: keyword id and "=" in front of the value part.
constexpr int32_t SAVE_CHECKSUM_BINARY_TRAILER_SIZE = 40;

// Rewinds, detects the kind and gives the stored checksum value (empty when
// none). The whole value part must be as the writer makes it (the quotes, or
// the string code and length, around the value): a damaged one gives the
// empty text and is logged. Moves the file.
CString ReadStoredSaveChecksum(CFile& File);


// The checksum the save's bytes call for, whether or not one is stored. Moves
// the file; may reopen it in the form its kind calls for (as the readers do).
CString ComputeSaveChecksum(CFile& File, const void* pExtra, int32_t nExtra);

// The checksum text over the file's bytes as laid out above; bHasChecksum
// says whether a value is stored at its end. The value part's size follows
// the file's form. A file shorter than the value part counts 0 bytes; a null
// pExtra or a negative count is reported and counts as no extra bytes.
CString ComputeSaveChecksumText(CFile& File, bool bHasChecksum, const void* pExtra, int32_t nExtra);

// The bytes between the header and the trailer in a new memory file opened
// for reading, in text form for text saves, named after the save. Null when
// the header cannot be reached or the bytes cannot be read (logged), or when
// the trailer would reach into the header (a damaged save).
std::unique_ptr<CMemoryFile> LoadSaveBody(CFile& File);

// The process's resident memory in KiB; 0 when the system cannot tell.
float GetWorkingSetSizeKB();
