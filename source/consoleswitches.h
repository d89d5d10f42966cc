#pragma once
// CConsoleSwitches: the developer console's process-wide debug switches that
// game code reads. The console commands flip them; everything else only reads
// them. Main thread only.
//
//   frame smoothing  on at start; "debug_smooth" and the rendering toggle flip
//                    it. While off, the hourly tick never stops to let the
//                    application draw a frame (CGameState::SyncCheckpoint).
//   human AI         off at start; "human_ai" flips it. While on, countries
//                    that humans control are run by the AI too, and the tick
//                    compares its checksums with the host's as in a network
//                    game.
//   AI view          off at start; the console's AI view flips it. While on,
//                    the hourly AI pass lets no frame through while it waits
//                    for the AI.

class CConsoleSwitches
{
public:
  CConsoleSwitches() = delete;

  static bool IsFrameSmoothing() { return _bFrameSmoothing; }
  static void SetFrameSmoothing(bool bOn) { _bFrameSmoothing = bOn; }
  static bool IsHumanAI() { return _bHumanAI; }
  static void SetHumanAI(bool bOn) { _bHumanAI = bOn; }
  static bool IsAIView() { return _bAIView; }
  static void SetAIView(bool bOn) { _bAIView = bOn; }

private:
  inline static bool _bFrameSmoothing = true;
  inline static bool _bHumanAI = false;
  inline static bool _bAIView = false;
};
