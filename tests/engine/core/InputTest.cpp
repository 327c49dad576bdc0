// Input as the game reads it: a tap is a press in exactly one frame.
#include "engine/core/WorldFixture.h"
#include "platform/Input.h"

namespace tp::coretest {
namespace {

class CoreInput : public WorldFixture {};

TEST_F(CoreInput, ATapIsSeenInItsFrameOnly) {
  CoreRecorder& r = Record(Spawn("Reader"));
  std::vector<std::string> seen;
  r.onUpdate = [&](CoreRecorder&) {
    if (Input::GetMouseButtonDown(0))
      seen.push_back("tap@" + std::to_string(Time::frameCount()) +
                     " x=" + std::to_string(static_cast<int>(Input::mousePosition().x)));
    if (Input::GetMouseButtonDown(1)) seen.push_back("right button");
    if (Input::GetKeyDown("Escape")) seen.push_back("escape@" + std::to_string(Time::frameCount()));
  };
  Step(2);
  Tap({120, 40});
  Step();
  world.SetFrameInput(FrameInput::Key("Escape"));
  Step(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"tap@3 x=120", "escape@5"}));
}

}  // namespace
}  // namespace tp::coretest
