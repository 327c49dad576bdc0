/*
 * Steps the world one frame at a time. Input is pushed to Step directly or drawn from a source by
 * RunFrame, which Run repeats. Step keeps the presenter's reason in stopped_, which bars every
 * later frame; RunFrame puts that or its own reason into ended_.
 */
#include "app/RunLoop.h"

#include "engine/World.h"
#include "platform/Log.h"

namespace tp {

bool RunLoop::Step(const FrameInput& input) {
  if (!stopped_.empty()) return false;
  if (std::string why = world_.SetFrameInput(input); !why.empty()) Log().warn("frame {}: {}", frames_ + 1, why);
  world_.Step(kFrameSeconds);
  ++frames_;
  if (presenter_) stopped_ = presenter_->Present(world_);
  // What the world took for this frame: the source's input and anything
  // given between frames (a bot's clicks on a panel).
  for (const Observer& observe : observers_) observe(frames_, world_.steppedInput(), world_);
  return stopped_.empty();
}

bool RunLoop::RunFrame(InputSource& source, const Limits& limits, int& stepped) {
  // The limits come before source.Next, so a run that they end takes no further input from the
  // source.
  if (limits.maxFrames >= 0 && stepped >= limits.maxFrames) return false;
  if (limits.stopRequested && *limits.stopRequested) {
    ended_ = "stopped by a signal";
    return false;
  }
  if (limits.stopOnQuit && world_.quitRequested()) {
    ended_ = "the game asked to quit";
    return false;
  }
  std::optional<FrameInput> input = source.Next(world_, stepped + 1);
  if (!input) return false;
  const bool goOn = Step(*input);
  ++stepped;
  source.AfterFrame(world_, stepped);
  if (!goOn) {
    ended_ = stopped_;
    return false;
  }
  return true;
}

int RunLoop::Run(InputSource& source, const Limits& limits) {
  ended_.clear();
  int stepped = 0;
  while (RunFrame(source, limits, stepped)) {
  }
  return stepped;
}

}  // namespace tp
