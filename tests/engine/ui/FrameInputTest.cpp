// World::SetFrameInput, the one way input enters the world: clicks by path,
// UI pointer events, the tap, keys and text, in one frame's input.
#include <gtest/gtest.h>

#include "engine/ui/UiFixture.h"
#include "platform/Input.h"

namespace tp::uitest {
namespace {

class FrameInputTest : public UiFixture {
 protected:
  void SetUp() override {
    LoadMenu();
    Step();
  }
};

TEST_F(FrameInputTest, AClickByPathClicksTheButtonWithoutTappingAndSaysWhyItCannot) {
  const std::string play = PathOf(At("Canvas/Play"));
  FrameInput input;
  input.clicks = {play};
  EXPECT_EQ(world.SetFrameInput(input), "");
  EXPECT_EQ(Probe().calls, (std::vector<std::string>{"Ping", "AddScore 5"}));
  Step();
  EXPECT_EQ(Probe().pressedFrames, 0) << "a click by path is not the game's tap by itself";

  // `why` is searched for inside the returned message. The last two cases give only the end of it,
  // so the fixture's object paths are not spelled out twice.
  struct Case {
    std::string path;
    std::string why;
  } cases[] = {
      {"Canvas/Nowhere", "Canvas/Nowhere not found"},
      {PathOf(At("Canvas/Hidden")), "is not active"},
      {PathOf(At("Canvas/Locked")), "is not interactable"},
  };
  for (const Case& c : cases) {
    FrameInput bad;
    bad.clicks = {c.path};
    // A tap goes along with each failing click, to show that the failure does not drop the rest of
    // the input.
    bad.tap = true;
    const std::string why = world.SetFrameInput(bad);
    EXPECT_NE(why.find(c.why), std::string::npos) << c.path << ": " << why;
    // Each case needs its own step. Inputs given before a step add up, and the probe counts frames
    // rather than taps, so three cases in one frame would count 1 and not 3.
    Step();
  }
  EXPECT_EQ(Probe().calls.size(), 2u) << "nothing more was clicked";
  EXPECT_EQ(Probe().pressedFrames, 3) << "the rest of a frame's input is applied all the same";
}

TEST_F(FrameInputTest, APointerDownIsTheTapAndTheUiClicksOnItsUp) {
  FrameInput input;
  input.pointer = {{PointerEvent::Kind::Down, kPlayCenter}, {PointerEvent::Kind::Up, kPlayCenter}};
  world.SetFrameInput(input);
  // The click has run inside SetFrameInput already. The probe counts the press in Update, so that
  // count is read only after the step.
  EXPECT_EQ(Probe().calls, (std::vector<std::string>{"Ping", "AddScore 5"}));
  EXPECT_EQ(Input::mousePosition(), kPlayCenter);
  Step();
  EXPECT_EQ(Probe().pressedFrames, 1);
  // A press over nothing is still the game's tap.
  FrameInput empty;
  empty.pointer = {{PointerEvent::Kind::Down, kEmptySpot}, {PointerEvent::Kind::Up, kEmptySpot}};
  world.SetFrameInput(empty);
  Step();
  EXPECT_EQ(Probe().pressedFrames, 2);
  EXPECT_EQ(Probe().calls.size(), 2u);
}

TEST_F(FrameInputTest, KeysTextAndFocusAreTheFramesAndGoneTheNext) {
  FrameInput input;
  input.keys = {"Escape"};
  input.text = "ab";
  input.focus = false;
  world.SetFrameInput(input);
  // Called twice before a step, the inputs add up.
  FrameInput more;
  more.text = "c";
  world.SetFrameInput(more);
  // `more` names no key and gives no focus, so Escape stays down and the focus stays lost: adding
  // up changes only what the later input contains.
  EXPECT_TRUE(Input::GetKeyDown("Escape"));
  EXPECT_EQ(Input::inputString(), "abc");
  EXPECT_FALSE(world.input().focused);
  Step();
  EXPECT_FALSE(Input::GetKeyDown("Escape"));
  EXPECT_EQ(Input::inputString(), "");
  EXPECT_FALSE(world.input().focused) << "the focus stays as it was last given";
}

}  // namespace
}  // namespace tp::uitest
