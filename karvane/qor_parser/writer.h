#pragma once
// CWriter: writes persistent objects in the script format, as text or as the
// binary token format, chosen by the file (CFile::IsBinary) when the writer
// is made.
//
//   CMemoryFile File(&Blob, 1, OPEN_WRITE, false);
//   CWriter Writer(&File, false);
//   Writer.WriteTopLevel(Object);   // or Object.Write(Writer) for a block
//
// Every value becomes a LexerToken first, conceptually; WriteLexerToken puts
// one out. Keys are token ids; the text form writes the key's text from the
// token name tables, the binary form its id (a dynamic token by its text, see
// binarylexer.h, which owns the description of the binary records).
//
// Text layout. A member at nesting level n is n tabs, the key, "=", the value
// and a line break, with no spaces around "=":
//
//   \tkey={
//   \t\tsize=3
//   \t\tname="a \"b\""
//   \t}
//
// BeginBlock writes "{" and a line break and opens a level; EndBlock closes
// it and writes the indentation of the outer level, "}" and a line break.
// A level of -1 stands for the file itself: WriteTopLevel starts there, so
// the outermost block's braces are left out and its members stand at the
// left margin. Inline blocks keep their members on the key's line, each
// followed by a space. Quoted strings escape each backslash and each double
// quote with a backslash; raw strings are written as they are.
//
// The binary form writes no layout (no indentation, line breaks or spaces).
//
// Failures: the writer reports no errors of its own except the values the
// binary format cannot hold. A string (or dynamic token name) longer than
// BINARY_STRING_MAX_LENGTH, or a token type without a binary record, is
// refused: a check reports it, an empty string record stands in its place so
// that the statement around it stays readable, and HasFailed() turns true.
// Nothing is ever cut silently. Failures of the file show in the file.
//
// Output is gathered per call in a small buffer inside the writer and handed
// to the file before each public operation returns, so the file holds every
// byte written as soon as the call is over.
//
// A writer belongs to one thread at a time.

#include "qor_core/fixed.h"
#include "qor_core/precise_fixpoint.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CBlob;
class CFile;
class CPersistent;
class LexerToken;

class CWriter
{
public:
  // Level 0; the form comes from the file. An owned file is deleted with the
  // writer.
  CWriter(CFile* pFile, bool bOwnsFile);
  virtual ~CWriter();

  CWriter(const CWriter&) = delete;
  CWriter& operator=(const CWriter&) = delete;

  bool IsBinary() const { return _bBinary; }
  // Hands the output gathered so far to the file first, so that a caller
  // writing to the file directly keeps the order.
  CFile* GetFile()
  {
    FlushBuffer();
    return _pFile;
  }
  int32_t GetLevel() const { return _nLevel; }
  void SetLevel(int32_t nLevel) { _nLevel = nLevel; }

  // Objects leave out members that the game state's checksum does not cover
  // when this is true: the flag is set, or the file is a CChecksumFile.
  bool IsChecksumWriter() const { return _bChecksumOnly || _bChecksumFile; }
  void SetChecksumWriter(bool bChecksumOnly) { _bChecksumOnly = bChecksumOnly; }

  // A value was refused by the binary format (see above).
  bool HasFailed() const { return _bFailed; }

  // The token primitive. Text form: the text as it is (a type-359 token as a
  // decimal number with five decimals). Binary form: one record.
  void WriteLexerToken(const LexerToken& Token);

  // Layout -----------------------------------------------------------------

  void WriteIndent();
  // The key's text (its id in the binary form) and "=".
  void WriteKey(int32_t nToken);
  void WriteIndentedKey(int32_t nToken);
  void BeginBlock();
  void BeginInlineBlock();
  void EndBlock();
  void EndInlineBlock();

  // Keyed members: indentation, key, "=", value, line break -----------------

  void WriteInt(int32_t nToken, int32_t nValue);
  void WriteUnsigned(int32_t nToken, uint32_t nValue);
  void WriteFixedPoint(int32_t nToken, CFixedPoint Value);
  void WritePreciseFixedPoint(int32_t nToken, int64_t nRaw);
  void WritePreciseFixedPoint(int32_t nToken, CPreciseFixedPoint Value) { WritePreciseFixedPoint(nToken, Value.GetRaw()); }
  void WriteUInt64(int32_t nToken, uint64_t nValue);
  void WriteBool(int32_t nToken, bool bValue);
  // The value is a token id (a keyword or dynamic token).
  void WriteTokenValue(int32_t nToken, int32_t nValueToken);
  void WriteString(int32_t nToken, const CString& sValue, bool bRaw = false);
  // Line feeds become backslash-n (the reader's ReadEscapedString undoes it).
  void WriteEscapedString(int32_t nToken, const CString& sValue);
  // The object's Write (its block); no extra line break.
  void WriteObject(int32_t nToken, CPersistent& Object);
  // A block of the blob's base64 text in string tokens of at most 254
  // characters (the reader's ReadBlob joins them again).
  void WriteBlob(int32_t nToken, const CBlob& Blob);
  // A block of the three values on one line.
  void WriteFixedPointTriple(int32_t nToken, CFixedPoint A, CFixedPoint B, CFixedPoint C);
  // A block of the values on one line; nothing at all for an empty array.
  void WriteIntList(int32_t nToken, const CQorArray<int32_t>& Values);
  void WriteFixedPointList(int32_t nToken, const CQorArray<CFixedPoint>& Values);

  // Members keyed by a text instead of a token -------------------------------

  // A null object reports "PersistentObject != nullptr" and writes nothing.
  void WriteNamedObject(const CString& sKey, CPersistent* pObject);
  void WriteNamedInt(const CString& sKey, int32_t nValue);
  // The value as WriteQuotedString writes it (unquoted with bRaw).
  void WriteNamedString(const CString& sKey, const CString& sValue, bool bRaw);
  void WriteNamedFixedPoint(const CString& sKey, CFixedPoint Value);
  void WriteNamedFixedPoint(const char* pszKey, CFixedPoint Value);

  // Members of inline blocks: key, "=", value, space; no indentation ---------

  void WriteInlineString(int32_t nToken, const CString& sValue, bool bRaw = false);
  void WriteInlineInt(int32_t nToken, int32_t nValue);
  void WriteInlineUnsigned(int32_t nToken, uint32_t nValue);
  void WriteInlineFixedPoint(int32_t nToken, CFixedPoint Value);

  // Bare values: no key, no line break ---------------------------------------

  void WriteBareInt(int32_t nValue);
  void WriteBareUnsigned(uint32_t nValue);
  void WriteBareFixedPoint(CFixedPoint Value);
  void WriteBarePreciseFixedPoint(int64_t nRaw);
  void WriteBareUInt64(uint64_t nValue);
  void WriteBareBool(bool bValue);
  // As WriteQuotedString.
  void WriteBareString(const CString& sValue, bool bNoLineBreak, bool bRaw);
  void WriteBareObject(CPersistent& Object);
  // Text form: the characters as they are. Binary form: a string record.
  void WriteRawText(const char* pszText);
  void WriteRawText(const CString& sText);

  // Binary form: a string record. Text form: the text in double quotes with
  // backslashes and double quotes escaped, or unchanged with bRaw. Then a
  // line break unless bNoLineBreak.
  void WriteQuotedString(const char* pszText, bool bNoLineBreak, bool bRaw);
  void WriteQuotedString(const CString& sText, bool bNoLineBreak, bool bRaw);

  // The object's members at the left margin, without its braces.
  void WriteTopLevel(CPersistent& Object);

private:
  class CFlushScope;

  // Output gathering; everything below ends up in _aBuffer.
  void Put(const char* pData, int32_t nCount);
  void PutChar(char c);
  // nCount (at most 64) bytes of the buffer to fill at once.
  char* Room(int32_t nCount);
  void FlushBuffer();

  // One token, as WriteLexerToken, but from its parts.
  void PutToken(int32_t nType, const char* pszText, int32_t nLength);
  // The layout tokens (16, 17, 18); nothing in the binary form.
  void PutLineBreak();
  void PutSpace();
  void PutIndent();
  void PutKey(int32_t nToken);
  void PutTextKey(const char* pszKey, int32_t nLength);
  void PutEquals();
  void PutOpenBrace();
  void PutCloseBrace();
  void PutBeginBlock(bool bInline);
  void PutEndBlock(bool bInline);

  // Values, each one token.
  void PutInt(int32_t nValue);
  void PutUnsigned(uint32_t nValue);
  void PutFixedPoint(CFixedPoint Value);
  void PutPreciseFixedPoint(int64_t nRaw);
  void PutUInt64(uint64_t nValue);
  void PutBool(bool bValue);
  void PutQuotedString(const char* pszText, int32_t nLength, bool bNoLineBreak, bool bRaw);

  // Binary records.
  void PutCode(int32_t nCode);
  void PutNumberRecord(int32_t nCode, uint64_t nValue, int32_t nBytes);
  void PutStringRecord(int32_t nCode, const char* pszText, int32_t nLength);
  void RefuseToken(int32_t nType);

  int32_t _nLevel = 0;
  CFile* _pFile;
  bool _bBinary = false;
  bool _bOwnsFile = false;
  bool _bChecksumOnly = false;
  bool _bChecksumFile = false;
  bool _bFailed = false;
  int32_t _nFlushDepth = 0;
  int32_t _nBuffered = 0;
  static constexpr int32_t BUFFER_SIZE = 4096;
  char _aBuffer[BUFFER_SIZE];
};
