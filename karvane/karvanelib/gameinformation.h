#pragma once
// SGameInformation: the description of a hosted game that the host gives to
// machines that ask about it (the answer to a game-information request). The
// session holds one; the host answers from a copy taken when the request
// arrives.

#include "qor_core/text.h"

#include <cstdint>

// The host's network address as the multiplayer layer records it.
struct SNetworkAddress
{
  int32_t _nAddress = -1;
  uint16_t _nPort = 65535;
};

struct SGameInformation
{
  // The game's status, sent alone in a "GAME_STATUS" package.
  int32_t& GetGameStatus() { return _nGameStatus; }
  // The third closing text, sent as the second text of the game-information
  // package.
  CString& GetGameInfoText() { return _sGameInfoText; }
  // Sent as the last field of the game-information package.
  int32_t GetGameInfoValue() const { return _nGameInfoValue; }

  CString _sName;
  SNetworkAddress _HostAddress;
  int32_t _nGameInfoValue = 0;
  int32_t _nGameStatus = 0;
  int32_t _nMaxPlayers = 0;
  int32_t _nPlayers = 0;
  // A connection request must carry the same text when this is not empty
  // (else it is answered "Incorrect password").
  CString _sPassword;
  CString _sSecondText;
  CString _sGameInfoText;
  CString _sFourthText;
  CString _sFifthText;
  int32_t _nValue = 0;
  bool _bFlagA = false;
  bool _bFlagB = false;
  // Set by the command that changes the co-op hot-join options.
  bool _bCoopHotJoinA = false;
  bool _bCoopHotJoinB = false;
};
