// The order in which components hear about their life: Awake, OnEnable,
// Start, the per-frame calls, OnDisable and OnDestroy.
#include <stdexcept>

#include "engine/core/WorldFixture.h"

namespace tp::coretest {
namespace {

// Pins the order of component callbacks by letting recorders write lines such as "R.Update@2" into
// a shared log and comparing it with an expected list. Tests make objects from JSON or by
// spawning, advance the world with Step, then read the whole log, the part after a remembered
// position, or the relative places of two lines. Awake and OnEnable are written inside the call
// that creates or activates an object, while Start waits for a frame, so a test has to Step before
// it looks for Start.
class CoreLifecycle : public WorldFixture {};

using Lines = std::vector<std::string>;

// The exact list fixes two orders: a parent is heard before its child, and a component gets its
// OnEnable straight after its own Awake, not after everyone's.
TEST_F(CoreLifecycle, AwakeRunsInsideInstantiateBeforeItReturns) {
  const ObjectDef def = Template(R"({"version": 1, "object": {
      "name": "Tile", "components": [{"type": "CoreRecorder"}],
      "children": [{"name": "Arrow", "components": [{"type": "CoreRecorder"}]}]}})");
  GameObject* tile = Instantiate(&def, Vector3(1, 2), Quaternion::identity());
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(log.lines(), (Lines{"Tile.Awake", "Tile.OnEnable", "Arrow.Awake", "Arrow.OnEnable"}));

  // A component added to an active object is awake when AddComponent returns.
  const size_t before = log.lines().size();
  Record(Spawn("Added"));
  EXPECT_EQ(log.Since(before), (Lines{"Added.Awake", "Added.OnEnable"}));
  EXPECT_FALSE(log.Has("Tile.Start"));
}

// Start is heard once, ahead of the first Update. Frame 1 ends at 0.0167 s, short of one 0.02 s
// step; frame 2 reaches 0.033 s and frame 3 0.05 s, so each of those two holds exactly one
// FixedUpdate.
TEST_F(CoreLifecycle, EachFrameRunsFixedUpdateUpdateLateUpdateThenRender) {
  SpawnRecorded("R");
  world.SetRenderCallback([&] { log.Add("render@" + std::to_string(Time::frameCount())); });
  log.Clear();
  Step(3);
  // 1/60 s frames: the first fixed step (0.02 s) falls in frame 2.
  EXPECT_EQ(log.lines(), (Lines{"R.Start", "R.Update@1", "R.LateUpdate@1", "render@1",          //
                                "R.FixedUpdate@2", "R.Update@2", "R.LateUpdate@2", "render@2",  //
                                "R.FixedUpdate@3", "R.Update@3", "R.LateUpdate@3", "render@3"}));
}

// An engine system (physics, animation) seen from the frame's point of view.
class CoreProbeSystem : public EngineSystem {
 public:
  explicit CoreProbeSystem(World&) {}
  // Null until the test sets it. FixedStep and LateStep use it unchecked, so it must be set before
  // the first Step.
  PlayLog* log = nullptr;
  void FixedStep(float dt) override {
    // A step length other than kFixedStep adds a suffix to the line, so comparing the log checks
    // the length as well as the order.
    log->Add("system.FixedStep@" + std::to_string(Time::frameCount()) + (dt == World::kFixedStep ? "" : " wrong dt"));
  }
  void LateStep(float) override { log->Add("system.LateStep@" + std::to_string(Time::frameCount())); }
  void BeforeClear() override {
    if (log) log->Add("system.BeforeClear");
  }
};

TEST_F(CoreLifecycle, EngineSystemsStepInTheirPlacesInTheFrame) {
  world.System<CoreProbeSystem>().log = &log;
  EXPECT_EQ(&world.System<CoreProbeSystem>(), world.FindSystem<CoreProbeSystem>());
  SpawnRecorded("R");
  log.Clear();
  Step(2);
  // Physics steps right after the FixedUpdates of its step; animators right before LateUpdate.
  EXPECT_EQ(log.lines(),
            (Lines{"R.Start", "R.Update@1", "system.LateStep@1", "R.LateUpdate@1",  //
                   "R.FixedUpdate@2", "system.FixedStep@2", "R.Update@2", "system.LateStep@2", "R.LateUpdate@2"}));
  // What follows is teardown only: the system hears BeforeClear while the components are not yet
  // disabled or destroyed.
  log.Clear();
  world.Clear();
  EXPECT_EQ(log.lines(), (Lines{"system.BeforeClear", "R.OnDisable", "R.OnDestroy"}));
  // The world outlives this fixture's log, and clears again as it goes.
  world.System<CoreProbeSystem>().log = nullptr;
}

// Made gets its Awake inside Maker's Update but joins no later pass of frame 2. Its Start opens
// frame 3, ahead of Maker's Update.
TEST_F(CoreLifecycle, ObjectMadeDuringUpdateStartsInTheNextFrame) {
  CoreRecorder& maker = Record(Spawn("Maker"));
  maker.onUpdate = [this](CoreRecorder&) {
    // Without the test on the frame number every Update would spawn another Made, and the count of
    // one Start would fail.
    if (Time::frameCount() == 2) SpawnRecorded("Made");
  };
  Step(3);
  EXPECT_GT(log.IndexOf("Made.Awake"), log.IndexOf("Maker.Update@2"));
  EXPECT_LT(log.IndexOf("Made.Awake"), log.IndexOf("Maker.LateUpdate@2"));
  EXPECT_FALSE(log.Has("Made.Update@2"));
  EXPECT_FALSE(log.Has("Made.LateUpdate@2"));
  EXPECT_GT(log.IndexOf("Made.Start"), log.IndexOf("Maker.LateUpdate@2"));
  EXPECT_LT(log.IndexOf("Made.Start"), log.IndexOf("Maker.Update@3"));
  EXPECT_EQ(log.Count("Made.Start"), 1);
  EXPECT_TRUE(log.Has("Made.Update@3"));
}

TEST_F(CoreLifecycle, FixedUpdateRunsOncePerFixedStepOfGameTime) {
  struct Case {
    float timeScale;
    int frames;
    int fixedSteps;
  };
  // At 1/60 s a frame, 60 frames at scale 1 are 1 s of game time, or 50 steps of 0.02 s. Scale 0.5
  // halves that to 25; scale 2 doubles it to 100, so some frames hold two steps. At scale 0 game
  // time stands still and no step falls due.
  const Case cases[] = {{1, 60, 50}, {1, 120, 100}, {0.5f, 60, 25}, {2, 60, 100}, {0, 60, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "scale " << c.timeScale << ", " << c.frames << " frames");
    World w;
    CoreRecorder& r = w.CreateObject("R").AddComponent<CoreRecorder>();
    int fixed = 0, updates = 0;
    // No frame has a length of -1, so a hook that never ran cannot pass for one that saw a delta
    // of 0.
    float fixedDelta = -1, updateDelta = -1, unscaledDelta = -1;
    r.onFixedUpdate = [&](CoreRecorder&) {
      ++fixed;
      fixedDelta = Time::deltaTime();
    };
    r.onUpdate = [&](CoreRecorder&) {
      ++updates;
      updateDelta = Time::deltaTime();
      unscaledDelta = Time::unscaledDeltaTime();
    };
    w.SetTimeScale(c.timeScale);
    // Counting starts once the component has started (its first frame).
    w.Step(kFrameSeconds);
    // At scale 2 the frame just run covers 0.033 s and already holds one fixed step, which must
    // not count. The 60 frames after it end at 2.033 s, or 101 whole steps, of which 100 are
    // counted.
    fixed = updates = 0;
    for (int i = 0; i < c.frames; ++i) w.Step(kFrameSeconds);
    EXPECT_EQ(fixed, c.fixedSteps);
    EXPECT_EQ(updates, c.frames);  // Update runs whatever the scale
    if (fixed > 0) {
      EXPECT_FLOAT_EQ(fixedDelta, Time::fixedDeltaTime());
    }
    EXPECT_FLOAT_EQ(updateDelta, static_cast<float>(kFrameSeconds * c.timeScale));
    EXPECT_FLOAT_EQ(unscaledDelta, static_cast<float>(kFrameSeconds));
    // The extra frame is the one run before the counters were reset; the clocks kept its time.
    EXPECT_NEAR(w.time(), (c.frames + 1) * kFrameSeconds * c.timeScale, 1e-9);
    EXPECT_NEAR(w.unscaledTime(), (c.frames + 1) * kFrameSeconds, 1e-9);
  }
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST_F(CoreLifecycle, DisabledComponentIsAwokenButNotStartedOrUpdated) {
  const ObjectDef def = Template(R"({"version": 1, "object": {
      "name": "Off", "components": [{"type": "CoreRecorder", "enabled": false}]}})");
  GameObject* off = world.Instantiate(def, std::nullopt, std::nullopt, nullptr);
  Step(5);
  EXPECT_EQ(log.lines(), (Lines{"Off.Awake"}));

  // Enabling is heard at once, outside a frame, but Start waits for the next Step. That is frame
  // 6, which reaches 0.1 s and with it the fifth fixed step.
  off->GetComponent<CoreRecorder>()->SetEnabled(true);
  EXPECT_EQ(log.Since(1), (Lines{"Off.OnEnable"}));
  Step();
  // Started before the frame's fixed step, so it takes part in it.
  EXPECT_EQ(log.Since(2), (Lines{"Off.Start", "Off.FixedUpdate@6", "Off.Update@6", "Off.LateUpdate@6"}));
}

// Dreamer's own flag is on, yet its inactive parent holds back its Awake too. Activating Sleeper
// wakes both, parent first.
TEST_F(CoreLifecycle, InactiveObjectIsAwokenAtItsFirstActivation) {
  const ObjectDef def = Template(R"({"version": 1, "object": {
      "name": "Root", "components": [{"type": "CoreRecorder"}],
      "children": [{"name": "Sleeper", "active": false, "components": [{"type": "CoreRecorder"}],
                    "children": [{"name": "Dreamer", "components": [{"type": "CoreRecorder"}]}]}]}})");
  GameObject* root = world.Instantiate(def, std::nullopt, std::nullopt, nullptr);
  Step(3);
  EXPECT_TRUE(log.StartingWith("Sleeper.").empty());
  EXPECT_TRUE(log.StartingWith("Dreamer.").empty());

  GameObject& sleeper = root->transform().Find("Sleeper")->gameObject();
  size_t mark = log.lines().size();
  sleeper.SetActive(true);
  EXPECT_EQ(log.Since(mark), (Lines{"Sleeper.Awake", "Sleeper.OnEnable", "Dreamer.Awake", "Dreamer.OnEnable"}));

  mark = log.lines().size();
  Step();
  // The mark was taken after SetActive, so Start must come from the frame and not from the
  // activation.
  EXPECT_GE(log.IndexOf("Sleeper.Start"), static_cast<int>(mark));
  EXPECT_LT(log.IndexOf("Sleeper.Start"), log.IndexOf("Sleeper.Update@4"));
  EXPECT_LT(log.IndexOf("Dreamer.Start"), log.IndexOf("Dreamer.Update@4"));

  // Later activations are OnEnable only: Awake and Start ran once.
  sleeper.SetActive(false);
  sleeper.SetActive(true);
  Step();
  EXPECT_EQ(log.Count("Sleeper.Awake"), 1);
  EXPECT_EQ(log.Count("Sleeper.Start"), 1);
  // One from each activation of Sleeper: switching the parent off and on reaches the child,
  // although the child's own flag never changed.
  EXPECT_EQ(log.Count("Dreamer.OnEnable"), 2);

  // An object made inactive and given a component later: the same rule.
  GameObject& late = Spawn("Late");
  late.SetActive(false);
  Record(late);
  Step();
  EXPECT_TRUE(log.StartingWith("Late.").empty());
  late.SetActive(true);
  EXPECT_EQ(log.StartingWith("Late."), (Lines{"Late.Awake", "Late.OnEnable"}));
}

// The build finishes one tree before the next top-level object and takes an object's components in
// order, all before any Step. The second recorder on B writes under its label, B2.
TEST_F(CoreLifecycle, SceneBuildAwakesEverythingBeforeAnyStart) {
  const SceneDef scene = Scene(R"({"version": 1, "name": "Board", "objects": [
      {"name": "A", "components": [{"type": "CoreRecorder"}],
       "children": [{"name": "A1", "components": [{"type": "CoreRecorder"}]}]},
      {"name": "B", "components": [{"type": "CoreRecorder"}, {"type": "CoreRecorder", "label": "B2"}]},
      {"name": "Hidden", "active": false, "components": [{"type": "CoreRecorder"}]}]})");
  world.BuildScene(scene);
  EXPECT_EQ(log.lines(), (Lines{"A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable", "B.Awake", "B.OnEnable", "B2.Awake",
                                "B2.OnEnable"}));
  Step();
  // If no Start were logged, firstStart would stay huge and the comparison would pass, which is
  // why the four Starts are also counted.
  int lastAwake = -1, firstStart = 1 << 30;
  for (size_t i = 0; i < log.lines().size(); ++i) {
    if (log.lines()[i].ends_with(".Awake")) lastAwake = static_cast<int>(i);
    if (log.lines()[i].ends_with(".Start")) firstStart = std::min(firstStart, static_cast<int>(i));
  }
  EXPECT_LT(lastAwake, firstStart);
  EXPECT_EQ(log.Count("A.Start") + log.Count("A1.Start") + log.Count("B.Start") + log.Count("B2.Start"), 4);
  EXPECT_TRUE(log.StartingWith("Hidden.").empty());
}

TEST_F(CoreLifecycle, OnDestroyOnlyForComponentsThatWereAwoken) {
  GameObject& awake = SpawnRecorded("Awake");
  // Never is switched off before it gets its recorder, so it has no Awake and is owed neither
  // OnDisable nor OnDestroy.
  GameObject& never = Spawn("Never");
  never.SetActive(false);
  Record(never);
  GameObject& disabled = SpawnRecorded("Disabled");
  disabled.GetComponent<CoreRecorder>()->SetEnabled(false);
  GameObject& slept = SpawnRecorded("Slept");
  slept.SetActive(false);
  Step();
  for (GameObject* o : {&awake, &never, &disabled, &slept}) Destroy(o);
  Step();
  EXPECT_EQ(world.ObjectCount(), 0u);
  EXPECT_EQ(log.Count("Awake.OnDestroy"), 1);
  EXPECT_EQ(log.Count("Disabled.OnDestroy"), 1);
  EXPECT_EQ(log.Count("Slept.OnDestroy"), 1);
  EXPECT_TRUE(log.StartingWith("Never.").empty());
  // Each disabled once, when it stopped being active and enabled, not again on destroy.
  EXPECT_EQ(log.Count("Disabled.OnDisable"), 1);
  EXPECT_EQ(log.Count("Slept.OnDisable"), 1);
  EXPECT_EQ(log.Count("Awake.OnDisable"), 1);
  EXPECT_LT(log.IndexOf("Awake.OnDisable"), log.IndexOf("Awake.OnDestroy"));
}

TEST_F(CoreLifecycle, OnEnableAndOnDisableFollowActivationChanges) {
  GameObject& parent = SpawnRecorded("Parent");
  GameObject& child = SpawnRecorded("Child", &parent);
  GameObject& elsewhere = Spawn("Elsewhere");
  elsewhere.SetActive(false);
  CoreRecorder& childRecorder = *child.GetComponent<CoreRecorder>();
  Step();

  // An empty heard list means the action changed nothing about whether the component is
  // effectively active and enabled.
  struct Action {
    const char* what;
    std::function<void()> act;
    Lines heard;
  };
  // The rows share the same objects, so each starts from the state the row before it left, and
  // moving one changes what later rows hear. "parent on" reaches the child only because the
  // previous row switched the child's own flag back on.
  const Action actions[] = {
      {"child off", [&] { child.SetActive(false); }, {"Child.OnDisable"}},
      {"child off again", [&] { child.SetActive(false); }, {}},
      {"parent off", [&] { parent.SetActive(false); }, {"Parent.OnDisable"}},
      {"child on under an inactive parent", [&] { child.SetActive(true); }, {}},
      {"parent on", [&] { parent.SetActive(true); }, {"Parent.OnEnable", "Child.OnEnable"}},
      {"component disabled", [&] { childRecorder.SetEnabled(false); }, {"Child.OnDisable"}},
      {"parent off with a disabled child component", [&] { parent.SetActive(false); }, {"Parent.OnDisable"}},
      {"parent on with a disabled child component", [&] { parent.SetActive(true); }, {"Parent.OnEnable"}},
      {"component enabled", [&] { childRecorder.SetEnabled(true); }, {"Child.OnEnable"}},
      {"moved under an inactive object",
       [&] { child.transform().SetParent(&elsewhere.transform()); },
       {"Child.OnDisable"}},
      {"moved to the top", [&] { child.transform().SetParent(nullptr); }, {"Child.OnEnable"}},
  };
  for (const Action& a : actions) {
    SCOPED_TRACE(a.what);
    const size_t mark = log.lines().size();
    a.act();
    EXPECT_EQ(log.Since(mark), a.heard);
  }
}

TEST_F(CoreLifecycle, AFrameThatGameCodeThrowsOutOfLeavesTheWorldBetweenFrames) {
  // The caller (a script, the app) catches and still clears the world and
  // saves; the world must be usable for that, and for further frames.
  CoreRecorder& r = Record(Spawn("R"));
  bool throwNow = false;
  r.onUpdate = [&](CoreRecorder&) {
    if (throwNow) throw std::runtime_error("update blew up");
  };
  Step();
  throwNow = true;
  // This is frame 2. Its number is used up although the pass broke off, so the next frame is 3.
  EXPECT_THROW(Step(), std::runtime_error);
  throwNow = false;
  log.Clear();
  Step();
  EXPECT_TRUE(log.Has("R.Update@3")) << "the next frame plays";
  world.Clear();  // no frame pass is still marked as running
  EXPECT_EQ(world.ObjectCount(), 0u);
}

}  // namespace
}  // namespace tp::coretest
