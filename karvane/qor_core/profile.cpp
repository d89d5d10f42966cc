#include "qor_core/profile.h"

#include "platform/platform_threadid.h"
#include "qor_core/assert.h"
#include "qor_core/qor_robin_hood_table.h"
#include "qor_core/qorarray.h"
#include "qor_core/qorstring.h"
#include "qor_core/virtualfilesystem.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

using CProfileNodePool = CQorArray<SProfileNode*>;

struct SProfileNode
{
  const CProfiledScopeObject* _pObject;
  const char* _pszLabel;
  int32_t _nEntryCount;
  int64_t _nStart;    // the last entry's start
  int64_t _nDuration; // summed over entries
  SProfileNode* _pParent;
  SProfileNode* _pFirstChild; // the newest child first
  SProfileNode* _pNextSibling;
  CProfileNodePool* _pPool;
};

struct SProfileSection
{
  const char* _pszName;
  int32_t _nEntryCount; // counts across runs; never reset
  int64_t _nDuration;   // -1: the whole run
  CQorArray<SProfileNode*> _ThreadRoots;
};

struct SThreadProfileContext
{
  SProfileNode* _pCurrentNode = nullptr; // null: not attached to the current section
  CThreadProfileObject* _pThreadObject = nullptr;
  CProfileNodePool* _pPool = nullptr;
};

bool g_IsProfiling = false;
int32_t g_nProfileMaxLevel = 3;

namespace NProfile
{
constexpr int32_t PROFILE_MODE_AGGREGATED = 0;
constexpr int32_t PROFILE_MODE_TRACE = 1;
constexpr int32_t NEW_POOL_CAPACITY = 1024;
// CArchiveFile reports text writes of 128 KiB or more; the trace goes out in
// pieces well below that.
constexpr int32_t WRITE_CHUNK_SIZE = 64 * 1024;
const char* const DEFAULT_SECTION_NAME = "non_assigned";

std::atomic<ProfileClockSource> s_pClockSource{nullptr};

int64_t ReadSystemClock()
{
  using TTicks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
  return std::chrono::duration_cast<TTicks>(std::chrono::system_clock::now().time_since_epoch()).count();
}

int64_t Now()
{
  const ProfileClockSource pSource = s_pClockSource.load(std::memory_order_relaxed);
  return pSource != nullptr ? pSource() : ReadSystemClock();
}

struct SProfilerState
{
  SProfilerState() : nMainThreadId(PlatformGetCurrentThreadId()), nRunStart(Now()) {}

  int32_t nMode = PROFILE_MODE_AGGREGATED;
  bool bMergeThreads = true;
  CString sFileName = "logs/profiler.log";
  int32_t nRequest = 0;
  uint32_t nMainThreadId;
  int64_t nRunStart;
  int64_t nRunDuration = 0;
  int64_t nRunDurationMs = 0;
  SProfileSection* pCurrentSection = nullptr;
  int32_t nKeyCounter = 0;

  // Guards the thread objects, the spare pools, the sections' root lists and
  // the current-section pointer against threads attaching.
  std::mutex AttachMutex;
  // Sections live on the heap and are never freed, so the current-section
  // pointer and open section scopes stay valid however many there are.
  CQorArray<SProfileSection*> Sections;
  CQorArray<CThreadProfileObject*> ThreadObjects;
  CQorArray<CProfileNodePool*> SparePools;
  CProfileNodePool MainPool;
  CQorRobinHoodTable<const CProfiledScopeObject*, CString> Names;
};

// Made during static initialisation (below) and never destroyed: thread exit
// handlers and destructors of profiled statics may still reach it at exit.
SProfilerState& State()
{
  static SProfilerState* pState = new SProfilerState;
  return *pState;
}

const bool s_bProfilerStateMade = (State(), true);

void ReleaseThreadContext(SThreadProfileContext* pContext);

// Frees the thread's context when the thread ends.
struct SThreadContextSlot
{
  SThreadProfileContext* _pContext = nullptr;
  ~SThreadContextSlot()
  {
    if (_pContext != nullptr)
      ReleaseThreadContext(_pContext);
  }
};

thread_local SThreadContextSlot t_ProfileContext;

SThreadProfileContext& AccessContext()
{
  if (t_ProfileContext._pContext == nullptr)
    t_ProfileContext._pContext = new SThreadProfileContext;
  return *t_ProfileContext._pContext;
}

void ReleaseThreadContext(SThreadProfileContext* pContext)
{
  SProfilerState& S = State();
  {
    std::lock_guard<std::mutex> Lock(S.AttachMutex);
    // The pool goes back whether or not the thread is attached right now: a
    // detached thread's pool would otherwise be lost with its nodes.
    if (pContext->_pPool != nullptr && pContext->_pPool != &S.MainPool)
      S.SparePools.PushBack(pContext->_pPool);
    pContext->_pCurrentNode = nullptr;
    pContext->_pPool = nullptr;
  }
  delete pContext;
}

SProfileNode* TakeNode(CProfileNodePool* pPool, const CProfiledScopeObject* pObject, const char* pszLabel)
{
  SProfileNode* pNode;
  if (!pPool->IsEmpty())
  {
    pNode = pPool->GetTailData();
    pPool->RemoveAtSwap(pPool->GetSize() - 1);
  }
  else
    pNode = new SProfileNode;
  *pNode = SProfileNode{};
  pNode->_pObject = pObject;
  pNode->_pszLabel = pszLabel;
  pNode->_pPool = pPool;
  return pNode;
}

SProfileNode* FindChild(SProfileNode* pParent, const CProfiledScopeObject* pObject, const char* pszLabel)
{
  for (SProfileNode* pChild = pParent->_pFirstChild; pChild != nullptr; pChild = pChild->_pNextSibling)
    if (pChild->_pObject == pObject && pChild->_pszLabel == pszLabel)
      return pChild;
  return nullptr;
}

SProfileNode* AddChild(SProfileNode* pParent, CProfileNodePool* pPool, const CProfiledScopeObject* pObject,
                       const char* pszLabel)
{
  SProfileNode* pNode = TakeNode(pPool, pObject, pszLabel);
  pNode->_pParent = pParent;
  pNode->_pNextSibling = pParent->_pFirstChild;
  pParent->_pFirstChild = pNode;
  return pNode;
}

// Each node of the list, its subtree first, goes back to the pool it came from.
void ReleaseList(SProfileNode* pNode)
{
  while (pNode != nullptr)
  {
    SProfileNode* pNext = pNode->_pNextSibling;
    ReleaseList(pNode->_pFirstChild);
    CProfileNodePool* pPool = pNode->_pPool;
    *pNode = SProfileNode{};
    pPool->PushBack(pNode);
    pNode = pNext;
  }
}

void ClearAllData()
{
  SProfilerState& S = State();
  for (SProfileSection* pSection : S.Sections)
  {
    for (SProfileNode* pRoot : pSection->_ThreadRoots)
    {
      pRoot->_pNextSibling = nullptr; // roots are not linked; release each alone
      ReleaseList(pRoot);
    }
    pSection->_ThreadRoots.Clear();
  }
  S.Names.Clear();
}

SProfileSection* FindOrMakeSection(const char* pszName)
{
  SProfilerState& S = State();
  for (SProfileSection* pSection : S.Sections)
    if (std::strcmp(pSection->_pszName, pszName) == 0)
      return pSection;
  SProfileSection* pSection = new SProfileSection{pszName, 0, 0, {}};
  S.Sections.PushBack(pSection);
  return pSection;
}

void AttachThread(SThreadProfileContext& Context)
{
  SProfilerState& S = State();
  std::lock_guard<std::mutex> Lock(S.AttachMutex);
  QOR_ASSERT_IMPORTANT_MSG(Context._pCurrentNode == nullptr, "_pCurrentNode == nullptr");
  if (Context._pPool == nullptr)
  {
    if (IsMainThread())
      Context._pPool = &S.MainPool;
    else if (!S.SparePools.IsEmpty())
    {
      Context._pPool = S.SparePools.GetTailData();
      S.SparePools.RemoveAtSwap(S.SparePools.GetSize() - 1);
    }
    else
    {
      Context._pPool = new CProfileNodePool;
      Context._pPool->Reserve(NEW_POOL_CAPACITY);
    }
  }
  if (Context._pThreadObject == nullptr)
  {
    const uint32_t nThreadId = PlatformGetCurrentThreadId();
    for (CThreadProfileObject* pObject : S.ThreadObjects)
      if (pObject->GetThreadId() == nThreadId)
        Context._pThreadObject = pObject;
    if (Context._pThreadObject == nullptr)
    {
      Context._pThreadObject = new CThreadProfileObject(nThreadId);
      S.ThreadObjects.PushBack(Context._pThreadObject);
    }
  }
  SProfileSection* pSection = S.pCurrentSection;
  if (pSection == nullptr)
    return; // no run was ever started
  SProfileNode* pRoot = nullptr;
  for (SProfileNode* pCandidate : pSection->_ThreadRoots)
    if (pCandidate->_pObject == Context._pThreadObject)
      pRoot = pCandidate;
  if (pRoot == nullptr)
  {
    pRoot = TakeNode(Context._pPool, Context._pThreadObject, nullptr);
    pSection->_ThreadRoots.PushBack(pRoot);
  }
  Context._pCurrentNode = pRoot;
}

// Finds or makes the region's node below the current one and enters it; null
// when the thread could not be attached.
SProfileNode* EnterRegion(SThreadProfileContext& Context, const CProfiledScopeObject* pObject,
                          const char* pszLabel)
{
  if (Context._pCurrentNode == nullptr)
    AttachThread(Context);
  SProfileNode* pParent = Context._pCurrentNode;
  if (pParent == nullptr)
    return nullptr;
  SProfileNode* pNode = nullptr;
  if (State().nMode != PROFILE_MODE_TRACE)
    pNode = FindChild(pParent, pObject, pszLabel);
  if (pNode == nullptr)
    pNode = AddChild(pParent, Context._pPool, pObject, pszLabel);
  Context._pCurrentNode = pNode;
  pNode->_nEntryCount += 1;
  pNode->_nStart = Now();
  return pNode;
}

// Back to the parent; leaving a top-level region detaches the thread.
void LeaveRegion(SThreadProfileContext& Context, SProfileNode* pNode)
{
  SProfileNode* pParent = pNode->_pParent;
  const bool bParentIsRoot = pParent == nullptr || pParent->_pParent == nullptr;
  Context._pCurrentNode = bParentIsRoot ? nullptr : pParent;
}

// --- Output ---------------------------------------------------------------------

void SortList(SProfileNode*& pFirst, bool bTrace)
{
  std::vector<SProfileNode*> Nodes;
  for (SProfileNode* pNode = pFirst; pNode != nullptr; pNode = pNode->_pNextSibling)
  {
    SortList(pNode->_pFirstChild, bTrace);
    Nodes.push_back(pNode);
  }
  if (bTrace)
    std::stable_sort(Nodes.begin(), Nodes.end(),
                     [](const SProfileNode* a, const SProfileNode* b) { return a->_nStart < b->_nStart; });
  else
    std::stable_sort(Nodes.begin(), Nodes.end(),
                     [](const SProfileNode* a, const SProfileNode* b) { return a->_nDuration > b->_nDuration; });
  SProfileNode** ppLink = &pFirst;
  for (SProfileNode* pNode : Nodes)
  {
    *ppLink = pNode;
    ppLink = &pNode->_pNextSibling;
  }
  *ppLink = nullptr;
}

void MergeInto(SProfileNode* pTarget, const SProfileNode* pSource)
{
  for (const SProfileNode* pChild = pSource->_pFirstChild; pChild != nullptr; pChild = pChild->_pNextSibling)
  {
    SProfileNode* pMatch = FindChild(pTarget, pChild->_pObject, pChild->_pszLabel);
    if (pMatch == nullptr)
      pMatch = AddChild(pTarget, pTarget->_pPool, pChild->_pObject, pChild->_pszLabel);
    pMatch->_nDuration += pChild->_nDuration;
    pMatch->_nEntryCount += pChild->_nEntryCount;
    MergeInto(pMatch, pChild);
  }
}

int64_t SumChildDurations(const SProfileNode* pNode)
{
  int64_t nSum = 0;
  for (const SProfileNode* pChild = pNode->_pFirstChild; pChild != nullptr; pChild = pChild->_pNextSibling)
    nSum += pChild->_nDuration;
  return nSum;
}

// Keys may hold neither blanks nor double quotes.
CString MakeKeyText(CString sText)
{
  sText.ReplaceChar(' ', '_');
  sText.ReplaceChar('"', '_');
  return sText;
}

class CTraceWriter
{
public:
  explicit CTraceWriter(CArchiveFile& File) : _File(File) {}

  void Put(const char* pszText)
  {
    _sBuffer += pszText;
    if (_sBuffer.GetLength() >= WRITE_CHUNK_SIZE)
      Flush();
  }
  void Put(const CString& sText) { Put(sText.c_str()); }
  void PutInt(int64_t n)
  {
    char aText[24];
    char* p = aText;
    uint64_t nMagnitude = static_cast<uint64_t>(n);
    if (n < 0)
    {
      *p++ = '-';
      nMagnitude = 0 - nMagnitude;
    }
    const int32_t nDigits = NQorString::CountDecimalDigits(nMagnitude);
    NQorString::WriteDigitsBackwards(p + nDigits, nDigits, nMagnitude);
    p[nDigits] = '\0';
    Put(aText);
  }
  void Flush()
  {
    if (!_sBuffer.IsEmpty())
      _File.WriteString(_sBuffer.c_str());
    _sBuffer.Clear();
  }

private:
  CArchiveFile& _File;
  CString _sBuffer;
};

CString NodeName(const SProfileNode* pNode)
{
  CString sName;
  if (pNode->_pObject != nullptr)
  {
    const CString* pRecorded = State().Names.FindValue(pNode->_pObject);
    sName = pRecorded != nullptr ? *pRecorded : CString(pNode->_pObject->GetProfileName());
    if (pNode->_pszLabel != nullptr)
      sName += "_";
  }
  if (pNode->_pszLabel != nullptr)
    sName += pNode->_pszLabel;
  return MakeKeyText(sName);
}

void WriteNode(CTraceWriter& Out, const SProfileNode* pNode, int32_t nDepth);

void WriteList(CTraceWriter& Out, const SProfileNode* pFirst, int32_t nDepth)
{
  for (const SProfileNode* pNode = pFirst; pNode != nullptr; pNode = pNode->_pNextSibling)
    WriteNode(Out, pNode, nDepth);
}

void WriteNode(CTraceWriter& Out, const SProfileNode* pNode, int32_t nDepth)
{
  SProfilerState& S = State();
  const CString sIndent(' ', 4 * nDepth);
  const CString sMemberIndent(' ', 4 * nDepth + 4);
  Out.Put(",\n");
  Out.Put(sIndent);
  Out.Put("\"");
  Out.PutInt(S.nKeyCounter++);
  Out.Put("_");
  Out.Put(NodeName(pNode));
  Out.Put("\" : {\n");

  bool bFirstMember = true;
  auto PutMember = [&](const char* pszKey, int64_t nValue) {
    if (!bFirstMember)
      Out.Put(",\n");
    bFirstMember = false;
    Out.Put(sMemberIndent);
    Out.Put("\"");
    Out.Put(pszKey);
    Out.Put("\" : ");
    Out.PutInt(nValue);
  };
  if (S.nMode == PROFILE_MODE_TRACE)
    PutMember("start", pNode->_nStart - S.nRunStart);
  if (pNode->_nDuration > 0)
    PutMember("duration", pNode->_nDuration);
  if (pNode->_nEntryCount > 1)
    PutMember("entry", pNode->_nEntryCount);
  const int64_t nChildren = SumChildDurations(pNode);
  if (nChildren > 0)
    PutMember("profiled", pNode->_nDuration == 0 ? 0 : nChildren * 100 / pNode->_nDuration);
  if (bFirstMember)
    PutMember("d", 0);

  WriteList(Out, pNode->_pFirstChild, nDepth + 1);
  Out.Put("\n");
  Out.Put(sIndent);
  Out.Put("}");
}

void PrepareSection(SProfileSection& Section)
{
  SProfilerState& S = State();
  const bool bTrace = S.nMode == PROFILE_MODE_TRACE;
  CQorArray<SProfileNode*>& Roots = Section._ThreadRoots;
  if (!bTrace && S.bMergeThreads)
  {
    for (int32_t i = 1; i < Roots.GetSize(); ++i)
      MergeInto(Roots[0], Roots[i]);
    SortList(Roots[0]->_pFirstChild, bTrace);
  }
  else
  {
    for (SProfileNode* pRoot : Roots)
      SortList(pRoot->_pFirstChild, bTrace);
  }
  if (Section._nDuration == -1)
    Section._nDuration = S.nRunDuration;
}

void WriteSection(CTraceWriter& Out, const SProfileSection& Section)
{
  SProfilerState& S = State();
  const bool bTrace = S.nMode == PROFILE_MODE_TRACE;
  const bool bMerged = !bTrace && S.bMergeThreads;
  const CQorArray<SProfileNode*>& Roots = Section._ThreadRoots;

  Out.Put("\"");
  Out.PutInt(S.nKeyCounter++);
  Out.Put("_");
  Out.Put(MakeKeyText(CString(Section._pszName)));
  Out.Put("\" : {\n");
  Out.Put("    \"num_threads\" : ");
  Out.PutInt(Roots.GetSize());
  Out.Put(",\n    \"start\" : 0,\n    \"duration\" : ");
  Out.PutInt(Section._nDuration);
  Out.Put(",\n    \"entry\" : ");
  Out.PutInt(Section._nEntryCount);
  Out.Put(",\n    \"profiled\" : ");
  const int64_t nProfiled = bTrace ? 0 : SumChildDurations(Roots[0]);
  Out.PutInt(nProfiled * 100 / std::max<int64_t>(Section._nDuration, 1));

  if (bMerged)
    WriteList(Out, Roots[0]->_pFirstChild, 1);
  else
  {
    for (SProfileNode* pRoot : Roots)
    {
      pRoot->_nStart = S.nRunStart;
      pRoot->_nDuration = S.nRunDuration;
      WriteNode(Out, pRoot, 1);
    }
  }
  Out.Put("\n}\n");
}

void WriteTrace(CArchiveFile& File)
{
  SProfilerState& S = State();
  CTraceWriter Out(File);
  S.nKeyCounter = 0;
  Out.Put("{\n\"type\" : ");
  Out.PutInt(S.nMode);
  Out.Put(",\n\"start\" : 0,\n\"duration\" : ");
  Out.PutInt(S.nRunDuration);
  Out.Put(",\n\"duration_in_ms\" : ");
  Out.PutInt(S.nRunDurationMs);
  Out.Put(",\n");
  bool bFirstSection = true;
  for (SProfileSection* pSection : S.Sections)
  {
    if (pSection->_ThreadRoots.IsEmpty())
      continue;
    PrepareSection(*pSection);
    if (!bFirstSection)
      Out.Put(",");
    bFirstSection = false;
    WriteSection(Out, *pSection);
  }
  Out.Put("}\n");
  Out.Flush();
}
} // namespace NProfile

CProfiledScopeObject::~CProfiledScopeObject()
{
  if (!g_IsProfiling)
    return;
  auto Result = NProfile::State().Names.FindOrInsert(static_cast<const CProfiledScopeObject*>(this), CString("unnamed"));
  if (!Result.second)
    Result.first->GetValue() = CString("unnamed");
}

const char* CProfiledScopeObject::GetProfileName() const
{
  return "unnamed";
}

CThreadProfileObject::CThreadProfileObject(uint32_t nThreadId) : _nThreadId(nThreadId)
{
  _sName = nThreadId == NProfile::State().nMainThreadId ? CString("main_thread")
                                              : CString("thread_") + CString::FromUnsignedInt(nThreadId);
}

void CProfileScope::Enter(const CProfiledScopeObject* pObject, const char* pszLabel)
{
  SProfileNode* pNode = NProfile::EnterRegion(NProfile::AccessContext(), pObject, pszLabel);
  if (pNode == nullptr)
    return;
  _pNode = pNode;
  _nStart = pNode->_nStart;
}

void CProfileScope::Leave()
{
  _pNode->_nDuration += NProfile::Now() - _nStart;
  NProfile::LeaveRegion(NProfile::AccessContext(), _pNode);
}

CProfileSectionScope::CProfileSectionScope(const char* pszSectionName)
{
  if (!g_IsProfiling)
    return;
  QOR_ASSERT_IMPORTANT(IsMainThread());
  SThreadProfileContext& Context = NProfile::AccessContext();
  _pNode = NProfile::EnterRegion(Context, nullptr, pszSectionName);
  if (_pNode == nullptr)
    return;
  _nStart = _pNode->_nStart;
  NProfile::SProfilerState& S = NProfile::State();
  if (S.nMode != NProfile::PROFILE_MODE_AGGREGATED)
    return;
  {
    std::lock_guard<std::mutex> Lock(S.AttachMutex);
    _pPreviousSection = S.pCurrentSection;
    _pSection = NProfile::FindOrMakeSection(pszSectionName);
    S.pCurrentSection = _pSection;
  }
  Context._pCurrentNode = nullptr;
  Context._pThreadObject = nullptr;
}

CProfileSectionScope::~CProfileSectionScope()
{
  if (_pNode == nullptr)
    return;
  const int64_t nElapsed = NProfile::Now() - _nStart;
  SThreadProfileContext& Context = NProfile::AccessContext();
  if (_pSection != nullptr)
  {
    NProfile::SProfilerState& S = NProfile::State();
    _pSection->_nDuration += nElapsed;
    _pSection->_nEntryCount += 1;
    {
      std::lock_guard<std::mutex> Lock(S.AttachMutex);
      S.pCurrentSection = _pPreviousSection;
    }
    Context._pCurrentNode = _pNode;
  }
  _pNode->_nDuration += nElapsed;
  NProfile::LeaveRegion(Context, _pNode);
}

void StartProfiling(int32_t nMode)
{
  QOR_ASSERT_IMPORTANT(IsMainThread());
  QOR_ASSERT_IMPORTANT(g_IsProfiling == false);
  NProfile::SProfilerState& S = NProfile::State();
  NProfile::ClearAllData();
  S.nMode = nMode;
  g_IsProfiling = true;
  S.nRunStart = NProfile::Now();
  for (SProfileSection* pSection : S.Sections)
    pSection->_nDuration = 0;
  {
    std::lock_guard<std::mutex> Lock(S.AttachMutex);
    SProfileSection* pDefault = NProfile::FindOrMakeSection(NProfile::DEFAULT_SECTION_NAME);
    pDefault->_nDuration = -1;
    S.pCurrentSection = pDefault;
  }
  if (NProfile::t_ProfileContext._pContext != nullptr)
  {
    NProfile::t_ProfileContext._pContext->_pCurrentNode = nullptr;
    NProfile::t_ProfileContext._pContext->_pThreadObject = nullptr;
  }
  else
    NProfile::AttachThread(NProfile::AccessContext());
}

void StopProfiling()
{
  QOR_ASSERT_IMPORTANT(IsMainThread());
  QOR_ASSERT_IMPORTANT(g_IsProfiling);
  NProfile::SProfilerState& S = NProfile::State();
  g_IsProfiling = false;
  S.nRunDuration = NProfile::Now() - S.nRunStart;
  S.nRunDurationMs = S.nRunDuration / 10000;
  // Text mode: every line break goes out as CR LF.
  CArchiveFile File(S.sFileName, 1, 1);
  NProfile::WriteTrace(File);
  NProfile::ClearAllData();
}

bool IsProfiling()
{
  return g_IsProfiling;
}

bool IsMainThread()
{
  return PlatformGetCurrentThreadId() == NProfile::State().nMainThreadId;
}

void SetProfileMaxLevel(int32_t nLevel)
{
  g_nProfileMaxLevel = nLevel;
}

void SetProfileMergeThreads(bool bMerge)
{
  NProfile::State().bMergeThreads = bMerge;
}

void SetProfileFileName(CString sFileName)
{
  NProfile::State().sFileName = std::move(sFileName);
}

void SetProfileRequest(int32_t nRequest)
{
  NProfile::State().nRequest = nRequest;
}

int32_t GetProfileRequest()
{
  return NProfile::State().nRequest;
}

ProfileClockSource SetProfileClockSource(ProfileClockSource pSource)
{
  return NProfile::s_pClockSource.exchange(pSource);
}
