#include "scorerdatabase.h"

#include "eventscope.h"
#include "meantimetohappen.h"

#include "qor_parser/lexer.h"

#include "qor_core/assert.h"
#include "qor_core/profile.h"

#include <algorithm>

namespace
{
// Below every score a scorer may give.
constexpr int32_t LOWEST_SCORE_RAW = -2147483000;
// The table of GetTargetsAndScores.
constexpr float SCORE_TABLE_MAX_LOAD = 0.9f;
} // namespace

CCountryScorer::CCountryScorer() = default;

CCountryScorer::~CCountryScorer() = default;

void CCountryScorer::AddEntry(ScorerTargetList Targets, CMeanTimeToHappen* pScore)
{
  SEntry* pEntry = new SEntry();
  pEntry->Targets = std::move(Targets);
  pEntry->pScore.Reset(pScore);
  _Entries.PushBack(TScopedPtr<SEntry>(pEntry));
}

void CCountryScorer::ScoreAll(const CEventScope& Scope,
                              const std::function<void(CCountryTag, int32_t)>& Score) const
{
  CEventScope Caller(Scope);
  CEventScope Scored;
  Scored.SetFrom(&Caller);
  CQorArray<CCountryTag> Targets;
  for (int32_t i = 0; i < _Entries.GetSize(); ++i)
  {
    const SEntry& Entry = *_Entries[i];
    Targets.Clear();
    if (Entry.Targets)
      Entry.Targets(Scope, Targets);
    for (int32_t j = 0; j < Targets.GetSize(); ++j)
    {
      Scored.SetCountry(Targets[j], true);
      const int32_t nScore = Entry.pScore.IsNull() ? 0 : Entry.pScore->Calculate(Scored).GetRaw();
      Score(Targets[j], nScore);
    }
  }
}

CCountryTag CCountryScorer::GetBestTarget(const CEventScope& Scope) const
{
  CProfileScope Profile(this, "GetBestTarget", 2);
  int32_t nBest = LOWEST_SCORE_RAW;
  CCountryTag Best;
  ScoreAll(Scope,
           [&](CCountryTag Tag, int32_t nScore)
           {
             if (nScore > nBest)
             {
               nBest = nScore;
               Best = Tag;
             }
           });
  return Best;
}

CQorArray<CCountryScorer::TargetAndScore> CCountryScorer::GetTargetsAndScores(const CEventScope& Scope) const
{
  CProfileScope Profile(this, "GetTargetsAndScores", 2);
  CQorRobinHoodTable<int32_t, std::pair<CCountryTag, int32_t>> Scores(SCORE_TABLE_MAX_LOAD);
  ScoreAll(Scope, [&](CCountryTag Tag, int32_t nScore)
           { Scores.FindOrInsert(Tag.GetIndex()).first->GetValue() = {Tag, nScore}; });
  CQorArray<TargetAndScore> Result;
  Result.Reserve(Scores.GetSize());
  for (const auto& Slot : Scores)
    Result.PushBack(Slot.GetValue());
  return Result;
}

CQorArray<CCountryScorer::TargetAndScore> CCountryScorer::GetSortedTargetsAndScores(const CEventScope& Scope) const
{
  CProfileScope Profile(this, "GetSortedTargetsAndScores", 2);
  CQorArray<TargetAndScore> Result = GetTargetsAndScores(Scope);
  std::stable_sort(Result.begin(), Result.end(),
                   [](const TargetAndScore& a, const TargetAndScore& b) { return a.second > b.second; });
  return Result;
}

CScorerDatabase::CScorerDatabase() = default;

CScorerDatabase::~CScorerDatabase() = default;

void CScorerDatabase::Add(int32_t nToken, CCountryScorer* pScorer)
{
  _Scorers.FindOrInsert(nToken).first->GetValue() = TScopedPtr<CCountryScorer>(pScorer);
}

const CCountryScorer* CScorerDatabase::FindCountryScorer(int32_t nToken) const
{
  const TScopedPtr<CCountryScorer>* pFound = _Scorers.FindValue(nToken);
  return pFound != nullptr ? pFound->GetRaw() : nullptr;
}

const CCountryScorer& CScorerDatabase::GetScorer(const CCountryScorer* pScorer) const
{
  QOR_ASSERT(pScorer);
  return pScorer != nullptr ? *pScorer : _NullScorer;
}

const CCountryScorer* FindCountryScorer(const CString& sName)
{
  if (!CScorerDatabase::HasInstance())
    return nullptr;
  const int32_t nToken = CLexer::FindTokenByName(sName.c_str(), 0);
  return nToken != 0 ? CScorerDatabase::GetInstance().FindCountryScorer(nToken) : nullptr;
}
