// MurmurHash3 and MD5 against well-known implementations of the same job on
// the same bytes: Abseil's hash for short keys and whole buffers, OpenSSL's
// MD5 for digests. Compare each pair at the same size.
#include "qor_core/MurmurHash3.h"
#include "qor_core/md5.h"

#include <absl/hash/hash.h>
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

namespace
{
std::vector<unsigned char> MakeBytes(std::size_t nSize)
{
  std::vector<unsigned char> aBytes(nSize);
  std::mt19937 Random(12345);
  for (unsigned char& c : aBytes)
    c = static_cast<unsigned char>(Random());
  return aBytes;
}

void BM_Murmur(benchmark::State& State)
{
  const auto aBytes = MakeBytes(static_cast<std::size_t>(State.range(0)));
  for (auto _ : State)
    benchmark::DoNotOptimize(MurmurHash3_x86_32(aBytes.data(), static_cast<int32_t>(aBytes.size()), 0));
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * State.range(0));
}

void BM_AbslHash(benchmark::State& State)
{
  const auto aBytes = MakeBytes(static_cast<std::size_t>(State.range(0)));
  const std::string_view View(reinterpret_cast<const char*>(aBytes.data()), aBytes.size());
  for (auto _ : State)
    benchmark::DoNotOptimize(absl::HashOf(View));
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * State.range(0));
}

void BM_Md5(benchmark::State& State)
{
  const auto aBytes = MakeBytes(static_cast<std::size_t>(State.range(0)));
  char szHex[33];
  for (auto _ : State)
  {
    MD5 Digest;
    Digest.update(aBytes.data(), static_cast<uint32_t>(aBytes.size()));
    Digest.finalize();
    benchmark::DoNotOptimize(Digest.hex_digest(szHex));
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * State.range(0));
}

void BM_OpenSslMd5(benchmark::State& State)
{
  const auto aBytes = MakeBytes(static_cast<std::size_t>(State.range(0)));
  unsigned char aDigest[EVP_MAX_MD_SIZE];
  unsigned int nDigest = 0;
  for (auto _ : State)
  {
    EVP_Digest(aBytes.data(), aBytes.size(), aDigest, &nDigest, EVP_md5(), nullptr);
    benchmark::DoNotOptimize(aDigest[0]);
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * State.range(0));
}
} // namespace

// 4 and 8 bytes are the table keys; 64 KiB is a checksum pass.
BENCHMARK(BM_Murmur)->Arg(4)->Arg(8)->Arg(64)->Arg(65536);
BENCHMARK(BM_AbslHash)->Arg(4)->Arg(8)->Arg(64)->Arg(65536);
BENCHMARK(BM_Md5)->Arg(64)->Arg(65536)->Arg(1 << 20);
BENCHMARK(BM_OpenSslMd5)->Arg(64)->Arg(65536)->Arg(1 << 20);
BENCHMARK_MAIN();
