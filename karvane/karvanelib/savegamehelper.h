#pragma once
// Save-game files: a persistent object (in practice the game state) written
// into a save and read back, the record behind the front end's continue
// button, and the per-thread dereference lock.
//
// Layout of a save, in order:
//   1. optionally the UTF-8 byte-order mark EF BB BF (never written; editors
//      add it and the readers accept it);
//   2. the save magic's bytes (nothing while the magic is empty);
//   3. the kind, "txt" or "bin";
//   4. text saves: a line break and the members as script text; binary
//      saves: the members in the binary token format (binarylexer.h);
//   5. only while a checksum keyword is set, the trailer: keyword, "=" and the
//      checksum as a string value. Text saves end with
//      keyword="<32 hex digits>" (keyword length + 35 bytes); binary saves with
//      40 bytes: keyword id, "=" (1), string code 15 and length 32 (16 bits
//      each), then the 32 digits.
// The checksum (ComputeSaveChecksumText below) covers every byte in front of
// the value (the trailer's keyword and "=" included), so it is the same before
// and after the value is written. Checking a save against it is
// savechecksum.h's.
//
// Saves are untrusted input (shared, edited, cut short by a full disk). Kind
// detection never reads past the file and treats a short read as a mismatch;
// an unknown or mismatched header never fails a read: a warning is logged and
// a lexer is chosen by the table of CreateSaveLexer. A trailer position that
// lies before the start of the file means "no checksum stored". Where reading
// cannot go on (no lexer, the header cannot be reached, the binary data is cut
// short or damaged, a stray "}" ends the object before the data ends),
// ReadSaveFile says so with false after logging the file's name.
//
// The save magic and the checksum keyword are process-wide settings made by
// the application before saves are written or read, and only read afterwards.
// Nothing in the engine sets them: by default saves have no magic and no
// checksum.
//
// Save files are written and read by one thread each.

#include "qor_core/text.h"

#include <cstdint>
#include <functional>
#include <memory>

class CFile;
class CLexer;
class CPersistent;
class CReader;

// --- The dereference lock ----------------------------------------------------------
//
// While a save or a command's own data is read or written, references to
// objects that do not exist yet (or any more) are normal: code that checks
// saved references skips its validity checks while the calling thread's flag
// is set. Every thread starts with the flag clear.
//
//   CScopedDereferenceLock Lock(true);   // cleared again at the end of scope

class CRefUtils
{
public:
  static bool IsDereferenceLock();
  static void SetDereferenceLock(bool bLock);
};

// Sets the flag for a scope and puts the previous value back at its end.
class CScopedDereferenceLock
{
public:
  explicit CScopedDereferenceLock(bool bLock);
  ~CScopedDereferenceLock();
  CScopedDereferenceLock(const CScopedDereferenceLock&) = delete;
  CScopedDereferenceLock& operator=(const CScopedDereferenceLock&) = delete;

private:
  bool _bPrevious;
};

// --- Settings ------------------------------------------------------------------

// The text written at the very start of every save. Empty, or at least 3 bytes
// (detection compares the first 3 bytes read with it); a shorter one is
// reported and the magic is left as it was.
void SetSaveMagic(const CString& sMagic);
const CString& GetSaveMagic();

// The key of the checksum trailer: a keyword's token id and its text, or -1
// (and any text) for saves without a checksum. The id must be a keyword of the
// generated table (binary trailers hold it as one 16-bit code) and the text
// not empty; otherwise the call is reported and saves carry no checksum.
void SetSaveChecksumKeyword(int32_t nToken, const CString& sText);
// -1 while saves carry no checksum.
int32_t GetSaveChecksumToken();
const CString& GetSaveChecksumText();

// --- Kinds ---------------------------------------------------------------------

enum ESaveFileKind : int32_t
{
  SAVE_KIND_NONE = -1,             // no valid header
  SAVE_KIND_BOM_NO_MAGIC = 0x11,   // byte-order mark, then no valid magic
  SAVE_KIND_BOM_BINARY = 0x21,     // byte-order mark, magic, "bin"
  SAVE_KIND_BOM_TEXT = 0x31,       // byte-order mark, magic, "txt"
  SAVE_KIND_BINARY = 0x6E6962,     // magic, "bin" (the bytes as a little-endian number)
  SAVE_KIND_TEXT = 0x747874,       // magic, "txt"
};

// The kind from the file's first bytes; the file stands at its start. The file
// is left wherever reading stopped.
int32_t DetectSaveFileKind(CFile& File);
// Bytes of byte-order mark, magic and kind in front of the members: magic
// length + 3 for "bin" and "txt", + 6 after a byte-order mark, 3 for a
// byte-order mark without valid magic, 0 for anything else.
int32_t GetSaveHeaderSize(int32_t nKind);
// True for the kinds whose members are in the binary token format.
bool IsBinarySaveKind(int32_t nKind);

// A text or binary lexer over File (not owning it) as the kind and the file's
// own form decide; may reopen the file for reading in the other form. Each
// mismatch logs "Warning: " + file name + what was found. Null when the reopen
// fails or the kind is not one of ESaveFileKind.
std::unique_ptr<CLexer> CreateSaveLexer(CFile& File, int32_t nKind);

// The stored checksum value; empty without a checksum keyword, without a
// trailer, or when no lexer can be made ("Extract Checksum Failed"). Moves the
// file.
CString ExtractSaveChecksum(CFile& File, int32_t nKind);

// --- The checksum --------------------------------------------------------------
//
// The checksum text is the lower-case hexadecimal MD5 of
//   the signed decimal text of the file's two-sum checksum (CFile::CalcChecksum)
//     over its first N bytes,
//   the decimal text of N,
//   the caller's extra bytes (none when the count is 0),
// where N is every byte in front of the stored value: the file size less 34
// for a text save (the quoted value) or 36 for a binary one (string code,
// length and value) when a value is stored, else the whole file.

// Value part of the trailer: a quote, 32 digits and a quote.
constexpr int32_t SAVE_CHECKSUM_TEXT_VALUE_SIZE = 34;
// Value part of the trailer: string code, length and 32 digits.
constexpr int32_t SAVE_CHECKSUM_BINARY_VALUE_SIZE = 36;
// The whole binary trailer: keyword id and "=" in front of the value part.
constexpr int32_t SAVE_CHECKSUM_BINARY_TRAILER_SIZE = 40;

// The checksum text over the file's bytes as laid out above; bHasChecksum
// says whether a value is stored at its end. The value part's size follows
// the file's form. A file shorter than the value part counts 0 bytes; a null
// pExtra or a negative count is reported and counts as no extra bytes.
CString ComputeSaveChecksumText(CFile& File, bool bHasChecksum, const void* pExtra, int32_t nExtra);

// --- Reading and writing ---------------------------------------------------------

// Called with the reader before each statement of a save with a checksum
// trailer, and once after the last.
using SaveReadProgressCallback = std::function<void(CReader& Reader)>;

// Reads the save into Object (its members at the top level). Errors of the
// members are logged and reported as in CPersistent::Read and do not fail the
// read; false when the save cannot be read to its end (see above).
bool ReadSaveFile(CFile& File, CPersistent& Object, const SaveReadProgressCallback& Progress);

// Writes Object as a save in the file's form (text or binary), with the
// checksum trailer while a checksum keyword is set; pExtra/nExtra are hashed
// with the file's bytes (may be null/0). File must be open for writing at its
// start. Write failures of the file (CFileException) are reported with their
// text and give false; a partly written save stays where it is. False too when
// the writer had to refuse a value or the file is not good afterwards.
bool WriteSaveFile(CFile& File, CPersistent& Object, const void* pExtra, int32_t nExtra);

// --- Save names ------------------------------------------------------------------

// The folder of the player's saves and their extension.
constexpr const char* SAVE_GAME_FOLDER = "save games/";
constexpr const char* SAVE_GAME_EXTENSION = ".tavo";

// The longest file name (name and extension) a save may have: what the file
// systems the game writes to take in one path element.
constexpr int32_t SAVE_GAME_FILE_NAME_MAX_LENGTH = 255;

// True for a name a player may give a save: one path element that is not
// empty, ".", or "..", of printable ASCII without "/", "\\" or ":", that
// with its extension fits SAVE_GAME_FILE_NAME_MAX_LENGTH. Such a name cannot
// leave the save folder, and the file layer (which takes ASCII names only)
// opens it.
bool IsValidSaveGameName(const CString& sName);
// "save games/" + name, with ".tavo" appended unless the name ends with it.
// An invalid name is reported and gives the empty path (which opens nothing).
CString GetSaveGamePath(const CString& sName);

// --- Continue-game record ------------------------------------------------------

// What the front end's continue button offers: the last save made on request.
struct SContinueGameRecord
{
  CString _sTitle;
  CString _sDesc;
  CString _sDate;     // the ctime text of the save's local time, line break included
  CString _sFilename;
  bool _bIsRemote = false; // kept in cloud storage
  bool _bWritten = false;  // set once "continue_game.json" holds the record
};

// Writes the record as JSON to "continue_game.temp" in the write directory and
// moves it over "continue_game.json". A failed write logs
// "failed to write to disc: " + the reason and leaves _bWritten clear.
void WriteContinueGameRecord(SContinueGameRecord& Record);

// The local time now as the runtime's ctime text ("Thu Dec 17 20:13:02 2026\n").
CString GetCurrentCtimeText();
