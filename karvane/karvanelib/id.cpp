#include "karvanelib/id.h"

#include "karvanelib/random.h"

#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"
#include "qor_core/thread/qor_thread.h"
#include "qor_core/thread/qor_thread_util.h"

#include "tavo_tokens.h"

namespace
{

// A table owns its nodes, never the objects.
struct SRefNode
{
  CReferenceObject* _pObject;
  SRefNode* _pNext;
};

struct SRefTable
{
  int32_t _nCount = 0;
  uint32_t _nBuckets = REFERENCE_TABLE_BUCKETS;
  SRefNode* _aBuckets[REFERENCE_TABLE_BUCKETS] = {};
};

uint32_t BucketOf(const CID& Id)
{
  return (static_cast<uint32_t>(Id.GetType()) * 65536u + static_cast<uint32_t>(Id.GetID())) % REFERENCE_TABLE_BUCKETS;
}

struct SRegistryState
{
  SRefTable* _pStatic = nullptr;
  SRefTable* _pGenerated = nullptr;
  int32_t _nCounter = 0;
  uint16_t _nLocalPlayerId = 0;
  bool _bTablesCreated = false;
  CSpinLock _IdLock{"reference ids"};
};

SRegistryState& AccessRegistry()
{
  static SRegistryState s_Registry;
  return s_Registry;
}

SRefTable* TableFor(const CID& Id)
{
  SRegistryState& Registry = AccessRegistry();
  return Id.IsGeneratedType() ? Registry._pGenerated : Registry._pStatic;
}

SRefTable* TableFor(uint32_t nType)
{
  return TableFor(CID(static_cast<int32_t>(nType), 0));
}

void FreeChain(SRefNode* pNode)
{
  while (pNode != nullptr)
  {
    SRefNode* pNext = pNode->_pNext;
    delete pNode;
    pNode = pNext;
  }
}

template <typename TFunc>
void ForEachObject(const SRefTable* pTable, TFunc&& Func)
{
  if (pTable == nullptr)
    return;
  for (uint32_t nBucket = 0; nBucket < pTable->_nBuckets; ++nBucket)
    for (const SRefNode* pNode = pTable->_aBuckets[nBucket]; pNode != nullptr; pNode = pNode->_pNext)
      Func(pNode->_pObject);
}
} // namespace

// Reaches the created flag of objects that the registry unregisters wholesale.
struct SReferenceRegistry
{
  static void ForgetGenerated(SRefTable& Table)
  {
    for (uint32_t nBucket = 0; nBucket < Table._nBuckets; ++nBucket)
    {
      for (SRefNode* pNode = Table._aBuckets[nBucket]; pNode != nullptr; pNode = pNode->_pNext)
        pNode->_pObject->_bCreated = false;
      FreeChain(Table._aBuckets[nBucket]);
      Table._aBuckets[nBucket] = nullptr;
    }
    Table._nCount = 0;
  }
};

CString CID::ToString() const
{
  return "type: " + CString::FromInt(_nType) + ". id: " + CString::FromInt(_nId);
}

CID CID::Generate()
{
  SRegistryState& Registry = AccessRegistry();
  CScopedLock<CSpinLock> Lock(&Registry._IdLock);
  QOR_ASSERT(ThreadIsMainThread() && "You are probably not allowed to do this here");
  Registry._nCounter = static_cast<int32_t>(static_cast<uint32_t>(Registry._nCounter) + 1u);
  return CID(ID_TYPE_GENERATED_BASE + Registry._nLocalPlayerId, Registry._nCounter);
}

void InitReferenceTables(int32_t nStartCounter, int32_t LocalPlayerID)
{
  SRegistryState& Registry = AccessRegistry();
  CScopedLock<CSpinLock> Lock(&Registry._IdLock);
  QOR_ASSERT(LocalPlayerID != 0);
  Registry._nLocalPlayerId = static_cast<uint16_t>(LocalPlayerID);
  if (nStartCounter == 0 && Registry._pGenerated != nullptr)
    SReferenceRegistry::ForgetGenerated(*Registry._pGenerated);
  Registry._nCounter = nStartCounter;
  if (Registry._pStatic == nullptr)
    Registry._pStatic = new SRefTable;
  if (Registry._pGenerated == nullptr)
    Registry._pGenerated = new SRefTable;
  Registry._bTablesCreated = true;
}

bool AreReferenceTablesCreated()
{
  return AccessRegistry()._bTablesCreated;
}

int32_t GetCurrentReferenceCounter()
{
  SRegistryState& Registry = AccessRegistry();
  CScopedLock<CSpinLock> Lock(&Registry._IdLock);
  return Registry._nCounter;
}

void SetCurrentReferenceCounter(int32_t nCounter)
{
  SRegistryState& Registry = AccessRegistry();
  CScopedLock<CSpinLock> Lock(&Registry._IdLock);
  Registry._nCounter = nCounter;
}

void RaiseReferenceCounter(int32_t nAtLeast)
{
  SRegistryState& Registry = AccessRegistry();
  CScopedLock<CSpinLock> Lock(&Registry._IdLock);
  if (Registry._nCounter < nAtLeast)
    Registry._nCounter = nAtLeast;
}

int32_t FindHighestGeneratedId()
{
  int32_t nHighest = 0;
  const auto Visit = [&](CReferenceObject* pObject) {
    const CID& Id = pObject->GetId();
    if (Id.IsGeneratedType() && Id.GetType() != ID_TYPE_DELETED && Id.GetID() > nHighest)
      nHighest = Id.GetID();
  };
  const SRegistryState& Registry = AccessRegistry();
  ForEachObject(Registry._pStatic, Visit);
  ForEachObject(Registry._pGenerated, Visit);
  return nHighest;
}

void ReadCID(CReader& Reader, CID& Id)
{
  CLexer& Lexer = Reader.GetLexer();
  if (Lexer.Tok().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.AddError("Expected start of list reading CID");
    return;
  }
  int32_t nType = 0;
  int32_t nId = 0;
  for (;;)
  {
    const bool bHaveToken = Lexer.Peek();
    if (!bHaveToken || Lexer.Tok().GetType() == LEXER_TOKEN_CLOSE_BRACE || Lexer.Tok().GetType() == LEXER_TOKEN_END_OF_INPUT)
    {
      if (bHaveToken && Lexer.Tok().GetType() == LEXER_TOKEN_CLOSE_BRACE)
        Lexer.NextToken();
      break;
    }
    if (!Reader.ReadStatement(false))
      continue;
    const int32_t nKey = Reader.GetLeft().GetType();
    if (nKey == _id_)
      Reader.ReadInt(nId);
    else if (nKey == _type_)
      Reader.ReadInt(nType);
    else
    {
      Reader.UnexpectedToken();
      const CReaderErrorHandler* pHandler = Reader.GetErrorHandler();
      if (pHandler != nullptr && pHandler->HasStopped())
        break;
    }
  }
  Id = CID(nType, nId);
}

void WriteCID(CWriter& Writer, const CID& Id)
{
  Writer.BeginInlineBlock();
  Writer.WriteInlineInt(_id_, Id.GetID());
  Writer.WriteInlineInt(_type_, Id.GetType());
  Writer.EndInlineBlock();
}

void WriteKeyCID(CWriter& Writer, int32_t nKey, const CID& Id)
{
  Writer.WriteIndentedKey(nKey);
  WriteCID(Writer, Id);
}

void ReadCIDList(CReader& Reader, CQorArray<CID>& Ids)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected start of list of CID");
    return;
  }
  while (Reader.NextInBlock())
  {
    Reader.ReadNextToken();
    if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
    {
      Reader.ReportMalformedToken();
      continue;
    }
    CID Id;
    ReadCID(Reader, Id);
    Ids.PushBack(Id);
  }
}

void WriteCIDList(CWriter& Writer, int32_t nKey, const CQorArray<CID>& Ids)
{
  Writer.WriteIndentedKey(nKey);
  Writer.BeginBlock();
  for (const CID& Id : Ids)
  {
    Writer.WriteIndent();
    WriteCID(Writer, Id);
  }
  Writer.EndBlock();
}

CReferenceObject::CReferenceObject(const CID& Id) : _ID(Id)
{
  Create(Id, false);
}

CReferenceObject::~CReferenceObject()
{
  // An object destroyed explicitly is already out of the tables; destroying
  // it again would only report.
  if (_ID.GetType() != ID_TYPE_DELETED)
    Destroy();
}

void CReferenceObject::ReadMember(CReader& Reader, int32_t nToken)
{
  if (nToken == _id_)
    ReadCID(Reader, _ID);
  else
    CPersistent::ReadMember(Reader, nToken);
}

void CReferenceObject::WriteMembers(CWriter& Writer)
{
  WriteKeyCID(Writer, _id_, _ID);
}

CReferenceObject* CReferenceObject::GetById(const CID& Id)
{
  const SRefTable* pTable = TableFor(Id);
  if (pTable == nullptr)
    return nullptr;
  for (const SRefNode* pNode = pTable->_aBuckets[BucketOf(Id)]; pNode != nullptr; pNode = pNode->_pNext)
    if (pNode->_pObject->_ID == Id)
      return pNode->_pObject;
  return nullptr;
}

bool CReferenceObject::Create(const CID& Id, bool bFailIfTaken)
{
  if (_bCreated)
    QOR_ASSERT(IsCreated() == false);
  QOR_ASSERT(ThreadIsMainThread() && "You are probably not allowed to do this here");

  CID NewId = Id;
  const CReferenceObject* pRef = GetById(Id);
  if (pRef == nullptr)
  {
    if (Id == NOID)
    {
      NewId = CID::Generate();
      LightRandomLog(NewId.GetID(), __FILE__, __LINE__);
    }
  }
  else
  {
    QOR_ASSERT(0 == pRef && "this might cause ctd");
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
        << "Failed to create id " << Id.GetID() << " " << Id.GetType()
        << ". Already exists in game. This might crash the game." << "\n";
    if (Id.IsGeneratedType())
    {
      NewId = CID::Generate();
      LightRandomLog(NewId.GetID(), __FILE__, __LINE__);
    }
    else if (bFailIfTaken)
      return false;
  }

  if (IsRandomLogEnabled())
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_RANDOM),
                 "Creating reference object with unique id; type: %i, id: %i, already exists: %s", Id.GetType(),
                 Id.GetID(), pRef != nullptr ? "yes" : "no");

  if (_bCreated)
    Destroy();
  _ID = NewId;

  SRefTable* pTable = TableFor(NewId);
  if (pTable == nullptr)
  {
    _bCreated = true;
    return false;
  }
  SRefNode*& pHead = pTable->_aBuckets[BucketOf(NewId)];
  pHead = new SRefNode{this, pHead};
  ++pTable->_nCount;
  _bCreated = true;
  return true;
}

bool CReferenceObject::CreateWithNewId()
{
  const bool bResult = Create(CID::Generate(), false);
  LightRandomLog(GetCurrentReferenceCounter(), __FILE__, __LINE__);
  return bResult;
}

bool CReferenceObject::Destroy()
{
  QOR_ASSERT(_ID.GetType() != ID_TYPE_DELETED);
  if (!_bCreated)
    return false;
  SRegistryState& Registry = AccessRegistry();
  if (Registry._pStatic == nullptr || Registry._pGenerated == nullptr)
  {
    QOR_ASSERT_FAIL("global ref tables are deleted before destroying an object");
    return false;
  }
  QOR_ASSERT(( ThreadIsMainThread() || _ID.GetID() == 0 ) && "You are probably not allowed to do this here");

  SRefTable* pTable = TableFor(_ID);
  bool bRemoved = false;
  for (SRefNode** ppLink = &pTable->_aBuckets[BucketOf(_ID)]; *ppLink != nullptr; ppLink = &(*ppLink)->_pNext)
  {
    // This object's own node: another object may be registered beside it
    // under the same id, and removing its node would leave ours pointing at
    // freed memory once we are gone.
    SRefNode* pNode = *ppLink;
    if (pNode->_pObject == this)
    {
      *ppLink = pNode->_pNext;
      delete pNode;
      --pTable->_nCount;
      bRemoved = true;
      break;
    }
  }
  if (!bRemoved)
    QOR_ASSERT_FAIL("unabled to remove destroyed object");

  _ID = CID(ID_TYPE_DELETED, _ID.GetID());
  return true;
}

bool CReferenceObject::operator==(const CReferenceObject& Obj) const
{
  if (_ID.GetType() != Obj._ID.GetType())
    QOR_ASSERT(_ID.GetType() == Obj._ID.GetType());
  return _ID == Obj._ID;
}

bool CReferenceObject::operator!=(const CReferenceObject& Obj) const
{
  return !(*this == Obj);
}

void CollectReferenceObjectsOfType(uint32_t nType, CQorArray<CReferenceObject*>& aObjects)
{
  aObjects.Reserve(2048);
  ForEachObject(TableFor(nType), [&](CReferenceObject* pObject) {
    if (static_cast<uint32_t>(pObject->GetId().GetType()) == nType)
      aObjects.PushBack(pObject);
  });
}

void CollectHighestIds(CID* pIds, int32_t nCount)
{
  for (int32_t i = 0; i < nCount; ++i)
    pIds[i] = CID(ID_TYPE_GENERATED_BASE + i, 0);
  const SRegistryState& Registry = AccessRegistry();
  const auto Visit = [&](CReferenceObject* pObject) {
    const CID& Id = pObject->GetId();
    const int64_t nSlot = static_cast<int64_t>(Id.GetType()) - ID_TYPE_GENERATED_BASE;
    if (nSlot >= 0 && nSlot < nCount && Id.GetID() > pIds[nSlot].GetID())
      pIds[nSlot] = Id;
  };
  ForEachObject(Registry._pStatic, Visit);
  ForEachObject(Registry._pGenerated, Visit);
}
