#pragma once
// Base64 encoding with the standard alphabet and "=" padding (RFC 4648,
// section 4). Binary data that has to live in script and save text (byte
// blobs, large-file chunks) is written in this form; CyoDecode.h reads it back.
//
// Each group of BASE64_INPUT bytes becomes BASE64_OUTPUT characters; a short
// last group is padded. No line breaks, no terminating zero.

#include <cstdint>

constexpr uint32_t BASE64_INPUT = 3;
constexpr uint32_t BASE64_OUTPUT = 4;

// The 64 digits followed by the pad character at index 64.
inline constexpr char BASE64_TABLE[66] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

// Characters Base64Encode writes for nSrcSize bytes: (nSrcSize + 2) / 3 * 4.
uint32_t Base64EncodeGetLength(uint32_t nSrcSize);

// Writes exactly Base64EncodeGetLength(nSrcSize) characters to pDest. A null
// destination or source throws std::runtime_error("Invalid parameter").
void Base64Encode(void* pDest, const void* pSrc, uint32_t nSrcSize);
