// Fuzzes the map's readers of its adjacency rules script and its adjacency
// table (map files, which mods replace). The input is the rules text, a zero
// byte, and the table text (without a zero byte, all of it is the table and
// the rules file is empty). Both are written to a scratch directory on the
// virtual file system and read into a fresh map of eleven provinces:
// the rules, then the table twice. Reports are expected (bad rows and rules
// are reported by design) and ignored; what must hold:
//   1. every strait and every neighbour record names a province of the map,
//      and no template lists a neighbour twice;
//   2. every record the table made has a movement cost of at least 1.0;
//   3. every rule link of a template points at one of the map's rules;
//   4. the second reading of the table adds no record.
// A broken promise aborts, which libFuzzer reports as a crash.

#include "adjacencyrule.h"
#include "map.h"

#include "qor_core/assert.h"
#include "qor_core/file.h"
#include "qor_core/physfs/physfs.h"
#include "qor_core/virtualfilesystem_physfs.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int32_t PROVINCE_COUNT = 12;

bool IgnoreFuzzAssertion(const char*, const char*, int32_t, bool, bool* pBreak, bool* pIgnore)
{
  *pBreak = false;
  *pIgnore = false;
  return true;
}

void Require(bool bCondition)
{
  if (!bCondition)
    std::abort();
}

// The scratch directory, mounted once for the whole run.
const std::string& ScratchDirectory()
{
  static const std::string s_sDirectory = []
  {
    char aTemplate[] = "/tmp/mapadjacencies_fuzz_XXXXXX";
    Require(mkdtemp(aTemplate) != nullptr);
    const std::string sDirectory = aTemplate;
    std::filesystem::create_directories(sDirectory + "/map");
    Require(PHYSFS_init(nullptr) == 1);
    Require(PHYSFS_mount(sDirectory.c_str(), nullptr, 1) == 1);
    VFSStoreSearchPath();
    return sDirectory;
  }();
  return s_sDirectory;
}

void WriteFile(const std::string& sRelative, const std::string& sBytes)
{
  std::ofstream File(ScratchDirectory() + "/" + sRelative, std::ios::binary | std::ios::trunc);
  File.write(sBytes.data(), static_cast<std::streamsize>(sBytes.size()));
}

// Provinces 1 .. 11 on a row, odd ones land, each a map neighbour of the
// next.
void BuildMap(CMap& Map)
{
  Map.CreateProvinceTemplates(PROVINCE_COUNT);
  for (int32_t i = 1; i < PROVINCE_COUNT; ++i)
  {
    CProvinceTemplate& Template = Map.AccessProvinceTemplate(i);
    Template.SetPosition({i * 10, i % 3});
    Template.SetFlags(i % 2 ? CProvinceTemplate::FLAG_LAND : 0);
  }
  for (int32_t i = 1; i + 1 < PROVINCE_COUNT; ++i)
  {
    SProvinceAdjacency Adjacency;
    Adjacency._nMovementCost = 1000;
    Adjacency._nProvince = i + 1;
    Map.AccessProvinceTemplate(i).AddNeighbour(Adjacency);
    Adjacency._nProvince = i;
    Map.AccessProvinceTemplate(i + 1).AddNeighbour(Adjacency);
  }
  Map.SetAdjacencyRulesPath("map/adjacency_rules.txt");
  Map.SetAdjacencyTablePath("map/adjacencies.csv");
}

int32_t CountRecords(const CMap& Map)
{
  int32_t nCount = 0;
  for (int32_t i = 0; i < Map.GetNumProvinces(); ++i)
    nCount += Map.GetProvinceTemplate(i).GetNumOfNeighbours();
  return nCount;
}

void CheckMap(const CMap& Map)
{
  const int32_t nCount = Map.GetNumProvinces();
  for (const SStrait& Strait : Map.GetStraits())
  {
    Require(Strait._nFrom >= 1 && Strait._nFrom < nCount);
    Require(Strait._nTo >= 1 && Strait._nTo < nCount);
    Require(Strait._nThrough < nCount);
  }
  const CQorArray<CAdjacencyRule*>& Rules = Map.GetAdjacencyRules();
  for (int32_t i = 0; i < nCount; ++i)
  {
    const CProvinceTemplate& Template = Map.GetProvinceTemplate(i);
    for (int32_t n = 0; n < Template.GetNumOfNeighbours(); ++n)
    {
      const SProvinceAdjacency& Adjacency = Template.GetNeighbour(n);
      Require(Adjacency._nProvince >= 1 && Adjacency._nProvince < nCount);
      Require(Template.FindNeighbourIndex(Adjacency._nProvince) == n);
      Require(Adjacency._nThroughProvince < nCount);
      Require(Adjacency._nMovementCost >= 1000);
      Require(Adjacency._pAdjacencyRule == nullptr || Rules.Contains(Adjacency._pAdjacencyRule));
    }
    Require(Template.GetAdjacencyRule() == nullptr || Rules.Contains(Template.GetAdjacencyRule()));
    Require(Template.GetIconAdjacencyRule() == nullptr || Rules.Contains(Template.GetIconAdjacencyRule()));
  }
}

// The readers throw only when a file cannot be opened, which never happens
// here.
void ReadAll(CMap& Map)
{
  try
  {
    Map.ReadAdjacencyRules();
    Map.ReadAdjacencies();
    CheckMap(Map);
    const int32_t nRecords = CountRecords(Map);
    Map.ReadAdjacencies();
    CheckMap(Map);
    Require(CountRecords(Map) == nRecords);
  }
  catch (const CFileException&)
  {
    std::abort();
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
  static const bool s_bInstalled = (SetAssertionCallback(&IgnoreFuzzAssertion), true);
  (void)s_bInstalled;
  if (nSize > 1 << 16)
    return 0;
  const std::string sInput(reinterpret_cast<const char*>(pData), nSize);
  const size_t nSplit = sInput.find('\0');
  const std::string sRules = nSplit == std::string::npos ? std::string() : sInput.substr(0, nSplit);
  const std::string sTable = nSplit == std::string::npos ? sInput : sInput.substr(nSplit + 1);
  WriteFile("map/adjacency_rules.txt", sRules);
  WriteFile("map/adjacencies.csv", sTable);

  CMap Map;
  BuildMap(Map);
  ReadAll(Map);
  return 0;
}
