// Fuzzes the save block reader of the local intel network, which reads the
// intel networks of every save game (binary saves come from other machines
// in multiplayer).
//
// For each input, read as a text block and as a binary block into a fresh
// network:
//   1. whatever loads must be a network every operation can work on: the
//      queries, the Graphviz text, applying gains and a full update;
//   2. a network that loads is written in both forms and read back: the copy
//      must have the same Graphviz text, and when the input read without a
//      single error, the copy reads without one too and writes the same
//      bytes again;
//   3. a block the reader rejects leaves the network empty.
// Everything is read from exact-size heap blocks, so that the address
// sanitizer sees any read past them. A broken promise aborts, which libFuzzer
// reports as a crash.

#include "localintelnetwork.h"

#include "qor_core/assert.h"
#include "qor_parser/tokennames.h"

#include "../qor_parser/script_roundtrip.h"
#include "../support/fuzz_checks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

using namespace NScriptRoundTrip;

namespace
{
// Gives whether the reader recorded no error.
bool ReadNetwork(EForm eForm, const std::string& sBytes, CLocalIntelNetwork& Network)
{
  CScriptInput Input(eForm, sBytes, "intel_network.sav");
  CReader& Reader = Input.Reader();
  Reader.ReadNextToken();
  Reader.ReadObject(Network);
  const bool bClean = Reader.IsOk();
  Reader.ClearErrors();
  return bClean;
}

// The Graphviz writer quotes every name through a regular expression, too
// slow under the sanitizers for the largest graphs; those compare their
// written blocks instead.
constexpr int GRAPHVIZ_MAX_VERTICES = 512;

std::string GraphvizText(const CLocalIntelNetwork& Network)
{
  std::ostringstream Stream;
  Network.WriteGraphviz(Stream);
  return Stream.str();
}

std::string WriteNetwork(EForm eForm, CLocalIntelNetwork& Network)
{
  bool bFailed = false;
  const std::string sBytes = WriteScript(eForm, [&](CWriter& Writer) { Writer.WriteBareObject(Network); }, &bFailed);
  Require(!bFailed);
  return sBytes;
}

// Answers for any state: neighbours are the next two ids, even states are
// the target's.
class CFuzzTopology : public CGraphTopologyClient
{
public:
  void GetNeighbours(int nStateId, CQorArray<int>& Neighbours) override
  {
    if (nStateId < 1000000)
    {
      Neighbours.PushBack(nStateId + 1);
      Neighbours.PushBack(nStateId + 2);
    }
  }
  bool IsControlledByTarget(int nStateId) override { return nStateId % 2 == 0; }
};

void Exercise(CLocalIntelNetwork& Network)
{
  (void)Network.IsAlive();
  // The count comes from the input and may be huge; the flags around it
  // are what matters.
  for (int nId = -1; nId <= std::min(Network.GetSubNetworkCount(), 64); ++nId)
    (void)Network.IsSubNetworkQuiet(nId);
  (void)Network.IsSubNetworkQuiet(Network.GetSubNetworkCount());
  int nVisited = 0;
  Network.ForEachNode([&](const SIntelNetworkNodeDesc& Desc) {
    ++nVisited;
    (void)Network.GetStrength(Desc._StateId);
    (void)Network.GetSubNetworkId(Desc._StateId);
  });
  Require(nVisited == Network.GetVertexCount());

  // An update over whatever was loaded, with a source and a quiet location
  // on its first state when it has one.
  CQorArray<int> Quiet;
  CQorArray<TIntelNetworkGainSource> Sources;
  Network.ForEachNode([&](const SIntelNetworkNodeDesc& Desc) {
    if (Quiet.IsEmpty())
    {
      Quiet.PushBack(Desc._StateId);
      Sources.PushBack(TIntelNetworkGainSource(Desc._StateId, CFixedPoint::FromRaw(1000)));
    }
  });
  SLocalIntelNetworkParameters Params;
  Params._GainFromAdjacencyFactor = CFixedPoint::FromRaw(50);
  Params._GainDecayPerStepFactor = CFixedPoint::FromRaw(500);
  Params._GainRateOnWrongController = CFixedPoint::FromRaw(-10000);
  Params._GainRateOnOutOfRange = CFixedPoint::FromRaw(-7500);
  CFuzzTopology Topology;
  Network.Update(Quiet, Sources, Topology, Params);
  Network.ApplyGain([](const SIntelNetworkNodeDesc&, CFixedPoint Gain) { return Gain; });
  if (Network.GetVertexCount() <= GRAPHVIZ_MAX_VERTICES)
    (void)GraphvizText(Network);
}

// What two networks must share: the Graphviz text, or for a large graph its
// text block.
std::string Fingerprint(CLocalIntelNetwork& Network)
{
  if (Network.GetVertexCount() <= GRAPHVIZ_MAX_VERTICES)
    return GraphvizText(Network);
  return WriteNetwork(EForm::Text, Network);
}

void RoundTrip(EForm eForm, const std::string& sBytes)
{
  CLocalIntelNetwork Network;
  const bool bClean = ReadNetwork(eForm, sBytes, Network);
  if (Network.GetVertexCount() == 0)
  {
    // Only a rejected block loads nothing, and it leaves nothing behind.
    Require(!bClean);
    Require(Network.GetSubNetworkCount() == 0 && !Network.IsAlive());
    return;
  }
  const std::string sGraph = Fingerprint(Network);
  for (const EForm eCopyForm : {EForm::Text, EForm::Binary})
  {
    const std::string sWritten = WriteNetwork(eCopyForm, Network);
    CLocalIntelNetwork Copy;
    const bool bCopyClean = ReadNetwork(eCopyForm, sWritten, Copy);
    Require(Fingerprint(Copy) == sGraph);
    if (bClean)
    {
      Require(bCopyClean);
      Require(WriteNetwork(eCopyForm, Copy) == sWritten);
    }
  }
  Exercise(Network);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
  // Bad blocks are reported by design; here that is expected.
  static const bool s_bInstalled = (SetAssertionCallback(&IgnoreAssertion), BuildStaticTokenTable(), true);
  (void)s_bInstalled;
  if (nSize > 1 << 20)
    return 0;
  const std::string sBytes(reinterpret_cast<const char*>(pData), nSize);
  RoundTrip(EForm::Text, sBytes);
  RoundTrip(EForm::Binary, sBytes);
  return 0;
}
