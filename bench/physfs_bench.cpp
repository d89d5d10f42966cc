// The file-system layer against the plain POSIX calls on the same tree of
// 50,000 small files (50 directories of 1,000), made under a unique /tmp
// directory at start and removed at the end:
//   Enumerate: list every directory of the tree (PHYSFS_enumerate against
//              opendir/readdir);
//   OpenRead:  open, read whole and close every file (PHYSFS_openRead,
//              PHYSFS_readBytes, PHYSFS_close against open/read/close).
// The layer runs with links forbidden (its default, one stat per path element)
// and, for comparison, frozen. After the run the time of each layer run is
// printed as a ratio to the POSIX run (above 1: the layer is slower).

#include "qor_core/physfs/physfs.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr int nDirectories = 50;
constexpr int nFilesPerDirectory = 1000;
constexpr int nFileBytes = 200;

struct STree
{
  std::string sRoot;
  std::vector<std::string> Directories;  // relative: d00 ... d49
  std::vector<std::string> Files;        // relative: d00/f0000 ...
};

STree& Tree()
{
  static STree s_Tree;
  return s_Tree;
}

void MakeTree()
{
  STree& T = Tree();
  char aTemplate[] = "/tmp/physfs_bench_XXXXXX";
  if (!mkdtemp(aTemplate))
  {
    std::perror("mkdtemp");
    std::exit(1);
  }
  T.sRoot = aTemplate;
  const std::string sContent(nFileBytes, 'x');
  char aName[64];
  for (int d = 0; d < nDirectories; ++d)
  {
    std::snprintf(aName, sizeof(aName), "d%02d", d);
    const std::string sDir = aName;
    T.Directories.push_back(sDir);
    mkdir((T.sRoot + "/" + sDir).c_str(), 0755);
    for (int f = 0; f < nFilesPerDirectory; ++f)
    {
      std::snprintf(aName, sizeof(aName), "/f%04d", f);
      const std::string sFile = sDir + aName;
      T.Files.push_back(sFile);
      const int fd = open((T.sRoot + "/" + sFile).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || write(fd, sContent.data(), sContent.size()) != ssize_t(sContent.size()))
      {
        std::perror("creating the tree");
        std::exit(1);
      }
      close(fd);
    }
  }
}

void RemoveTree()
{
  std::error_code Error;
  std::filesystem::remove_all(Tree().sRoot, Error);
}

PHYSFS_EnumerateCallbackResult CountEntry(void* pData, const char*, const char*, PHYSFS_FileType)
{
  ++*static_cast<int64_t*>(pData);
  return PHYSFS_ENUM_OK;
}

void BM_Enumerate_Posix(benchmark::State& State)
{
  const STree& T = Tree();
  for (auto _ : State)
  {
    int64_t nEntries = 0;
    for (const std::string& sDir : T.Directories)
    {
      DIR* pDir = opendir((T.sRoot + "/" + sDir).c_str());
      while (dirent* pEntry = readdir(pDir))
      {
        if (pEntry->d_name[0] == '.' && (pEntry->d_name[1] == 0 || (pEntry->d_name[1] == '.' && pEntry->d_name[2] == 0)))
          continue;
        ++nEntries;
      }
      closedir(pDir);
    }
    benchmark::DoNotOptimize(nEntries);
  }
  State.SetItemsProcessed(State.iterations() * nDirectories * nFilesPerDirectory);
}

void BM_Enumerate_Physfs(benchmark::State& State)
{
  const STree& T = Tree();
  PHYSFS_freezeConfig(State.range(0) != 0);
  for (auto _ : State)
  {
    int64_t nEntries = 0;
    for (const std::string& sDir : T.Directories)
      PHYSFS_enumerate(sDir.c_str(), CountEntry, &nEntries);
    if (nEntries != int64_t(nDirectories) * nFilesPerDirectory)
      State.SkipWithError("wrong entry count");
    benchmark::DoNotOptimize(nEntries);
  }
  PHYSFS_freezeConfig(false);
  State.SetItemsProcessed(State.iterations() * nDirectories * nFilesPerDirectory);
}

void BM_OpenRead_Posix(benchmark::State& State)
{
  const STree& T = Tree();
  char aBuffer[4096];
  for (auto _ : State)
  {
    int64_t nBytes = 0;
    for (const std::string& sFile : T.Files)
    {
      const int fd = open((T.sRoot + "/" + sFile).c_str(), O_RDONLY);
      for (ssize_t n; (n = read(fd, aBuffer, sizeof(aBuffer))) > 0;)
        nBytes += n;
      close(fd);
    }
    benchmark::DoNotOptimize(nBytes);
  }
  State.SetItemsProcessed(State.iterations() * nDirectories * nFilesPerDirectory);
}

void BM_OpenRead_Physfs(benchmark::State& State)
{
  const STree& T = Tree();
  PHYSFS_freezeConfig(State.range(0) != 0);
  char aBuffer[4096];
  for (auto _ : State)
  {
    int64_t nBytes = 0;
    for (const std::string& sFile : T.Files)
    {
      PHYSFS_File* pFile = PHYSFS_openRead(sFile.c_str());
      for (PHYSFS_sint64 n; (n = PHYSFS_readBytes(pFile, aBuffer, sizeof(aBuffer))) > 0;)
        nBytes += n;
      PHYSFS_close(pFile);
    }
    if (nBytes != int64_t(nDirectories) * nFilesPerDirectory * nFileBytes)
      State.SkipWithError("wrong byte count");
    benchmark::DoNotOptimize(nBytes);
  }
  PHYSFS_freezeConfig(false);
  State.SetItemsProcessed(State.iterations() * nDirectories * nFilesPerDirectory);
}

BENCHMARK(BM_Enumerate_Posix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Enumerate_Physfs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenRead_Posix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenRead_Physfs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Console output as usual, plus the ratio of every layer run to its POSIX run.
class CRatioReporter : public benchmark::ConsoleReporter
{
public:
  void ReportRuns(const std::vector<Run>& Runs) override
  {
    for (const Run& R : Runs)
    {
      if (R.run_type == Run::RT_Iteration && R.iterations > 0 && !R.error_occurred)
        _Times[R.benchmark_name()] = R.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(Runs);
  }
  void PrintRatios() const
  {
    std::printf("\nlayer time / POSIX time (above 1: the layer is slower)\n");
    for (const char* pszOperation : {"Enumerate", "OpenRead"})
    {
      const std::string sPosix = std::string("BM_") + pszOperation + "_Posix";
      auto Posix = _Times.find(sPosix);
      if (Posix == _Times.end())
        continue;
      for (const char* pszArg : {"0", "1"})
      {
        auto Layer = _Times.find(std::string("BM_") + pszOperation + "_Physfs/" + pszArg);
        if (Layer != _Times.end())
          std::printf("%-10s %-10s %8.2f\n", pszOperation, pszArg[0] == '1' ? "frozen" : "locked",
                      Layer->second / Posix->second);
      }
    }
  }

private:
  std::map<std::string, double> _Times;
};
}  // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  MakeTree();
  if (!PHYSFS_init(argv[0]) || !PHYSFS_mount(Tree().sRoot.c_str(), nullptr, 1))
  {
    std::fprintf(stderr, "file-system layer: %s\n", PHYSFS_getLastError());
    RemoveTree();
    return 1;
  }
  CRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  Reporter.PrintRatios();
  PHYSFS_deinit();
  RemoveTree();
  benchmark::Shutdown();
  return 0;
}
