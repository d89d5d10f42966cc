#pragma once
// CPersistent: the base of every object that is read from script or save text
// and written back (database entries, game objects, commands, widget types).
//
// Reading. Read stands after the "{" of the object's block, or at the start
// of a file, and reads one statement at a time, handing each key's token id
// to ReadMember; a derived class converts the reader's GetRight() for the
// keys it knows and leaves the others to the default, which records
// "Unexpected token" and skips the value. Errors found while reading a member
// are logged and reported right after that member, and reading goes on. At
// the "}" (or the end of a file) an object without errors is completed:
// InitPostRead, then PostReadValidate with the lines of its block. An object
// whose block still holds errors then, or that was cut off by the end of the
// input before its "}" ("Expected closing brace"), is left as far as it was
// read and not completed.
//
// Writing. Write puts the members inside a block of their own; a writer at
// nesting level -1 leaves the outermost braces out (top of a file).
//
// An object is read and written by one thread at a time.

#include "qor_parser/lexertoken.h"

#include "qor_core/text.h"

#include <cstdint>
#include <ostream>

class CReader;
class CWriter;

class CPersistent
{
public:
  CPersistent() = default;
  CPersistent(const CPersistent&) = default;
  CPersistent& operator=(const CPersistent&) = default;
  virtual ~CPersistent();

  // BeginBlock, WriteMembers, EndBlock.
  virtual void Write(CWriter& Writer);
  virtual void WriteMembers(CWriter& Writer);
  virtual void Read(CReader& Reader);
  // nToken is the type of the reader's GetLeft().
  virtual void ReadMember(CReader& Reader, int32_t nToken);
  virtual void PostReadValidate(const CString& sFileName, int32_t nFirstLine, int32_t nLastLine);
  virtual void InitPostRead();

  // A key or kind for derived classes; LEXER_TOKEN_NONE (357) means not set.
  int32_t GetToken() const { return _nToken; }
  void SetToken(int32_t nToken) { _nToken = nToken; }

private:
  int32_t _nToken = LEXER_TOKEN_NONE;
};

// The object with its braces, as text; for debugging output.
std::ostream& operator<<(std::ostream& Stream, CPersistent& Object);

// Creates sub-objects while a block is read. The defaults record
// "Unexpected token" and skip the value, and give no object.
class CFactory
{
public:
  virtual ~CFactory();
  virtual CPersistent* Create(CReader& Reader);
  virtual CPersistent* CreateForKey(CReader& Reader, int32_t nToken);
};
