#pragma once
// A byte blob from the bytes of a string and back, for tests that compare a
// blob's contents with text (zero bytes included).

#include "qor_core/blob.h"

#include <cstddef>
#include <cstdint>
#include <string>

inline CBlob MakeBlob(const std::string& sBytes)
{
  CBlob Blob;
  Blob.Append(sBytes.data(), static_cast<int32_t>(sBytes.size()));
  return Blob;
}

inline std::string BytesOf(const CBlob& Blob)
{
  return std::string(reinterpret_cast<const char*>(Blob.GetData()), static_cast<size_t>(Blob.GetSize()));
}
