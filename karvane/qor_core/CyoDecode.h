#pragma once
// Base64 decoding, the counterpart of CyoEncode.h.
//
// The source is taken in groups of four characters, each group written as
// three bytes, so the destination must hold nSrcSize / 4 * 3 bytes even when
// the last group is padded; the result counts only the data bytes. A pad in
// the third or fourth place of a group shortens the count; where padding
// stands is not checked further (decoding stays within the buffer either
// way).
//
// Errors throw std::runtime_error:
//   "Invalid parameter"                            null destination or source
//   "Invalid source, size is not a multiple of 4"
//   "Invalid source, not a base64 character"       a byte outside the alphabet,
//                                                  or a pad in the first or
//                                                  second place of a group
// The source is checked group by group before the group is written, so on an
// error the destination holds only whole groups that came before it.

#include <cstdint>

uint32_t Base64Decode(void* pDest, const void* pSrc, uint32_t nSrcSize);
