#pragma once
// CApplication: the program's application object, which owns the window and
// draws the frames. The game derives its application from it; this program
// makes none outside tests.
//
// Besides its own loop, the application can be asked to run one frame from
// inside long work on the main thread (the game's hourly tick does so between
// its phases, gamestate.h), so that the screen does not freeze:
//
//   pApplication->RunFrame();   // frame update without input, then the draw
//
// A frame must not change the simulation: RunFrame forbids the engine's
// random draws (random.h) for the whole frame and puts the previous setting
// back afterwards, so a frame run inside a parallel pass's forbidden area
// leaves that area forbidden. Main thread only.

class CApplication
{
public:
  CApplication() = default;
  virtual ~CApplication();
  CApplication(const CApplication&) = delete;
  CApplication& operator=(const CApplication&) = delete;

  // One frame without input: UpdateFrame, then DrawFrame, with random draws
  // forbidden. Its length on the core's monotonic clock becomes the last
  // frame's duration.
  void RunFrame();

  // Seconds the last frame took; 0 before the first.
  float GetLastFrameDuration() const { return _fLastFrameDuration; }

protected:
  // The frame's update without input and its draw; the base does nothing.
  virtual void UpdateFrame() {}
  virtual void DrawFrame() {}

  // For the application's own loop, which times its frames itself.
  void SetLastFrameDuration(float fSeconds) { _fLastFrameDuration = fSeconds; }

private:
  float _fLastFrameDuration = 0.0f;
};
