#pragma once
// Shared by the save-file tests: a small game state with a nested object, the
// save settings for one scope, and saves made and read in memory.

#include "karvanelib/savegamehelper.h"

#include "qor_core/blob.h"
#include "qor_core/memoryfile.h"
#include "qor_core/text.h"
#include "qor_parser/persistent.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"
#include "support/blob_bytes.h"

#include "tavo_tokens.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSaveTestChild : public CPersistent
{
public:
  void WriteMembers(CWriter& Writer) override { Writer.WriteInt(_id_, _nId); }
  void ReadMember(CReader& Reader, int32_t nToken) override
  {
    if (nToken == _id_)
      Reader.ReadInt(_nId);
    else
      CPersistent::ReadMember(Reader, nToken);
  }

  int32_t _nId = 0;
};

class CSaveTestState : public CPersistent
{
public:
  static CSaveTestState Sample()
  {
    CSaveTestState State;
    State._nSize = 1234567;
    State._sName = CString("Grand \"old\" save");
    State._Child._nId = -42;
    return State;
  }

  void WriteMembers(CWriter& Writer) override
  {
    Writer.WriteInt(_size_, _nSize);
    Writer.WriteString(_name_, _sName);
    Writer.WriteObject(_value_, _Child);
  }
  void ReadMember(CReader& Reader, int32_t nToken) override
  {
    if (nToken == _size_)
      Reader.ReadInt(_nSize);
    else if (nToken == _name_)
      Reader.ReadString(_sName);
    else if (nToken == _value_)
      Reader.ReadObject(_Child);
    else
      CPersistent::ReadMember(Reader, nToken);
  }
  void InitPostRead() override { _bPostRead = true; }

  bool SameData(const CSaveTestState& Other) const
  {
    return _nSize == Other._nSize && _sName == Other._sName && _Child._nId == Other._Child._nId;
  }

  int32_t _nSize = 0;
  CString _sName;
  CSaveTestChild _Child;
  bool _bPostRead = false;
};

// The save magic and checksum keyword for one scope; both cleared after it.
class CScopedSaveSettings
{
public:
  CScopedSaveSettings(const char* pszMagic, bool bChecksum)
  {
    SetSaveMagic(CString(pszMagic));
    SetSaveChecksumKeyword(bChecksum ? _checksum_ : -1, CString(bChecksum ? "checksum" : ""));
  }
  ~CScopedSaveSettings()
  {
    SetSaveMagic(CString());
    SetSaveChecksumKeyword(-1, CString());
  }
  CScopedSaveSettings(const CScopedSaveSettings&) = delete;
  CScopedSaveSettings& operator=(const CScopedSaveSettings&) = delete;
};

// The bytes of a save of State written into memory in the given form.
inline std::string WriteSaveBytes(CSaveTestState& State, bool bBinary, const void* pExtra = nullptr,
                                  int32_t nExtra = 0)
{
  CBlob Blob;
  CMemoryFile File(&Blob, bBinary ? 0 : 1, OPEN_WRITE, false);
  const bool bWritten = WriteSaveFile(File, State, pExtra, nExtra);
  (void)bWritten;
  return BytesOf(Blob);
}

// A read-only memory file over exactly the given bytes, held on the heap in a
// buffer of exactly that size, so that a read past the end is caught by the
// address sanitizer.
class CExactBytesFile
{
public:
  CExactBytesFile(const std::string& sBytes, bool bBinary)
      : _Bytes(sBytes.begin(), sBytes.end()),
        _File(std::make_unique<CMemoryFile>(_Bytes.empty() ? nullptr : _Bytes.data(),
                                            static_cast<int32_t>(_Bytes.size()), bBinary ? 0 : 1, OPEN_READ, false))
  {
    _File->SetFileName(CString("memory.tavo"));
  }
  CMemoryFile& Get() { return *_File; }

private:
  std::vector<char> _Bytes;
  std::unique_ptr<CMemoryFile> _File;
};
