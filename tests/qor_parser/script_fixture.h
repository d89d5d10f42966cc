#pragma once
// Script text read through the real text lexer from a memory file, and a log
// sink that records every line, for the reader and persistent-object tests.

#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"

#include "qor_core/log.h"
#include "qor_core/memoryfile.h"
#include "qor_core/text.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace NScriptTest
{
// The recorded lines live in the test, so they outlive the sink, which the
// logger global deletes when it is replaced.
struct SLogRecord
{
  std::mutex Mutex;
  std::vector<std::string> Lines;

  std::vector<std::string> Get()
  {
    std::lock_guard<std::mutex> Lock(Mutex);
    return Lines;
  }
};

class CRecordingLogger : public CLogger
{
public:
  explicit CRecordingLogger(SLogRecord& Record) : _Record(Record) {}

  void Log(int32_t /*nCategory*/, const CString& /*sFile*/, int32_t /*nLine*/, const CString& sText) override
  {
    std::lock_guard<std::mutex> Lock(_Record.Mutex);
    _Record.Lines.push_back(sText.GetStdString());
  }
  int32_t GetLoggerKind() const override { return 100; }

private:
  SLogRecord& _Record;
};

// Installs a recording sink for one test and puts the null logger back after.
struct SLogRecorder
{
  SLogRecord Record;

  SLogRecorder() { SetLogger(new CRecordingLogger(Record)); }
  ~SLogRecorder() { SetLogger(nullptr); }

  std::vector<std::string> Lines() { return Record.Get(); }
};

// A reader over the text, named "test.txt". The text sits in an exact-size
// heap block so that the address sanitizer sees a read past its end.
class CScript
{
public:
  explicit CScript(const std::string& sText)
      : _pText(CopyText(sText)), _File(_pText.get(), static_cast<int32_t>(sText.size()), 1, OPEN_READ, false),
        _Lexer(&_File, false), _Reader(&_Lexer)
  {
    _File.SetFileName("test.txt");
  }
  CScript(const CScript&) = delete;
  CScript& operator=(const CScript&) = delete;

  CReader& Reader() { return _Reader; }
  CLexer& Lexer() { return _Lexer; }

  // The recorded errors' text forms.
  std::vector<std::string> Errors() const
  {
    std::vector<std::string> Texts;
    for (const SReaderError& Error : _Reader.GetErrors())
      Texts.push_back(Error.GetText().GetStdString());
    return Texts;
  }

private:
  static std::unique_ptr<char[]> CopyText(const std::string& sText)
  {
    std::unique_ptr<char[]> pText(new char[sText.size() + 1]);
    sText.copy(pText.get(), sText.size());
    return pText;
  }

  std::unique_ptr<char[]> _pText; // first: the file reads it
  CMemoryFile _File;
  CTextLexer _Lexer;
  CReader _Reader;
};
} // namespace NScriptTest
