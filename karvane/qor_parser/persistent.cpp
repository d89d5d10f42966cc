#include "qor_parser/persistent.h"

#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "qor_core/assert.h"
#include "qor_core/blob.h"
#include "qor_core/log.h"
#include "qor_core/memoryfile.h"

#include <string>


namespace
{
CString BuildErrorReport(const CReader& Reader)
{
  return "Error: \"" + Reader.GetErrorText() + "\" in file: \"" + Reader.GetFileName() + "\" near line: " +
         CString::FromInt(Reader.GetLine());
}

void LogErrorReport(const CString& sReport)
{
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR) << sReport.c_str() << "\n";
}
} // namespace

CPersistent::~CPersistent() = default;

void CPersistent::WriteMembers(CWriter& /*Writer*/) {}

void CPersistent::Read(CReader& Reader)
{
  CLexer& Lexer = Reader.GetLexer();
  // A "{" as the last token read means the object's block; at the start of a
  // file nothing has been read yet, and the end of the input is its end.
  const bool bInBlock = Lexer.Tok().GetType() == LEXER_TOKEN_OPEN_BRACE;
  const int32_t nFirstLine = Lexer.GetLine();
  CReaderBlockScope Nesting(Reader);
  if (!Nesting.IsEntered())
    return;

  for (;;)
  {
    const bool bHaveToken = Lexer.Peek();
    if (!bHaveToken || Lexer.Tok().GetType() == LEXER_TOKEN_CLOSE_BRACE)
    {
      Lexer.Advance();
      if (!bHaveToken && !Lexer.GetStreamError().IsEmpty())
        Reader.AddError(Lexer.GetStreamError());
      else if (!bHaveToken && bInBlock)
        Reader.AddError("Expected closing brace");
      if (Reader.HasNoErrors())
      {
        InitPostRead();
        PostReadValidate(Reader.GetFileName(), nFirstLine, Reader.GetLine());
        return;
      }
      LogErrorReport(BuildErrorReport(Reader));
      QOR_ASSERT(0 && "error reading file. check log");
      Reader.ClearErrors();
      return;
    }

    // A trailing constant definition reads no key: nothing to hand on.
    if (Reader.ReadStatement(false))
      ReadMember(Reader, Reader.GetLeft().GetType());

    if (!Reader.HasNoErrors())
    {
      const CString sReport = BuildErrorReport(Reader);
      LogErrorReport(sReport);
      QOR_ASSERT_MSG(false, sReport.c_str());
      Reader.ClearErrors();
    }
  }
}

void CPersistent::ReadMember(CReader& Reader, int32_t /*nToken*/)
{
  Reader.UnexpectedToken();
}

void CPersistent::PostReadValidate(const CString& /*sFileName*/, int32_t /*nFirstLine*/, int32_t /*nLastLine*/) {}

void CPersistent::InitPostRead() {}

void CPersistent::Write(CWriter& Writer)
{
  Writer.BeginBlock();
  WriteMembers(Writer);
  Writer.EndBlock();
}

std::ostream& operator<<(std::ostream& Stream, CPersistent& Object)
{
  CBlob Blob;
  {
    CMemoryFile File(&Blob, 1, OPEN_WRITE, false);
    CWriter Writer(&File, false);
    Object.Write(Writer);
  }
  return Stream << std::string(reinterpret_cast<const char*>(Blob.GetData()), static_cast<size_t>(Blob.GetSize()));
}

CFactory::~CFactory() = default;

CPersistent* CFactory::Create(CReader& Reader)
{
  Reader.UnexpectedToken();
  return nullptr;
}

CPersistent* CFactory::CreateForKey(CReader& Reader, int32_t /*nToken*/)
{
  Reader.UnexpectedToken();
  return nullptr;
}
