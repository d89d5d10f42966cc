#pragma once
// Sets a define (or any global) for the scope of a test and puts the old
// value back:
//
//   const CDefineOverride Factor(NDefines::NDiplomacy::VICTORY_POINT_WORTH_FACTOR, CFixedPoint::FromInt(2));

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
