#pragma once
// CRef<T>: a reference to a CReferenceObject of class T, kept as its CID so
// that it survives saving and loading. GetPtr looks the object up each time;
// a reference to an object that is gone, or of another class, resolves to
// null.
//
//   CRef<CUnit> Target(pUnit);
//   Target.Write(Writer, _target_);   // "target={ id=12 type=4713 }"
//   Target.Read(Reader);              // at the value of the statement read

#include "karvanelib/id.h"

#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "qor_core/assert.h"

#include <cstdint>

template <typename T>
class CRef
{
public:
  CRef() = default;
  explicit CRef(const CID& Id) : _ID(Id) {}
  // Reports a null pointer and an object that is not registered as a T; the
  // reference keeps the id either way.
  explicit CRef(T* pObject) : _ID(pObject != nullptr ? pObject->GetId() : NOID)
  {
    QOR_ASSERT(GetPtr() != 0 && "This Object is not created or a valid CReferenceObject. Probably an error.");
  }

  // Empty for null; otherwise as the constructor above, with its check.
  static CRef FromPointer(T* pObject) { return pObject != nullptr ? CRef(pObject) : CRef(); }

  const CID& GetId() const { return _ID; }
  bool IsNull() const { return _ID == NOID; }

  T* GetPtr() const
  {
    if (_ID == NOID)
      return nullptr;
    return dynamic_cast<T*>(CReferenceObject::GetById(_ID));
  }

  // The indented key, then the CID block; a NOID is reported and written too.
  void Write(CWriter& Writer, int32_t nKey) const
  {
    const CRef& Reference = *this;
    Writer.WriteIndentedKey(nKey);
    QOR_ASSERT(Reference.GetId() != NOID);
    WriteCID(Writer, _ID);
  }

  // Takes the CID block read, unless an installed error handler stopped.
  void Read(CReader& Reader)
  {
    CID Id = _ID;
    ReadCID(Reader, Id);
    const CReaderErrorHandler* pHandler = Reader.GetErrorHandler();
    if (pHandler == nullptr || !pHandler->HasStopped())
      _ID = Id;
  }

  bool operator==(const CRef& Other) const { return _ID == Other._ID; }
  bool operator!=(const CRef& Other) const { return _ID != Other._ID; }

private:
  CID _ID;
};
