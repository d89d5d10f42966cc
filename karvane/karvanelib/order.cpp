#include "karvanelib/order.h"

#include "karvanelib/savegamehelper.h"

#include "qor_parser/binarylexer.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "qor_core/assert.h"
#include "qor_core/blob.h"
#include "qor_core/log.h"
#include "qor_core/memoryfile.h"
#include "qor_core/qordefval.h"

#include "tavo_tokens.h"

namespace
{

// Zero-initialised before any static initialiser runs, so registrations from
// other files' initialisers always find it ready.
CCommandCreator gCommandFuncs[COMMAND_TABLE_SIZE];

// The table index of a token in one of the two ranges, else -1.
int32_t IndexOfToken(int32_t nToken)
{
  if (nToken >= 0 && nToken < KARVANE_MAX_COMMAND)
    return nToken;
  if (nToken >= KARVA_GAME_TOKEN_SPACING && nToken - KARVA_GAME_TOKEN_SPACING < GAME_MAX_COMMAND)
    return nToken - KARVA_GAME_TOKEN_SPACING + KARVANE_MAX_COMMAND;
  return -1;
}

// Errors met while this thread reads a command's members. The reader hands
// unexpected keys past its error handler and the object loop clears them
// after reporting, so the members note them as they go.
TQorDefVal<int32_t>& AccessMemberErrors()
{
  static TQorDefVal<int32_t> s_nMemberErrors;
  return s_nMemberErrors;
}

void NoteMemberErrors(const CReader& Reader)
{
  if (!Reader.HasNoErrors())
    ++AccessMemberErrors().Get();
}

// Notes that an error was met while a command was read, and lets the reader
// record it as usual.
class CCommandErrorWatch : public CReaderErrorHandler
{
public:
  bool HandleError(CReader& /*Reader*/) override { return false; }
};

// Reads the statements of a block up to its "}" and hands each key on.
template <typename TFunc>
void ReadBlockStatements(CReader& Reader, TFunc&& ReadOne)
{
  CLexer& Lexer = Reader.GetLexer();
  for (;;)
  {
    const bool bHaveToken = Lexer.Peek();
    const int32_t nType = Lexer.Tok().GetType();
    if (!bHaveToken || nType == LEXER_TOKEN_END_OF_INPUT)
      return;
    if (nType == LEXER_TOKEN_CLOSE_BRACE)
    {
      Lexer.NextToken();
      return;
    }
    if (Reader.ReadStatement(false))
      ReadOne(Reader.GetLeft().GetType());
  }
}
} // namespace

CCommand::CCommand(const CCommand& Other)
    : CPersistent(Other)
    , _nSender(Other._nSender)
    , _nRecipientPort(Other._nRecipientPort)
    , _nTick(Other._nTick)
    , _bAsynchronous(Other._bAsynchronous)
    , _nSpare(Other._nSpare)
    , _nIdentity(Other._nIdentity)
    , _nFirstId(Other._nFirstId)
{
}

CCommand::~CCommand() = default;

void CCommand::WriteMembers(CWriter& Writer)
{
  SInternalData Data;
  Data._nSender = _nSender;
  Data._nTick = _nTick;
  Data._bAsynchronous = _bAsynchronous;
  Data._nIdentity = _nIdentity;
  Data._nFirstId = _nFirstId;
  Writer.WriteObject(_default_state_, Data);

  Writer.WriteIndentedKey(_object_);
  Writer.BeginBlock();
  CRefUtils::SetDereferenceLock(true);
  WriteData(Writer);
  CRefUtils::SetDereferenceLock(false);
  Writer.EndBlock();
}

void CCommand::ReadMember(CReader& Reader, int32_t nToken)
{
  if (nToken != _object_ && nToken != _default_state_)
  {
    CPersistent::ReadMember(Reader, nToken);
    NoteMemberErrors(Reader);
    return;
  }
  // Without its "{" the statements that follow would be taken for members of
  // the block.
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.UnexpectedToken();
    NoteMemberErrors(Reader);
    return;
  }
  if (nToken == _default_state_)
  {
    SInternalData Data;
    Reader.ReadObject(Data);
    _nSender = Data._nSender;
    _nTick = Data._nTick;
    _bAsynchronous = Data._bAsynchronous;
    _nIdentity = Data._nIdentity;
    _nFirstId = Data._nFirstId;
    return;
  }
  CReaderBlockScope Nesting(Reader);
  if (!Nesting.IsEntered())
    return;
  ReadBlockStatements(Reader, [&](int32_t nKey) {
    CRefUtils::SetDereferenceLock(true);
    ReadData(Reader, nKey);
    CRefUtils::SetDereferenceLock(false);
    NoteMemberErrors(Reader);
  });
}

void SInternalData::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _sender_:
    Reader.ReadInt(_nSender);
    break;
  case _tickstamp_:
    Reader.ReadUInt16(_nTick);
    break;
  case _istargetasynchronous_:
    Reader.ReadBool(_bAsynchronous);
    break;
  case _identity_:
    Reader.ReadUnsigned(_nIdentity);
    break;
  case _original_id_:
    Reader.ReadUnsigned(_nFirstId);
    break;
  default:
    CPersistent::ReadMember(Reader, nToken);
    break;
  }
  NoteMemberErrors(Reader);
}

void SInternalData::WriteMembers(CWriter& Writer)
{
  Writer.WriteInt(_tickstamp_, _nTick);
  Writer.WriteBool(_istargetasynchronous_, _bAsynchronous);
  Writer.WriteUnsigned(_identity_, _nIdentity);
  Writer.WriteInt(_sender_, _nSender);
  Writer.WriteUnsigned(_original_id_, _nFirstId);
}

int32_t RegisterCommand(int32_t nToken, CCommandCreator pCreator)
{
  // A negative token would index before the table.
  if (nToken < 0)
  {
    QOR_ASSERT(nToken >= 0);
    return -1;
  }
  if (nToken < KARVA_GAME_TOKEN_SPACING)
  {
    QOR_ASSERT(nToken < KARVANE_MAX_COMMAND);
  }
  else
  {
    QOR_ASSERT(nToken - KARVA_GAME_TOKEN_SPACING < GAME_MAX_COMMAND);
  }
  const int32_t nIndex = IndexOfToken(nToken);
  if (nIndex < 0)
    return -1;
  QOR_ASSERT(gCommandFuncs[ nIndex ] == 0);
  gCommandFuncs[nIndex] = pCreator;
  return nIndex;
}

CCommandCreator FindCommandCreator(int32_t nToken)
{
  const int32_t nIndex = IndexOfToken(nToken);
  return nIndex < 0 ? nullptr : gCommandFuncs[nIndex];
}

CString GetCommandTokenText(int32_t nToken)
{
  if (nToken >= 0 && nToken <= CLexer::GetUsedLookupIndices())
  {
    const CString& sText = CLexer::GetTokenText(nToken);
    if (sText.GetLength() > 0)
      return sText;
  }
  return CString::FromInt(nToken);
}

CCommand* CreateCommandByToken(int32_t nToken)
{
  const CCommandCreator pCreator = FindCommandCreator(nToken);
  if (pCreator != nullptr)
    return pCreator();
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KERNEL_RELEASE)
      << "Couldn't find command " << GetCommandTokenText(nToken).c_str() << "\n";
  QOR_ASSERT(!"Couldn't find command");
  return nullptr;
}

const char* GetCommandBlobResultText(ECommandBlobResult eResult)
{
  switch (eResult)
  {
  case COMMAND_BLOB_OK:
    return "ok";
  case COMMAND_BLOB_MALFORMED:
    return "malformed command";
  case COMMAND_BLOB_UNKNOWN_COMMAND:
    return "unknown command";
  case COMMAND_BLOB_MEMBER_ERROR:
    return "command members do not read";
  }
  return "?";
}

CCommand* CreateCommandFromBlob(const void* pData, int32_t nSize, ECommandBlobResult* pResult)
{
  ECommandBlobResult eDummy;
  ECommandBlobResult& eResult = pResult != nullptr ? *pResult : eDummy;
  eResult = COMMAND_BLOB_MALFORMED;

  // Read only: the buffer is never written through.
  CMemoryFile File(const_cast<void*>(pData), nSize, 0, OPEN_READ, false);
  CBinLexer Lexer(&File, false);
  CReader Reader(&Lexer);
  CCommandErrorWatch Watch;
  Reader.SetErrorHandler(&Watch);

  const bool bStatement = Reader.ReadStatement(false);
  if (!bStatement || !Reader.HasNoErrors() || Lexer.HasError() ||
      Reader.GetMiddle().GetType() != LEXER_TOKEN_EQUALS || Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ClearErrors();
    Reader.SetErrorHandler(nullptr);
    QOR_ASSERT_FAIL("Error creating command");
    return nullptr;
  }

  const int32_t nToken = Reader.GetLeft().GetType();
  CCommand* pCommand = CreateCommandByToken(nToken);
  if (pCommand == nullptr)
  {
    eResult = COMMAND_BLOB_UNKNOWN_COMMAND;
    Reader.SetErrorHandler(nullptr);
    QOR_ASSERT_FAIL("c");
    return nullptr;
  }

  File.SetFileName(GetCommandTokenText(nToken));
  AccessMemberErrors().Set(0);
  Reader.ReadObject(*pCommand);
  const bool bTrailing = !Lexer.HasError() && Lexer.Peek();
  const bool bMemberErrors = AccessMemberErrors().Get() != 0 || Watch._bErrorSeen;
  eResult = (bMemberErrors || Lexer.HasError() || bTrailing) ? COMMAND_BLOB_MEMBER_ERROR : COMMAND_BLOB_OK;
  Reader.ClearErrors();
  Reader.SetErrorHandler(nullptr);
  return pCommand;
}

bool WriteCommand(CCommand& Command, CBlob& Blob)
{
  CMemoryFile File(&Blob, 0, OPEN_WRITE, false);
  File.SeekToEnd();
  CWriter Writer(&File, false);
  Writer.WriteObject(Command.GetCommandToken(), Command);
  return !Writer.HasFailed();
}
