#pragma once
// CProgram: the program information, one per process. It owns the handles
// the platform event pump needs and the program settings, and runs one pump
// of the platform's events per frame (ProcessEvents).
//
// The platform layer builds the instance and fills its three members; the
// event source (IProgramEventSource) and the frame hooks (IProgramFrameHooks)
// are the platform's and the engine media's, declared here so that the
// engine can drive them without knowing them.

#include <cstdint>

class IInputEventListener;

// After each pump, in this order: First, Second, then Third with the latency
// value the settings ask for. Their roles belong to the platform layer.
class IProgramFrameHooks
{
public:
  virtual ~IProgramFrameHooks() = default;
  virtual void First() = 0;
  virtual void Second() = 0;
  virtual void Third(int32_t nValue) = 0;
};

// The platform event source: delivers the pending events to the listener
// with the program's three members; true when the platform asked the program
// to end.
class IProgramEventSource
{
public:
  virtual ~IProgramEventSource() = default;
  virtual bool PumpEvents(IInputEventListener* pListener, IProgramFrameHooks* pFirst, void* pSecond,
                          void* pThird) = 0;
};

struct SDisplaySettings
{
  int32_t _nWidth = 0;
  int32_t _nHeight = 0;
  int32_t _nRefreshRate = 0;
  bool _bFullscreen = false;
};

struct SProgramSettings
{
  SDisplaySettings _Display;
  // A percentage (0 to 100) that scales the third frame hook's value.
  float _fPercentage = 0.0f;
};

class CProgram
{
public:
  // Becomes the instance; the destructor clears it.
  CProgram();
  ~CProgram();
  CProgram(const CProgram&) = delete;
  CProgram& operator=(const CProgram&) = delete;

  // Report "_pInstance" and give null when there is none.
  static CProgram* Get();
  static const CProgram* GetConst();
  // Whether the instance exists, without a report.
  static bool HasInstance() { return _pInstance != nullptr; }

  SDisplaySettings& GetDisplaySettings() { return _Settings._Display; }
  SProgramSettings& AccessSettings() { return _Settings; }

  // A mode value of the program; 0 until set. A game being loaded runs in
  // mode 1 (CGameState::Load sets it and puts the previous value back).
  int32_t GetMode() const { return _nMode; }
  void SetMode(int32_t nMode) { _nMode = nMode; }

  void SetMembers(IProgramFrameHooks* pFirst, void* pSecond, void* pThird);
  void SetEventSource(IProgramEventSource* pSource) { _pEventSource = pSource; }

  // Pumps the platform's events to the listener, then runs the frame hooks.
  // True when the program must end. Without an event source ("_pEventSource"
  // is reported) no events are pumped and the answer is false.
  bool ProcessEvents(IInputEventListener* pListener);

private:
  static CProgram* _pInstance;

  IProgramFrameHooks* _pFirst = nullptr;
  void* _pSecond = nullptr;
  void* _pThird = nullptr;
  SProgramSettings _Settings;
  IProgramEventSource* _pEventSource = nullptr;
  int32_t _nMode = 0;
};
