#include "tavo_tokens.h"

#include "qor_parser/lexertoken.h"

#include "../support/assert_capture.h"

#include <catch2/catch.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The repository root, from this file's own place (tests/qor_parser/).
std::string RepositoryPath(const std::string& sRelative)
{
  std::string sFile = __FILE__;
  for (int i = 0; i < 3; ++i)
    sFile.erase(sFile.find_last_of("/\\"));
  return sFile + "/" + sRelative;
}

struct SDataRow
{
  int32_t nId;
  std::string sName;
};

const std::vector<SDataRow>& DataRows()
{
  static const std::vector<SDataRow> s_Rows = [] {
    std::vector<SDataRow> Rows;
    std::ifstream File(RepositoryPath("build/tavo_tokens.txt"));
    int32_t nId = 0;
    std::string sName;
    while (File >> nId >> sName)
      Rows.push_back({nId, sName});
    return Rows;
  }();
  return s_Rows;
}

std::map<int32_t, std::string> RowsById()
{
  std::map<int32_t, std::string> Rows;
  for (int32_t i = 0; i < GetStaticTokenCount(); ++i)
    Rows[GetTokenType(i)->GetType()] = GetTokenType(i)->GetString();
  return Rows;
}

std::vector<int32_t> IdsNamed(const std::string& sPrefix)
{
  std::vector<int32_t> Ids;
  for (int32_t i = 0; i < GetStaticTokenCount(); ++i)
    if (std::string(GetTokenType(i)->GetString()).rfind(sPrefix, 0) == 0)
      Ids.push_back(GetTokenType(i)->GetType());
  return Ids;
}
} // namespace

TEST_CASE("The compiled table is the committed data, row for row", "[tavo_tokens]")
{
  const std::vector<SDataRow>& Data = DataRows();
  REQUIRE(Data.size() == 10766);
  REQUIRE(GetStaticTokenCount() == static_cast<int32_t>(Data.size()));
  for (int32_t i = 0; i < GetStaticTokenCount(); ++i)
  {
    const LexerToken* pRow = GetTokenType(i);
    INFO("position " << i);
    REQUIRE(pRow->GetType() == Data[i].nId);
    REQUIRE(std::string(pRow->GetString()) == Data[i].sName);
    REQUIRE(pRow->IsQuoted() == false);
  }
}

TEST_CASE("Every keyword constant of the header names its row's id", "[tavo_tokens]")
{
  std::map<std::string, int32_t> Expected;
  for (const SDataRow& Row : DataRows())
    Expected[Row.sName] = Row.nId;

  std::ifstream Header(RepositoryPath("build/generated/tavo_tokens.h"));
  REQUIRE(Header.good());
  const std::regex Constant(R"(^  _([A-Za-z0-9_]+)_ = (\d+),$)");
  std::string sLine;
  int32_t nConstants = 0;
  while (std::getline(Header, sLine))
  {
    std::smatch Match;
    if (!std::regex_match(sLine, Match, Constant))
      continue;
    INFO(sLine);
    REQUIRE(Expected.count(Match[1]) == 1);
    REQUIRE(Expected[Match[1]] == std::stoi(Match[2]));
    ++nConstants;
  }
  // One per row but the 3,415 placeholders.
  REQUIRE(nConstants == 10766 - 3415);

  STATIC_REQUIRE(_id_ == 11);
  STATIC_REQUIRE(_name_ == 27);
  STATIC_REQUIRE(_user_ == 226);
  STATIC_REQUIRE(_data_ == 240);
  STATIC_REQUIRE(_node_ == 350);
  STATIC_REQUIRE(_none_ == 357);
  STATIC_REQUIRE(_greater_than_ == 467);
  STATIC_REQUIRE(_value_ == 776);
  STATIC_REQUIRE(_army_ == 10397);
  STATIC_REQUIRE(_set_character_name_ == 19994);
  STATIC_REQUIRE(_3dButtonType_ == 171);
  STATIC_REQUIRE(_771_ == 771);
}

TEST_CASE("The id space has its rows where the table says and nowhere else", "[tavo_tokens]")
{
  std::vector<int32_t> Ids;
  for (int32_t i = 0; i < GetStaticTokenCount(); ++i)
    Ids.push_back(GetTokenType(i)->GetType());

  REQUIRE(std::is_sorted(Ids.begin(), Ids.end()));
  REQUIRE(std::adjacent_find(Ids.begin(), Ids.end()) == Ids.end());

  std::vector<int32_t> Expected = {11, 21, 22};
  for (int32_t n = 24; n <= 505; ++n)
    Expected.push_back(n);
  for (int32_t n = 507; n <= 780; ++n)
    Expected.push_back(n);
  for (int32_t n = 784; n <= 790; ++n)
    Expected.push_back(n);
  REQUIRE(Expected.size() == 766);
  for (int32_t n = 10000; n <= 19999; ++n)
    Expected.push_back(n);
  REQUIRE(Ids == Expected);

  struct SPosition
  {
    int32_t nIndex;
    int32_t nId;
    const char* pszName;
  };
  const SPosition aPositions[] = {
      {0, 11, "id"},          {765, 790, "original_id"},          {766, 10000, "add_treasury"},
      {2766, 12000, "can_reinforce"}, {10765, 19999, "free_token_19999"},
  };
  for (const SPosition& Position : aPositions)
  {
    INFO(Position.pszName);
    CHECK(GetTokenType(Position.nIndex)->GetType() == Position.nId);
    CHECK(std::string(GetTokenType(Position.nIndex)->GetString()) == Position.pszName);
  }
}

TEST_CASE("Placeholder rows and reserved blocks are where the table puts them", "[tavo_tokens]")
{
  const std::map<int32_t, std::string> Rows = RowsById();

  SECTION("free and unused placeholders carry their own id")
  {
    const std::vector<int32_t> Free = IdsNamed("free_token_");
    REQUIRE(Free.size() == 63);
    REQUIRE(Free.front() >= 19186);
    REQUIRE(Free.back() == 19999);
    for (int32_t nId : Free)
      REQUIRE(Rows.at(nId) == "free_token_" + std::to_string(nId));
    for (int32_t nId = 19995; nId <= 19999; ++nId)
      REQUIRE(Rows.at(nId) == "free_token_" + std::to_string(nId));

    const std::vector<int32_t> Unused = IdsNamed("unused_token_");
    REQUIRE(Unused.front() == 10781);
    REQUIRE(Unused.back() == 19899);
    for (int32_t nId : Unused)
      REQUIRE(Rows.at(nId) == "unused_token_" + std::to_string(nId));
    for (int32_t nId = 16212; nId <= 18999; ++nId)
      REQUIRE(Rows.at(nId) == "unused_token_" + std::to_string(nId));
  }

  SECTION("reserved blocks count within themselves")
  {
    struct SBlock
    {
      const char* pszPrefix;
      std::vector<std::pair<int32_t, int32_t>> IdsAndNumbers;
    };
    auto Run = [](int32_t nFirstId, int32_t nLastId, int32_t nFirstNumber) {
      std::vector<std::pair<int32_t, int32_t>> Run;
      for (int32_t nId = nFirstId; nId <= nLastId; ++nId)
        Run.push_back({nId, nFirstNumber + (nId - nFirstId)});
      return Run;
    };
    auto Join = [](std::vector<std::pair<int32_t, int32_t>> a, const std::vector<std::pair<int32_t, int32_t>>& b) {
      a.insert(a.end(), b.begin(), b.end());
      return a;
    };
    const SBlock aBlocks[] = {
        {"saphi_effect_token_", Run(14846, 14855, 11)},
        {"wembo_command_token_", Run(14870, 14875, 14)},
        {"kelvo_token_", Join(Run(15101, 15109, 50), {{15111, 60}, {19822, 61}, {19830, 32}, {19834, 36}, {19835, 37}, {19836, 38}})},
        {"saphi_modifier_token_", {{15262, 9}, {15263, 10}}},
        {"notra_command_token_", {{15322, 4}, {15323, 5}, {15325, 7}}},
        {"notra_trigger_token_", Join(Run(15328, 15331, 2), {{15333, 7}})},
        {"notra_modifier_token_", Join({{15388, 15}, {15389, 16}, {15391, 18}}, Run(15393, 15396, 20))},
        {"qv_token_", Join(Run(16004, 16013, 16004), Run(16064, 16200, 109))},
        {"pirvo_token_", Run(19158, 19185, 33)},
        {"xilla_token_", Join(Run(19637, 19641, 5), {{19972, 10}})},
        {"druna_token_", Run(19750, 19776, 23)},
        {"morsk_token_", {{19916, 16}}},
        {"zemba_token_", {{19947, 7}, {19948, 8}}},
    };
    for (const SBlock& Block : aBlocks)
    {
      INFO(Block.pszPrefix);
      std::vector<int32_t> ExpectedIds;
      for (const auto& [nId, nNumber] : Block.IdsAndNumbers)
      {
        ExpectedIds.push_back(nId);
        CHECK(Rows.at(nId) == Block.pszPrefix + std::to_string(nNumber));
      }
      std::sort(ExpectedIds.begin(), ExpectedIds.end());
      CHECK(IdsNamed(Block.pszPrefix) == ExpectedIds);
    }
    // Where a block skips a number, the id carries an ordinary keyword.
    CHECK(Rows.at(15110) == "peace_ai_desires");
  }

  SECTION("placeholders per range")
  {
    auto IsPlaceholder = [](const std::string& sName) {
      static const char* const s_apPrefixes[] = {
          "unused_token_",        "free_token_",          "saphi_effect_token_",   "wembo_command_token_",
          "kelvo_token_",         "saphi_modifier_token_", "notra_command_token_", "notra_trigger_token_",
          "notra_modifier_token_", "qv_token_",           "pirvo_token_",          "xilla_token_",
          "druna_token_",         "morsk_token_",          "zemba_token_"};
      for (const char* pszPrefix : s_apPrefixes)
        if (sName.rfind(pszPrefix, 0) == 0)
          return true;
      return false;
    };
    struct SRange
    {
      int32_t nFirst;
      int32_t nLast;
      int32_t nPlaceholders;
    };
    const SRange aRanges[] = {{11, 790, 0},        {10000, 10999, 1},   {11000, 11999, 4},  {12000, 12999, 13},
                              {13000, 13999, 86},  {14000, 14999, 91},  {15000, 15999, 128}, {16000, 19999, 3092}};
    for (const SRange& Range : aRanges)
    {
      INFO(Range.nFirst);
      const auto it = Rows.lower_bound(Range.nFirst);
      const auto itEnd = Rows.upper_bound(Range.nLast);
      CHECK(std::count_if(it, itEnd, [&](const auto& Row) { return IsPlaceholder(Row.second); }) ==
            Range.nPlaceholders);
    }
  }
}

TEST_CASE("Keywords are short, plain, distinct without case and stored as written", "[tavo_tokens]")
{
  std::set<std::string> Lowered;
  int32_t nWithUpperCase = 0;
  size_t nLongest = 0;
  for (int32_t i = 0; i < GetStaticTokenCount(); ++i)
  {
    const LexerToken* pRow = GetTokenType(i);
    std::string sName = pRow->GetString();
    INFO(sName);
    REQUIRE(!sName.empty());
    REQUIRE(std::all_of(sName.begin(), sName.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; }));
    REQUIRE(pRow->GetLength() == static_cast<int32_t>(sName.size()));
    // Nothing owns heap storage, so destroying the table at exit frees nothing.
    REQUIRE(pRow->IsTextInline());
    nLongest = std::max(nLongest, sName.size());
    if (std::any_of(sName.begin(), sName.end(), [](unsigned char c) { return std::isupper(c); }))
      ++nWithUpperCase;
    std::transform(sName.begin(), sName.end(), sName.begin(), [](unsigned char c) { return std::tolower(c); });
    Lowered.insert(sName);
  }
  CHECK(Lowered.size() == 10766);
  CHECK(nWithUpperCase == 158);
  CHECK(nLongest == 57);
  CHECK(std::string(FindStaticTokenById(19455)->GetString()) ==
        "enemy_operative_detection_chance_factor_over_occupied_tag");
  CHECK(std::string(FindStaticTokenById(771)->GetString()) == "771");
  CHECK(std::string(FindStaticTokenById(171)->GetString()) == "3dButtonType");
  CHECK(std::string(FindStaticTokenById(467)->GetString()) == "greater_than");
}

TEST_CASE("Rows whose ids code relies on keep them, spelling and all", "[tavo_tokens]")
{
  struct SRow
  {
    int32_t nId;
    const char* pszName;
  };
  const SRow aRows[] = {
      // Variants of one word are separate rows.
      {292, "chatmessage"}, {388, "chat_message"}, {315, "multisampling"}, {348, "multi_sampling"},
      {200, "ordertype"}, {11985, "order_type"}, {250, "versionName"}, {13788, "version_name"},
      // Misspellings that saves rely on.
      {130, "dissableSprite"}, {121, "gregoriandat"}, {327, "l_portugese"}, {10422, "manuever"},
      {19941, "add_task_force_template_to_stratecic_navy"}, {19361, "licenece_production_access_relation"},
      // Computed ids: an army leader's deficit of skill i is 10558 + i.
      {10558, "attack_skill_temp_deficit"}, {10559, "defense_skill_temp_deficit"},
      {10560, "planning_skill_temp_deficit"}, {10561, "logistics_skill_temp_deficit"},
      // Roles fixed by id elsewhere.
      {357, "none"}, {359, "long_float"}, {668, "unum64"}, {499, "default_state"}, {65, "object"},
      {774, "integral"}, {780, "previous_error"}, {11787, "text10"}, {11572, "MP_locked_countries"},
      {12715, "unused_token_12715"}, {17000, "unused_token_17000"}, {15110, "peace_ai_desires"},
  };
  for (const SRow& Row : aRows)
  {
    INFO(Row.nId);
    CHECK(std::string(FindStaticTokenById(Row.nId)->GetString()) == Row.pszName);
  }
}

TEST_CASE("Lookups by id find every row and stand in row 0 for ids without one", "[tavo_tokens]")
{
  for (int32_t i = 0; i < GetStaticTokenCount(); ++i)
    REQUIRE(FindStaticTokenById(GetTokenType(i)->GetType()) == GetTokenType(i));
  REQUIRE(GetStaticTokenByIndex(10765) == GetTokenType(10765));

  const int32_t nMissing = GENERATE(0, -1, 7, 10, 12, 20, 23, 506, 781, 783, 791, 9999, 20000, 1 << 30);
  INFO(nMissing);
  CAssertCapture Capture;
  const LexerToken* pRow = FindStaticTokenById(nMissing);
  REQUIRE(pRow == GetTokenType(0));
  REQUIRE(pRow->GetType() == 11);
  REQUIRE(Capture.Count("no token??") == 1);
}

TEST_CASE("A position outside the table is reported and reads row 0", "[tavo_tokens]")
{
  const int32_t nIndex = GENERATE(-1, 10766, 1 << 30);
  CAssertCapture Capture;
  REQUIRE(GetTokenType(nIndex) == GetTokenType(0));
  REQUIRE(Capture.Count() == 1);
}
