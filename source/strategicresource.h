#pragma once
// Strategic resources: the raw materials that states yield, countries trade
// and equipment costs.
//
// CStrategicResource is one resource type as the game sees it outside the
// resource definitions: its key, script token, index and icon frame.
//
// CStrategicResourceDatabase holds every type, a game item database
// (gameitemdatabase.h). Entry 0 is the null resource (index 0, empty key),
// the answer of every look-up that finds nothing; real resources follow from
// index 1 in the order they were added. Names are looked up without regard to
// case: the key's CHashedString hash (FNV-1 over the bytes with the case bit
// cleared) is compared first, then the texts. The loader of the resource
// definitions fills it once (AddResource, SetSpecialResources); it does not
// change afterwards.
//
// CStrategicResourcePool holds one CFixedPoint amount per resource, a value
// type that states, trade, equipment costs, the AI and script keep and copy:
//
//   CStrategicResourcePool Cost;
//   Cost.Add(Database.GetByName("steel"), CFixedPoint(2));
//   Stock.SubtractPool(Cost);
//
// A pool made after the database was filled has one entry per resource plus
// entry 0, in index order. Entry 0 belongs to the null resource and always
// holds 0: adding to the null resource, or an unknown key in a saved pool,
// is refused instead of being counted and written back under the null key.
// Operations that combine two pools expect pools of the same database; pools
// of different lengths are reported and combined over the entries both have.
//
// Save form, the block of a pool: one line per amount that is not 0, with
// three decimals; a pool of zeros writes nothing.
//
//   oil=12.500
//   steel=3.000
//
// Reading replaces the amounts named in the block and keeps the others; a
// key given twice keeps its last value; an unknown key or a value that is no
// number is a reader error, and the statement is skipped.
//
// Threads: the database is filled on the main thread while the game's data is
// read and only read afterwards, from any thread. A pool belongs to one
// thread at a time.

#include "gameitemdatabase.h"

#include "qor_parser/hashedstring.h"
#include "qor_parser/persistent.h"

#include "qor_core/fixed.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CReader;
class CWriter;

class CStrategicResource
{
public:
  CStrategicResource(const CString& sKey, int32_t nToken, int32_t nIndex, int32_t nIconFrame);

  // The script token of the key; GetByToken compares it.
  int32_t GetToken() const { return _nToken; }
  const CString& GetKey() const { return _Key.GetText(); }
  // The key with its case-folded name hash.
  const CHashedString& GetHashedKey() const { return _Key; }
  // 1 and above for real resources, 0 for the null resource.
  int32_t GetIndex() const { return _nIndex; }
  // The frame in the "resources_strip" icon strip.
  int32_t GetIconFrame() const { return _nIconFrame; }

  // The localisation of "PRODUCTION_MATERIALS_" and the key in upper case.
  CString GetLocalizedName() const;
  // The inline icon texts embed: the byte 0x13, "resources_strip|", the frame
  // in decimal and a space.
  CString GetTextIcon() const;

private:
  CHashedString _Key;
  int32_t _nToken;
  int32_t _nIndex;
  int32_t _nIconFrame;
};

class CStrategicResourceDatabase : public TGameItemDatabase<CStrategicResourceDatabase>
{
public:
  // Holds the null resource only.
  CStrategicResourceDatabase();
  ~CStrategicResourceDatabase();

  // Loading ------------------------------------------------------------------

  // Appends a resource with the next index. A key already taken (compared
  // without case) is reported and the existing resource given back.
  const CStrategicResource& AddResource(const CString& sKey, int32_t nToken, int32_t nIconFrame);
  // The two resources other subsystems single out: the first is the output
  // that the production_oil_factor modifier scales in trade and convoys, the
  // second the one the fuel computation and the AI treat as the fuel source.
  void SetSpecialResources(int32_t nFirstIndex, int32_t nSecondIndex);

  // Look-ups -------------------------------------------------------------------

  // Real resources, the null resource not counted.
  int32_t GetNumResources() const { return _Resources.GetSize() - 1; }
  const CStrategicResource& GetNullResource() const { return *_Resources[0]; }
  // Index 0 reports "nIndex != 0"; it and an index outside the database give
  // the null resource.
  const CStrategicResource& GetResource(int32_t nIndex) const;
  const CStrategicResource& GetByName(const CString& sKey) const;
  const CStrategicResource& GetByName(const CHashedString& Key) const;
  // The first resource from index 1 up with the token.
  const CStrategicResource& GetByToken(int32_t nToken) const;
  // GetResource of the special indices: an unset one reports and gives the
  // null resource.
  const CStrategicResource& GetFirstSpecialResource() const { return GetResource(_nFirstSpecialIndex); }
  const CStrategicResource& GetSecondSpecialResource() const { return GetResource(_nSecondSpecialIndex); }
  bool IsSecondSpecialResource(const CStrategicResource& Resource) const;

private:
  CQorArray<CStrategicResource*> _Resources; // owned; entry 0 the null resource
  // Entry i names resource i + 1, so that names are searched without touching
  // the resources themselves.
  CQorArray<CHashedString> _NameLookup;
  int32_t _nFirstSpecialIndex = 0;
  int32_t _nSecondSpecialIndex = 0;
};

// One amount of a pool or of a resource list. An empty entry has an empty key
// (hash 0xFFFFFFFF) and the amount 0.
struct SResourcePoolEntry
{
  SResourcePoolEntry() = default;
  SResourcePoolEntry(const CStrategicResource& Resource, CFixedPoint Amount);

  CHashedString _Key;
  CFixedPoint _Amount;
};

// The reader's current statement as an entry: its key text and its value as a
// fixed number. False, with a reader error and the amount 0, when the value
// is no number (a block value is skipped whole).
bool ReadResourceEntry(CReader& Reader, SResourcePoolEntry& Entry);
// "key=amount" when the amount is not 0; nothing otherwise.
void WriteResourceEntry(CWriter& Writer, const SResourcePoolEntry& Entry);
// The block of statements whose "{" the reader stands at (the value of the
// statement just read), up to its "}": an entry of a key already in the list
// (case ignored) replaces its amount, others are appended; a statement whose
// value is no number is a reader error and skipped. Equipment modules read
// their resource lists this way.
void ReadResourceEntryList(CReader& Reader, CQorArray<SResourcePoolEntry>& Entries);

class CStrategicResourcePool : public CPersistent
{
public:
  // Entry 0 for the null resource, then one per resource of the database, all
  // 0.
  CStrategicResourcePool();
  // A new pool of this database with Other's amounts.
  CStrategicResourcePool(const CStrategicResourcePool& Other);
  // Assign.
  CStrategicResourcePool& operator=(const CStrategicResourcePool& Other);

  int32_t GetNumEntries() const { return _Entries.GetSize(); }
  const SResourcePoolEntry& GetEntry(int32_t nIndex) const { return _Entries[nIndex]; }
  // 0 for the null resource and for an index the pool has no entry for.
  CFixedPoint GetAmount(const CStrategicResource& Resource) const;

  // Combining: every amount from entry 1 on.
  void Assign(const CStrategicResourcePool& Other);
  void AddPool(const CStrategicResourcePool& Other);
  void SubtractPool(const CStrategicResourcePool& Other);

  // The null resource reports "nResourceIndex != 0" and changes nothing.
  void Add(const CStrategicResource& Resource, CFixedPoint Amount);
  // Add of the resource the entry's key names, with its amount or the
  // negation.
  void AddEntry(const SResourcePoolEntry& Entry);
  void SubtractEntry(const SResourcePoolEntry& Entry);

  CFixedPoint GetTotal() const;

  // Every amount times the factor (the product truncated toward zero).
  void Scale(CFixedPoint Factor);
  void ClampNegativeToZero();
  // The nearest whole number, halves away from zero: 2.5 gives 3, -2.5 -3.
  void RoundToNearest();
  // The smallest whole number not below the amount less one half: 2.5 gives
  // 2, 2.75 3, -1.5 -2.
  void RoundHalfDown();
  void Clear();

  void WriteMembers(CWriter& Writer) override;
  void ReadMember(CReader& Reader, int32_t nToken) override;

private:
  // The entries both pools have, reporting pools of different lengths.
  int32_t GetCommonSize(const CStrategicResourcePool& Other) const;

  CQorArray<SResourcePoolEntry> _Entries;
};
