#pragma once
// The localisation tables: for every language, each key with its text.
//
// One data object holds every language; all keys and texts of all languages
// live zero-terminated in one string pool (key directly followed by its text)
// and are addressed by 32-bit offsets, because the pool moves when it grows.
// A language keeps an index {key hash, text offset}, sorted by hash after each
// load phase, and one entry per key and file that supplied it.
//
// Keys are identified by their 64-bit FNV-1 hash alone (multiply, then XOR):
// two keys with equal hashes are one key to the tables and are reported as
// duplicates by LocalizeFindCollisions.
//
// Threads: creating, destroying and storing run on the main thread and take
// no locks; lookups may run on any thread while nothing is being stored, so
// between loads the tables are read-only. A text returned by a lookup points
// into the pool and is valid until the next load or destruction.
//
// Stored texts pass through the character replacements: a section sign
// becomes the colour escape 0x11, "@" 0x12, pound sign 0x13, currency sign
// 0x14, "{" 0x1A; a doubled character stands for one literal copy of it.
//
// The .yml reader (ParseLocalizationFile) is here too; the folder loading
// that drives it is in karvanelib/localize.h.

#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

uint64_t LocalizeHashKey(const char* pKey, int32_t nLength);
uint64_t LocalizeHashKey(const char* pszKey);

struct SQorLocalizeCharReplacement
{
  int32_t _nLength; // 1 or 2
  char _aUtf8[2];
  char _cControl;
};

struct SQorLocalizeIndexEntry
{
  uint64_t _nHash;
  int32_t _nValueOffset;
};

struct SQorLocalizeEntry
{
  uint64_t _nHash;
  int32_t _nKeyOffset;
  int32_t _nValueOffset;
  int32_t _nFileIndex; // into the language's _Files, -1 for none
  int32_t _nVersion;   // the number after the key's colon, -1 for none
};

class CQorLocalizeData;

class CQorLocalizeLanguage
{
public:
  CQorLocalizeLanguage(CQorLocalizeData* pOwner, const CString& sName);

  const CString& GetName() const { return _sName; }
  // -1 for null; the path is appended when new.
  int32_t GetFileIndex(const char* pszPath);
  const CString* GetFile(int32_t nIndex) const;

  void AddEntry(const char* pszKey, const char* pszValue, int32_t FileIndex, int32_t nVersion, bool bReplace);
  // True when the key was new.
  bool ReplaceEntry(const char* pszKey, const char* pszValue, int32_t FileIndex, int32_t nVersion);

  void SortIndex();
  // The pool offset of the key's text, -1 when absent.
  int32_t FindValueOffset(uint64_t nHash) const;

  const CQorArray<SQorLocalizeIndexEntry>& GetIndex() const { return _Index; }
  const CQorArray<SQorLocalizeEntry>& GetEntries() const { return _Entries; }
  CQorArray<SQorLocalizeIndexEntry>& AccessIndex() { return _Index; }
  CQorArray<SQorLocalizeEntry>& AccessEntries() { return _Entries; }

private:
  // The first index record whose hash is not less than nHash.
  int32_t LowerBound(uint64_t nHash) const;
  void AppendEntry(uint64_t nHash, int32_t nKeyOffset, int32_t nValueOffset, int32_t FileIndex, int32_t nVersion);

  CQorLocalizeData* _pOwner;
  CString _sName;
  CQorArray<SQorLocalizeIndexEntry> _Index;
  CQorArray<SQorLocalizeEntry> _Entries;
  CQorArray<CString> _Files;
};

class CQorLocalizeData
{
public:
  static constexpr int32_t INITIAL_POOL_SIZE = 8388608;

  CQorLocalizeData();
  ~CQorLocalizeData();
  CQorLocalizeData(const CQorLocalizeData&) = delete;
  CQorLocalizeData& operator=(const CQorLocalizeData&) = delete;

  CQorLocalizeLanguage* GetCurrentLanguage() const { return _pCurrentLanguage; }
  void SetCurrentLanguage(CQorLocalizeLanguage* pLanguage) { _pCurrentLanguage = pLanguage; }
  CQorLocalizeLanguage* FindLanguage(const char* pszName) const;
  CQorLocalizeLanguage* GetOrCreateLanguage(const char* pszName);
  const CQorArray<CQorLocalizeLanguage*>& GetLanguages() const { return _Languages; }

  // Refused (reported "false") for a code point of 3 or more UTF-8 bytes.
  void AddCharReplacement(char32_t cCodePoint, char cControl);

  // Appends key and text (replacements applied); gives the key's offset and
  // sets nValueOffset.
  int32_t StoreKeyValue(const char* pszKey, int32_t nKeySize, const char* pszValue, int32_t nValueSize,
                        int32_t& nValueOffset);
  const char* GetPoolText(int32_t nOffset) const { return _Pool.GetIterStart() + nOffset; }
  int32_t GetPoolSize() const { return _Pool.GetSize(); }

private:
  CQorLocalizeLanguage* _pCurrentLanguage = nullptr;
  CQorArray<CQorLocalizeLanguage*> _Languages;
  CQorArray<char> _Pool;
  CQorArray<SQorLocalizeCharReplacement> _Replacements;
};

// Null while no tables exist.
CQorLocalizeData* LocalizeGetData();

void LocalizeCreateTables();
void LocalizeDestroyTables();
bool LocalizeIsInitialized();
void LocalizeSetCurrentLanguage(const char* pszLanguage);
const char* LocalizeGetCurrentLanguageName();
void LocalizeSortAll();

// The current language's text of the key, or null.
const char* LocalizeLookup(const char* pszKey);
const char* LocalizeLookupRange(const char* pKey, int32_t nLength);
const char* LocalizeLookupHash(uint64_t nHash);
bool HasLocalization(const char* pszKey);
bool HasLocalizationStr(const CString& sKey);

// One group of duplicates: keys, texts and files (null where none), each
// nCount long, and the language's name.
using FLocalizeCollisionReport = void (*)(const CQorArray<const char*>& Keys, const CQorArray<const char*>& Values,
                                          const CQorArray<const char*>& Files, int32_t nCount,
                                          const char* pszLanguage);
// Reports and removes duplicates in the named language, or in all for null.
// Leaves the index unsorted; the caller sorts again.
bool LocalizeFindCollisions(FLocalizeCollisionReport pReport, const char* pszLanguage);

// The .yml reader. The bytes must start with the UTF-8 byte-order mark; every
// problem is one line on "Karvane Error". Lines before an error stay loaded.
using FLocalizeHeaderCallback = void (*)(void* pContext, const char* pszLanguage, int32_t nLine);
using FLocalizeEntryCallback = void (*)(void* pContext, const char* pszKey, const char* pszValue, int32_t nVersion,
                                        int32_t nLine);
void ParseLocalizationFile(const char* pBytes, int32_t nLength, const char* pszPath, FLocalizeHeaderCallback pHeader,
                           FLocalizeEntryCallback pEntry, void* pContext);
