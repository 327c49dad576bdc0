// Making a recording of a run and playing one back, through the run loop.
//
// InputRecorder watches the loop: every frame's input (as the world took
// it), the screen the pointer positions were given on, and a state hash every
// few frames. ReplayInput is a recording as the loop's input source: the
// recorded input of each frame, pointer positions carried onto the screen the
// replay runs on, and the state compared with the recorded hashes as it goes.
#pragma once

#include "app/Recording.h"
#include "app/RunLoop.h"

namespace tp {

class SettingsStore;

// The screen of the current world now.
RecordedScreen CurrentScreen();

// Pointer positions of `input` given on `from`, as they lie on `to` (the same
// point of the game area): the window may be another size than the recording's.
FrameInput CarryPointer(const FrameInput& input, RecordedScreen from, RecordedScreen to);

// Writes a run's input, frame by frame, into a Recording, with a state hash
// every hashEvery frames. Attach after the start: the frames of the start are
// the recording's start, not its input.
class InputRecorder {
 public:
  InputRecorder(Recording& recording, SettingsStore& store) : recording_(recording), store_(store) {}
  void Attach(RunLoop& loop);
  bool attached() const { return attached_; }
  // Ends the recording with the check value of `world` now.
  void Finish(World& world);
  const Recording& recording() const { return recording_; }

 private:
  Recording& recording_;
  SettingsStore& store_;
  StoreText storeText_;
  int base_ = 0;
  bool attached_ = false;
  RecordedScreen lastScreen_;
};

// Compares a run's state with a recording's hashes, frame by frame.
class HashCheck {
 public:
  HashCheck(const Recording& recording, SettingsStore& store) : recording_(recording), store_(store) {}
  // `frame` counts from 1 after the recording's start.
  void AfterFrame(World& world, int frame);
  // The first frame whose state hash differed from the recording's; 0 for none.
  int firstDiffering() const { return firstDiffering_; }

 private:
  const Recording& recording_;
  SettingsStore& store_;
  StoreText storeText_;
  int firstDiffering_ = 0;
};

class ReplayInput : public InputSource {
 public:
  // How the screen of the replay is set. Headless there is no window: the
  // world's screen is set to the recorded one, frame by frame, so that
  // positions hold as they are. In a window the window decides the screen and
  // the positions are carried onto it.
  enum class ScreenMode { FollowRecording, CarryPositions };
  ReplayInput(const Recording& recording, SettingsStore& store, ScreenMode screen)
      : recording_(recording), check_(recording, store), screen_(screen) {}
  std::optional<FrameInput> Next(World& world, int frame) override;
  void AfterFrame(World& world, int frame) override { check_.AfterFrame(world, frame); }
  int firstDiffering() const { return check_.firstDiffering(); }

 private:
  const Recording& recording_;
  HashCheck check_;
  ScreenMode screen_;
};

}  // namespace tp
