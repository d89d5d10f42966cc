#pragma once
// CFile: the one byte-stream interface of the engine.
//
// Lexers, writers, the save and checksum writers, the profiler's trace and
// the network and cloud code all read and write through a CFile*. A file is
// created in an open mode (read, write or append) and a form (text or
// binary); Reopen switches both and restarts line counting.
//
// The form tells the script readers and writers which format to use (text
// lexer and writer, or the binary token format). The character calls
// (GetChar, UngetChar) belong to text files opened for reading; used on
// another kind of file they are reported and then carried out anyway.
//
// Line counting, shared by every implementation of GetChar: the line counter
// is the 1-based line of the character GetChar returned last. GetChar first
// raises the counter when the previous character was a line feed, then
// returns the next character (or the pushed-back one again). UngetChar lowers
// the counter when the last character was a line feed, so that the newline
// given out twice is counted once.
//
// Failures: the files of the core never throw; they report through the checks
// and go on. File implementations elsewhere throw CFileException, thrown by
// value and caught by reference.
//
// Also here: the exception classes and three small utilities (a path's
// file-name part, removal of an extension, the plain message box).

#include "qor_core/assert.h"
#include "qor_core/text.h"

#include <cstdint>
#include <utility>

class CBlob;

enum EFileOpenMode : int32_t
{
  OPEN_READ = 0,
  OPEN_WRITE = 1,
  OPEN_WRITE_APPEND = 2,
};

class CFile
{
public:
  CFile(CString sFileName, int32_t nText, EFileOpenMode eMode);
  virtual ~CFile();

  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // The virtual operations, in slot order after the destructor.

  // The next character; 0xFF (-1) past the end of the data.
  virtual char GetChar() = 0;
  // The whole content into Out (cleared first).
  virtual bool ReadAll(CBlob& Out) = 0;
  // Implementations call this body: it stores the form and the mode, clears
  // the last character and the pushed-back flag and restarts at line 1.
  virtual bool Reopen(bool bText, EFileOpenMode eMode) = 0;
  // Exactly nCount bytes, or false; a short read is never a success.
  virtual bool Read(void* pOut, int32_t nCount) = 0;
  virtual bool PrepareRead() = 0;
  // The text's bytes without the terminating zero; returns how many were
  // written (0 when the write was refused).
  virtual uint64_t WriteString(const char* pszText) = 0;
  virtual void WriteChar(char c) = 0;
  virtual void Write(const void* pData, uint64_t nCount) = 0;
  virtual bool IsValid() const = 0;
  virtual bool Seek(int32_t nPosition);
  virtual void SeekToEnd();
  virtual bool Rewind();
  virtual bool Flush();
  virtual int64_t GetSize() const = 0;
  virtual int64_t Tell() const = 0;
  virtual int64_t QueryExtra();
  // The two-sum checksum (checksumfile.h) of the first nMaxSize bytes; -1
  // means the whole file.
  virtual uint32_t CalcChecksum(int32_t nMaxSize);

  // The name the file-system code calls the validity test by.
  bool IsGood() const { return IsValid(); }

  bool IsBinary() const { return _nText == 0; }
  bool IsWriteMode() const { return _eMode != OPEN_READ; }
  const CString& GetFileName() const { return _sFileName; }
  // Readers name the file in their error reports; memory files over script
  // text get a name this way.
  void SetFileName(CString sFileName) { _sFileName = std::move(sFileName); }
  int32_t GetLine() const { return _nLine; }

  // The next GetChar gives the last character again.
  void UngetChar();

  // Reads nSize bytes into Value, as the binary lexer reads its token codes,
  // integers and flags. A size larger than the value is reported and nothing
  // is read: it would write past the value. Returns Read's answer; on false
  // the value is left as it was.
  template <typename T>
  bool ReadValue(T& Value, int32_t nSize)
  {
    QOR_ASSERT(!IsWriteMode());
    QOR_ASSERT(nSize >= 0 && nSize <= static_cast<int32_t>(sizeof(T)));
    if (nSize < 0 || nSize > static_cast<int32_t>(sizeof(T)))
      return false;
    return Read(&Value, nSize);
  }

protected:
  // The start every text-mode GetChar shares: counts the line the last
  // character ended and hands back a pushed-back character. True when c is
  // that character; otherwise the caller reads the next one.
  bool TakePushedBackChar(char& c);

  int32_t _nLine = 1;
  char _cLastChar = 0;
  bool _bPushedBack = false;
  int32_t _nText = 0;
  EFileOpenMode _eMode = OPEN_READ;
  CString _sFileName;
};

class CException
{
public:
  CException(int32_t nLine, const CString& sFile, const CString& sDescription);
  virtual ~CException();
  CException(const CException&) = default;
  CException& operator=(const CException&) = default;

  // "Exception in: <file>, line: <line>. Description: <description>"
  virtual CString GetMessage() const;

  int32_t GetLine() const { return _nLine; }
  const CString& GetFile() const { return _sFile; }
  const CString& GetDescription() const { return _sDescription; }

private:
  int32_t _nLine;
  CString _sFile;
  CString _sDescription;
};

// Thrown by file implementations that cannot open, read or write.
class CFileException : public CException
{
public:
  CFileException(int32_t nLine, const CString& sFile, const CString& sDescription);
};

// Thrown by the interface when a single choice is set on a selection list
// that has several selected. Carries no line and no file.
class CChoiceException : public CException
{
public:
  explicit CChoiceException(CString sDescription);
};

// The part after the last '/' or '\\' (the whole path when it has neither);
// null for null. Points into the given path.
const char* GetFileNameFromPath(const char* pszPath);
// The text before the last '.', wherever that point is (also in a directory
// name); the whole text when it has none.
CString RemoveExtension(const CString& sName);
// A modal box with an error or a warning icon and no owner window; returns
// the box's answer.
int ShowMessageBox(const char* pszText, const char* pszCaption, bool bError);
