#include "qor_core/qoroptional.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <cstring>
#include <string>

namespace
{
template <typename T>
unsigned char FirstStorageByte(const CQorOptional<T>& Optional)
{
  unsigned char nByte;
  std::memcpy(&nByte, &Optional, 1); // the storage is the first member
  return nByte;
}
} // namespace

TEST_CASE("CQorOptional marks its empty storage", "[optional]")
{
  CQorOptional<int> Optional;
  CHECK_FALSE(Optional.IsSet());
  CHECK(FirstStorageByte(Optional) == 0xAA);

  Optional = 0x12345600;
  CHECK(Optional.IsSet());
  CHECK(Optional.GetValue() == 0x12345600);

  Optional.Reset();
  CHECK_FALSE(Optional.IsSet());
  CHECK(FirstStorageByte(Optional) == 0xAA);

  Optional.Reset(); // unset: nothing changes
  CHECK_FALSE(Optional.IsSet());
  CHECK(FirstStorageByte(Optional) == 0xAA);
}

TEST_CASE("CQorOptional keeps a value with a life of its own", "[optional]")
{
  const std::string sLong(100, 'x'); // beyond the small-string buffer

  CQorOptional<std::string> Optional(sLong);
  CQorOptional<std::string> Copy(Optional);
  Optional = std::string("short");
  CHECK(Copy.GetValue() == sLong);
  CHECK(*Optional == "short");

  Copy = CQorOptional<std::string>();
  CHECK_FALSE(Copy.IsSet());
  Copy = Optional;
  CHECK(Copy->size() == 5);
  // Destruction of both (set) optionals is checked by the sanitizers.
}

TEST_CASE("Reading an unset CQorOptional reports and gives a default", "[optional][checks]")
{
  CQorOptional<std::string> Optional;
  const CQorOptional<std::string>& Const = Optional;
  CAssertCapture Capture;
  CHECK(Const.GetValue().empty());
  Optional.GetValue() = "lands in the stand-in";
  CHECK(Capture.Count("_bIsSet") == 2);
  CHECK(Capture.All().at(0).bImportant);
  CHECK_FALSE(Optional.IsSet());
  CHECK(FirstStorageByte(Optional) == 0xAA);
}
