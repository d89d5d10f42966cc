#pragma once
// CScorerDatabase: the country scorers of the script data, named rules that
// rank countries. A scorer is a list of entries; each entry names the
// countries it scores (a target list, evaluated in the calling scope) and how
// (a CMeanTimeToHappen, evaluated with the country as THIS and the calling
// scope as FROM). The variable builders (variablescripthelper.h) store the
// best country or the ranked list in script variables; the cryptology AI
// ranks its decryption targets with the database's designated scorer.
//
//   CScorerDatabase Scorers;                       // the game item database
//   CCountryScorer* pScorer = new CCountryScorer();
//   pScorer->AddEntry(Targets, pScore);
//   Scorers.Add(CLexer::FindOrAddDynamicToken("my_scorer"), pScorer);
//   const CCountryScorer* pFound = FindCountryScorer("my_scorer");
//   CCountryTag Best = pFound->GetBestTarget(Scope);
//
// A lookup that finds nothing gives null (FindCountryScorer), or, through
// GetScorer, the database's own empty scorer after the check "pScorer".
//
// Scorers are made while script data loads and only read afterwards; scoring
// builds its own scopes and changes nothing but its result, so it may run on
// any thread.

#include "countrytag.h"
#include "gameitemdatabase.h"

#include "qor_core/profile.h"
#include "qor_core/qor_robin_hood_table.h"
#include "qor_core/qor_scopedptr.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>
#include <functional>
#include <utility>

class CEventScope;
class CMeanTimeToHappen;

// The countries an entry scores, in a fixed order, for the calling scope: the
// country selectors of the AI's strategy definitions fill such lists.
using ScorerTargetList = std::function<void(const CEventScope& Scope, CQorArray<CCountryTag>& Targets)>;

class CCountryScorer : private CProfiledScopeObject
{
public:
  using TargetAndScore = std::pair<CCountryTag, int32_t>;

  CCountryScorer();
  ~CCountryScorer();
  CCountryScorer(const CCountryScorer&) = delete;
  CCountryScorer& operator=(const CCountryScorer&) = delete;

  // Appends an entry; the scorer takes the score over.
  void AddEntry(ScorerTargetList Targets, CMeanTimeToHappen* pScore);
  int32_t GetNumEntries() const { return _Entries.GetSize(); }

  // The country of the highest score above the raw value -2147483000, the
  // empty tag for none; ties keep the first met (entry order, then target
  // order), and a country listed by several entries competes with each score.
  CCountryTag GetBestTarget(const CEventScope& Scope) const;
  // Each country once with its raw score (the last entry that lists it
  // wins), in the slot order of a hash table keyed by the country index.
  CQorArray<TargetAndScore> GetTargetsAndScores(const CEventScope& Scope) const;
  // The same, stably sorted by score, highest first.
  CQorArray<TargetAndScore> GetSortedTargetsAndScores(const CEventScope& Scope) const;

private:
  struct SEntry
  {
    ScorerTargetList Targets;
    TScopedPtr<CMeanTimeToHappen> pScore;
  };

  const char* GetProfileName() const override { return "CCountryScorer"; }
  // Calls Score (country, raw score) for every target of every entry, in
  // order, each scored with the country as THIS and a copy of Scope as FROM.
  void ScoreAll(const CEventScope& Scope, const std::function<void(CCountryTag, int32_t)>& Score) const;

  CQorArray<TScopedPtr<SEntry>> _Entries;
};

class CScorerDatabase : public TGameItemDatabase<CScorerDatabase>
{
public:
  CScorerDatabase();
  ~CScorerDatabase();

  // Takes the scorer over under the name's token; a token given again
  // replaces the scorer it had.
  void Add(int32_t nToken, CCountryScorer* pScorer);
  // Null for a token no scorer has.
  const CCountryScorer* FindCountryScorer(int32_t nToken) const;

  // The scorer; null reports "pScorer" and gives the database's empty one.
  const CCountryScorer& GetScorer(const CCountryScorer* pScorer) const;

  // The scorer with which the cryptology AI ranks its targets (null: none).
  const CCountryScorer* GetDesignatedScorer() const { return _pDesignatedScorer; }
  void SetDesignatedScorer(const CCountryScorer* pScorer) { _pDesignatedScorer = pScorer; }

private:
  CQorRobinHoodTable<int32_t, TScopedPtr<CCountryScorer>> _Scorers;
  CCountryScorer _NullScorer;
  const CCountryScorer* _pDesignatedScorer = nullptr;
};

// The scorer of the name (its token id; a name that is no token finds
// nothing), null without the database or the scorer.
const CCountryScorer* FindCountryScorer(const CString& sName);
