// The one frame loop of every run mode: desktop play, `--frames` runs, the
// bots headless and in the window, scenario scripts and replays.
//
// A frame is always the same four beats, in this order:
//   1. the frame's input enters the world (World::SetFrameInput, once),
//   2. the world steps 1/60 s of game time,
//   3. the presenter shows the frame (a window) or does nothing (headless),
//   4. observers see the input and the stepped world (a recording).
//
// Who decides the input differs: an InputSource is asked for each frame's
// input (desktop, bot, recording, none) when the loop runs by itself (Run);
// a script pushes its frames one at a time (Step).
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/FrameInput.h"

namespace tp {

class World;

inline constexpr double kFrameSeconds = 1.0 / 60.0;

// Where the frames of a run go.
class Presenter {
 public:
  virtual ~Presenter() = default;
  // Called once the world has stepped (and drawn, when the presenter set a
  // render callback). Returns "" to go on or why the run cannot go on (the
  // window was closed): the loop steps no further frame.
  virtual std::string Present(World& world) = 0;
};

// Where the input of a run comes from.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // The input of frame `frame` (1 for the first frame of the run), or
  // nullopt when the source has ended the run.
  virtual std::optional<FrameInput> Next(World& world, int frame) = 0;
  // The frame has been stepped and presented.
  virtual void AfterFrame(World& /*world*/, int /*frame*/) {}
};

// An input source that presses nothing, for `--frames N` runs.
class NoInput : public InputSource {
 public:
  std::optional<FrameInput> Next(World&, int) override { return FrameInput{}; }
};

class RunLoop {
 public:
  // `presenter` may be nullptr (headless); it must outlive the loop.
  explicit RunLoop(World& world, Presenter* presenter = nullptr) : world_(world), presenter_(presenter) {}

  // Steps one frame with `input`. Returns false, stepping nothing, once the
  // presenter has ended the run (stopped() says why).
  bool Step(const FrameInput& input);

  struct Limits {
    int maxFrames = -1;  // below 0: no limit
    const std::atomic<bool>* stopRequested = nullptr;
    bool stopOnQuit = true;  // Application::Quit ends the run after its frame
  };
  // Steps frames from `source` until it ends, the presenter ends the run,
  // the game quits, a stop is requested or maxFrames were stepped. Returns
  // the frames stepped by this call.
  int Run(InputSource& source, const Limits& limits);
  // One frame of Run, for a caller that is itself called once a frame (the
  // browser's frame callback): `stepped` counts this run's frames. Returns
  // false, stepping nothing, once the run has ended (endedBecause() says why
  // when a limit or the presenter ended it).
  bool RunFrame(InputSource& source, const Limits& limits, int& stepped);

  // Every frame stepped, with the input the world took for it (the source's,
  // and any given between frames), once the world has stepped and the
  // presenter has shown it.
  using Observer = std::function<void(int frame, const FrameInput& input, World& world)>;
  void AddObserver(Observer observer) { observers_.push_back(std::move(observer)); }

  World& world() { return world_; }
  int frames() const { return frames_; }
  const std::string& stopped() const { return stopped_; }
  // Why Run returned: "" when the source ended it or maxFrames was reached.
  const std::string& endedBecause() const { return ended_; }

 private:
  World& world_;
  Presenter* presenter_;
  std::vector<Observer> observers_;
  int frames_ = 0;
  std::string stopped_;
  std::string ended_;
};

}  // namespace tp
