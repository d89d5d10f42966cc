#pragma once
// Readers of lists and keyed records, for the value the reader has just
// read ("key = {" leaves the reader after the "{").
//
// Lists: the elements up to the closing "}", one token each, constant
// references resolved, each converted through the reader into a new element.
// A nested block in a list is malformed and skipped whole. The "}" is taken;
// an input that ends first records "Expected closing brace".
//
// Keyed records: "{ key = value ... }" where ReadMember(Reader, Record,
// nToken) converts the value of each key it knows and gives false for the
// others, which are recorded as "Unexpected token" and skipped. Errors are
// reported after each statement. A record block counts as one level of the
// reader's nesting.
//
//   struct SPair { CFixedPoint a, b; };
//   ReadKeyedRecord(Reader, Pair, [](CReader& R, SPair& P, int32_t nToken) {
//     if (nToken == nFirstKey) return R.ReadFixedPoint(P.a), true;
//     if (nToken == nSecondKey) return R.ReadFixedPoint(P.b), true;
//     return false;
//   });

#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"

#include "qor_core/assert.h"
#include "qor_core/fixed.h"
#include "qor_core/qorarray.h"
#include "qor_core/qorcircularbuffer.h"
#include "qor_core/text.h"

#include <cstdint>
#include <utility>

namespace NQorParser
{
// Calls Convert(Reader) for each element of the list, with the element in
// GetRight(). Convert gives false for an element it did not take.
template <typename TConvert>
void ReadListElements(CReader& Reader, TConvert&& Convert)
{
  while (Reader.NextInBlock())
  {
    Reader.ReadNextToken();
    if (!Reader.RefuseBlockValue())
      Convert(Reader);
  }
}
} // namespace NQorParser

inline void ReadIntArray(CReader& Reader, CQorArray<int32_t>& Values)
{
  NQorParser::ReadListElements(Reader,
                               [&](CReader& R)
                               {
                                 int32_t n = 0;
                                 R.ReadInt(n);
                                 Values.PushBack(n);
                               });
}

// Plain failures are not reported (the element is 0); a value beyond the
// range of CFixedPoint is, like every number that overflows.
inline void ReadFixedPointArray(CReader& Reader, CQorArray<CFixedPoint>& Values)
{
  NQorParser::ReadListElements(Reader,
                               [&](CReader& R)
                               {
                                 CFixedPoint Value = CFixedPoint::FromRaw(0);
                                 if (!R.GetRight().ToFixedPoint(Value))
                                   Value = CFixedPoint::FromRaw(0);
                                 else
                                   R.ReadFixedPoint(Value);
                                 Values.PushBack(Value);
                               });
}

inline void ReadBoolArray(CReader& Reader, CQorArray<bool>& Values)
{
  NQorParser::ReadListElements(Reader,
                               [&](CReader& R)
                               {
                                 bool b = false;
                                 R.ReadBool(b);
                                 Values.PushBack(b);
                               });
}

inline void ReadStringArray(CReader& Reader, CQorArray<CString>& Values)
{
  NQorParser::ReadListElements(Reader,
                               [&](CReader& R)
                               {
                                 CString s;
                                 R.ReadString(s, false);
                                 Values.PushBack(std::move(s));
                               });
}

// Into pValues[0 .. nCount - 1]; further elements are read and dropped, and
// places without an element keep their value. Gives the number of elements
// in the list.
inline int32_t ReadFixedIntArray(CReader& Reader, int32_t* pValues, int32_t nCount)
{
  int32_t nRead = 0;
  NQorParser::ReadListElements(Reader,
                               [&](CReader& R)
                               {
                                 int32_t n = 0;
                                 R.ReadInt(n);
                                 if (nRead < nCount)
                                   pValues[nRead] = n;
                                 ++nRead;
                               });
  return nRead;
}

// One record from the block that GetRight() opens. False when the value is
// no block, or when an installed error handler took an error over (the
// reader then stops early).
template <typename TRecord, typename TReadMember>
bool ReadKeyedRecord(CReader& Reader, TRecord& Record, TReadMember&& ReadMember)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected opening brace");
    return false;
  }
  CReaderBlockScope Nesting(Reader);
  if (!Nesting.IsEntered())
    return false;
  while (Reader.NextInBlock())
  {
    if (Reader.ReadStatement(true) && !ReadMember(Reader, Record, Reader.GetLeft().GetType()))
      Reader.UnexpectedToken();
    if (!Reader.HasNoErrors())
      Reader.ReportErrors();
    const CReaderErrorHandler* pHandler = Reader.GetErrorHandler();
    if (pHandler != nullptr && pHandler->HasStopped())
      return false;
  }
  if (!Reader.HasNoErrors())
    Reader.ReportErrors();
  return true;
}

// A list of keyed record blocks, each appended.
template <typename TRecord, typename TReadMember>
void ReadRecordArray(CReader& Reader, CQorArray<TRecord>& Records, TReadMember&& ReadMember)
{
  while (Reader.NextInBlock())
  {
    Reader.ReadNextToken();
    TRecord Record{};
    if (ReadKeyedRecord(Reader, Record, ReadMember))
      Records.PushBack(std::move(Record));
    const CReaderErrorHandler* pHandler = Reader.GetErrorHandler();
    if (pHandler != nullptr && pHandler->HasStopped())
      return;
  }
}

// A list of keyed records into a circular buffer whose capacity is set: the
// buffer is emptied and the records pushed in order, so that the newest
// ones remain when there are more than it holds.
template <typename TRecord, typename TReadMember>
void ReadCircularBuffer(CReader& Reader, CQorCircularBuffer<TRecord>& CircularBuffer, TReadMember&& ReadMember)
{
  if (CircularBuffer.GetCapacity() <= 0)
  {
    QOR_ASSERT(CircularBuffer.GetCapacity() > 0 && "The capacity of the buffer should be set before reading it");
    // The list is still consumed, so that reading goes on after it.
    if (Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
      Reader.SkipBlock();
    return;
  }
  CircularBuffer.Reset();
  CQorArray<TRecord> Records;
  ReadRecordArray(Reader, Records, std::forward<TReadMember>(ReadMember));
  for (TRecord& Record : Records)
    CircularBuffer.Push(std::move(Record));
}
