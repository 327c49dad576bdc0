/*
 * Ties recordings to the run loop: an observer stores input, screen changes and periodic state
 * hashes, and an input source hands the input back while the hashes are compared. Both sides count
 * frames from 1 after the start. That shared numbering is what lines inputs, screens and hashes
 * up.
 */
#include "app/Replay.h"

#include "engine/World.h"
#include "platform/UI.h"

namespace tp {

RecordedScreen CurrentScreen() { return {Screen::width(), Screen::height()}; }

// Each axis scales by its own ratio: from 720x1280 to 360x1280, (100, 200) becomes (50, 200). The
// sides of `from` are divisors, so they must not be zero.
FrameInput CarryPointer(const FrameInput& input, RecordedScreen from, RecordedScreen to) {
  if (from == to) return input;
  const float sx = static_cast<float>(to.width) / static_cast<float>(from.width);
  const float sy = static_cast<float>(to.height) / static_cast<float>(from.height);
  auto carry = [&](Vector2 p) { return Vector2{p.x * sx, p.y * sy}; };
  FrameInput out = input;
  if (out.pointerPosition) out.pointerPosition = carry(*out.pointerPosition);
  for (PointerEvent& e : out.pointer) e.position = carry(e.position);
  return out;
}

void InputRecorder::Attach(RunLoop& loop) {
  // With 30 frames stepped before attaching, loop frame 31 is recorded as frame 1.
  base_ = loop.frames();
  attached_ = true;
  recording_.screen = lastScreen_ = CurrentScreen();
  loop.AddObserver([this](int frame, const FrameInput& input, World& world) {
    const int f = frame - base_;
    recording_.frames = f;
    if (!input.empty()) recording_.inputs[f] = input;
    // The screen the frame's positions were given on (a window resized
    // before the frame): the world's screen while it stepped.
    if (const RecordedScreen now = CurrentScreen(); now != lastScreen_) {
      recording_.screens[f] = now;
      lastScreen_ = now;
    }
    if (f % recording_.hashEvery == 0) recording_.hashes.push_back(StateHash(world, store_, storeText_));
  });
}

void InputRecorder::Finish(World& world) {
  const CheckValue check = ComputeCheckValue(world, store_);
  recording_.check = check.hash;
  recording_.checkState = check.state;
}

void HashCheck::AfterFrame(World& world, int frame) {
  if (firstDiffering_ > 0 || frame % recording_.hashEvery != 0) return;
  // The first hash belongs to frame hashEvery, not frame 0: with 10, frame 30 reads index 2.
  const size_t index = static_cast<size_t>(frame / recording_.hashEvery - 1);
  if (index >= recording_.hashes.size()) return;
  if (StateHash(world, store_, storeText_, recording_.version) != recording_.hashes[index]) firstDiffering_ = frame;
}

std::optional<FrameInput> ReplayInput::Next(World&, int frame) {
  if (frame > recording_.frames) return std::nullopt;
  const RecordedScreen recorded = recording_.ScreenAt(frame);
  // Done before the input lookup, so a resize takes effect on frames without input too.
  if (screen_ == ScreenMode::FollowRecording && CurrentScreen() != recorded)
    Screen::SetSize(recorded.width, recorded.height);
  auto it = recording_.inputs.find(frame);
  if (it == recording_.inputs.end()) return FrameInput{};
  return screen_ == ScreenMode::CarryPositions ? CarryPointer(it->second, recorded, CurrentScreen()) : it->second;
}

}  // namespace tp
