#include "scopedvariablewithpostvalidate.h"

#include "countrydatabase.h"
#include "countrytag.h"
#include "equipment/equipment.h"
#include "equipment/equipmentdatabase.h"
#include "gamelogcategories.h"
#include "operatives/operationdatabase.h"
#include "technology/technologydatabase.h"

#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"

#include "qor_core/log.h"
#include "qor_core/qorarray.h"
#include "qor_core/thread/qor_thread_util.h"

namespace
{
// The post-validation queue and its mutex, made on first use so that objects
// of static lifetime may queue and leave at any time.
CMutex& QueueMutex()
{
  static CMutex s_Mutex("scoped variable queue");
  return s_Mutex;
}

CQorArray<CScopedVariableWithPostValidate*>& QueuedObjects()
{
  static CQorArray<CScopedVariableWithPostValidate*> s_Queue;
  return s_Queue;
}

// " file: <name> line: <n>", empty without a reader.
CString DescribeLocation(const CReader* pReader)
{
  if (pReader == nullptr)
    return CString();
  return CString(" file: ") + pReader->GetFileName() + " line: " + CString::FromInt(pReader->GetLine());
}
} // namespace

// CScopedVariableWithPostValidate -------------------------------------------------------

CScopedVariableWithPostValidate::~CScopedVariableWithPostValidate() { Dequeue(); }

void CScopedVariableWithPostValidate::Queue()
{
  CScopedLock Lock(&QueueMutex());
  if (_bQueued)
    return;
  _bQueued = true;
  QueuedObjects().PushBack(this);
}

void CScopedVariableWithPostValidate::Dequeue()
{
  // The flag is read under the lock: the pass clears it while it runs.
  CScopedLock Lock(&QueueMutex());
  if (!_bQueued)
    return;
  _bQueued = false;
  CQorArray<CScopedVariableWithPostValidate*>& Queue = QueuedObjects();
  for (int32_t i = 0; i < Queue.GetSize(); ++i)
    if (Queue[i] == this)
    {
      Queue.RemoveAtSwap(i);
      return;
    }
}

bool CScopedVariableWithPostValidate::IsQueued() const
{
  CScopedLock Lock(&QueueMutex());
  return _bQueued;
}

int32_t CScopedVariableWithPostValidate::GetNumQueued()
{
  CScopedLock Lock(&QueueMutex());
  return QueuedObjects().GetSize();
}

bool CScopedVariableWithPostValidate::ReadToken(const LexerToken& Token, const CReader* pReader,
                                                bool bDatabaseExists, bool bQueueAnyText)
{
  if (Token.GetType() != 0 && bDatabaseExists && ResolveToken(Token.GetType()))
    return true;
  _sText = CString(Token.GetString());
  if (bQueueAnyText || _sText.StartsWith("var:"))
  {
    Queue();
    return true;
  }
  // "<where> <text>": the location, empty without a reader, and a blank.
  LogInvalidObject(DescribeLocation(pReader) + " ");
  return false;
}

void CScopedVariableWithPostValidate::PostValidateText(bool bAnyTextIsVariable)
{
  const int32_t nToken = CLexer::FindTokenByName(_sText.c_str(), 0);
  if (nToken == 0 || !ResolveToken(nToken))
  {
    if (!bAnyTextIsVariable && !_sText.StartsWith("var:"))
    {
      // Just the text: the reader is gone by now. The text stays.
      LogInvalidObject(CString());
      return;
    }
    _pVariable = TScopedPtr<CScopedVariable>(new CScopedVariable());
    _pVariable->Parse(_sText);
  }
  _sText = CString();
}

int32_t CScopedVariableWithPostValidate::GetVariableToken(const CEventScope& Scope) const
{
  if (_pVariable.GetRaw() == nullptr)
    return 0;
  const int32_t nToken = _pVariable->GetValue(Scope).GetRaw() / 1000;
  // Values come from script: one that is no token names nothing.
  if (nToken <= 0 || nToken > CLexer::GetUsedLookupIndices())
    return 0;
  return nToken;
}

void CScopedVariableWithPostValidate::LogInvalidObject(const CString& sMiddle) const
{
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
      << "invalid database object for effect/trigger: " << sMiddle.c_str() << _sText.c_str()
      << ". use var:var_name to explicitly use variables in effects/triggers\n";
}

void PostValidateScopedVariables()
{
  CScopedLock Lock(&QueueMutex());
  CQorArray<CScopedVariableWithPostValidate*>& Queue = QueuedObjects();
  for (int32_t i = 0; i < Queue.GetSize(); ++i)
  {
    Queue[i]->PostValidate();
    Queue[i]->_bQueued = false;
  }
  Queue.ClearAndFree();
}

// CEquipmentTypeVariable ------------------------------------------------------------------

CEquipmentTypeVariable::~CEquipmentTypeVariable() { Dequeue(); }

bool CEquipmentTypeVariable::ReadFromToken(const LexerToken& Token, const CReader* pReader)
{
  return ReadToken(Token, pReader, CEquipmentDatabase::HasInstance(), false);
}

void CEquipmentTypeVariable::PostValidate() { PostValidateText(true); }

bool CEquipmentTypeVariable::ResolveToken(int32_t nToken)
{
  if (!CEquipmentDatabase::HasInstance())
    return false;
  const CEquipmentType& Type = CEquipmentDatabase::GetInstance().GetEntry(nToken);
  if (!Type.IsValid())
    return false;
  _pType = &Type;
  return true;
}

const CEquipmentType& CEquipmentTypeVariable::Resolve(const CEventScope& Scope) const
{
  if (_pType != nullptr)
    return *_pType;
  if (!CEquipmentDatabase::HasInstance())
    return CEquipmentType::GetNullObject();
  const CEquipmentDatabase& Database = CEquipmentDatabase::GetInstance();
  const int32_t nToken = GetVariableToken(Scope);
  return nToken == 0 ? Database.GetNullType() : Database.GetEntry(nToken);
}

// COperationVariable ----------------------------------------------------------------------

COperationVariable::~COperationVariable() { Dequeue(); }

bool COperationVariable::Read(const LexerToken& Token, const CReader* pReader)
{
  return ReadToken(Token, pReader, COperationDatabase::HasInstance(), false);
}

void COperationVariable::PostValidate() { PostValidateText(true); }

bool COperationVariable::ResolveToken(int32_t nToken)
{
  if (!COperationDatabase::HasInstance())
    return false;
  const COperation* pOperation = COperationDatabase::GetInstance().GetItemByToken(nToken);
  if (pOperation == nullptr)
    return false;
  _pOperation = pOperation;
  return true;
}

const COperation* COperationVariable::Resolve(const CEventScope& Scope) const
{
  if (_pOperation != nullptr)
    return _pOperation;
  const int32_t nToken = GetVariableToken(Scope);
  if (nToken == 0 || !COperationDatabase::HasInstance())
    return nullptr;
  return COperationDatabase::GetInstance().GetItemByToken(nToken);
}

// CTechnologyTemplateVariable -------------------------------------------------------------

CTechnologyTemplateVariable::~CTechnologyTemplateVariable() { Dequeue(); }

bool CTechnologyTemplateVariable::Read(const LexerToken& Token, const CReader* pReader)
{
  return ReadToken(Token, pReader, CTechnologyDatabase::HasInstance(), true);
}

void CTechnologyTemplateVariable::PostValidate() { PostValidateText(false); }

bool CTechnologyTemplateVariable::ResolveToken(int32_t nToken)
{
  if (!CTechnologyDatabase::HasInstance())
    return false;
  const CTechnologyTemplate& Technology = CTechnologyDatabase::GetInstance().GetTechnologyByToken(nToken);
  if (!Technology.IsValid())
    return false;
  _pTechnology = &Technology;
  return true;
}

const CTechnologyTemplate* CTechnologyTemplateVariable::Resolve(const CEventScope& Scope) const
{
  if (_pTechnology != nullptr)
    return _pTechnology;
  if (GetVariable() == nullptr || !CTechnologyDatabase::HasInstance())
    return nullptr;
  const CTechnologyDatabase& Database = CTechnologyDatabase::GetInstance();
  const int32_t nToken = GetVariableToken(Scope);
  return nToken == 0 ? &Database.GetNullTechnology() : &Database.GetTechnologyByToken(nToken);
}

// IsDatabaseObjectName --------------------------------------------------------------------

bool IsDatabaseObjectName(const CString& sText)
{
  if (sText.StartsWith("var:"))
    return false;
  for (const char* pszKeyword : {"root", "prev", "this", "from"})
    if (sText.EqualsNoCase(CString(pszKeyword)))
      return false;
  if (sText.GetLength() != 3)
    return true;
  if (!CCountryDataBase::HasInstance())
    return true;
  // The country database, then its named tag selectors.
  CCountryTagReference Tag;
  Tag.SetFromString(sText);
  return !Tag.IsSet();
}
