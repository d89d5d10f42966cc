#pragma once
// The commands that decide who controls a country.
//
// CSetCountryControllerTypeCommand sets a country to no controller, to a
// human controller or to the AI; the game state's SyncControllers posts it
// for countries without a controller, and the pop-ups about a country its
// leading player left post it with the player's choice. It is always sent:
// the session keeps it and replays it to players who join later.
//
// Wire form ("set_country_controller_type_command"), inside "object":
//   country="GER"   the country's tag text
//   type=2          0 none, 1 human, 2 AI
// Keys may come in any order; a missing key leaves its default (the empty
// tag, type 0). A tag text the country database does not know reads as the
// empty tag. The bytes come from peers: a command with the empty tag or an
// unknown type is not valid, and every machine discards it alike.

#include "countrytag.h"

#include "karvanelib/order.h"

#include <cstdint>

enum ECountryControllerType : int32_t
{
  COUNTRY_CONTROLLER_NONE = 0,
  COUNTRY_CONTROLLER_HUMAN = 1,
  COUNTRY_CONTROLLER_AI = 2,
};

class CSetCountryControllerTypeCommand : public CCommandHelper<CSetCountryControllerTypeCommand>
{
public:
  static const int32_t COMMAND_TOKEN;

  CSetCountryControllerTypeCommand() = default;
  CSetCountryControllerTypeCommand(CCountryTag Country, int32_t nType) : _Country(Country), _nType(nType) {}

  CCountryTag GetCountry() const { return _Country; }
  int32_t GetType() const { return _nType; }

  bool IsValid(CString* pReason = nullptr) const override;
  // 0: the controller disabled, no human; 1: enabled, one human more; 2:
  // enabled, no human. Any other type is reported ("Invalid enum") and
  // changes nothing.
  void Execute() override;
  bool IsAlwaysSent() const override { return true; }
  void WriteData(CWriter& Writer) override;
  void ReadData(CReader& Reader, int32_t nToken) override;

private:
  CCountryTag _Country;
  int32_t _nType = COUNTRY_CONTROLLER_NONE;
};
