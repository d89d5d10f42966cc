#include "namespacemanager.h"

#include "gamelogcategories.h"

#include "qor_parser/lexertoken.h"
#include "qor_parser/reader.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"

namespace
{
struct SNamespace
{
  CString sName;
  uint32_t nHash = 0;
};

CQorArray<SNamespace>& AccessNamespaces()
{
  static CQorArray<SNamespace> s_Namespaces;
  return s_Namespaces;
}

constexpr uint32_t FNV_OFFSET_BASIS = 2166136261u;
constexpr uint32_t FNV_PRIME = 16777619u;

constexpr int32_t OPERATION_ID_TYPE = 72;
constexpr int32_t EVENT_ID_TYPE = 50;
constexpr int32_t MAX_PLAIN_ID_NUMBER = 999999;

bool ReadPlainNumber(CID& Id, CReader& Reader, const SNamespacedIdRules& Rules)
{
  int32_t nNumber = 0;
  if (!Reader.ReadInt(nNumber))
    return false;
  if (nNumber > Rules.nMaxNumber || (nNumber < 0 && !Rules.bAllowNegative))
  {
    Reader.ReportMalformedToken();
    return false;
  }
  Id = CID(Rules.nIdType, nNumber);
  return true;
}

bool ReadNamespacedText(CID& Id, CReader& Reader, const SNamespacedIdRules& Rules)
{
  const int32_t nNumber = ParseNamespacedId(CString(Reader.GetRight().GetString()));
  if (nNumber == -1)
  {
    Reader.ReportMalformedToken();
    return false;
  }
  Id = CID(Rules.nIdType, nNumber);
  return true;
}

bool ReadIdBlock(CID& Id, CReader& Reader, const SNamespacedIdRules& Rules)
{
  ReadCID(Reader, Id);
  if (Id.GetType() != Rules.nIdType)
  {
    QOR_ASSERT_FAIL("Unexpected Type");
    // No blank before "and": the line has always read so.
    GetLogger()->CreateStream(__FILE__, __LINE__, Rules.nLogCategory)
        << "Unexpected ID type. Got: " << Id.GetType() << "and expected: " << Rules.nIdType;
  }
  return true;
}
} // namespace

const SNamespacedIdRules OPERATION_ID_RULES{OPERATION_ID_TYPE, MAX_PLAIN_ID_NUMBER, false, LOG_KARVANE_ERROR};
const SNamespacedIdRules EVENT_ID_RULES{EVENT_ID_TYPE, MAX_PLAIN_ID_NUMBER, true, LOG_ERROR_CATEGORY};

uint32_t CNamespaceManager::HashName(const CString& sName)
{
  uint32_t nHash = FNV_OFFSET_BASIS;
  for (int32_t i = 0; i < sName.GetLength(); ++i)
    nHash = (nHash * FNV_PRIME) ^ (static_cast<uint8_t>(sName[i]) & 0xDFu);
  return nHash;
}

int32_t CNamespaceManager::FindNamespace(const CString& sName)
{
  const uint32_t nHash = HashName(sName);
  const CQorArray<SNamespace>& Namespaces = AccessNamespaces();
  for (int32_t i = 0; i < Namespaces.GetSize(); ++i)
    if (Namespaces[i].nHash == nHash && Namespaces[i].sName.EqualsNoCase(sName))
      return i;
  return -1;
}

int32_t CNamespaceManager::AddNamespace(const CString& sName)
{
  const int32_t nFound = FindNamespace(sName);
  if (nFound >= 0)
    return nFound;
  CQorArray<SNamespace>& Namespaces = AccessNamespaces();
  Namespaces.PushBack(SNamespace{sName, HashName(sName)});
  return Namespaces.GetSize() - 1;
}

int32_t CNamespaceManager::GetNumNamespaces() { return AccessNamespaces().GetSize(); }

CString CNamespaceManager::GetName(int32_t nIndex)
{
  const CQorArray<SNamespace>& Namespaces = AccessNamespaces();
  return nIndex >= 0 && nIndex < Namespaces.GetSize() ? Namespaces[nIndex].sName : CString();
}

void CNamespaceManager::Clear() { AccessNamespaces().Clear(); }

int32_t ParseNamespacedId(const CString& sText)
{
  const int32_t nPoint = sText.FindLastChar('.');
  if (nPoint <= 0)
    return -1;
  const int32_t nIndex = CNamespaceManager::FindNamespace(sText.Substring(0, nPoint));
  if (nIndex < 0)
    return -1;
  const int64_t nNumber = sText.Substring(nPoint + 1).ToInt();
  if (nNumber < 0 || nNumber >= NAMESPACED_ID_RANGE)
    return -1;
  const int64_t nId = NAMESPACED_ID_BASE + static_cast<int64_t>(nIndex) * NAMESPACED_ID_RANGE + nNumber;
  if (nId > INT32_MAX)
    return -1;
  return static_cast<int32_t>(nId);
}

bool ReadNamespacedId(CID& Id, CReader& Reader, const SNamespacedIdRules& Rules)
{
  switch (Reader.GetRight().GetType())
  {
  case LEXER_TOKEN_NUMBER:
    return ReadPlainNumber(Id, Reader, Rules);
  case LEXER_TOKEN_OPEN_BRACE:
    return ReadIdBlock(Id, Reader, Rules);
  default:
    // Any other word, keywords included, is read as namespace text.
    return ReadNamespacedText(Id, Reader, Rules);
  }
}

CString FormatNamespacedId(int32_t nId)
{
  if (nId >= NAMESPACED_ID_BASE)
  {
    const int64_t nOffset = static_cast<int64_t>(nId) - NAMESPACED_ID_BASE;
    const CString sName = CNamespaceManager::GetName(static_cast<int32_t>(nOffset / NAMESPACED_ID_RANGE));
    if (!sName.IsEmpty())
      return sName + "." + CString::FromInt(static_cast<int32_t>(nOffset % NAMESPACED_ID_RANGE));
  }
  return CString::FromInt(nId);
}
