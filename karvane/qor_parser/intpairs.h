#pragma once
// A value of exactly two integers, kept in script and save text as a braced
// list of two numbers: "random = { 12 34 }" (each number followed by a
// space). The event scope stores its random state this way.

#include <cstdint>
#include <utility>

class CReader;
class CWriter;

using TIntPair = std::pair<int32_t, int32_t>;

// Reads the list whose "{" the reader has just read as the value. Each
// element is read as an unsigned 32-bit number and stored as its bit
// pattern. A third element records "Expected only 2 elements" once (the rest
// are dropped); a list with fewer than two records "Expected 2 elements" and
// the missing values are 0.
void ReadIntPair(CReader& Reader, TIntPair& Pair);
// key = { first second }, inline; in binary without the spaces and the line
// break.
void WriteIntPair(CWriter& Writer, int32_t nToken, const TIntPair& Pair);
