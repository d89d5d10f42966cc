#pragma once
// CSunkConvoyInfo: the game state's record of convoys sunk in one month
// between two countries (gamestate.h, "Records"): the month key (year * 12 +
// month index, January 0), the two tags in the order the convoy raiding gives
// them, and the number of convoys. Reports for the same pair in the same
// month add to one record. The first tag is the country whose raiders sank
// the convoys, the second the convoys' owner.
//
// Save form: "month", "convoys", "killer_country" and "owner" (tag texts),
// always; reading takes the four in any order and skips any other key.

#include "countrytag.h"

#include "qor_parser/persistent.h"

#include <cstdint>

class CSunkConvoyInfo : public CPersistent
{
public:
  CSunkConvoyInfo() = default;
  ~CSunkConvoyInfo() override;

  void Init(int32_t nMonthKey, CCountryTag First, CCountryTag Second);
  void Add(int32_t nCount) { _nCount += nCount; }

  int32_t GetMonthKey() const { return _nMonthKey; }
  CCountryTag GetFirst() const { return _First; }
  CCountryTag GetSecond() const { return _Second; }
  int32_t GetCount() const { return _nCount; }

  void WriteMembers(CWriter& Writer) override;
  void ReadMember(CReader& Reader, int32_t nToken) override;

private:
  int32_t _nMonthKey = 0;
  CCountryTag _First;
  CCountryTag _Second;
  int32_t _nCount = 0;
};
