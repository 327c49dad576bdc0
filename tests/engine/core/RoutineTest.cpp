// Deferred routines: when they run, when they resume, and when they end.
#include "engine/core/WorldFixture.h"

namespace tp::coretest {
namespace {

class Routines : public WorldFixture {};

using Lines = std::vector<std::string>;

// Frame 0 is the time before the first Step, so a line ending in @0 was written while the test was
// still setting up.
std::string Now() { return std::to_string(Time::frameCount()); }

// The name is taken by value because a coroutine keeps its own copy of such parameters across
// waits; a reference to the caller's temporary would dangle at the resume. The log is a bare
// pointer and has to outlive the routine.
Routine WaitThenNote(PlayLog* log, std::string name, float seconds) {
  log->Add(name + ".begin@" + Now());
  co_await WaitSeconds{seconds};
  log->Add(name + ".resumed@" + Now());
}

// The loop has no exit, so the ticks stop when something outside ends the routine. That makes the
// last tick in the log show the frame before its end.
Routine TickEachFrame(PlayLog* log, std::string name) {
  for (;;) {
    co_await NextFrame{};
    log->Add(name + ".tick@" + Now());
  }
}

// Uses its component at every step, as game routines do.
Routine TickOnOwner(PlayLog* log, CoreRecorder* owner) {
  for (;;) {
    // The wait comes before the first use of the owner, so starting this routine logs nothing. Any
    // line it leaves shows that it was resumed.
    co_await NextFrame{};
    log->Add(owner->Name() + ".tick@" + Now());
  }
}

Routine Inner(PlayLog* log) {
  log->Add("inner.begin@" + Now());
  co_await NextFrame{};
  co_await NextFrame{};
  log->Add("inner.end@" + Now());
}
Routine Instant(PlayLog* log) {
  log->Add("instant@" + Now());
  co_return;
}
Routine Outer(PlayLog* log) {
  log->Add("outer.begin@" + Now());
  // Instant finishes without waiting, so Outer carries on in the same frame and logs
  // afterInstant@0.
  co_await Instant(log);
  log->Add("outer.afterInstant@" + Now());
  // Outer stays suspended through both of Inner's frame waits and continues in the frame Inner
  // ends, with no extra frame for the hand-back.
  co_await Inner(log);
  log->Add("outer.end@" + Now());
}

TEST_F(Routines, RunSynchronouslyUpToTheirFirstWait) {
  CoreRecorder& host = Record(Spawn("Host"));
  const RoutineHandle h = host.StartCoroutine(WaitThenNote(&log, "r", 0.5f));
  // No Step has run yet, so this line can come only from StartCoroutine itself running the body up
  // to its wait.
  EXPECT_EQ(log.StartingWith("r."), (Lines{"r.begin@0"}));
  EXPECT_TRUE(h.IsRunning());

  // One that never waits is over when StartCoroutine returns.
  const RoutineHandle done = host.StartCoroutine(Instant(&log));
  EXPECT_TRUE(log.Has("instant@0"));
  EXPECT_FALSE(done.IsRunning());
}

TEST_F(Routines, WaitSecondsResumesAtTheFirstFrameThatMuchGameTimeLater) {
  struct Case {
    float seconds;
    // Counted from frame 1, where the wait begins. With 0.02 s, one frame later only 0.0167 s has
    // passed, two frames later 0.0333 s, hence 2. Waits of 0 or 1e-7 s still take one frame, and
    // 0.1 s must land on frame 6 despite rounding in the summed frame times.
    int framesLater;
  };
  // A wait begun in frame 1's Update; 1/60 s frames.
  const Case cases[] = {{1e-7f, 1},  {0, 1},     {1.0f / 60, 1}, {0.02f, 2}, {0.1f, 6},
                        {0.25f, 15}, {0.3f, 18}, {0.5f, 30},     {1.0f, 60}, {2.0f, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    PlayLog local;
    World w;
    CoreRecorder& host = w.CreateObject("Host").AddComponent<CoreRecorder>();
    host.onUpdate = [&](CoreRecorder& self) {
      // Without the frame check, each Update would start a further wait and the log would hold
      // several resumes.
      if (Time::frameCount() == 1) self.StartCoroutine(WaitThenNote(&local, "w", c.seconds));
    };
    int resumedAt = -1;
    // The bound turns a wait that does not resume into a failed comparison instead of an endless
    // loop. The longest case, 2 s, resumes at frame 121, well inside it.
    for (int frame = 1; frame <= 200 && resumedAt < 0; ++frame) {
      w.Step(kFrameSeconds);
      if (local.Has("w.resumed@" + std::to_string(frame))) resumedAt = frame;
    }
    EXPECT_EQ(resumedAt - 1, c.framesLater);
  }
}

TEST_F(Routines, WaitsBegunInTheRoutinePassCountFromThere) {
  struct Chain {
    static Routine Run(PlayLog* log) {
      co_await WaitSeconds{0.1f};
      log->Add("first@" + Now());
      co_await WaitSeconds{0.1f};
      log->Add("second@" + Now());
      co_await NextFrame{};
      log->Add("third@" + Now());
    }
  };
  // Six frames of 1/60 s make 0.1 s, so the first wait ends at frame 6. The second is measured
  // from that resume and ends at 12, and the frame wait adds one more, 13.
  Record(Spawn("Host")).StartCoroutine(Chain::Run(&log));  // begun at game time 0
  Step(20);
  EXPECT_TRUE(log.Has("first@6"));
  EXPECT_TRUE(log.Has("second@12"));
  EXPECT_TRUE(log.Has("third@13"));
}

TEST_F(Routines, NextFrameResumesBetweenUpdateAndLateUpdate) {
  CoreRecorder& host = Record(Spawn("Host"));
  host.onUpdate = [&](CoreRecorder& self) {
    if (Time::frameCount() == 1) self.StartCoroutine(TickEachFrame(&log, "t"));
  };
  Step(3);
  EXPECT_FALSE(log.Has("t.tick@1"));  // begun this frame: not resumed this frame
  // Together with the next check this pins the order inside frame 2: Update, then the resumed
  // routine, then LateUpdate.
  EXPECT_LT(log.IndexOf("Host.Update@2"), log.IndexOf("t.tick@2"));
  EXPECT_LT(log.IndexOf("t.tick@2"), log.IndexOf("Host.LateUpdate@2"));
  EXPECT_TRUE(log.Has("t.tick@3"));
}

TEST_F(Routines, EndOfFrameResumesAfterRenderInTheSameFrame) {
  struct AtEnd {
    static Routine Run(PlayLog* log) {
      co_await EndOfFrame{};
      log->Add("eof@" + Now());
      // This wait begins while the end of frame 2 is being handled. It must not be satisfied by
      // that same pass, so it resumes after frame 3's render.
      co_await EndOfFrame{};
      log->Add("eof again@" + Now());
    }
  };
  CoreRecorder& host = Record(Spawn("Host"));
  host.onUpdate = [&](CoreRecorder& self) {
    if (Time::frameCount() == 2) self.StartCoroutine(AtEnd::Run(&log));
  };
  world.SetRenderCallback([&] { log.Add("render@" + Now()); });
  Step(4);
  EXPECT_LT(log.IndexOf("render@2"), log.IndexOf("eof@2"));
  EXPECT_LT(log.IndexOf("eof@2"), log.IndexOf("Host.Update@3"));
  EXPECT_LT(log.IndexOf("render@3"), log.IndexOf("eof again@3"));
}

TEST_F(Routines, AwaitingARoutineRunsItToItsEnd) {
  Record(Spawn("Host")).StartCoroutine(Outer(&log));
  Step(4);
  // Begin and afterInstant fall in frame 0, during StartCoroutine. Inner's two waits are passed in
  // frames 1 and 2, so both routines end in frame 2.
  EXPECT_EQ(log.StartingWith("outer."), (Lines{"outer.begin@0", "outer.afterInstant@0", "outer.end@2"}));
  EXPECT_EQ(log.StartingWith("inner."), (Lines{"inner.begin@0", "inner.end@2"}));
  EXPECT_EQ(log.StartingWith("instant"), (Lines{"instant@0"}));
}

TEST_F(Routines, EndWithTheirComponentOrItsObjectsActivity) {
  struct Case {
    const char* what;
    std::function<void(GameObject& parent, GameObject& owner, CoreRecorder& host)> end;
    // Null where the end destroys something, as there is nothing left to bring back.
    std::function<void(GameObject& parent, GameObject& owner)> restore;
  };
  const Case cases[] = {
      {"component destroyed", [](GameObject&, GameObject&, CoreRecorder& h) { Destroy(&h); }, nullptr},
      {"object destroyed", [](GameObject&, GameObject& o, CoreRecorder&) { Destroy(&o); }, nullptr},
      {"parent destroyed", [](GameObject& p, GameObject&, CoreRecorder&) { Destroy(&p); }, nullptr},
      {"object deactivated", [](GameObject&, GameObject& o, CoreRecorder&) { o.SetActive(false); },
       [](GameObject&, GameObject& o) { o.SetActive(true); }},
      {"parent deactivated", [](GameObject& p, GameObject&, CoreRecorder&) { p.SetActive(false); },
       [](GameObject& p, GameObject&) { p.SetActive(true); }},
      {"moved under an inactive object",
       [](GameObject&, GameObject& o, CoreRecorder&) {
         GameObject& off = o.world().CreateObject("Off");
         off.SetActive(false);
         o.transform().SetParent(&off.transform());
       },
       [](GameObject&, GameObject& o) { o.transform().SetParent(nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared before the world so that it is destroyed after it; the routine holds a pointer to
    // this log.
    PlayLog ticks;
    World w;
    GameObject& parent = w.CreateObject("Parent");
    GameObject& owner = w.CreateObject("Owner", &parent.transform());
    CoreRecorder& host = owner.AddComponent<CoreRecorder>();
    // Some cases destroy these objects, and the plain references would then dangle. The refs can
    // be tested before use.
    const ObjectRef parentRef(parent), ownerRef(owner);
    const RoutineHandle h = host.StartCoroutine(TickEachFrame(&ticks, "t"));
    w.Step(kFrameSeconds);
    w.Step(kFrameSeconds);
    ASSERT_TRUE(h.IsRunning());
    c.end(parent, owner, host);
    for (int i = 0; i < 3; ++i) w.Step(kFrameSeconds);
    // Bringing the object back must not revive the routine: after three more frames the log still
    // holds just the two early ticks.
    if (c.restore && parentRef && ownerRef) {
      c.restore(*parentRef, *ownerRef);
      EXPECT_TRUE(ownerRef->activeInHierarchy());
      for (int i = 0; i < 3; ++i) w.Step(kFrameSeconds);
    }
    EXPECT_FALSE(h.IsRunning());
    // An ended routine must also leave the scheduler, not merely stay there without being resumed.
    EXPECT_EQ(w.scheduler().Count(), 0u);
    // Ticks of frames 1 and 2 only: the routine ended before frame 3 played.
    EXPECT_EQ(ticks.lines(), (Lines{"t.tick@1", "t.tick@2"}));
  }
}

// Deactivates its own object in the middle of a step (directly or inside a
// nested routine), then keeps going until it waits; it must never be resumed
// again, nor its frames touched after they are gone.
class CoreSelfDeactivator : public Component {
 public:
  PlayLog* out = nullptr;
  bool destroyToo = false;
  bool nested = false;

  Routine Run() {
    out->Add("step1@" + Now());
    // The first step runs inside StartCoroutine at frame 0. Waiting here moves the deactivation
    // into a resume made by the scheduler in frame 1.
    co_await NextFrame{};
    out->Add("step2@" + Now());
    if (nested) {
      co_await GoDark();
    } else {
      GoDarkNow();
      // The object is already inactive here, but this code is still running on the coroutine's
      // frame. The frame may be freed only once the next co_await gives up control, or this string
      // would be built in released memory.
      std::string local = "locals live until the step ends";
      co_await NextFrame{};
      out->Add("never: " + local);
    }
    out->Add("never: after going dark");
  }

 private:
  void GoDarkNow() {
    gameObject().SetActive(false);
    if (destroyToo) Destroy(&gameObject());
    // Reads a member after Destroy, so the component has to stay alive until the running step is
    // over.
    out->Add("after deactivating@" + Now());
  }
  // Here two frames are in play: Run is suspended waiting for this routine, so ending must drop
  // both, and neither "never" line may appear.
  Routine GoDark() {
    GoDarkNow();
    std::string local = "a nested frame's locals too";
    co_await NextFrame{};
    out->Add("never: " + local);
  }
};

TEST_F(Routines, DeactivatingItsOwnObjectMidStepEndsTheRoutineSafely) {
  for (bool nested : {false, true}) {
    for (bool destroyToo : {false, true}) {
      SCOPED_TRACE(std::string(nested ? "nested, " : "") + (destroyToo ? "and destroying it" : "deactivating only"));
      PlayLog out;
      World w;
      GameObject& o = w.CreateObject("Self");
      CoreSelfDeactivator& c = o.AddComponent<CoreSelfDeactivator>();
      c.out = &out;
      c.destroyToo = destroyToo;
      c.nested = nested;
      // The fields are set before this call because the first step runs within it and already
      // writes through out.
      const RoutineHandle h = c.StartCoroutine(c.Run());
      const ObjectRef ref(o);
      for (int i = 0; i < 3; ++i) w.Step(kFrameSeconds);
      // All four combinations give the same three lines; anything more means a resume after the
      // object went dark.
      EXPECT_EQ(out.lines(), (Lines{"step1@0", "step2@1", "after deactivating@1"}));
      EXPECT_FALSE(h.IsRunning());
      EXPECT_EQ(w.scheduler().Count(), 0u);
      EXPECT_EQ(static_cast<bool>(ref), !destroyToo);
      if (ref) {
        ref->SetActive(true);
        for (int i = 0; i < 3; ++i) w.Step(kFrameSeconds);
        EXPECT_EQ(out.lines().size(), 3u);
      }
    }
  }
}

TEST_F(Routines, CannotStartOnAnInactiveObject) {
  GameObject& o = Spawn("Off");
  CoreRecorder& r = Record(o);
  o.SetActive(false);
  // A wait of 0 would resume one frame later if the routine had started, so the two steps below
  // are enough to expose a start that was merely postponed.
  const RoutineHandle h = r.StartCoroutine(WaitThenNote(&log, "r", 0));
  EXPECT_FALSE(h.IsRunning());
  EXPECT_FALSE(log.Has("r.begin@0"));
  o.SetActive(true);
  Step(2);
  EXPECT_TRUE(log.StartingWith("r.").empty());
}

// A routine started from OnDestroy or OnDisable while the component is going
// away must not outlive the component.
TEST_F(Routines, StartedWhileTheComponentGoesAwayEndsWithIt) {
  struct Case {
    const char* what;
    bool fromOnDestroy;
    bool destroyComponentOnly;
  };
  const Case cases[] = {{"OnDestroy, object destroyed", true, false},
                        {"OnDisable, object destroyed", false, false},
                        {"OnDestroy, component destroyed", true, true},
                        {"OnDisable, component destroyed", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayLog out;
    World w;
    GameObject& o = w.CreateObject("Dying");
    CoreRecorder& r = o.AddComponent<CoreRecorder>();
    // Runs inside the callback, while the component is being torn down. TickOnOwner keeps a
    // pointer to it, so a later resume would use a destroyed component.
    auto start = [&out](CoreRecorder& self) { self.StartCoroutine(TickOnOwner(&out, &self)); };
    if (c.fromOnDestroy)
      r.onDestroy = start;
    else
      r.onDisable = start;
    w.Step(kFrameSeconds);
    if (c.destroyComponentOnly)
      w.Destroy(r);
    else
      w.Destroy(o);
    for (int i = 0; i < 3; ++i) w.Step(kFrameSeconds);
    EXPECT_TRUE(out.lines().empty()) << ::testing::PrintToString(out.lines());
    EXPECT_EQ(w.scheduler().Count(), 0u);
  }
}

TEST_F(Routines, InvokeCallsABoundMethodAfterItsDelay) {
  CoreRecorder& host = Record(Spawn("Host"));
  host.onUpdate = [](CoreRecorder& self) {
    if (Time::frameCount() == 1) {
      self.Invoke("Ping", 0.5f);
      // Falls due long before Ping does; an unknown name must not disturb the other pending call.
      self.Invoke("NoSuchMethod", 0.1f);
    }
  };
  Step(40);
  // Invoked in frame 1, and 0.5 s is 30 frames, so it is called at 31. The full list is compared,
  // so a second call within the 40 steps would fail too.
  EXPECT_EQ(log.StartingWith("Host.Ping"), (Lines{"Host.Ping@31"}));
}

TEST_F(Routines, InvokeOfAMethodThatNeedsAnArgumentSaysSo) {
  // Set up before Invoke so that the warning is caught whether it comes at the call or when the
  // delay ends.
  LogCapture capture;
  CoreRecorder& host = Record(Spawn("Host"));
  host.Invoke("Say", 0.1f);
  Step(10);
  EXPECT_TRUE(log.StartingWith("Host.Say").empty());
  const std::vector<std::string> warnings = capture.Matching("[warning]");
  ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(capture.Lines());
  EXPECT_NE(warnings[0].find("Say"), std::string::npos) << warnings[0];
}

TEST_F(Routines, TimeScaleZeroHaltsSecondsWaitsFixedStepsAndInvokeButNotUpdate) {
  CoreRecorder& host = Record(Spawn("Host"));
  int fixed = 0, updates = 0;
  host.onFixedUpdate = [&](CoreRecorder&) { ++fixed; };
  host.onUpdate = [&](CoreRecorder&) { ++updates; };
  host.StartCoroutine(WaitThenNote(&log, "wait", 0.1f));
  host.StartCoroutine(TickEachFrame(&log, "frames"));
  host.Invoke("Ping", 0.1f);
  Step();
  const float gameTime = Time::time(), unscaled = Time::unscaledTime();
  world.SetTimeScale(0);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0);
  fixed = updates = 0;
  // The frame ticks logged before the pause are counted here so that the 120 paused frames can be
  // told apart from them.
  const size_t ticksBefore = log.StartingWith("frames.tick").size();
  Step(120);
  EXPECT_EQ(fixed, 0);
  EXPECT_EQ(updates, 120);
  EXPECT_FALSE(log.Has("wait.resumed@6"));
  EXPECT_TRUE(log.StartingWith("wait.resumed").empty());
  EXPECT_TRUE(log.StartingWith("Host.Ping").empty());
  EXPECT_EQ(log.StartingWith("frames.tick").size(), ticksBefore + 120);  // frame waits go on
  EXPECT_FLOAT_EQ(Time::time(), gameTime);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0);
  // 120 frames of 1/60 s are 2 s of unscaled time, which goes on while game time stands still.
  EXPECT_NEAR(Time::unscaledTime(), unscaled + 2.0f, 1e-4);

  world.SetTimeScale(1);
  Step(5);  // 1/60 s had passed before the pause; 5 more make 0.1 s
  // The frame count ran on through the pause: 1 + 120 + 5 = 126. Game time counts only 1 + 5 = 6
  // frames, which is the 0.1 s asked for.
  EXPECT_TRUE(log.Has("wait.resumed@126"));
  EXPECT_TRUE(log.Has("Host.Ping@126"));
  EXPECT_GT(fixed, 0);
}

}  // namespace
}  // namespace tp::coretest
