#pragma once
// Helpers for the writer, binary lexer and round-trip tests, and for the
// binary lexer's fuzz target:
//   - WriteScript: runs a writing function against a writer over a memory
//     file in text or binary form and gives the bytes written;
//   - CScriptInput: a lexer (text or binary) and a reader over bytes held in
//     an exact-size heap block, so that the address sanitizer sees a read
//     past the end;
//   - CScriptTree: a persistent object that keeps whatever statements it
//     reads (key, operator, value or nested block) and writes them back, so
//     any script can be taken through the reader and the writer.

#include "qor_parser/binarylexer.h"
#include "qor_parser/lexer.h"
#include "qor_parser/lexertoken.h"
#include "qor_parser/persistent.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "qor_core/blob.h"
#include "qor_core/memoryfile.h"

#include "../support/blob_bytes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace NScriptRoundTrip
{
enum class EForm
{
  Text,
  Binary,
};

inline const char* FormName(EForm eForm)
{
  return eForm == EForm::Text ? "text" : "binary";
}

// The bytes Write puts out through a writer of the given form. bFailed, when
// given, receives the writer's HasFailed.
template <typename TWrite>
std::string WriteScript(EForm eForm, TWrite&& Write, bool* pFailed = nullptr)
{
  CBlob Blob;
  {
    CMemoryFile File(&Blob, eForm == EForm::Text ? 1 : 0, OPEN_WRITE, false);
    CWriter Writer(&File, false);
    Write(Writer);
    if (pFailed != nullptr)
      *pFailed = Writer.HasFailed();
  }
  return BytesOf(Blob);
}

class CScriptInput
{
public:
  CScriptInput(EForm eForm, const std::string& sBytes, const char* pszName = "test.bin")
      : _pBytes(new char[sBytes.size()])
  {
    if (!sBytes.empty())
      std::memcpy(_pBytes.get(), sBytes.data(), sBytes.size());
    CFile* pFile = new CMemoryFile(_pBytes.get(), static_cast<int32_t>(sBytes.size()), eForm == EForm::Text ? 1 : 0,
                                   OPEN_READ, false);
    pFile->SetFileName(pszName);
    if (eForm == EForm::Text)
      _pLexer.reset(new CTextLexer(pFile, true));
    else
      _pLexer.reset(new CBinLexer(pFile, true));
    _pReader.reset(new CReader(_pLexer.get()));
  }
  ~CScriptInput()
  {
    // Reader first: it reports through the lexer.
    _pReader.reset();
    _pLexer.reset();
  }
  CScriptInput(const CScriptInput&) = delete;
  CScriptInput& operator=(const CScriptInput&) = delete;

  CLexer& Lexer() { return *_pLexer; }
  CReader& Reader() { return *_pReader; }
  // Null for a text lexer.
  CBinLexer* BinLexer() { return dynamic_cast<CBinLexer*>(_pLexer.get()); }

private:
  std::unique_ptr<char[]> _pBytes;
  std::unique_ptr<CLexer> _pLexer;
  std::unique_ptr<CReader> _pReader;
};

// Any script as a tree of statements.
class CScriptTree : public CPersistent
{
public:
  struct SEntry
  {
    LexerToken Key;
    int32_t nOperator = LEXER_TOKEN_EQUALS;
    LexerToken Value;
    std::unique_ptr<CScriptTree> pChild;
  };

  std::vector<SEntry> Entries;

  void ReadMember(CReader& Reader, int32_t /*nToken*/) override
  {
    // A statement without operator or value has nothing to keep.
    if (Reader.GetMiddle().GetType() == LEXER_TOKEN_EMPTY || Reader.GetRight().GetType() == LEXER_TOKEN_EMPTY)
      return;
    SEntry Entry;
    Entry.Key = Reader.GetLeft();
    Entry.nOperator = Reader.GetMiddle().GetType();
    if (Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
    {
      Entry.pChild = std::make_unique<CScriptTree>();
      Reader.ReadObject(*Entry.pChild);
    }
    else
    {
      Entry.Value = Reader.GetRight();
    }
    Entries.push_back(std::move(Entry));
  }

  void WriteMembers(CWriter& Writer) override
  {
    for (SEntry& Entry : Entries)
    {
      Writer.WriteIndent();
      WriteToken(Writer, Entry.Key);
      Writer.WriteLexerToken(LexerToken(Entry.nOperator, CLexer::GetTokenText(Entry.nOperator)));
      if (Entry.pChild != nullptr)
      {
        Entry.pChild->Write(Writer);
      }
      else
      {
        WriteToken(Writer, Entry.Value);
        Writer.WriteLexerToken(LexerToken(LEXER_TOKEN_LINE_BREAK, "\n"));
      }
    }
  }

  // The longest text of any key or value, blocks included.
  int32_t GetLongestText() const
  {
    int32_t nLongest = 0;
    for (const SEntry& Entry : Entries)
    {
      nLongest = std::max({nLongest, Entry.Key.GetLength(), Entry.Value.GetLength()});
      if (Entry.pChild != nullptr)
        nLongest = std::max(nLongest, Entry.pChild->GetLongestText());
    }
    return nLongest;
  }

private:
  // Quoted strings stay quoted so that the text form reads them back whole.
  static void WriteToken(CWriter& Writer, const LexerToken& Token)
  {
    if (Token.GetType() == LEXER_TOKEN_STRING && Token.IsQuoted())
      Writer.WriteQuotedString(CString(Token.GetString(), Token.GetLength()), true, false);
    else
      Writer.WriteLexerToken(Token);
  }
};
} // namespace NScriptRoundTrip
