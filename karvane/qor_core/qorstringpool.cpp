#include "qor_core/qorstringpool.h"

#include "qor_core/qor_scopedptr.h"

namespace
{
// A larger first chunk than the pinned array's default of 127: a game interns
// thousands of file names and keys.
constexpr int FIRST_CHUNK_CAPACITY = 4096;

// The pool whose index this thread is inserting into; see SHandleHash.
thread_local const CQorStringPool* t_pIndexingPool = nullptr;

// Marks the pool for the hasher while its index may grow.
class CIndexingScope
{
public:
  explicit CIndexingScope(const CQorStringPool* pPool) : _pPrevious(t_pIndexingPool) { t_pIndexingPool = pPool; }
  ~CIndexingScope() { t_pIndexingPool = _pPrevious; }
  CIndexingScope(const CIndexingScope&) = delete;
  CIndexingScope& operator=(const CIndexingScope&) = delete;

private:
  const CQorStringPool* _pPrevious;
};
} // namespace

CQorStringPool& CQorStringPool::GetInstance()
{
  // A function-local static is made once even when threads race to the first
  // call, and is destroyed by the exit handler the compiler registers for it.
  static TScopedPtr<CQorStringPool> s_pInstance(new CQorStringPool());
  return *s_pInstance;
}

CQorStringPool::CQorStringPool() : _Strings(FIRST_CHUNK_CAPACITY), _Index(CHandleSet::DefaultMaxLoad), _Lock("StringPool")
{
  Intern(std::string());
}

int32_t CQorStringPool::Intern(const std::string& sText)
{
  CScopedLock Lock(&_Lock);

  const uint32_t nHash = QorHashFnv1(sText.c_str());
  const auto Found = _Index.FindIf(nHash, [&](int32_t Candidate) { return _Strings[Candidate] == sText; });
  if (Found != _Index.end())
    return Found->GetKey();

  const int32_t Handle = _Strings.GetSize();
  const std::string* pStored = _Strings.Add(sText);
  CIndexingScope Indexing(this);
  _Index.FindOrInsertWithHash(QorHashFnv1(pStored->c_str()), Handle);
  return Handle;
}

const std::string& CQorStringPool::GetString(int32_t Handle) const
{
  CScopedLock Lock(&_Lock);
  if (Handle < 0 || Handle >= _Strings.GetSize()) [[unlikely]]
  {
    // The array reports the caller's error; the empty string of handle 0 is a
    // safer answer than the array's shared stand-in, which callers may write.
    (void)_Strings[Handle];
    return _Strings[0];
  }
  return _Strings[Handle];
}

int32_t CQorStringPool::GetSize() const
{
  CScopedLock Lock(&_Lock);
  return _Strings.GetSize();
}

uint32_t CQorStringPool::SHandleHash::operator()(int32_t Handle) const
{
  return QorHashFnv1(t_pIndexingPool->GetString(Handle).c_str());
}
