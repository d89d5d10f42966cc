#pragma once
// What the fuzz targets that feed command packets into an in-process host
// share: a logger that drops every line, the host's network server (what the
// host posts goes nowhere; Arrive hands a decoded packet to the session's
// tick or asynchronous list as the real server would) and a little-endian
// byte reader over the fuzzer's input.

#include "karvanelib/order.h"
#include "karvanelib/session.h"

#include "qor_core/log.h"

#include <cstdint>

namespace NFuzzSession
{
class CSilentLogger : public CLogger
{
public:
  void Log(int32_t, const CString&, int32_t, const CString&) override {}
  int32_t GetLoggerKind() const override { return 0; }
};

class CFuzzServer : public CServer
{
public:
  void PostCommand(CCommand* pCommand) override { delete pCommand; }
  void Update(bool) override {}
  void ThreadedUpdate() override {}
  void ForwardCommand(CCommand*) override {}
  bool Connect() override { return true; }
  int32_t GetConnectionAddress(int32_t nUser) override { return 100 + nUser; }
  uint16_t GetConnectionPort(int32_t) override { return 7000; }
  void KickMachine(int32_t) override {}
  void BanMachine(int32_t) override {}
  void SendRaw(int32_t, const void*, int32_t) override {}
  CString GetAddressText(int32_t) override { return CString(); }
  int32_t GetNumConnections() override { return 4; }

  void Arrive(CCommand* pCommand, bool bTick)
  {
    if (bTick)
      _ReleasedCommands.AddTail(pCommand);
    else
      _AsynchronousCommands.AddTail(pCommand);
  }
};

// Reads bytes and little-endian 16-bit words; false at the end of the input.
struct SByteReader
{
  const uint8_t* p;
  const uint8_t* end;

  bool Byte(uint8_t& n)
  {
    if (p == end)
      return false;
    n = *p++;
    return true;
  }
  bool Word(uint16_t& n)
  {
    uint8_t nLow = 0, nHigh = 0;
    if (!Byte(nLow) || !Byte(nHigh))
      return false;
    n = static_cast<uint16_t>(nLow | (nHigh << 8));
    return true;
  }
};
} // namespace NFuzzSession
