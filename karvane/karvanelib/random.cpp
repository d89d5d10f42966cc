#include "karvanelib/random.h"

#include "karvanelib/sysconfig.h"

#include "qor_parser/lexertoken.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "qor_core/assert.h"
#include "qor_core/cruderandom.h"
#include "qor_core/log.h"
#include "qor_core/qorarray.h"
#include "qor_core/thread/qor_thread.h"
#include "qor_core/virtualfilesystem.h"
#include "qor_core/virtualfilesystem_physfs.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int32_t RANDOM_CACHE_SIZE = 72;

enum ERandomRecordKind : int32_t
{
  RANDOM_RECORD_INT = 0,
  RANDOM_RECORD_FIXED = 1,
  RANDOM_RECORD_FLOAT = 2,
};

struct SRandomRecord
{
  int32_t _nKind = RANDOM_RECORD_INT;
  const char* _pszFile = nullptr;
  int32_t _nLine = 0;
  uint32_t _nValue = 0; // the int, the raw fixed point value or the float's bits
  CString _sText;
};

struct SRandomCacheEntry
{
  CGregorianDate _Date; // 43800000 while unset
  CQorArray<SRandomRecord> _Records;
};

CSimpleRandom s_EngineRandom;

// Read by every draw, possibly on a worker of a parallel pass that should not
// be drawing at all; the rest is main-thread state.
std::atomic<bool> s_bForbidden{false};
std::atomic<bool> s_bRandomLog{false};
std::atomic<bool> s_bHotJoinLog{false};
std::atomic<bool> s_bCacheRandom{false};

SRandomCacheEntry s_aCache[RANDOM_CACHE_SIZE];
int32_t s_nCacheIndex = 0;

bool IsForbidden() { return s_bForbidden.load(std::memory_order_relaxed); }

// The text after the last "/" or "\\".
const char* FileNamePart(const char* pszPath)
{
  if (!pszPath)
    return "";
  const char* pszName = pszPath;
  for (const char* p = pszPath; *p; ++p)
  {
    if (*p == '/' || *p == '\\')
      pszName = p + 1;
  }
  return pszName;
}

void AddRecord(int32_t nKind, const char* pszFile, int32_t nLine, uint32_t nValue, const char* pszText)
{
  if (!s_bCacheRandom.load(std::memory_order_relaxed))
    return;
  SRandomRecord Record;
  Record._nKind = nKind;
  Record._pszFile = pszFile;
  Record._nLine = nLine;
  Record._nValue = nValue;
  if (pszText)
    Record._sText = CString(pszText);
  s_aCache[s_nCacheIndex]._Records.PushBack(std::move(Record));
}

// One draw of the engine generator with the bookkeeping every draw shares.
uint32_t DrawEngine()
{
  QOR_ASSERT(!IsForbidden() && "Calling random inside forbidden area! This will cause OUT OF SYNC!");
  const uint32_t nDraw = s_EngineRandom.Next();
  CSysConfig::UpdateRandomCount(s_EngineRandom.GetFirstStateWord());
  return nDraw;
}

CString FormatRecordValue(const SRandomRecord& Record)
{
  char aBuffer[64];
  switch (Record._nKind)
  {
  case RANDOM_RECORD_FIXED:
    std::snprintf(aBuffer, sizeof(aBuffer), "%f",
                  static_cast<double>(static_cast<float>(static_cast<int32_t>(Record._nValue)) / 1000.0f));
    break;
  case RANDOM_RECORD_FLOAT:
  {
    float f;
    std::memcpy(&f, &Record._nValue, sizeof(f));
    std::snprintf(aBuffer, sizeof(aBuffer), "%f", static_cast<double>(f));
    break;
  }
  default:
    std::snprintf(aBuffer, sizeof(aBuffer), "%d", static_cast<int32_t>(Record._nValue));
    break;
  }
  return CString(aBuffer);
}

const char* RecordPrefix(int32_t nKind)
{
  switch (nKind)
  {
  case RANDOM_RECORD_FIXED:
    return "random_fixed: ";
  case RANDOM_RECORD_FLOAT:
    return "random_float: ";
  default:
    return "random_int: ";
  }
}
} // namespace

// CSimpleRandom -------------------------------------------------------------

CSimpleRandom::CSimpleRandom() : _aState{}, _nIndex(0) {}

void CSimpleRandom::Seed(int32_t nSeed)
{
  _aState[0] = static_cast<uint32_t>(nSeed);
  for (int32_t i = 1; i < STATE_SIZE; ++i)
    _aState[i] = 1812433253u * (_aState[i - 1] ^ (_aState[i - 1] >> 30)) + static_cast<uint32_t>(i);
  _nIndex = STATE_SIZE;
}

void CSimpleRandom::Regenerate()
{
  constexpr int32_t M = 397;
  constexpr uint32_t MATRIX_A = 0x9908B0DFu;
  constexpr uint32_t UPPER_MASK = 0x80000000u;
  constexpr uint32_t LOWER_MASK = 0x7FFFFFFFu;
  for (int32_t i = 0; i < STATE_SIZE; ++i)
  {
    const uint32_t y = (_aState[i] & UPPER_MASK) | (_aState[(i + 1) % STATE_SIZE] & LOWER_MASK);
    _aState[i] = _aState[(i + M) % STATE_SIZE] ^ (y >> 1) ^ ((y & 1u) ? MATRIX_A : 0u);
  }
  _nIndex = 0;
}

uint32_t CSimpleRandom::Next()
{
  // Also catches a negative index set from outside.
  if (_nIndex >= STATE_SIZE || _nIndex < 0)
    Regenerate();
  uint32_t y = _aState[_nIndex++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

int32_t CSimpleRandom::RandomInt() { return static_cast<int32_t>(Next() & 0x7FFFFFFFu); }

CFixedPoint CSimpleRandom::RandomFixed() { return CFixedPoint::FromRaw(RandomInt() % 1000); }

// Engine draws ----------------------------------------------------------------

CSimpleRandom& GetEngineRandom() { return s_EngineRandom; }

int32_t RandomInt(const char* pszFile, int32_t nLine)
{
  const int32_t nValue = static_cast<int32_t>(DrawEngine() & 0x7FFFFFFFu);
  if (s_bRandomLog.load(std::memory_order_relaxed))
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_RANDOM), "random_int: %s:%d = %d", FileNamePart(pszFile), nLine,
                 nValue);
  AddRecord(RANDOM_RECORD_INT, pszFile, nLine, static_cast<uint32_t>(nValue), nullptr);
  return nValue;
}

CFixedPoint RandomFixed(const char* pszFile, int32_t nLine)
{
  const int32_t nRaw = static_cast<int32_t>(DrawEngine() & 0x7FFFFFFFu) % 1000;
  if (s_bRandomLog.load(std::memory_order_relaxed))
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_RANDOM), "random_fixed: %s:%d = %f", FileNamePart(pszFile),
                 nLine, static_cast<double>(static_cast<float>(nRaw) / 1000.0f));
  AddRecord(RANDOM_RECORD_FIXED, pszFile, nLine, static_cast<uint32_t>(nRaw), nullptr);
  return CFixedPoint::FromRaw(nRaw);
}

bool IsRandomForbidden() { return IsForbidden(); }

void SetRandomForbidden(bool bForbidden) { s_bForbidden.store(bForbidden, std::memory_order_relaxed); }

CRandomForbiddenGuard::CRandomForbiddenGuard() : _bWasForbidden(IsForbidden())
{
  QOR_ASSERT(ThreadIsMainThread() && "Should not be called in a thread");
  SetRandomForbidden(true);
}

CRandomForbiddenGuard::~CRandomForbiddenGuard() { SetRandomForbidden(_bWasForbidden); }

void RestoreRandomState()
{
  s_EngineRandom.Seed(static_cast<int32_t>(CSysConfig::GetRandomSeed()));
  s_EngineRandom.SetIndex(CSimpleRandom::STATE_SIZE);
  const int32_t nCount = CSysConfig::GetRandomCount();
  for (int32_t i = 0; i < nCount; ++i)
    s_EngineRandom.Next();
}

void EnableRandomLog()
{
  s_bRandomLog = true;
  s_bHotJoinLog = true;
}

void DisableRandomLog()
{
  s_bRandomLog = false;
  s_bHotJoinLog = false;
}

void SetRandomLog(bool bOn) { s_bRandomLog = bOn; }

bool IsRandomLogEnabled() { return s_bRandomLog.load(std::memory_order_relaxed); }

bool IsHotJoinLogEnabled() { return s_bHotJoinLog.load(std::memory_order_relaxed); }

bool IsCacheRandomEnabled() { return s_bCacheRandom.load(std::memory_order_relaxed); }

void SetCacheRandom(bool bCache) { s_bCacheRandom = bCache; }

// Logging without drawing -----------------------------------------------------

void LightRandomLog(int32_t nValue, const char* pszFile, int32_t nLine, const char* pszText)
{
  if (!ThreadIsMainThread())
  {
    QOR_ASSERT_FAIL("LightRandomLog isn't allowed in threaded context");
    return;
  }
  if (s_bRandomLog.load(std::memory_order_relaxed))
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_RANDOM), "random_state: %s:%d = %d", FileNamePart(pszFile),
                 nLine, nValue);
  AddRecord(RANDOM_RECORD_INT, pszFile, nLine, static_cast<uint32_t>(nValue), pszText);
}

void LightRandomLogFixed(CFixedPoint Value, const char* pszFile, int32_t nLine, const char* pszText)
{
  if (!ThreadIsMainThread())
  {
    QOR_ASSERT_FAIL("LightRandomLog isn't allowed in threaded context");
    return;
  }
  if (s_bRandomLog.load(std::memory_order_relaxed))
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_RANDOM), "random_state: %s:%d = %s", FileNamePart(pszFile),
                 nLine, Value.ToString().c_str());
  AddRecord(RANDOM_RECORD_FIXED, pszFile, nLine, static_cast<uint32_t>(Value.GetRaw()), pszText);
}

// The cache ---------------------------------------------------------------------

void AdvanceRandomCache(const CGregorianDate& Date)
{
  if (!IsCacheRandomEnabled())
    return;
  s_nCacheIndex = (s_nCacheIndex + 1) % RANDOM_CACHE_SIZE;
  SRandomCacheEntry& Entry = s_aCache[s_nCacheIndex];
  Entry._Date.SetRawValue(Date.GetRawValue());
  Entry._Records.Clear();
}

void ResetRandomCache()
{
  if (!IsCacheRandomEnabled())
    return;
  for (SRandomCacheEntry& Entry : s_aCache)
  {
    Entry._Date.SetRawValue(CGregorianDate::YEAR_ZERO);
    Entry._Records.Clear();
  }
}

void WriteRandomCache(const CString& sPath)
{
  if (!IsCacheRandomEnabled())
  {
    // Only an existing file: a failed delete would log an error for nothing.
    if (VFSExists(sPath))
      VFSDelete(sPath);
    return;
  }
  CArchiveFile File(sPath, 1, 1);
  for (int32_t i = 1; i <= RANDOM_CACHE_SIZE; ++i)
  {
    const SRandomCacheEntry& Entry = s_aCache[(s_nCacheIndex + i) % RANDOM_CACHE_SIZE];
    if (Entry._Date.GetRawValue() == CGregorianDate::YEAR_ZERO && Entry._Records.IsEmpty())
      continue;
    CString sText = Entry._Date.ToString();
    sText += "\n";
    for (const SRandomRecord& Record : Entry._Records)
    {
      sText += RecordPrefix(Record._nKind);
      sText += FileNamePart(Record._pszFile);
      sText += ":";
      sText += CString::FromInt(Record._nLine);
      sText += " = ";
      sText += FormatRecordValue(Record);
      if (!Record._sText.IsEmpty())
      {
        sText += "  (";
        sText += Record._sText;
        sText += ")";
      }
      sText += "\n";
    }
    sText += "\n";
    File.WriteString(sText.c_str());
  }
}

// --- Crude random generators in script text --------------------------------------

void ReadCrudeRandom(CReader& Reader, CCrudeRandom& Random)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ReportMalformedToken();
    return;
  }
  constexpr int32_t nWords = 2;
  int32_t aWords[nWords] = {Random.GetState(), Random.GetSeed()};
  int32_t nRead = 0;
  while (Reader.NextInBlock())
  {
    Reader.ReadNextToken();
    if (Reader.RefuseBlockValue())
      continue;
    if (nRead == nWords)
    {
      char szMessage[64];
      std::snprintf(szMessage, sizeof(szMessage), "Expected only %d elements", nWords);
      Reader.AddError(szMessage);
    }
    if (nRead < nWords)
      Reader.ReadInt(aWords[nRead]);
    ++nRead;
  }
  Random = CCrudeRandom(aWords[1]);
  Random.SetState(aWords[0]);
}

void WriteCrudeRandom(CWriter& Writer, int32_t nKey, const CCrudeRandom& Random)
{
  const LexerToken Space(LEXER_TOKEN_SPACE, " ");
  Writer.WriteIndentedKey(nKey);
  Writer.BeginInlineBlock();
  Writer.WriteBareInt(Random.GetState());
  Writer.WriteLexerToken(Space);
  Writer.WriteBareInt(Random.GetSeed());
  Writer.WriteLexerToken(Space);
  Writer.EndInlineBlock();
}
