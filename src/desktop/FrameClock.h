// The game clock of the window: how much time each frame steps the world.
//
// Real time between frames, clamped to kMaxFrameSeconds so that a slow frame
// (a stall, a dragged window, a debugger stop) moves the game by at most that
// much instead of jumping; the world then runs its fixed steps from that time.
// A clock with a fixed step (scripted runs: --frames) always returns it, so
// those runs are repeatable. Times are seconds on a monotonic clock.
#pragma once

namespace tp::desktop {

class FrameClock {
 public:
  static constexpr double kMaxFrameSeconds = 0.1;
  static constexpr double kNominalFrameSeconds = 1.0 / 60.0;

  // fixedStepSeconds > 0: every Tick returns it and real time is ignored.
  explicit FrameClock(double fixedStepSeconds = 0) : fixedStep_(fixedStepSeconds) {}

  // The time to step for the frame starting at `nowSeconds`: the time since
  // the previous Tick (or since Resume), clamped to 0..kMaxFrameSeconds. The
  // first frame, with nothing before it, steps kNominalFrameSeconds.
  double Tick(double nowSeconds);

  // Starts measuring afresh at `nowSeconds`: the time the clock stood still
  // (a minimised window) does not reach the game.
  void Resume(double nowSeconds);

 private:
  double fixedStep_;
  bool started_ = false;
  double last_ = 0;
};

}  // namespace tp::desktop
