#include "karvanelib/savegamehelper.h"

#include "qor_core/assert.h"
#include "qor_core/file.h"
#include "qor_core/log.h"
#include "qor_core/md5.h"
#include "qor_core/qordefval.h"
#include "qor_core/virtualfilesystem.h"
#include "qor_core/virtualfilesystem_physfs.h"
#include "qor_json/qor_json.h"
#include "qor_parser/binarylexer.h"
#include "qor_parser/lexer.h"
#include "qor_parser/lexertoken.h"
#include "qor_parser/persistent.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include <climits>
#include <cstring>
#include <ctime>
#include <string>

// --- The dereference lock ----------------------------------------------------------

namespace
{
TQorDefVal<bool>& AccessDereferenceLock()
{
  static TQorDefVal<bool> s_bDereferenceLock;
  return s_bDereferenceLock;
}
} // namespace

bool CRefUtils::IsDereferenceLock()
{
  return AccessDereferenceLock().Get();
}

void CRefUtils::SetDereferenceLock(bool bLock)
{
  AccessDereferenceLock().Set(bLock);
}

CScopedDereferenceLock::CScopedDereferenceLock(bool bLock) : _bPrevious(CRefUtils::IsDereferenceLock())
{
  CRefUtils::SetDereferenceLock(bLock);
}

CScopedDereferenceLock::~CScopedDereferenceLock()
{
  CRefUtils::SetDereferenceLock(_bPrevious);
}

// --- Settings ------------------------------------------------------------------

namespace
{
struct SSaveSettings
{
  CString sMagic;
  int32_t nChecksumToken = -1;
  CString sChecksumText;
};

SSaveSettings& AccessSaveSettings()
{
  static SSaveSettings s_Settings;
  return s_Settings;
}

constexpr uint8_t BYTE_ORDER_MARK[3] = {0xEF, 0xBB, 0xBF};
constexpr int32_t BYTE_ORDER_MARK_SIZE = 3;
constexpr int32_t SAVE_KIND_SIZE = 3;

void LogSaveWarning(const CFile& File, const char* pszMessage)
{
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
      << "Warning: " << File.GetFileName().c_str() << pszMessage << "\n";
}

void LogSaveError(const CFile& File, const char* pszMessage)
{
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
      << "Error: " << File.GetFileName().c_str() << pszMessage << "\n";
}

bool IsChecksumKey(const LexerToken& Key)
{
  const SSaveSettings& Settings = AccessSaveSettings();
  if (Settings.nChecksumToken < 0)
    return false;
  return Key.GetType() == Settings.nChecksumToken || Settings.sChecksumText.EqualsNoCase(CString(Key.GetString()));
}

// Hands the writer's output on to the save file and turns the file's
// CFileException into a state: the writer flushes from destructors, where an
// exception would end the process. After the first failure nothing more is
// written, so the file holds a clean prefix of the save.
class CSaveOutputFile : public CFile
{
public:
  explicit CSaveOutputFile(CFile& Target)
      : CFile(Target.GetFileName(), Target.IsBinary() ? 0 : 1, OPEN_WRITE_APPEND), _Target(Target)
  {
  }

  bool HasFailed() const { return _bFailed; }
  const CString& GetFailure() const { return _sFailure; }

  char GetChar() override { return static_cast<char>(-1); }
  bool ReadAll(CBlob& /*Out*/) override { return false; }
  bool Reopen(bool /*bText*/, EFileOpenMode /*eMode*/) override { return false; }
  bool Read(void* /*pOut*/, int32_t /*nCount*/) override { return false; }
  bool PrepareRead() override { return false; }
  uint64_t WriteString(const char* pszText) override
  {
    uint64_t nWritten = 0;
    Guard([&] { nWritten = _Target.WriteString(pszText); });
    return nWritten;
  }
  void WriteChar(char c) override
  {
    Guard([&] { _Target.WriteChar(c); });
  }
  void Write(const void* pData, uint64_t nCount) override
  {
    Guard([&] { _Target.Write(pData, nCount); });
  }
  bool IsValid() const override { return !_bFailed && _Target.IsGood(); }
  int64_t GetSize() const override { return _Target.GetSize(); }
  int64_t Tell() const override { return _Target.Tell(); }

private:
  template <typename TFunc>
  void Guard(TFunc&& Func)
  {
    if (_bFailed)
      return;
    try
    {
      Func();
    }
    catch (const CFileException& Exception)
    {
      _bFailed = true;
      _sFailure = Exception.GetMessage();
    }
  }

  CFile& _Target;
  bool _bFailed = false;
  CString _sFailure;
};

// Reports a failed write the way the save code reports every write failure.
bool ReportWriteFailure(const CSaveOutputFile& Output)
{
  QOR_ASSERT_MSG(false, Output.GetFailure().c_str());
  return false;
}
} // namespace

void SetSaveMagic(const CString& sMagic)
{
  QOR_ASSERT_MSG(sMagic.IsEmpty() || sMagic.GetLength() >= 3, "Save magic must be empty or at least 3 bytes");
  if (!sMagic.IsEmpty() && sMagic.GetLength() < 3)
    return;
  AccessSaveSettings().sMagic = sMagic;
}

const CString& GetSaveMagic()
{
  return AccessSaveSettings().sMagic;
}

void SetSaveChecksumKeyword(int32_t nToken, const CString& sText)
{
  SSaveSettings& Settings = AccessSaveSettings();
  Settings.nChecksumToken = -1;
  Settings.sChecksumText = CString();
  if (nToken == -1)
    return;
  // The binary trailer holds the key as one 16-bit code, so only a keyword
  // of the generated table will do; a dynamic token would be written by name.
  const bool bValid = nToken > 0 && nToken <= CLexer::GetHighestKeywordId() && IsBinaryKeyCode(nToken) &&
                      !sText.IsEmpty();
  QOR_ASSERT_MSG(bValid, "Save checksum keyword must be a keyword with a text");
  if (!bValid)
    return;
  Settings.nChecksumToken = nToken;
  Settings.sChecksumText = sText;
}

int32_t GetSaveChecksumToken()
{
  return AccessSaveSettings().nChecksumToken;
}

const CString& GetSaveChecksumText()
{
  return AccessSaveSettings().sChecksumText;
}

// --- Kinds ---------------------------------------------------------------------

int32_t DetectSaveFileKind(CFile& File)
{
  const CString& sMagic = GetSaveMagic();
  const int32_t nMagic = sMagic.GetLength();
  if (File.GetSize() < nMagic + SAVE_KIND_SIZE)
    return SAVE_KIND_NONE;

  uint8_t aFirst[3] = {};
  if (!File.Read(aFirst, 3))
    return SAVE_KIND_NONE;

  const bool bByteOrderMark = std::memcmp(aFirst, BYTE_ORDER_MARK, BYTE_ORDER_MARK_SIZE) == 0;
  uint8_t aKind[3] = {};
  if (bByteOrderMark)
  {
    if (nMagic > 0)
    {
      std::string sRead(static_cast<size_t>(nMagic), '\0');
      if (!File.Read(sRead.data(), nMagic) ||
          std::memcmp(sRead.data(), sMagic.c_str(), static_cast<size_t>(nMagic)) != 0)
        return SAVE_KIND_BOM_NO_MAGIC;
    }
    if (!File.Read(aKind, SAVE_KIND_SIZE))
      return SAVE_KIND_NONE;
  }
  else if (nMagic > 0)
  {
    if (std::memcmp(aFirst, sMagic.c_str(), 3) != 0)
      return SAVE_KIND_NONE;
    if (nMagic > 3)
    {
      std::string sRead(static_cast<size_t>(nMagic - 3), '\0');
      if (!File.Read(sRead.data(), nMagic - 3) ||
          std::memcmp(sRead.data(), sMagic.c_str() + 3, static_cast<size_t>(nMagic - 3)) != 0)
        return SAVE_KIND_NONE;
    }
    if (!File.Read(aKind, SAVE_KIND_SIZE))
      return SAVE_KIND_NONE;
  }
  else
  {
    std::memcpy(aKind, aFirst, SAVE_KIND_SIZE);
  }

  if (std::memcmp(aKind, "bin", 3) == 0)
    return bByteOrderMark ? SAVE_KIND_BOM_BINARY : SAVE_KIND_BINARY;
  if (std::memcmp(aKind, "txt", 3) == 0)
    return bByteOrderMark ? SAVE_KIND_BOM_TEXT : SAVE_KIND_TEXT;
  return SAVE_KIND_NONE;
}

int32_t GetSaveHeaderSize(int32_t nKind)
{
  const int32_t nMagic = GetSaveMagic().GetLength();
  switch (nKind)
  {
  case SAVE_KIND_BINARY:
  case SAVE_KIND_TEXT:
    return nMagic + SAVE_KIND_SIZE;
  case SAVE_KIND_BOM_BINARY:
  case SAVE_KIND_BOM_TEXT:
    return nMagic + BYTE_ORDER_MARK_SIZE + SAVE_KIND_SIZE;
  case SAVE_KIND_BOM_NO_MAGIC:
    return BYTE_ORDER_MARK_SIZE;
  default:
    return 0;
  }
}

bool IsBinarySaveKind(int32_t nKind)
{
  return nKind == SAVE_KIND_BINARY || nKind == SAVE_KIND_BOM_BINARY;
}

std::unique_ptr<CLexer> CreateSaveLexer(CFile& File, int32_t nKind)
{
  const bool bFileIsBinary = File.IsBinary();
  const auto MakeText = [&File]() -> std::unique_ptr<CLexer> { return std::make_unique<CTextLexer>(&File, false); };
  const auto MakeBinary = [&File]() -> std::unique_ptr<CLexer> { return std::make_unique<CBinLexer>(&File, false); };

  // The warnings keep their wording ("magix" included): log readers search
  // for these lines.
  switch (nKind)
  {
  case SAVE_KIND_BOM_NO_MAGIC:
    LogSaveWarning(File, " is missing valid file magix but found UTF BOM so defaulting to TEXT.");
    if (!bFileIsBinary)
      return MakeText();
    if (!File.Reopen(true, OPEN_READ))
      return nullptr;
    return MakeText();

  case SAVE_KIND_BOM_BINARY:
  case SAVE_KIND_BINARY:
    if (nKind == SAVE_KIND_BOM_BINARY)
      LogSaveWarning(File, " has UTF8 bom and BINARY magix.");
    if (bFileIsBinary)
      return MakeBinary();
    if (!File.Reopen(false, OPEN_READ))
      return nullptr;
    LogSaveWarning(File, " magix says BINARY but file says TEXT, defaulting to BINARY.");
    return MakeBinary();

  case SAVE_KIND_TEXT:
  case SAVE_KIND_BOM_TEXT:
    if (!bFileIsBinary)
      return MakeText();
    if (!File.Reopen(true, OPEN_READ))
      return nullptr;
    LogSaveWarning(File, " magix says TEXT but file says BINARY, defaulting to TEXT.");
    return MakeText();

  case SAVE_KIND_NONE:
    if (!bFileIsBinary)
    {
      LogSaveWarning(File, " is missing valid file magix, defaulting to TEXT.");
      return MakeText();
    }
    LogSaveWarning(File, " is missing valid file magix, defaulting to BINARY.");
    return MakeBinary();

  default:
    return nullptr;
  }
}

CString ExtractSaveChecksum(CFile& File, int32_t nKind)
{
  if (GetSaveChecksumToken() == -1)
    return CString();

  std::unique_ptr<CLexer> pLexer = CreateSaveLexer(File, nKind);
  if (!pLexer)
  {
    QOR_ASSERT_MSG(false, "Extract Checksum Failed");
    return CString();
  }

  // The trailer's position; one that lies before the start of the file means
  // the file is too short to hold a trailer at all.
  const int64_t nTrailer = File.IsBinary() ? File.GetSize() - SAVE_CHECKSUM_BINARY_TRAILER_SIZE
                                           : File.GetSize() - (GetSaveChecksumText().GetLength() + 1) -
                                                 SAVE_CHECKSUM_TEXT_VALUE_SIZE;
  if (nTrailer < 0 || nTrailer > INT32_MAX || !File.Seek(static_cast<int32_t>(nTrailer)))
    return CString();

  CLexer* pRawLexer = pLexer.get();
  CReader Reader(pLexer.release(), true);
  CString sResult;
  for (;;)
  {
    if (!Reader.ReadStatement(false))
    {
      // A "}" of the body in front of the trailer: step over it.
      if (pRawLexer->IsPending() && pRawLexer->Tok().GetType() == LEXER_TOKEN_CLOSE_BRACE)
      {
        pRawLexer->NextToken();
        continue;
      }
      break;
    }
    if (IsChecksumKey(Reader.GetLeft()) && Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
    {
      sResult = CString(Reader.GetRight().GetString());
      break;
    }
    Reader.SkipValue();
  }
  // Reading from the trailer's position may start inside the body's last
  // statement; what the reader makes of that is no error of the save.
  Reader.ClearErrors();
  return sResult;
}

// --- The checksum --------------------------------------------------------------

CString ComputeSaveChecksumText(CFile& File, bool bHasChecksum, const void* pExtra, int32_t nExtra)
{
  const int64_t nValueSize = File.IsBinary() ? SAVE_CHECKSUM_BINARY_VALUE_SIZE : SAVE_CHECKSUM_TEXT_VALUE_SIZE;
  int64_t nCovered = File.GetSize();
  if (bHasChecksum)
    nCovered = nCovered > nValueSize ? nCovered - nValueSize : 0;
  // The file checksum counts in 32 bits; saves stay far below that.
  QOR_ASSERT_MSG(nCovered <= INT32_MAX, "Save file too large for its checksum");
  if (nCovered > INT32_MAX)
    nCovered = INT32_MAX;

  const int32_t nFileChecksum = static_cast<int32_t>(File.CalcChecksum(static_cast<int32_t>(nCovered)));

  QOR_ASSERT_MSG(nExtra >= 0 && (nExtra == 0 || pExtra != nullptr), "Bad extra bytes for the save checksum");
  const bool bHasExtra = pExtra != nullptr && nExtra > 0;

  const std::string sChecksum = std::to_string(nFileChecksum);
  const std::string sCovered = std::to_string(nCovered);
  MD5 Digest;
  Digest.update(sChecksum.data(), static_cast<uint32_t>(sChecksum.size()));
  Digest.update(sCovered.data(), static_cast<uint32_t>(sCovered.size()));
  if (bHasExtra)
    Digest.update(static_cast<const unsigned char*>(pExtra), static_cast<uint32_t>(nExtra));
  Digest.finalize();
  char szHex[33] = {};
  return CString(Digest.hex_digest(szHex));
}

// --- Reading and writing ---------------------------------------------------------

bool ReadSaveFile(CFile& File, CPersistent& Object, const SaveReadProgressCallback& Progress)
{
  File.Rewind();
  const int32_t nKind = DetectSaveFileKind(File);
  const bool bHasChecksum = !ExtractSaveChecksum(File, nKind).IsEmpty();

  std::unique_ptr<CLexer> pLexer = CreateSaveLexer(File, nKind);
  if (!pLexer)
  {
    LogSaveError(File, " cannot be read: no lexer for its kind.");
    return false;
  }
  CLexer* pRawLexer = pLexer.get();
  CReader Reader(pLexer.release(), true);
  File.Rewind();
  if (!File.Seek(GetSaveHeaderSize(nKind)))
  {
    LogSaveError(File, " is shorter than its header.");
    return false;
  }

  if (!bHasChecksum)
  {
    Object.Read(Reader);
  }
  else
  {
    CLexer& Lexer = *pRawLexer;
    for (;;)
    {
      if (!Lexer.Peek() || Lexer.Tok().GetType() == LEXER_TOKEN_CLOSE_BRACE)
        break;
      if (Progress)
        Progress(Reader);
      // False after a trailing constant definition: nothing left to read.
      if (!Reader.ReadStatement(false))
        break;
      if (IsChecksumKey(Reader.GetLeft()))
        Reader.SkipValue();
      else
        Object.ReadMember(Reader, Reader.GetLeft().GetType());
    }
    if (Progress)
      Progress(Reader);
    Reader.ReadNextToken();
    if (Reader.HasNoErrors())
    {
      Object.InitPostRead();
    }
    else
    {
      GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
          << "Error: \"" << Reader.GetErrorText().c_str() << "\" in file: \"" << File.GetFileName().c_str()
          << "\" near line: " << Reader.GetLine() << "\n";
      QOR_ASSERT(0 && "error reading file. check log");
      Reader.ClearErrors();
    }
  }

  // A binary stream that stopped on a record it could not read leaves the
  // object short of everything after it.
  if (const CBinLexer* pBinLexer = dynamic_cast<const CBinLexer*>(pRawLexer); pBinLexer && pBinLexer->HasError())
  {
    LogSaveError(File, " is cut short or damaged; it was not read to its end.");
    return false;
  }
  // A "}" at the top level ends the object; whatever follows it was not read.
  if (pRawLexer->Peek())
  {
    LogSaveError(File, " has data after a closing brace at the top level; it was not read to its end.");
    return false;
  }
  return true;
}

bool WriteSaveFile(CFile& File, CPersistent& Object, const void* pExtra, int32_t nExtra)
{
  const bool bText = !File.IsBinary();
  {
    CSaveOutputFile Output(File);
    const CString& sMagic = GetSaveMagic();
    if (!sMagic.IsEmpty())
      Output.Write(sMagic.c_str(), static_cast<uint64_t>(sMagic.GetLength()));
    // A text file stores the line break in its own form (CRLF in archive files).
    if (bText)
      Output.WriteString("txt\n");
    else
      Output.Write("bin", 3);

    CWriter Writer(&Output, false);
    Writer.WriteTopLevel(Object);
    Writer.GetFile();
    if (Output.HasFailed())
      return ReportWriteFailure(Output);
    if (Writer.HasFailed())
      return false;
  }

  const int32_t nToken = GetSaveChecksumToken();
  if (nToken == -1)
    return File.IsGood();

  {
    CSaveOutputFile Output(File);
    CWriter Writer(&Output, false);
    if (bText)
      Writer.WriteRawText(GetSaveChecksumText());
    else
      Writer.WriteLexerToken(LexerToken(nToken, GetSaveChecksumText()));
    Writer.WriteLexerToken(LexerToken(LEXER_TOKEN_EQUALS, "="));
    Writer.GetFile();
    if (Output.HasFailed())
      return ReportWriteFailure(Output);
  }

  if (!File.Reopen(false, OPEN_READ))
    return false;
  const CString sChecksum = ComputeSaveChecksumText(File, false, pExtra, nExtra);
  if (!File.Reopen(bText, OPEN_WRITE_APPEND))
    return false;

  {
    CSaveOutputFile Output(File);
    CWriter Writer(&Output, false);
    Writer.WriteBareString(sChecksum, true, false);
    Writer.GetFile();
    if (Output.HasFailed())
      return ReportWriteFailure(Output);
  }
  return File.IsGood();
}

// --- Save names ------------------------------------------------------------------

namespace
{
CString SaveGameFileName(const CString& sName)
{
  if (sName.EndsWith(CString(SAVE_GAME_EXTENSION)))
    return sName;
  return sName + CString(SAVE_GAME_EXTENSION);
}
} // namespace

bool IsValidSaveGameName(const CString& sName)
{
  if (sName.IsEmpty() || sName == CString(".") || sName == CString(".."))
    return false;
  if (SaveGameFileName(sName).GetLength() > SAVE_GAME_FILE_NAME_MAX_LENGTH)
    return false;
  for (int32_t i = 0; i < sName.GetLength(); ++i)
  {
    const unsigned char c = static_cast<unsigned char>(sName[i]);
    if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c >= 0x7F)
      return false;
  }
  return true;
}

CString GetSaveGamePath(const CString& sName)
{
  QOR_ASSERT_MSG(IsValidSaveGameName(sName), (CString("Invalid save name: '") + sName + CString("'")).c_str());
  if (!IsValidSaveGameName(sName))
    return CString();
  return CString(SAVE_GAME_FOLDER) + SaveGameFileName(sName);
}

// --- Continue-game record ------------------------------------------------------

void WriteContinueGameRecord(SContinueGameRecord& Record)
{
  Record._bWritten = false;

  HJSONObject hRoot = JSONCreateObject();
  JSONAddString(hRoot, Record._sTitle.c_str(), "title");
  JSONAddString(hRoot, Record._sDesc.c_str(), "desc");
  JSONAddString(hRoot, Record._sDate.c_str(), "date");
  JSONAddString(hRoot, Record._sFilename.c_str(), "filename");
  JSONAddBool(hRoot, Record._bIsRemote, "is_remote");
  const CString sText = JSONToString(hRoot);
  JSONFree(hRoot);

  const CString sTempName("continue_game.temp");
  const CString sFinalName("continue_game.json");
  try
  {
    CArchiveFile File(sTempName, 1, OPEN_WRITE);
    File.Write(sText.c_str(), static_cast<uint64_t>(sText.GetLength()));
  }
  catch (const CFileException& Exception)
  {
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
        << "failed to write to disc: " << Exception.GetMessage().c_str() << "\n";
    return;
  }

  if (VFSExists(sFinalName))
    VFSDelete(sFinalName);
  VFSRename(sTempName, sFinalName);
  Record._bWritten = true;
}

CString GetCurrentCtimeText()
{
  const std::time_t Now = std::time(nullptr);
  char szBuffer[64] = {};
  if (ctime_r(&Now, szBuffer) == nullptr)
    return CString();
  return CString(szBuffer);
}
