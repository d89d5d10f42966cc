#pragma once
// The decisions and missions of the game's definition files, as the
// countries' decision statuses (decisionstatus.h) read them: CDecision, one
// decision or mission, and CDecisionCategory, the category that groups
// decisions and gates them with its own conditions. A definition is shared by
// every country; what a country has done with it is its CDecisionStatus.
//
// CDecisionCategoryDatabase holds the categories in load order, entry 0 the
// null category; each category holds its decisions (owned) in load order.
// Definitions are made while the game's data is read and only read
// afterwards, from any thread.
//
// So far a decision holds its name, its category, its target definition, its
// mission flag and its mission length; its conditions, effects, costs,
// modifiers, timers and flags join it with the decisions' reader, and its
// scoped values (the mission length among them) with the script values.
// Until then a condition is empty, and an empty condition holds.

#include "ai/decisiontargets.h"
#include "gameitemdatabase.h"

#include "qor_core/fixed.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CCountry;
class CDecisionCategory;

class CDecision
{
public:
  // The null decision (not valid).
  CDecision() = default;
  CDecision(const CString& sName, const CDecisionCategory* pCategory);
  CDecision(const CDecision&) = delete;
  CDecision& operator=(const CDecision&) = delete;

  bool IsValid() const { return _bIsValid; }
  const CString& GetName() const { return _Name; }
  const CDecisionCategory* GetCategory() const { return _pCategory; }

  const CDecisionTargets& GetTargets() const { return _Targets; }
  CDecisionTargets& AccessTargets() { return _Targets; }
  bool IsMission() const { return _bIsMission; }
  void SetMission(bool bMission) { _bIsMission = bMission; }

  // Whole days a mission runs for the country: its timeout value / 1000.
  int32_t GetMissionDays(const CCountry& Country) const;
  void SetMissionTimeout(CFixedPoint Days) { _DaysMissionTimeout = Days; }

  // The decision's target tests (the target definition's).
  bool IsValidStateTarget(CCountryTag Owner, int32_t nStateId) const;
  bool IsValidCountryTarget(CCountryTag Owner, CCountryTag Target) const;

private:
  bool _bIsValid = false;
  CString _Name;
  const CDecisionCategory* _pCategory = nullptr;
  CDecisionTargets _Targets;
  bool _bIsMission = false;
  CFixedPoint _DaysMissionTimeout;
};

class CDecisionCategory
{
public:
  // The null category (not valid).
  CDecisionCategory() = default;
  explicit CDecisionCategory(const CString& sKey);
  ~CDecisionCategory();
  CDecisionCategory(const CDecisionCategory&) = delete;
  CDecisionCategory& operator=(const CDecisionCategory&) = delete;

  bool IsValid() const { return _bIsValid; }
  const CString& GetKey() const { return _Key; }
  // Its decisions in load order.
  const CQorArray<CDecision*>& GetDecisions() const { return _Decisions; }
  // A new decision of the category, appended.
  CDecision& AddDecision(const CString& sName);

  // The category's allowed, available and visible conditions for the owner.
  bool IsAllowed(const CCountry& Country) const;
  bool IsAvailable(const CCountry& Country) const;
  bool IsVisible(const CCountry& Country) const;

private:
  bool _bIsValid = false;
  CString _Key;
  CQorArray<CDecision*> _Decisions; // owned
};

class CDecisionCategoryDatabase : public TGameItemDatabase<CDecisionCategoryDatabase>
{
public:
  // Holds the null category at index 0.
  CDecisionCategoryDatabase();
  ~CDecisionCategoryDatabase();

  // A new category, appended.
  CDecisionCategory& AddCategory(const CString& sKey);
  // The null category is counted.
  int32_t GetCount() const { return _Categories.GetSize(); }
  // The null category outside the table.
  const CDecisionCategory& GetCategory(int32_t nIndex) const;

private:
  CQorArray<CDecisionCategory*> _Categories; // owned; entry 0 the null category
};
