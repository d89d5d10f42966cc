#pragma once
// Ids and reference objects.
//
// Every game object that others, saves or commands refer to is a
// CReferenceObject: it carries a CID and is registered under it, so that
// CReferenceObject::GetById finds it again. Objects keep references as CIDs
// (or CRef<T>, ref.h), which survive saving and loading.
//
// Two kinds of id:
//   fixed types (type <= ID_TYPE_GENERATED_BASE): chosen by the class that
//     uses them, in the static table;
//   generated ids (type > ID_TYPE_GENERATED_BASE): type = 4712 + the local
//     player id of the machine that made it, id = the next value of one
//     counter, in the generated table.
// Every machine of a lock-step session advances the counter in the same
// order, so an object made by the same command gets the same id everywhere;
// each generation is written to the random log so that a divergence shows in
// the out-of-sync checks.
//
// Threads. Creation, destruction (of objects whose id is not 0) and id
// generation belong to the main thread and assert it; the tables are not
// locked, so parallel passes may only look objects up. The counter and the
// local player id are guarded by a spin lock.
//
// Lifecycle of an object: constructed (unregistered) -> Create or
// CreateWithNewId (registered) -> Destroy (unregistered; its type becomes
// ID_TYPE_DELETED) -> freed. The destructor destroys an object that is still
// registered.

#include "qor_parser/persistent.h"

#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CReader;
class CWriter;

// Types up to this one are fixed; a generated id's type is this plus the
// local player id.
constexpr int32_t ID_TYPE_GENERATED_BASE = 4712;
// The type of an object that has been destroyed.
constexpr int32_t ID_TYPE_DELETED = 65534;
// Buckets of each registry table.
constexpr uint32_t REFERENCE_TABLE_BUCKETS = 8191;

class CID
{
public:
  constexpr CID() = default;
  constexpr CID(int32_t nType, int32_t nId) : _nType(nType), _nId(nId) {}

  constexpr int32_t GetType() const { return _nType; }
  constexpr int32_t GetID() const { return _nId; }
  // type << 16 plus the id, in 32 bits.
  uint32_t GetHash() const { return (static_cast<uint32_t>(_nType) << 16) + static_cast<uint32_t>(_nId); }
  // Types compare unsigned: a negative type counts as generated.
  bool IsGeneratedType() const { return static_cast<uint32_t>(_nType) > static_cast<uint32_t>(ID_TYPE_GENERATED_BASE); }

  // "type: <type>. id: <id>", for logs.
  CString ToString() const;

  constexpr bool operator==(const CID& Other) const { return _nType == Other._nType && _nId == Other._nId; }
  constexpr bool operator!=(const CID& Other) const { return !(*this == Other); }

  // The next generated id of this machine. Main thread only.
  static CID Generate();

private:
  int32_t _nType = 0;
  int32_t _nId = 0;
};

// The null id, also the value of a reference that points nowhere.
inline constexpr CID NOID{0, 0};

// Makes the tables that do not exist yet and sets the counter. A start
// counter of 0 also unregisters every generated object (a new game).
void InitReferenceTables(int32_t nStartCounter, int32_t LocalPlayerID);
bool AreReferenceTablesCreated();
// The last id number handed out by CID::Generate.
int32_t GetCurrentReferenceCounter();
// Sets that number, as a loaded save had it: the next generated id is one
// more.
void SetCurrentReferenceCounter(int32_t nCounter);
// Raises the number to nAtLeast when it is below, so that an id read from a
// save is never handed out again.
void RaiseReferenceCounter(int32_t nAtLeast);
// The highest id number of the registered objects of generated types; 0 for
// none.
int32_t FindHighestGeneratedId();

// The CID block "{ id=<id> type=<type> }". Reading stands at its "{" (the
// value of the statement just read); without one, "Expected start of list
// reading CID" is recorded and Id is left as it was. Missing keys give 0.
void ReadCID(CReader& Reader, CID& Id);
void WriteCID(CWriter& Writer, const CID& Id);
// The indented key, then the block.
void WriteKeyCID(CWriter& Writer, int32_t nKey, const CID& Id);
// A list of CID blocks, "key={ { id=1 type=2 } ... }", one block a line.
// Reading stands at the list's "{" (a value that is no block is recorded as
// "Expected start of list of CID" and skipped) and appends one id per block;
// anything else in the list is malformed and skipped.
void ReadCIDList(CReader& Reader, CQorArray<CID>& Ids);
void WriteCIDList(CWriter& Writer, int32_t nKey, const CQorArray<CID>& Ids);

class CReferenceObject : public CPersistent
{
public:
  CReferenceObject() = default;
  // Registers the object under Id at once (a taken id is handled as Create
  // says).
  explicit CReferenceObject(const CID& Id);
  ~CReferenceObject() override;

  // A copy would be a second object under the same id.
  CReferenceObject(const CReferenceObject&) = delete;
  CReferenceObject& operator=(const CReferenceObject&) = delete;

  // Key "id"; other keys go to the base. Reading does not register: derived
  // classes Create after reading (typically in InitPostRead).
  void ReadMember(CReader& Reader, int32_t nToken) override;
  void WriteMembers(CWriter& Writer) override;

  // Registers the object under Id; NOID makes a new generated id. A taken id
  // is reported; a generated one is replaced by a new id, a fixed one is
  // refused only with bFailIfTaken (false, nothing changes) and otherwise
  // registered beside the holder, which lookups then find after this one.
  // An object already registered moves to the new id. False when the tables
  // do not exist yet (the object is then only marked created).
  virtual bool Create(const CID& Id, bool bFailIfTaken);
  virtual bool CreateWithNewId();
  // Unregisters the object; its type becomes ID_TYPE_DELETED. False when it
  // was not registered.
  bool Destroy();

  const CID& GetId() const { return _ID; }
  bool IsCreated() const { return _bCreated; }

  // Null for an id that is not registered, and before InitReferenceTables.
  static CReferenceObject* GetById(const CID& Id);

  // Ids only; objects of different types are reported first.
  bool operator==(const CReferenceObject& Obj) const;
  bool operator!=(const CReferenceObject& Obj) const;

protected:
  CID _ID;

private:
  friend struct SReferenceRegistry;
  bool _bCreated = false;
};

// Appends every registered object of the type (after reserving room for
// 2048 entries).
void CollectReferenceObjectsOfType(uint32_t nType, CQorArray<CReferenceObject*>& aObjects);
// Entry i becomes the highest generated id of type 4712 + i ({4712 + i, 0}
// when there is none), for nCount entries.
void CollectHighestIds(CID* pIds, int32_t nCount);
