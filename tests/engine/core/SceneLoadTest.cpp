// Scene changes asked for during play: when they happen and what the old and
// the new scene's objects hear.
#include <map>

#include "engine/core/WorldFixture.h"

namespace tp::coretest {
namespace {

// Loads small scenes from inline JSON and checks when a requested scene change takes effect and
// what is left of the scene it replaces. SetUp fills a map of parsed scenes, gives the world a
// loader that looks names up in it, and puts "Menu" in place at once. The tests then ask for a
// scene through SceneManager and step frames. Recorders and the render callback write into one
// shared log, so comparing line indexes gives the order of calls.
class CoreSceneLoad : public WorldFixture {
 protected:
  void SetUp() override {
    scenes_["Menu"] = Scene(R"({"version": 1, "name": "Menu", "objects": [
        {"name": "Title", "components": [{"type": "CoreRecorder"}],
         "children": [{"name": "Button", "components": [{"type": "CoreRecorder"}]}]}]})");
    scenes_["Game"] = Scene(R"({"version": 1, "name": "Game", "objects": [
        {"name": "Runner", "components": [{"type": "CoreRecorder"}]},
        {"name": "Track", "components": [{"type": "CoreRecorder"}]}]})");
    // The world gets a pointer into scenes_, whose elements keep their address when more are
    // added. An unknown name gives null, which is how "Nowhere" fails to load.
    world.SetSceneLoader([this](std::string_view name) -> const SceneDef* {
      auto it = scenes_.find(std::string(name));
      return it == scenes_.end() ? nullptr : &it->second;
    });
    world.SetRenderCallback([this] { log.Add("render@" + std::to_string(Time::frameCount())); });
    ASSERT_TRUE(world.LoadSceneNow("Menu"));
  }
  std::map<std::string, SceneDef> scenes_;
};

TEST_F(CoreSceneLoad, RequestedDuringAFrameHappensAtItsEnd) {
  EXPECT_EQ(world.sceneName(), "Menu");
  GameObject* title = Find("Title");
  ASSERT_NE(title, nullptr);
  // Taken before the change because the raw title pointer must not be used once its object is
  // gone, while a reference can still be tested.
  const ObjectRef titleRef(title), buttonRef(Find("Title/Button"));
  title->GetComponent<CoreRecorder>()->onUpdate = [](CoreRecorder&) {
    // The frame check makes this a single request from the middle of frame 2, so the rest of that
    // frame can be observed.
    if (Time::frameCount() == 2) SceneManager::LoadScene("Game");
  };
  struct Tick {
    static Routine Run(PlayLog* out) {
      // The loop has no exit of its own, so only the end of the scene can stop the ticks.
      for (;;) {
        co_await NextFrame{};
        out->Add("menu tick@" + std::to_string(Time::frameCount()));
      }
    }
  };
  title->GetComponent<CoreRecorder>()->StartCoroutine(Tick::Run(&log));
  GameObject& delayed = world.CreateObject("Delayed");
  // At 1/60 s a step, 0.1 s is about six frames, so this is not yet due after the three steps
  // below, where the scheduler must nevertheless be empty.
  Destroy(&delayed, 0.1f);
  Step(3);
  EXPECT_TRUE(log.Has("menu tick@2"));
  EXPECT_FALSE(log.Has("menu tick@3"));  // the old scene's routines end with it
  EXPECT_EQ(world.scheduler().Count(), 0u);
  EXPECT_EQ(world.sceneName(), "Game");
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Game");
  EXPECT_FALSE(titleRef);
  EXPECT_FALSE(buttonRef);
  // The rest of frame 2 runs in the old scene, drawing included.
  EXPECT_TRUE(log.Has("Button.Update@2"));
  EXPECT_TRUE(log.Has("Title.LateUpdate@2"));
  EXPECT_LT(log.IndexOf("render@2"), log.IndexOf("Title.OnDestroy"));
  EXPECT_LT(log.IndexOf("Title.OnDestroy"), log.IndexOf("Runner.Awake"));
  EXPECT_LT(log.IndexOf("Button.OnDestroy"), log.IndexOf("Runner.Awake"));
  // Every Awake of the new scene before its first Start, which is in frame 3.
  EXPECT_LT(log.IndexOf("Track.Awake"), log.IndexOf("Runner.Start"));
  EXPECT_GT(log.IndexOf("Runner.Start"), log.IndexOf("render@2"));
  EXPECT_TRUE(log.Has("Runner.Update@3"));
  EXPECT_FALSE(log.Has("Title.Update@3"));
  EXPECT_NE(Find("Runner"), nullptr);
  EXPECT_EQ(world.Roots().size(), 2u);
}

TEST_F(CoreSceneLoad, MissingSceneIsLoggedAndTheCurrentSceneGoesOn) {
  LogCapture capture;
  const ObjectRef title(Find("Title"));
  SceneManager::LoadScene("Nowhere");
  Step(2);
  EXPECT_EQ(world.sceneName(), "Menu");
  EXPECT_TRUE(title);
  EXPECT_TRUE(log.Has("Title.Update@2"));
  EXPECT_FALSE(log.Has("Title.OnDestroy"));
  const std::vector<std::string> errors = capture.Matching("[error]");
  // Two frames have run, so exactly one error also shows that the failed request is not tried
  // again each frame.
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(capture.Lines());
  EXPECT_NE(errors[0].find("\"Nowhere\""), std::string::npos) << errors[0];
}

// Of several requests in one frame the last that names a scene is carried out;
// each one that names none is logged once, and a bad one never cancels a
// good one asked for before it.
TEST_F(CoreSceneLoad, OfSeveralRequestsInAFrameTheLastOneThatCanBeLoadedIsCarriedOut) {
  struct Case {
    const char* what;
    std::vector<std::string> requests;
    const char* sceneAfter;
    const char* rootAfter;
    std::vector<std::string> logged;  // the names of the error lines, in order
  };
  const Case cases[] = {
      {"a scene, then an unknown name", {"Game", "Nowhere"}, "Game", "Runner", {"Nowhere"}},
      {"a scene, then two unknown names", {"Game", "Nowhere", "Elsewhere"}, "Game", "Runner", {"Elsewhere", "Nowhere"}},
      {"an unknown name, then a scene", {"Nowhere", "Game"}, "Game", "Runner", {}},
      {"two scenes", {"Game", "Menu"}, "Menu", "Title", {}},
      {"only unknown names", {"Nowhere", "Elsewhere"}, "Menu", "Title", {"Elsewhere", "Nowhere"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(world.LoadSceneNow("Menu"));
    Step();
    const ObjectRef title(Find("Title"));
    LogCapture capture;
    // Asked for by the game during one frame.
    bool asked = false;
    title->GetComponent<CoreRecorder>()->onUpdate = [&](CoreRecorder&) {
      if (asked) return;
      asked = true;
      for (const std::string& name : c.requests) SceneManager::LoadScene(name);
    };
    Step();
    if (title) title->GetComponent<CoreRecorder>()->onUpdate = nullptr;
    EXPECT_EQ(world.sceneName(), c.sceneAfter);
    EXPECT_NE(Find(c.rootAfter), nullptr);
    // The scene was built anew, or the old one goes on untouched.
    EXPECT_EQ(static_cast<bool>(title), c.logged.size() == c.requests.size());
    const std::vector<std::string> errors = capture.Matching("[error]");
    ASSERT_EQ(errors.size(), c.logged.size()) << ::testing::PrintToString(capture.Lines());
    for (size_t i = 0; i < errors.size(); ++i)
      EXPECT_NE(errors[i].find("\"" + c.logged[i] + "\" cannot be loaded"), std::string::npos) << errors[i];
  }
}

TEST_F(CoreSceneLoad, ObjectsMadeWhileTheOldSceneEndsDoNotSurviveIt) {
  // An OnDestroy that spawns (an effect, a replacement) while the scene goes.
  Find("Title")->GetComponent<CoreRecorder>()->onDestroy = [](CoreRecorder& self) {
    // The recorder would log an Update if the object lived on, even if it were missing from the
    // roots.
    self.gameObject().world().CreateObject("Leftover").AddComponent<CoreRecorder>();
  };
  SceneManager::LoadScene("Game");
  Step();
  EXPECT_EQ(world.sceneName(), "Game");
  EXPECT_EQ(Find("Leftover"), nullptr);
  std::vector<std::string> roots;
  for (GameObject* r : world.Roots()) roots.push_back(r->name);
  EXPECT_EQ(roots, (std::vector<std::string>{"Runner", "Track"}));
  EXPECT_EQ(world.ObjectCount(), 2u);
  Step(2);
  EXPECT_FALSE(log.Has("Leftover.Update@2"));
  EXPECT_FALSE(log.Has("Leftover.Update@3"));
}

}  // namespace
}  // namespace tp::coretest
