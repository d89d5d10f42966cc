#include "qor_localize/qor_localize.h"

#include "qor_core/ConvertUTF.h"
#include "qor_core/assert.h"
#include "qor_core/log.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
CQorLocalizeData* pData = nullptr;

constexpr uint64_t FNV64_BASIS = 0xcbf29ce484222325ull;
constexpr uint64_t FNV64_PRIME = 0x100000001b3ull;
constexpr int32_t INITIAL_RECORDS = 8192;

CQorLocalizeLanguage* CurrentLanguageOrReport()
{
  QOR_ASSERT(pData && pData->GetCurrentLanguage());
  return pData ? pData->GetCurrentLanguage() : nullptr;
}
} // namespace

uint64_t LocalizeHashKey(const char* pKey, int32_t nLength)
{
  uint64_t nHash = FNV64_BASIS;
  for (int32_t i = 0; i < nLength; ++i)
  {
    nHash *= FNV64_PRIME;
    nHash ^= static_cast<unsigned char>(pKey[i]);
  }
  return nHash;
}

uint64_t LocalizeHashKey(const char* pszKey)
{
  return LocalizeHashKey(pszKey, static_cast<int32_t>(std::strlen(pszKey)));
}

// ---------------------------------------------------------------------------
// Languages

CQorLocalizeLanguage::CQorLocalizeLanguage(CQorLocalizeData* pOwner, const CString& sName)
    : _pOwner(pOwner), _sName(sName)
{
  _Index.Reserve(INITIAL_RECORDS);
  _Entries.Reserve(INITIAL_RECORDS);
}

int32_t CQorLocalizeLanguage::GetFileIndex(const char* pszPath)
{
  if (!pszPath)
    return -1;
  const CString sPath(pszPath);
  const int32_t nIndex = _Files.FindIndex(sPath);
  if (nIndex != -1)
    return nIndex;
  _Files.PushBack(sPath);
  return _Files.GetSize() - 1;
}

const CString* CQorLocalizeLanguage::GetFile(int32_t nIndex) const
{
  return nIndex >= 0 && nIndex < _Files.GetSize() ? &_Files[nIndex] : nullptr;
}

int32_t CQorLocalizeLanguage::LowerBound(uint64_t nHash) const
{
  const SQorLocalizeIndexEntry* pFound =
      std::lower_bound(_Index.begin(), _Index.end(), nHash,
                       [](const SQorLocalizeIndexEntry& Entry, uint64_t n) { return Entry._nHash < n; });
  return static_cast<int32_t>(pFound - _Index.begin());
}

int32_t CQorLocalizeLanguage::FindValueOffset(uint64_t nHash) const
{
  const int32_t nIndex = LowerBound(nHash);
  if (nIndex < _Index.GetSize() && _Index[nIndex]._nHash == nHash)
    return _Index[nIndex]._nValueOffset;
  return -1;
}

void CQorLocalizeLanguage::AppendEntry(uint64_t nHash, int32_t nKeyOffset, int32_t nValueOffset, int32_t FileIndex,
                                       int32_t nVersion)
{
  QOR_ASSERT(FileIndex >= -1 && FileIndex < _Files.GetSize());
  _Entries.PushBack(SQorLocalizeEntry{nHash, nKeyOffset, nValueOffset, FileIndex, nVersion});
}

void CQorLocalizeLanguage::AddEntry(const char* pszKey, const char* pszValue, int32_t FileIndex, int32_t nVersion,
                                    bool bReplace)
{
  const int32_t nKeyLength = static_cast<int32_t>(std::strlen(pszKey));
  const uint64_t nHash = LocalizeHashKey(pszKey, nKeyLength);
  if (bReplace && FindValueOffset(nHash) != -1)
  {
    ReplaceEntry(pszKey, pszValue, FileIndex, nVersion);
    return;
  }
  const int32_t nKeySize = nKeyLength + 1;
  const int32_t nValueSize = static_cast<int32_t>(std::strlen(pszValue)) + 1;
  QOR_ASSERT(nKeySize > 1 && nValueSize >= 1);
  int32_t nValueOffset = 0;
  const int32_t nKeyOffset = _pOwner->StoreKeyValue(pszKey, nKeySize, pszValue, nValueSize, nValueOffset);
  _Index.PushBack(SQorLocalizeIndexEntry{nHash, nValueOffset});
  AppendEntry(nHash, nKeyOffset, nValueOffset, FileIndex, nVersion);
}

bool CQorLocalizeLanguage::ReplaceEntry(const char* pszKey, const char* pszValue, int32_t FileIndex, int32_t nVersion)
{
  const int32_t nKeyLength = static_cast<int32_t>(std::strlen(pszKey));
  const int32_t nKeySize = nKeyLength + 1;
  const int32_t nValueSize = static_cast<int32_t>(std::strlen(pszValue)) + 1;
  QOR_ASSERT(nKeySize > 1 && nValueSize >= 1);
  const uint64_t nHash = LocalizeHashKey(pszKey, nKeyLength);
  int32_t nValueOffset = 0;
  const int32_t nKeyOffset = _pOwner->StoreKeyValue(pszKey, nKeySize, pszValue, nValueSize, nValueOffset);

  const int32_t nIndex = LowerBound(nHash);
  if (nIndex < _Index.GetSize() && _Index[nIndex]._nHash == nHash)
  {
    _Index[nIndex]._nValueOffset = nValueOffset;
    for (SQorLocalizeEntry& Entry : _Entries)
    {
      if (Entry._nHash == nHash && Entry._nFileIndex == FileIndex)
      {
        Entry._nKeyOffset = nKeyOffset;
        Entry._nValueOffset = nValueOffset;
        if (nVersion >= 0)
          Entry._nVersion = nVersion;
        return false;
      }
    }
    AppendEntry(nHash, nKeyOffset, nValueOffset, FileIndex, nVersion);
    return false;
  }
  AppendEntry(nHash, nKeyOffset, nValueOffset, FileIndex, nVersion);
  _Index.PushBack(SQorLocalizeIndexEntry{nHash, nValueOffset});
  return true;
}

void CQorLocalizeLanguage::SortIndex()
{
  const CQorLocalizeData* pOwner = _pOwner;
  std::stable_sort(_Index.begin(), _Index.end(),
                   [pOwner](const SQorLocalizeIndexEntry& a, const SQorLocalizeIndexEntry& b)
                   {
                     if (a._nHash != b._nHash)
                       return a._nHash < b._nHash;
                     return std::strcmp(pOwner->GetPoolText(a._nValueOffset), pOwner->GetPoolText(b._nValueOffset)) <
                            0;
                   });
}

// ---------------------------------------------------------------------------
// The data object

CQorLocalizeData::CQorLocalizeData()
{
  _Pool.Reserve(INITIAL_POOL_SIZE);
  AddCharReplacement(U'\u00A7', 0x11);
  AddCharReplacement(U'@', 0x12);
  AddCharReplacement(U'\u00A3', 0x13);
  AddCharReplacement(U'\u00A4', 0x14);
  AddCharReplacement(U'{', 0x1A);
}

CQorLocalizeData::~CQorLocalizeData() { _Languages.DeleteAll(); }

CQorLocalizeLanguage* CQorLocalizeData::FindLanguage(const char* pszName) const
{
  const CString sName(pszName);
  for (CQorLocalizeLanguage* pLanguage : _Languages)
    if (pLanguage->GetName() == sName)
      return pLanguage;
  return nullptr;
}

CQorLocalizeLanguage* CQorLocalizeData::GetOrCreateLanguage(const char* pszName)
{
  if (CQorLocalizeLanguage* pLanguage = FindLanguage(pszName))
    return pLanguage;
  _Languages.PushBack(new CQorLocalizeLanguage(this, CString(pszName)));
  return _Languages.GetTailData();
}

void CQorLocalizeData::AddCharReplacement(char32_t cCodePoint, char cControl)
{
  char aBytes[4] = {};
  uint32_t nCount = 0;
  if (!ConvertUtf32ToUtf8(&cCodePoint, 1, aBytes, sizeof(aBytes), &nCount) || nCount >= 3 || nCount == 0)
  {
    QOR_ASSERT(false);
    return;
  }
  SQorLocalizeCharReplacement Replacement{static_cast<int32_t>(nCount), {aBytes[0], aBytes[1]}, cControl};
  _Replacements.PushBack(Replacement);
}

int32_t CQorLocalizeData::StoreKeyValue(const char* pszKey, int32_t nKeySize, const char* pszValue,
                                        int32_t nValueSize, int32_t& nValueOffset)
{
  const int32_t nKeyOffset = _Pool.GetSize();
  _Pool.Resize(nKeyOffset + nKeySize + nValueSize, '\0');
  char* pOut = _Pool.GetIterStart() + nKeyOffset;
  std::memcpy(pOut, pszKey, static_cast<size_t>(nKeySize));
  nValueOffset = nKeyOffset + nKeySize;
  char* const pValue = pOut + nKeySize;
  char* pWrite = pValue;
  const char* p = pszValue;
  const char* const pEnd = pszValue + nValueSize - 1;
  while (p < pEnd)
  {
    bool bMatched = false;
    for (const SQorLocalizeCharReplacement& R : _Replacements)
    {
      const int32_t n = R._nLength;
      if (pEnd - p < n || std::memcmp(p, R._aUtf8, static_cast<size_t>(n)) != 0)
        continue;
      if (pEnd - p >= 2 * n && std::memcmp(p + n, R._aUtf8, static_cast<size_t>(n)) == 0)
      {
        // A doubled character stands for one literal copy: its bytes are
        // the second copy's first byte and the bytes after it, copied as
        // the scan goes on.
        p += n;
        *pWrite++ = *p++;
      }
      else
      {
        *pWrite++ = R._cControl;
        p += n;
      }
      bMatched = true;
      break;
    }
    if (!bMatched)
      *pWrite++ = *p++;
  }
  *pWrite++ = '\0';
  const int32_t nNewValueSize = static_cast<int32_t>(pWrite - pValue);
  QOR_ASSERT(nNewValueSize <= nValueSize);
  if (nNewValueSize < nValueSize)
    _Pool.Resize(nValueOffset + nNewValueSize);
  return nKeyOffset;
}

// ---------------------------------------------------------------------------
// Operations

CQorLocalizeData* LocalizeGetData() { return pData; }

void LocalizeCreateTables()
{
  if (pData)
  {
    QOR_ASSERT_FAIL("!\"Already initialized qor_localize\"");
    return;
  }
  pData = new CQorLocalizeData;
}

void LocalizeDestroyTables()
{
  delete pData;
  pData = nullptr;
}

bool LocalizeIsInitialized() { return pData != nullptr; }

void LocalizeSetCurrentLanguage(const char* pszLanguage)
{
  if (!pData)
    return;
  pData->SetCurrentLanguage(pData->GetOrCreateLanguage(pszLanguage));
}

const char* LocalizeGetCurrentLanguageName()
{
  if (!pData || !pData->GetCurrentLanguage())
    return nullptr;
  return pData->GetCurrentLanguage()->GetName().c_str();
}

void LocalizeSortAll()
{
  if (!pData)
    return;
  for (CQorLocalizeLanguage* pLanguage : pData->GetLanguages())
    pLanguage->SortIndex();
}

const char* LocalizeLookupHash(uint64_t nHash)
{
  const CQorLocalizeLanguage* pLanguage = CurrentLanguageOrReport();
  if (!pLanguage)
    return nullptr;
  const int32_t nOffset = pLanguage->FindValueOffset(nHash);
  return nOffset < 0 ? nullptr : pData->GetPoolText(nOffset);
}

const char* LocalizeLookupRange(const char* pKey, int32_t nLength)
{
  return LocalizeLookupHash(LocalizeHashKey(pKey, nLength));
}

const char* LocalizeLookup(const char* pszKey) { return LocalizeLookupHash(LocalizeHashKey(pszKey)); }

bool HasLocalization(const char* pszKey) { return LocalizeLookup(pszKey) != nullptr; }

bool HasLocalizationStr(const CString& sKey) { return HasLocalization(sKey.c_str()); }

namespace
{
bool FindCollisionsIn(CQorLocalizeLanguage& Language, FLocalizeCollisionReport pReport)
{
  CQorArray<SQorLocalizeIndexEntry>& Index = Language.AccessIndex();
  CQorArray<SQorLocalizeEntry>& Entries = Language.AccessEntries();
  bool bFound = false;
  int32_t i = 0;
  while (i < Index.GetSize())
  {
    int32_t nEnd = i + 1;
    while (nEnd < Index.GetSize() && Index[nEnd]._nHash == Index[i]._nHash)
      ++nEnd;
    const int32_t nTotal = nEnd - i;
    if (nTotal >= 2)
    {
      bFound = true;
      CQorArray<const char*> Keys;
      CQorArray<const char*> Values;
      CQorArray<const char*> Files;
      for (const SQorLocalizeEntry& Entry : Entries)
      {
        if (Keys.GetSize() == nTotal)
          break;
        if (Entry._nHash != Index[i]._nHash)
          continue;
        Keys.PushBack(pData->GetPoolText(Entry._nKeyOffset));
        Values.PushBack(pData->GetPoolText(Entry._nValueOffset));
        const CString* pFile = Language.GetFile(Entry._nFileIndex);
        Files.PushBack(pFile ? pFile->c_str() : nullptr);
      }
      QOR_ASSERT(Keys.GetSize() == nTotal);
      if (pReport)
        pReport(Keys, Values, Files, Keys.GetSize(), Language.GetName().c_str());
    }
    i = nEnd;
  }
  if (!bFound)
    return false;
  for (int32_t n = Index.GetSize() - 1; n >= 1; --n)
  {
    if (Index[n]._nHash != Index[n - 1]._nHash)
      continue;
    const int32_t nValueOffset = Index[n]._nValueOffset;
    Index.RemoveAtSwap(n);
    for (int32_t e = 0; e < Entries.GetSize(); ++e)
    {
      if (Entries[e]._nValueOffset == nValueOffset)
      {
        Entries.RemoveAtSwap(e);
        break;
      }
    }
  }
  return true;
}
} // namespace

bool LocalizeFindCollisions(FLocalizeCollisionReport pReport, const char* pszLanguage)
{
  if (!pData)
    return false;
  if (pszLanguage)
  {
    CQorLocalizeLanguage* pLanguage = pData->FindLanguage(pszLanguage);
    return pLanguage ? FindCollisionsIn(*pLanguage, pReport) : false;
  }
  bool bFound = false;
  for (CQorLocalizeLanguage* pLanguage : pData->GetLanguages())
    bFound |= FindCollisionsIn(*pLanguage, pReport);
  return bFound;
}

// ---------------------------------------------------------------------------
// The .yml reader

namespace
{
bool IsYmlSpace(char32_t c)
{
  return (c >= 0x09 && c <= 0x0D) || c == 0x14 || (c >= 0x1C && c <= 0x20) || c == 0xA0 || c == 0x2007 ||
         c == 0x202F;
}

bool IsKeyChar(char32_t c)
{
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.' ||
         c == '-' || c == '\'';
}

const char* PathOrUnknown(const char* pszPath) { return pszPath ? pszPath : "Unknown file"; }

void ReportAt(const char* pszWhat, int32_t nLine, int32_t nColumn, const char* pszPath)
{
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
      << pszWhat << " at line " << nLine << " and column " << nColumn << " in " << PathOrUnknown(pszPath) << "\n";
}

// One line's code points; false when the line is not valid UTF-8 (reported
// by the conversion), which then counts as empty.
bool DecodeLine(const char* pBegin, const char* pEnd, std::u32string& Out)
{
  Out.assign(static_cast<size_t>(pEnd - pBegin), U'\0');
  uint32_t nCount = 0;
  if (pEnd > pBegin &&
      !ConvertUtf8ToUtf32(pBegin, static_cast<uint32_t>(pEnd - pBegin), Out.data(),
                          static_cast<uint32_t>(Out.size()), &nCount))
  {
    Out.clear();
    return false;
  }
  Out.resize(nCount);
  return true;
}

std::string EncodeText(const std::u32string& Text)
{
  std::string Result(Text.size() * 4 + 1, '\0');
  uint32_t nCount = 0;
  if (!Text.empty() &&
      !ConvertUtf32ToUtf8(Text.data(), static_cast<uint32_t>(Text.size()), Result.data(),
                          static_cast<uint32_t>(Result.size()), &nCount))
    nCount = 0;
  Result.resize(nCount);
  return Result;
}

// Reads one line; false ends the file.
bool ParseLine(const std::u32string& Line, int32_t nLine, const char* pszPath, FLocalizeHeaderCallback pHeader,
               FLocalizeEntryCallback pEntry, void* pContext)
{
  const size_t nSize = Line.size();
  size_t i = 0;
  while (i < nSize && IsYmlSpace(Line[i]))
    ++i;
  if (i == nSize || Line[i] == U'#')
    return true;

  const size_t nKeyBegin = i;
  while (i < nSize && IsKeyChar(Line[i]))
    ++i;
  if (i == nKeyBegin)
  {
    ReportAt("Invalid key name", nLine, static_cast<int32_t>(i + 1), pszPath);
    return false;
  }
  std::string sKey;
  for (size_t k = nKeyBegin; k < i; ++k)
    sKey += static_cast<char>(Line[k]);

  if (i >= nSize || Line[i] != U':')
  {
    ReportAt("Expected colon(:)", nLine, static_cast<int32_t>(i + 1), pszPath);
    return false;
  }
  ++i;

  int32_t nVersion = -1;
  if (i < nSize && Line[i] >= U'0' && Line[i] <= U'9')
  {
    // Saturates instead of overflowing on an absurd digit run.
    int64_t nValue = 0;
    while (i < nSize && Line[i] >= U'0' && Line[i] <= U'9')
    {
      nValue = std::min<int64_t>(nValue * 10 + (Line[i] - U'0'), INT32_MAX);
      ++i;
    }
    nVersion = static_cast<int32_t>(nValue);
  }

  while (i < nSize && IsYmlSpace(Line[i]))
    ++i;
  if (i == nSize)
  {
    if (pHeader)
      pHeader(pContext, sKey.c_str(), nLine);
    return true;
  }
  if (Line[i] != U'"')
  {
    ReportAt("Expected quotation mark (\")", nLine, static_cast<int32_t>(i + 1), pszPath);
    return false;
  }
  const size_t nTextBegin = i + 1;
  size_t nTextEnd = nTextBegin; // empty without a closing quote
  for (size_t k = nSize; k > nTextBegin; --k)
  {
    if (Line[k - 1] == U'"')
    {
      nTextEnd = k - 1;
      break;
    }
  }

  std::u32string Text;
  Text.reserve(nTextEnd - nTextBegin);
  for (size_t k = nTextBegin; k < nTextEnd; ++k)
  {
    const char32_t c = Line[k];
    if (c != U'\\' || k + 1 >= nTextEnd)
    {
      Text += c;
      continue;
    }
    const char32_t cNext = Line[++k];
    switch (cNext)
    {
    case U'"': Text += U'"'; break;
    case U'\\': Text += U'\\'; break;
    case U'n':
    case U'N': Text += U'\n'; break;
    case U't':
    case U'T': Text += U'\t'; break;
    default:
      GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
          << "Illegal break character (utf32=" << static_cast<uint32_t>(cNext) << ") at line " << nLine
          << " and column " << (k + 1) << " in " << PathOrUnknown(pszPath) << "\n";
      Text += cNext;
      break;
    }
  }
  const std::string sText = EncodeText(Text);
  if (pEntry)
    pEntry(pContext, sKey.c_str(), sText.c_str(), nVersion, nLine);
  return true;
}
} // namespace

void ParseLocalizationFile(const char* pBytes, int32_t nLength, const char* pszPath, FLocalizeHeaderCallback pHeader,
                           FLocalizeEntryCallback pEntry, void* pContext)
{
  if (!pBytes || nLength < 3 || static_cast<unsigned char>(pBytes[0]) != 0xEF ||
      static_cast<unsigned char>(pBytes[1]) != 0xBB || static_cast<unsigned char>(pBytes[2]) != 0xBF)
  {
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
        << "Missing UTF8 BOM in " << PathOrUnknown(pszPath) << "\n";
    return;
  }
  if (nLength < 4)
    return;
  const char* const pEnd = pBytes + nLength;
  const char* pLine = pBytes + 3;
  int32_t nLine = 1;
  std::u32string Line;
  while (pLine < pEnd)
  {
    const char* pLineEnd = static_cast<const char*>(std::memchr(pLine, '\n', static_cast<size_t>(pEnd - pLine)));
    if (!pLineEnd)
      pLineEnd = pEnd;
    DecodeLine(pLine, pLineEnd, Line);
    if (!ParseLine(Line, nLine, pszPath, pHeader, pEntry, pContext))
      return;
    pLine = pLineEnd + 1;
    ++nLine;
  }
}
