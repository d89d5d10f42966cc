// The text lexer against RapidJSON's SAX reader on the same data.
//
// One generated document of about 32 MB (nested blocks of keys with numbers,
// dates, words, quoted strings with escapes, and comments) is written twice:
// as script text for CTextLexer, and as JSON for rapidjson::Reader (objects
// for blocks, strings for words and dates; comments have no JSON form, so the
// script text is a little larger). Each benchmark takes every token of its
// text from memory once per iteration.
//
// After the table, two ratio lines compare the lexer with RapidJSON:
//   time      lexer time / RapidJSON time for the same content (above 1: the
//             lexer is slower);
//   bytes/s   lexer throughput / RapidJSON throughput over their own texts.

#include "ratio_reporter.h"

#include "qor_core/memoryfile.h"
#include "qor_parser/lexer.h"

#include <benchmark/benchmark.h>
#include <rapidjson/reader.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr size_t TARGET_SCRIPT_BYTES = 32u << 20;

struct STexts
{
  std::string sScript;
  std::string sJson;
};

// Writes each generated item to both texts.
class CDocumentWriter
{
public:
  explicit CDocumentWriter(STexts& Texts) : _Texts(Texts) {}

  void Key(const std::string& sKey)
  {
    Indent();
    Separate();
    _Texts.sScript += sKey;
    _Texts.sScript += " = ";
    _Texts.sJson += '"';
    _Texts.sJson += sKey;
    _Texts.sJson += "\":";
  }

  // A bare value: a number in both texts.
  void Number(const std::string& sValue)
  {
    _Texts.sScript += sValue;
    _Texts.sScript += '\n';
    _Texts.sJson += sValue;
    _bNeedComma = true;
  }

  // A word or a date: bare in script, a string in JSON.
  void Word(const std::string& sValue)
  {
    _Texts.sScript += sValue;
    _Texts.sScript += '\n';
    _Texts.sJson += '"';
    _Texts.sJson += sValue;
    _Texts.sJson += '"';
    _bNeedComma = true;
  }

  // Quoted in both; the escapes of the two forms are the same for quote and
  // backslash.
  void Quoted(const std::string& sEscaped)
  {
    _Texts.sScript += '"';
    _Texts.sScript += sEscaped;
    _Texts.sScript += "\"\n";
    _Texts.sJson += '"';
    _Texts.sJson += sEscaped;
    _Texts.sJson += '"';
    _bNeedComma = true;
  }

  void Open()
  {
    _Texts.sScript += "{\n";
    _Texts.sJson += '{';
    _bNeedComma = false;
    ++_nDepth;
  }

  void Close()
  {
    --_nDepth;
    Indent();
    _Texts.sScript += "}\n";
    _Texts.sJson += '}';
    _bNeedComma = true;
  }

  void Comment(const std::string& sText)
  {
    Indent();
    _Texts.sScript += "# ";
    _Texts.sScript += sText;
    _Texts.sScript += '\n';
  }

private:
  void Indent() { _Texts.sScript.append(static_cast<size_t>(_nDepth), '\t'); }
  void Separate()
  {
    if (_bNeedComma)
      _Texts.sJson += ',';
    _bNeedComma = false;
  }

  STexts& _Texts;
  int _nDepth = 0;
  bool _bNeedComma = false;
};

class CGenerator
{
public:
  explicit CGenerator(CDocumentWriter& Writer) : _Writer(Writer) {}

  void Block(int nDepth)
  {
    const int nItems = Pick(3, 12);
    for (int i = 0; i < nItems; ++i)
    {
      const int nKind = Pick(0, 99);
      if (nKind < 5)
      {
        _Writer.Comment("tuned after the " + RandomWord() + " pass; see " + RandomWord());
        continue;
      }
      _Writer.Key(RandomKey());
      if (nKind < 18 && nDepth < 5)
      {
        _Writer.Open();
        Block(nDepth + 1);
        _Writer.Close();
      }
      else if (nKind < 40)
        _Writer.Number(std::to_string(Pick(-5000, 100000)));
      else if (nKind < 55)
        _Writer.Number(std::to_string(Pick(-100, 100)) + "." + std::to_string(Pick(0, 999)));
      else if (nKind < 62)
        _Writer.Word(std::to_string(Pick(1936, 1948)) + "." + std::to_string(Pick(1, 12)) + "." +
                     std::to_string(Pick(1, 28)));
      else if (nKind < 80)
        _Writer.Word(Pick(0, 3) == 0 ? (Pick(0, 1) ? "yes" : "no") : RandomWord());
      else
        _Writer.Quoted(RandomSentence());
    }
  }

private:
  int Pick(int nLow, int nHigh) { return std::uniform_int_distribution<int>(nLow, nHigh)(_Random); }

  // Keys are mostly keywords of the token table, some unknown words.
  std::string RandomKey()
  {
    static const char* const s_apKeys[] = {"name",  "size",     "color", "id",       "value", "start_date", "date",
                                           "x",     "y",        "type",  "key",      "data",  "capital",    "tag",
                                           "limit", "modifier", "cost",  "priority", "owner", "trigger"};
    if (Pick(0, 4) == 0)
      return RandomWord() + "_" + RandomWord();
    return s_apKeys[Pick(0, static_cast<int>(std::size(s_apKeys)) - 1)];
  }

  std::string RandomWord()
  {
    static const char* const s_apWords[] = {"infantry", "armor",  "GER",    "ENG",     "industry", "research",
                                            "supply",   "tank",   "convoy", "fighter", "morale",   "railway",
                                            "factory",  "cruiser", "radar", "bomber"};
    return s_apWords[Pick(0, static_cast<int>(std::size(s_apWords)) - 1)];
  }

  std::string RandomSentence()
  {
    std::string sText;
    const int nWords = Pick(1, 8);
    for (int i = 0; i < nWords; ++i)
    {
      if (i > 0)
        sText += ' ';
      sText += RandomWord();
    }
    if (Pick(0, 9) == 0)
      sText += " \\\"quoted\\\"";
    if (Pick(0, 19) == 0)
      sText += " C:\\\\path";
    return sText;
  }

  CDocumentWriter& _Writer;
  std::mt19937 _Random{4711};
};

const STexts& Texts()
{
  static const STexts s_Texts = [] {
    STexts Texts;
    Texts.sScript.reserve(TARGET_SCRIPT_BYTES + (1u << 20));
    Texts.sJson.reserve(TARGET_SCRIPT_BYTES + (4u << 20));
    CDocumentWriter Writer(Texts);
    // One JSON object holding every top-level block.
    Texts.sJson += '{';
    CGenerator Generator(Writer);
    bool bFirst = true;
    int nBlock = 0;
    while (Texts.sScript.size() < TARGET_SCRIPT_BYTES)
    {
      if (!bFirst)
        Texts.sJson += ',';
      bFirst = false;
      const std::string sKey = "entry_" + std::to_string(nBlock++);
      Texts.sScript += sKey + " = ";
      Texts.sJson += "\"" + sKey + "\":";
      Writer.Open();
      Generator.Block(1);
      Writer.Close();
    }
    Texts.sJson += '}';
    return Texts;
  }();
  return s_Texts;
}

void BM_TextLexer(benchmark::State& State)
{
  const std::string& sText = Texts().sScript;
  int64_t nTokens = 0;
  for (auto _ : State)
  {
    CMemoryFile File(const_cast<char*>(sText.data()), static_cast<int32_t>(sText.size()), 1, OPEN_READ, false);
    CTextLexer Lexer(&File, false);
    nTokens = 0;
    while (Lexer.NextToken())
    {
      benchmark::DoNotOptimize(Lexer.Tok().GetType());
      ++nTokens;
    }
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(sText.size()));
  State.counters["tokens"] = static_cast<double>(nTokens);
  State.counters["MB"] = static_cast<double>(sText.size()) / (1 << 20);
}

// Counts events and touches each string, as a lexer's caller would.
struct SCountingHandler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, SCountingHandler>
{
  int64_t nEvents = 0;
  bool Default()
  {
    ++nEvents;
    return true;
  }
  bool String(const char* pStr, rapidjson::SizeType nLength, bool)
  {
    benchmark::DoNotOptimize(pStr);
    benchmark::DoNotOptimize(nLength);
    ++nEvents;
    return true;
  }
  bool Key(const char* pStr, rapidjson::SizeType nLength, bool bCopy) { return String(pStr, nLength, bCopy); }
};

void BM_RapidJsonSax(benchmark::State& State)
{
  const std::string& sText = Texts().sJson;
  int64_t nEvents = 0;
  for (auto _ : State)
  {
    rapidjson::Reader Reader;
    rapidjson::StringStream Stream(sText.c_str());
    SCountingHandler Handler;
    const rapidjson::ParseResult Result = Reader.Parse(Stream, Handler);
    if (Result.IsError())
    {
      State.SkipWithError("the generated JSON does not parse");
      return;
    }
    nEvents = Handler.nEvents;
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(sText.size()));
  State.counters["tokens"] = static_cast<double>(nEvents);
  State.counters["MB"] = static_cast<double>(sText.size()) / (1 << 20);
}

BENCHMARK(BM_TextLexer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RapidJsonSax)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void PrintRatios(const CRatioReporter& Reporter)
{
  const double fLexerMs = Reporter.GetTime("BM_TextLexer");
  const double fJsonMs = Reporter.GetTime("BM_RapidJsonSax");
  if (fLexerMs <= 0.0 || fJsonMs <= 0.0)
    return;
  const double fLexerRate = static_cast<double>(Texts().sScript.size()) / (1 << 20) / (fLexerMs / 1000.0);
  const double fJsonRate = static_cast<double>(Texts().sJson.size()) / (1 << 20) / (fJsonMs / 1000.0);
  std::printf("lexer %.0f MB/s, RapidJSON SAX %.0f MB/s\n", fLexerRate, fJsonRate);
  std::printf("ratio time    lexer/RapidJSON = %.3f\n", fLexerMs / fJsonMs);
  std::printf("ratio bytes/s lexer/RapidJSON = %.3f\n", fLexerRate / fJsonRate);
}
} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  Texts();
  CRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  PrintRatios(Reporter);
  benchmark::Shutdown();
  return 0;
}
