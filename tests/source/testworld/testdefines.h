#pragma once
// CDefineOverride: gives a define a value for a test's scope and puts the old
// one back at its end (tests load no define files: every define reads 0).
//
//   const CDefineOverride<int32_t> Slots(NDefines::NCountry::BASE_RESEARCH_SLOTS, 3);

template <typename T>
class CDefineOverride
{
public:
  CDefineOverride(T& Define, T Value) : _Define(Define), _Old(Define) { _Define = Value; }
  ~CDefineOverride() { _Define = _Old; }
  CDefineOverride(const CDefineOverride&) = delete;
  CDefineOverride& operator=(const CDefineOverride&) = delete;

private:
  T& _Define;
  T _Old;
};
