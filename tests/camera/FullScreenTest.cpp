// The screen-size note: one log line per scene load, written before the
// first frame, and no FullScreen left once that frame plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Registration.h"
#include "camera/FullScreen.h"
#include "engine/DataReader.h"
#include "engine/World.h"
#include "platform/Scene.h"
#include "platform/UI.h"
#include "support/GameHarness.h"
#include "support/LogCapture.h"

namespace tp {
namespace {

// Loads a one-object scene from JSON at a chosen screen size, then judges FullScreen by the
// captured log and by what a step leaves in the world. The log capture has to exist before the
// component does, because the line is written while the scene is built or the component added, not
// in a later step.
constexpr const char* kScene = R"({"version": 1, "name": "Fit", "objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "FullScreen"}]}
]})";

class FullScreenTest : public test::GameHarness {
 protected:
  // Clears the world first, so calling it again in one test counts as a fresh load. A failed read
  // only returns from this helper; the test body carries on.
  void BuildScene() {
    std::string error;
    std::optional<SceneDef> scene = ReadScene(kScene, "Fit", error);
    ASSERT_TRUE(scene) << error;
    world.Clear();
    world.BuildScene(*scene);
  }
  GameObject* Camera() { return world.Find("Main Camera"); }
  // The screen-size lines, without their line ends.
  static std::vector<std::string> SizeLines(const test::LogCapture& log) {
    std::vector<std::string> out;
    // Each line is a copy, so trimming "\n" or "\r\n" leaves the capture alone and lets the tests
    // compare whole lines.
    for (std::string line : log.Matching("_defWidth")) {
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      out.push_back(line);
    }
    return out;
  }
};

TEST_F(FullScreenTest, LogsTheScreenSizeOncePerLoadBeforeTheFirstFrame) {
  Screen::SetSize(1080, 1920);
  test::LogCapture log;
  BuildScene();
  const std::string line = "[info]  _defWidth = > 1080 _defHeight = > 1920";
  EXPECT_EQ(SizeLines(log), std::vector<std::string>{line});
  world.Step(1.0 / 60);
  world.Step(1.0 / 60);
  EXPECT_EQ(SizeLines(log).size(), 1u) << "one line per load, not per frame";

  // The next load notes the screen as it is then.
  Screen::SetSize(800, 600);
  BuildScene();
  // The capture spans both loads, so the first line is still there, ahead of the new one.
  EXPECT_EQ(SizeLines(log), (std::vector<std::string>{line, "[info]  _defWidth = > 800 _defHeight = > 600"}));
}

TEST_F(FullScreenTest, RemovesItselfAndLeavesItsObject) {
  BuildScene();
  world.Step(1.0 / 60);
  ASSERT_NE(Camera(), nullptr);
  EXPECT_EQ(Camera()->GetComponent<FullScreen>(), nullptr);
  // Looked up by name because inside this fixture Camera means the helper method, not the
  // component type.
  EXPECT_NE(Camera()->GetComponent("Camera"), nullptr);
  EXPECT_EQ(world.FindObjectOfType(TypeOf<FullScreen>()), nullptr);
}

TEST_F(FullScreenTest, AddedWhileTheGameRunsItIsGoneAfterThatFrame) {
  // A frame plays first so that the component joins a world already running.
  world.Step(1.0 / 60);
  GameObject& holder = world.CreateObject("Holder");
  test::LogCapture log;
  holder.AddComponent<FullScreen>();
  // No size is set here, so this expects the 720 by 1280 the test starts with, logged before
  // another step.
  EXPECT_EQ(log.Matching("_defWidth = > 720 _defHeight = > 1280").size(), 1u);
  world.Step(1.0 / 60);
  EXPECT_EQ(holder.GetComponent<FullScreen>(), nullptr);
  EXPECT_EQ(world.Find("Holder"), &holder);
}

}  // namespace
}  // namespace tp
