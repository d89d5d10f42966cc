#pragma once
// ICountryTag and ICountryTagRef: a country tag seen through an interface.
//
// Code that must also run without a loaded game (the war-group grouping, the
// self-checks' mock countries) names countries by ICountryTagRef instead of
// the game's CCountryTag. A tag reference is a small value: it points at the
// ICountryTag it stands for (it does not own it), forwards every operation to
// it, and copies by copying that pointer. Two references are the same country
// when their tags give the same GetIndex, whichever tag objects they point at.
//
// The slot order of the operations is part of the contract with the
// implementations (the game's tag and the mocks); new operations go at the end.

#include "qor_core/text.h"

class ICountry;

class ICountryTag
{
public:
  virtual ~ICountryTag() = default;

  virtual int GetIndex() const = 0;
  // The game's tags keep a link index and a country index apart; seen through
  // the interface the two are one number.
  virtual int GetCountryIndex() const { return GetIndex(); }
  virtual CString GetTag() const = 0;
  virtual const ICountry& GetCountry() const = 0;
};

class ICountryTagRef : public ICountryTag
{
public:
  explicit ICountryTagRef(const ICountryTag& Tag) : _pTag(&Tag) {}
  ICountryTagRef(const ICountryTagRef& Other) = default;
  ICountryTagRef& operator=(const ICountryTagRef& Other) = default;
  // Leaves the referred tag alone.
  ~ICountryTagRef() override = default;

  int GetIndex() const override { return _pTag->GetIndex(); }
  int GetCountryIndex() const override { return _pTag->GetCountryIndex(); }
  CString GetTag() const override { return _pTag->GetTag(); }
  const ICountry& GetCountry() const override { return _pTag->GetCountry(); }

  const ICountryTag* GetReferredTag() const { return _pTag; }

  bool operator==(const ICountryTagRef& Other) const { return GetIndex() == Other.GetIndex(); }

private:
  const ICountryTag* _pTag;
};
