#pragma once
// The two file classes over the engine's file functions
// (virtualfilesystem_physfs.h).
//
// CArchiveFile is a CFile: what lexers, readers, writers, the ZIP writer and
// the save-game code take. It throws CFileException when it cannot open or
// cannot write, and otherwise reports through the checks and goes on.
//   - Text files written with WriteString store each "\n" as "\r\n"; WriteChar
//     and Write store bytes as they are; reading never converts.
//   - GetChar keeps the line counter of file.h for the readers' error messages.
//     At the end of the data it answers 0xFF (-1) and IsValid turns false until
//     Rewind.
//   - Names are 7-bit text with "/" between elements; another name is reported
//     and then tried as it is (the layer refuses back slashes).
//   - Files open with a 1 MiB buffer, which the destructor writes out.
//
// CVirtualFile is a plain handle for code that reads or writes whole files
// (textures, sounds, Lua and localisation sources, logs). It never throws:
// a file that could not be opened is not IsValid, and every operation on it
// is reported and then does nothing harmful.
//
// A file object is used by one thread at a time.

#include "qor_core/file.h"
#include "qor_core/text.h"

#include <cstdint>

class CBlob;
struct VFSFileHandle;

// The buffer every file of the engine opens with.
constexpr uint32_t VFS_FILE_BUFFER_SIZE = 1024 * 1024;

class CArchiveFile : public CFile
{
public:
  // nText 1 for text, 0 for binary; nMode 0 read, 1 write (created or
  // emptied, directories included), 2 append. Throws CFileException
  // "Could not open file: <name>. Reason: <error>" when the file cannot be
  // opened.
  CArchiveFile(CString sFileName, int32_t nText, int32_t nMode);
  ~CArchiveFile() override;

  char GetChar() override;
  // The bytes from the current position to the end (the whole file when
  // nothing was read yet). False, with the bytes that came, when fewer came
  // than the file holds.
  bool ReadAll(CBlob& Out) override;
  // Closes and opens the file again in the given form and mode; false, and no
  // file, when that fails. The end-of-file flag is kept.
  bool Reopen(bool bText, EFileOpenMode eMode) override;
  // Exactly nCount bytes, or false. No line counting, no conversion.
  bool Read(void* pOut, int32_t nCount) override;
  bool PrepareRead() override;
  uint64_t WriteString(const char* pszText) override;
  void WriteChar(char c) override;
  void Write(const void* pData, uint64_t nCount) override;
  // False once a GetChar found no more data, until Rewind.
  bool IsValid() const override;
  bool Seek(int32_t nPosition) override;
  void SeekToEnd() override;
  // Back to the start: clears the end-of-file flag and sets the line counter to
  // 0 (construction and Reopen set 1).
  bool Rewind() override;
  bool Flush() override;
  int64_t GetSize() const override;
  int64_t Tell() const override;
  // The two-sum checksum of checksumfile.h over the first nMaxSize bytes (-1:
  // all), read from the start; the position stays where reading stopped.
  uint32_t CalcChecksum(int32_t nMaxSize) override;

private:
  VFSFileHandle* _pHandle = nullptr;
  bool _bEndOfFile = false;
};

class CVirtualFile
{
public:
  // nMode 0 read, OPEN_WRITE, OPEN_WRITE_APPEND. A failure to open is reported
  // (check and log line) when bReportFailure is set; code that probes several
  // candidate names passes false.
  CVirtualFile(CString sName, int32_t nMode, uint32_t nBufferSize, bool bReportFailure);
  virtual ~CVirtualFile();
  CVirtualFile(const CVirtualFile&) = delete;
  CVirtualFile& operator=(const CVirtualFile&) = delete;

  bool IsValid() const { return _pHandle != nullptr; }
  const char* GetName() const { return _sName.c_str(); }

  uint64_t Read(void* pBuffer, uint64_t nCount);
  // The whole file from the current position. False, with the bytes that came,
  // when fewer came than the file holds.
  bool ReadAll(CBlob& Out);
  uint64_t Write(const void* pBuffer, uint64_t nCount);
  // The text's bytes as they are; true when all were written.
  bool WriteString(const CString& sText);
  bool Seek(uint64_t nOffset, int32_t nOrigin);
  int64_t Tell();
  int64_t GetSize();
  bool Flush();
  // Closes and opens the file again in nMode; whether it is open now.
  bool Reopen(int32_t nMode);
  void Close();

private:
  VFSFileHandle* _pHandle = nullptr;
  CString _sName;
  int32_t _Mode;
};
