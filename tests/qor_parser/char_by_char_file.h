#pragma once
// A read-only text CFile over bytes in memory that is not a CMemoryFile, so
// that the text lexer reads it character by character through GetChar. Its
// GetChar, UngetChar, line counter, validity and position follow the rules of
// CMemoryFile (file.h), which the lexer's read-ahead over a CMemoryFile must
// reproduce: lexing the same bytes through both must give the same tokens,
// lines and positions.

#include "qor_core/file.h"

#include <cstdint>

class CCharByCharFile : public CFile
{
public:
  CCharByCharFile(const char* pData, int32_t nSize) : CFile("test.txt", 1, OPEN_READ), _pData(pData), _nSize(nSize) {}

  char GetChar() override
  {
    if (_cLastChar == '\n')
      ++_nLine;
    if (_bPushedBack)
    {
      _bPushedBack = false;
      return _cLastChar;
    }
    const char c = _nPosition < _nSize ? _pData[_nPosition] : static_cast<char>(-1);
    ++_nPosition;
    _cLastChar = c;
    return c;
  }
  bool ReadAll(CBlob&) override { return false; }
  bool Reopen(bool bText, EFileOpenMode eMode) override
  {
    _nPosition = 0;
    return CFile::Reopen(bText, eMode);
  }
  bool Read(void*, int32_t) override { return false; }
  bool PrepareRead() override { return true; }
  uint64_t WriteString(const char*) override { return 0; }
  void WriteChar(char) override {}
  void Write(const void*, uint64_t) override {}
  bool IsValid() const override { return _nPosition <= _nSize; }
  bool Seek(int32_t nPosition) override
  {
    if (nPosition < 0 || nPosition > _nSize)
      return false;
    _nPosition = nPosition;
    return true;
  }
  int64_t GetSize() const override { return _nSize; }
  int64_t Tell() const override { return _nPosition; }

private:
  const char* _pData;
  int32_t _nSize;
  int32_t _nPosition = 0;
};
