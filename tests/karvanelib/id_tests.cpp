#include "karvanelib/id.h"
#include "karvanelib/ref.h"

#include "qor_parser/script_fixture.h"
#include "qor_parser/writer.h"

#include "qor_core/blob.h"
#include "qor_core/memoryfile.h"
#include "qor_core/thread/qor_thread.h"
#include "support/assert_capture.h"
#include "support/blob_bytes.h"

#include "tavo_tokens.h"

#include <catch2/catch.hpp>

#include <memory>
#include <string>
#include <thread>

namespace
{
const char* const NOT_ALLOWED = "ThreadIsMainThread() && \"You are probably not allowed to do this here\"";

class CUnit : public CReferenceObject
{
public:
  CUnit() = default;
  explicit CUnit(const CID& Id) : CReferenceObject(Id) {}
};

class CCity : public CReferenceObject
{
};

// A fresh game: the generated table emptied, the counter at 0, this thread
// the main thread.
struct SFreshRegistry
{
  SFreshRegistry()
  {
    ThreadSetMainThread();
    InitReferenceTables(0, 1);
  }
};

std::string WriteText(const CID& Id)
{
  CBlob Blob;
  {
    CMemoryFile File(&Blob, 1, OPEN_WRITE, false);
    CWriter Writer(&File, false);
    WriteKeyCID(Writer, _target_, Id);
  }
  return BytesOf(Blob);
}

// "key = <value>" read as one statement, then ReadCID at its value.
CID ReadText(const std::string& sText, CID Start, std::vector<std::string>* pErrors = nullptr)
{
  NScriptTest::CScript Script(sText);
  Script.Reader().ReadStatement(false);
  ReadCID(Script.Reader(), Start);
  if (pErrors != nullptr)
    *pErrors = Script.Errors();
  Script.Reader().ClearErrors();
  return Start;
}
} // namespace

TEST_CASE("CID hash and text form", "[id]")
{
  CHECK(CID(1, 2).GetHash() == 65538u);
  CHECK(CID(4713, 7).GetHash() == (4713u << 16) + 7u);
  CHECK(CID(-1, 0).IsGeneratedType());
  CHECK_FALSE(CID(4712, 9).IsGeneratedType());
  CHECK(CID(4713, 12).ToString() == "type: 4713. id: 12");
  CHECK(NOID == CID(0, 0));
}

TEST_CASE("Creating with NOID generates ids of the local player in sequence", "[id]")
{
  SFreshRegistry Fresh;
  CUnit A;
  CUnit B;
  CHECK(A.Create(NOID, false));
  CHECK(A.GetId() == CID(4713, 1));
  CHECK(B.CreateWithNewId());
  CHECK(B.GetId() == CID(4713, 2));
  CHECK(GetCurrentReferenceCounter() == 2);
  CHECK(CReferenceObject::GetById(CID(4713, 1)) == &A);
  CHECK(CReferenceObject::GetById(CID(4713, 2)) == &B);
  CHECK(CReferenceObject::GetById(CID(4713, 3)) == nullptr);

  InitReferenceTables(0, 3);
  CHECK_FALSE(A.IsCreated());
  CHECK(CReferenceObject::GetById(CID(4713, 1)) == nullptr);
  CUnit C;
  C.Create(NOID, false);
  CHECK(C.GetId() == CID(4715, 1));
}

TEST_CASE("A taken fixed id is refused with fail-if-taken, else shadows the holder", "[id]")
{
  SFreshRegistry Fresh;
  CUnit Holder(CID(26, 5));
  REQUIRE(CReferenceObject::GetById(CID(26, 5)) == &Holder);

  CAssertCapture Capture;
  CUnit Refused;
  CHECK_FALSE(Refused.Create(CID(26, 5), true));
  CHECK_FALSE(Refused.IsCreated());
  CHECK(Refused.GetId() == NOID);
  CHECK(Capture.Count("0 == pRef && \"this might cause ctd\"") == 1);

  {
    CUnit Newer;
    CHECK(Newer.Create(CID(26, 5), false));
    CHECK(CReferenceObject::GetById(CID(26, 5)) == &Newer);
  }
  // The newer object left; the holder is found again.
  CHECK(CReferenceObject::GetById(CID(26, 5)) == &Holder);
}

TEST_CASE("Objects sharing a fixed id leave in any order, each taking only its own entry", "[id]")
{
  SFreshRegistry Fresh;
  CAssertCapture Capture; // the second registration reports the taken id
  auto pHolder = std::make_unique<CUnit>(CID(26, 6));
  auto pNewer = std::make_unique<CUnit>(CID(26, 6));
  REQUIRE(CReferenceObject::GetById(CID(26, 6)) == pNewer.get());

  // The holder leaves first: the newer object is still found, and once it
  // leaves too the id names nothing (no entry points at a freed object).
  pHolder.reset();
  CHECK(CReferenceObject::GetById(CID(26, 6)) == pNewer.get());
  pNewer.reset();
  CHECK(CReferenceObject::GetById(CID(26, 6)) == nullptr);
  CQorArray<CReferenceObject*> aLeft;
  CollectReferenceObjectsOfType(26, aLeft);
  CHECK(aLeft.IsEmpty());
  CHECK(Capture.Count("unabled to remove destroyed object") == 0);
}

TEST_CASE("A taken generated id gives the object a new generated id", "[id]")
{
  SFreshRegistry Fresh;
  CUnit First;
  First.Create(NOID, false);
  CAssertCapture Capture;
  CUnit Second;
  CHECK(Second.Create(CID(4713, 1), true));
  CHECK(Second.GetId() == CID(4713, 2));
  CHECK(Capture.Count("0 == pRef && \"this might cause ctd\"") == 1);
  CHECK(CReferenceObject::GetById(CID(4713, 1)) == &First);
}

TEST_CASE("Type 4712 is a fixed type, 4713 a generated one", "[id]")
{
  SFreshRegistry Fresh;
  CUnit Fixed(CID(4712, 1));
  CUnit Generated(CID(4713, 99));
  CQorArray<CReferenceObject*> aObjects;
  CollectReferenceObjectsOfType(4712, aObjects);
  REQUIRE(aObjects.GetSize() == 1);
  CHECK(aObjects[0] == &Fixed);
  aObjects.Clear();
  CollectReferenceObjectsOfType(4713, aObjects);
  REQUIRE(aObjects.GetSize() == 1);
  CHECK(aObjects[0] == &Generated);
}

TEST_CASE("Re-creating moves an object to its new id", "[id]")
{
  SFreshRegistry Fresh;
  CUnit Unit(CID(48, 1));
  CAssertCapture Capture;
  CHECK(Unit.Create(CID(48, 2), false));
  CHECK(Capture.Count("IsCreated() == false") == 1);
  CHECK(CReferenceObject::GetById(CID(48, 1)) == nullptr);
  CHECK(CReferenceObject::GetById(CID(48, 2)) == &Unit);
}

TEST_CASE("Destroying unregisters and marks the id deleted, a second destroy only reports", "[id]")
{
  SFreshRegistry Fresh;
  auto pUnit = std::make_unique<CUnit>(CID(49, 3));
  CHECK(pUnit->Destroy());
  CHECK(pUnit->GetId() == CID(ID_TYPE_DELETED, 3));
  CHECK(CReferenceObject::GetById(CID(49, 3)) == nullptr);
  {
    CAssertCapture Capture;
    pUnit->Destroy();
    CHECK(Capture.Count("_ID.GetType() != ID_TYPE_DELETED") == 1);
    CHECK(Capture.Count("unabled to remove destroyed object") == 1);
    CHECK(pUnit->GetId() == CID(ID_TYPE_DELETED, 3));
  }
  // Freeing an object destroyed before reports nothing.
  pUnit.reset();

  CUnit Never;
  CHECK_FALSE(Never.Destroy());
}

TEST_CASE("Creating, destroying and generating off the main thread is reported", "[id]")
{
  SFreshRegistry Fresh;
  CUnit ZeroId(CID(50, 0));
  CUnit Unit(CID(50, 1));
  CAssertCapture Capture;
  std::thread Worker([&] {
    // Lookups are allowed anywhere.
    CHECK(CReferenceObject::GetById(CID(50, 1)) == &Unit);
    CUnit Other;
    Other.Create(CID(50, 2), false);
    CID::Generate();
    ZeroId.Destroy();
    Unit.Destroy();
  });
  Worker.join();
  CHECK(Capture.Count(NOT_ALLOWED) == 2);
  CHECK(Capture.Count("( ThreadIsMainThread() || _ID.GetID() == 0 ) && \"You are probably not allowed to do this here\"") == 2);
}

TEST_CASE("Lookups before the tables exist find nothing", "[id]")
{
  // Only meaningful as the first case of a fresh process; harmless otherwise.
  if (AreReferenceTablesCreated())
    return;
  ThreadSetMainThread();
  CAssertCapture Capture;
  {
    CUnit Unit;
    CHECK_FALSE(Unit.Create(CID(26, 1), false));
    CHECK(Unit.IsCreated());
    CHECK(CReferenceObject::GetById(CID(26, 1)) == nullptr);
  }
  // The object is only marked created; freeing it finds no tables.
  CHECK(Capture.Count("global ref tables are deleted before destroying an object") == 1);
}

TEST_CASE("Highest ids per generating player", "[id]")
{
  SFreshRegistry Fresh;
  CID aIds[4];
  CollectHighestIds(aIds, 4);
  for (int32_t i = 0; i < 4; ++i)
    CHECK(aIds[i] == CID(4712 + i, 0));

  CUnit A(CID(4713, 7));
  CUnit B(CID(4713, 3));
  CUnit C(CID(4715, 2));
  CUnit D(CID(4716, 50)); // beyond the four entries
  CollectHighestIds(aIds, 4);
  CHECK(aIds[0] == CID(4712, 0));
  CHECK(aIds[1] == CID(4713, 7));
  CHECK(aIds[2] == CID(4714, 0));
  CHECK(aIds[3] == CID(4715, 2));
}

TEST_CASE("Reference objects compare by id", "[id]")
{
  SFreshRegistry Fresh;
  CUnit A(CID(51, 1));
  CUnit B(CID(52, 1));
  CAssertCapture Capture;
  CHECK(A != B);
  CHECK(Capture.Count("_ID.GetType() == Obj._ID.GetType()") == 1);
  CHECK(A == A);
}

TEST_CASE("CID blocks are written on one line and read back", "[id]")
{
  CHECK(WriteText(CID(4713, 12)) == "target={ id=12 type=4713 }\n");
  CHECK(ReadText("target = { id = 12 type = 4713 }", NOID) == CID(4713, 12));
  CHECK(ReadText("target = { type = 26 }", CID(1, 1)) == CID(26, 0));

  std::vector<std::string> aErrors;
  CHECK(ReadText("target = 5", CID(3, 4), &aErrors) == CID(3, 4));
  REQUIRE(aErrors.size() == 1);
  CHECK(aErrors[0].find("Expected start of list reading CID") == 0);

  // A cut block ends at the end of the input with what was read.
  CHECK(ReadText("target = { id = 8", NOID) == CID(0, 8));
}

TEST_CASE("A reference object reads and writes its id", "[id]")
{
  SFreshRegistry Fresh;
  CUnit Unit(CID(53, 4));
  CBlob Blob;
  {
    CMemoryFile File(&Blob, 1, OPEN_WRITE, false);
    CWriter Writer(&File, false);
    Writer.WriteTopLevel(Unit);
  }
  const std::string sText = BytesOf(Blob);
  CHECK(sText == "id={ id=4 type=53 }\n");

  NScriptTest::CScript Script(sText);
  CUnit Copy;
  Copy.Read(Script.Reader());
  CHECK(Copy.GetId() == CID(53, 4));
  CHECK_FALSE(Copy.IsCreated());
}

TEST_CASE("CRef resolves only live objects of its class", "[id][ref]")
{
  SFreshRegistry Fresh;
  CUnit Unit(CID(54, 1));
  CCity City;
  City.Create(CID(54, 2), false);

  CRef<CUnit> ToUnit(&Unit);
  CHECK(ToUnit.GetPtr() == &Unit);

  CAssertCapture Capture;
  CRef<CUnit> ToCity(reinterpret_cast<CUnit*>(static_cast<CReferenceObject*>(&City)));
  CHECK(ToCity.GetId() == CID(54, 2));
  CHECK(ToCity.GetPtr() == nullptr);
  CRef<CUnit> ToNothing(static_cast<CUnit*>(nullptr));
  CHECK(ToNothing.GetId() == NOID);
  CHECK(Capture.Count("GetPtr() != 0 && \"This Object is not created or a valid CReferenceObject. Probably an error.\"") == 2);

  Unit.Destroy();
  CHECK(ToUnit.GetPtr() == nullptr);
}

TEST_CASE("CRef writes NOID with a report and reads its block", "[id][ref]")
{
  CBlob Blob;
  CAssertCapture Capture;
  {
    CMemoryFile File(&Blob, 1, OPEN_WRITE, false);
    CWriter Writer(&File, false);
    CRef<CUnit>().Write(Writer, _target_);
  }
  CHECK(Capture.Count("Reference.GetId() != NOID") == 1);
  const std::string sText = BytesOf(Blob);
  CHECK(sText == "target={ id=0 type=0 }\n");

  NScriptTest::CScript Script("target = { id = 3 type = 4713 }");
  Script.Reader().ReadStatement(false);
  CRef<CUnit> Read;
  Read.Read(Script.Reader());
  CHECK(Read.GetId() == CID(4713, 3));
}
