#pragma once
// Checking a save file: its stored checksum against the one its bytes call
// for, and its body without header and trailer.
//
// The save layout, its kinds, the trailer and the checksum text are described
// in savegamehelper.h; this file builds on them.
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

// Rewinds, detects the kind and gives the stored checksum value (empty when
// none). The whole value part must be as the writer makes it (the quotes, or
// the string code and length, around the value): a damaged one gives the
// empty text and is logged. Moves the file.
CString ReadStoredSaveChecksum(CFile& File);

// The checksum the save's bytes call for (ComputeSaveChecksumText), whether or
// not one is stored. Moves the file; may reopen it in the form its kind calls
// for (as the readers do).
CString ComputeSaveChecksum(CFile& File, const void* pExtra, int32_t nExtra);

// The bytes between the header and the trailer in a new memory file opened
// for reading, in text form for text saves, named after the save. Null when
// the header cannot be reached or the bytes cannot be read (logged), or when
// the trailer would reach into the header (a damaged save).
std::unique_ptr<CMemoryFile> LoadSaveBody(CFile& File);

// The process's resident memory in KiB; 0 when the system cannot tell.
float GetWorkingSetSizeKB();
