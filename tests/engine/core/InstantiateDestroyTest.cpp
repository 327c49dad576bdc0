// Making copies of templates and live objects, and taking objects away.
#include "engine/core/WorldFixture.h"

namespace tp::coretest {
namespace {

// Two empty fixtures on the same base give copying and destroying separate suite names.
class CoreInstantiate : public WorldFixture {};
class CoreDestroy : public WorldFixture {};

using Lines = std::vector<std::string>;
// One absolute tolerance serves for units and for degrees; turning a point in floats rarely gives
// the exact decimal.
constexpr float kTol = 1e-4f;

// Compares x, y and the angle, not z. The angle is compared as a plain number with no wrapping, so
// 210 and -150 would count as different.
void ExpectAt(const Transform& t, Vector3 position, float angle) {
  EXPECT_NEAR(t.position().x, position.x, kTol);
  EXPECT_NEAR(t.position().y, position.y, kTol);
  EXPECT_NEAR(t.eulerZ(), angle, kTol);
}

TEST_F(CoreInstantiate, CopyIsNamedLikeItsTemplateAtTheGivenWorldPose) {
  const ObjectDef def = Template(R"({"version": 1, "object": {
      "name": "ArrowTile", "position": [5, 5], "rotation": 30,
      "children": [{"name": "Arrow", "position": [1, 0]}]}})");
  // An empty position or angle means that the caller gives none and the template's own value
  // applies.
  struct Case {
    const char* what;
    bool withParent;
    std::optional<Vector3> position;
    std::optional<float> angle;
    Vector3 expectPosition;
    float expectAngle;
  };
  // The last row follows from the parent below, at (10, 10), turned by 180 and scaled by 2: local
  // (5, 5) is scaled to (10, 10), turned to (-10, -10) and moved to (0, 0), and the angle is 180 +
  // 30 = 210.
  const Case cases[] = {
      {"pose given", false, Vector3(3, 4), 90.0f, {3, 4}, 90},
      {"pose given under a turned, scaled parent", true, Vector3(3, 4), 90.0f, {3, 4}, 90},
      {"template pose", false, std::nullopt, std::nullopt, {5, 5}, 30},
      {"template pose is local under a parent", true, std::nullopt, std::nullopt, {0, 0}, 210},
  };
  GameObject& parent = Spawn("Parent");
  parent.transform().SetPosition({10, 10});
  parent.transform().SetEulerZ(180);
  parent.transform().SetLocalScale({2, 2, 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<Quaternion> rotation;
    if (c.angle) rotation = Quaternion::EulerZ(*c.angle);
    // A given pose is in world space even with a parent, which is why the first two rows expect
    // the same result.
    GameObject* copy = Instantiate(&def, c.position, rotation, c.withParent ? &parent.transform() : nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "ArrowTile");
    EXPECT_EQ(copy->transform().parent(), c.withParent ? &parent.transform() : nullptr);
    ExpectAt(copy->transform(), c.expectPosition, c.expectAngle);
    ASSERT_EQ(copy->transform().childCount(), 1);
    const Transform& arrow = copy->transform().GetChild(0);
    EXPECT_EQ(arrow.gameObject().name, "Arrow");
    // The child rides on the copy: one unit along the copy's own x axis.
    const Vector3 along = copy->transform().TransformPoint({1, 0});
    // TransformPoint takes in the scale the copy inherits, so one expression serves with and
    // without the scaled parent. Arrow has no rotation of its own and shares the copy's angle.
    ExpectAt(arrow, along, c.expectAngle);
  }
  // Every copy has the template's name, no suffix.
  EXPECT_EQ(FindGameObjectsWithTag("Untagged").size(), 1u + 2 * std::size(cases));
  // Two of the four cases pass no parent, so two copies are top-level and the other two are
  // children of the parent. The tag count above is 1 + 2 * 4 = 9: the parent, and a copy with its
  // Arrow for each case.
  int named = 0;
  for (GameObject* o : world.Roots()) named += o->name == "ArrowTile";
  EXPECT_EQ(named, 2);
  EXPECT_EQ(parent.transform().childCount(), 2);
  // A null template yields null and no object. The cast picks the overload that takes a template.
  EXPECT_EQ(Instantiate(static_cast<const ObjectDef*>(nullptr)), nullptr);
}

TEST_F(CoreInstantiate, DeepCopyRemapsReferencesIntoTheCopyAndKeepsOutsideOnes) {
  GameObject& outside = SpawnRecorded("Outside");
  GameObject& root = Spawn("Root");
  root.tag = "Player";
  root.SetLayer(9);
  GameObject& hand = SpawnRecorded("Hand", &root);
  GameObject& finger = Spawn("Finger", &hand);
  // Disabled before the copy is made, so the copy has to take over the flag and its log must show
  // Awake alone.
  hand.GetComponent<CoreRecorder>()->SetEnabled(false);
  hand.transform().SetLocalPosition({0, 2});
  CoreLinker& linker = root.AddComponent<CoreLinker>();
  linker.target = hand;
  linker.outside = outside;
  linker.peer = hand.GetComponent<CoreRecorder>();
  // One entry of each kind: the copied root itself, an object deeper in the tree, one outside it,
  // and an empty handle. Size and order must survive the copy.
  linker.many = {ObjectRef(root), ObjectRef(finger), ObjectRef(outside), ObjectRef()};
  linker.speed = 2.5f;
  linker.count = 7;
  linker.title = "copy me";
  root.transform().SetPosition({1, 1});

  // Drops the lines logged while the originals were made, so the later check sees only what the
  // copy caused.
  log.Clear();
  GameObject* copy = Instantiate(root, Vector3(20, 0), Quaternion::EulerZ(90));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, &root);
  EXPECT_EQ(copy->name, "Root");
  EXPECT_EQ(copy->tag, "Player");
  EXPECT_EQ(copy->layer(), 9);
  ExpectAt(copy->transform(), {20, 0}, 90);

  Transform* copyHandT = copy->transform().Find("Hand");
  ASSERT_NE(copyHandT, nullptr);
  GameObject& copyHand = copyHandT->gameObject();
  Transform* copyFingerT = copyHandT->Find("Finger");
  ASSERT_NE(copyFingerT, nullptr);
  ASSERT_NE(&copyHand, &hand);
  // Hand sits at local (0, 2); turned by 90 degrees that is (-2, 0), and from the copy's (20, 0)
  // it lands at (18, 0).
  ExpectAt(copyHand.transform(), {18, 0}, 90);

  const CoreLinker* copied = copy->GetComponent<CoreLinker>();
  ASSERT_NE(copied, nullptr);
  // Handles to objects and to components inside the copied tree must point at their counterparts
  // in the copy. The outside one keeps its target.
  EXPECT_EQ(copied->target.get(), &copyHand);
  EXPECT_EQ(copied->outside.get(), &outside);
  EXPECT_EQ(copied->peer.get(), copyHand.GetComponent<CoreRecorder>());
  ASSERT_EQ(copied->many.size(), 4u);
  EXPECT_EQ(copied->many[0].get(), copy);
  EXPECT_EQ(copied->many[1].get(), &copyFingerT->gameObject());
  EXPECT_EQ(copied->many[2].get(), &outside);
  EXPECT_EQ(copied->many[3].get(), nullptr);
  EXPECT_FLOAT_EQ(copied->speed, 2.5f);
  EXPECT_EQ(copied->count, 7);
  EXPECT_EQ(copied->title, "copy me");
  EXPECT_EQ(copied->targetSeenInAwake, "Hand");  // references were in place for Awake
  EXPECT_FALSE(copyHand.GetComponent<CoreRecorder>()->enabled());
  EXPECT_EQ(log.lines(), (Lines{"Hand.Awake"}));  // disabled: awoken, not enabled

  // The original is untouched.
  EXPECT_EQ(linker.target.get(), &hand);
  EXPECT_EQ(linker.many[0].get(), &root);
  ExpectAt(root.transform(), {1, 1}, 0);

  // Without a pose, a top-level copy lands where the original is.
  GameObject* second = Instantiate(hand);
  ASSERT_NE(second, nullptr);
  // Hand is a child of the root at (1, 1) with local (0, 2), so its world position is (1, 3). The
  // top-level copy has to take that and not the local value.
  ExpectAt(second->transform(), hand.transform().position(), 0);
  EXPECT_EQ(second->transform().parent(), nullptr);
}

TEST_F(CoreDestroy, TakesEffectAfterUpdateAndRoutinesBeforeRender) {
  // Made before the victim, so its Update comes first and the victim still has its own Update
  // ahead of it in the frame of the call.
  CoreRecorder& killer = Record(Spawn("Killer"));
  GameObject& victim = SpawnRecorded("Victim");
  const ObjectRef victimRef(victim);
  killer.onUpdate = [&](CoreRecorder&) {
    if (Time::frameCount() == 2) Destroy(victimRef.get());
  };
  world.SetRenderCallback(
      [&] { log.Add("render@" + std::to_string(Time::frameCount()) + (victimRef ? ":victim" : ":no victim")); });
  Step(3);
  // Its own Update of that frame still runs (it comes after the killer's).
  EXPECT_TRUE(log.Has("Victim.Update@2"));
  // These three checks chain into one order for frame 2: Update, OnDisable, OnDestroy, render.
  EXPECT_LT(log.IndexOf("Victim.Update@2"), log.IndexOf("Victim.OnDestroy"));
  EXPECT_LT(log.IndexOf("Victim.OnDisable"), log.IndexOf("Victim.OnDestroy"));
  EXPECT_LT(log.IndexOf("Victim.OnDestroy"), log.IndexOf("render@2:no victim"));
  EXPECT_FALSE(log.Has("Victim.Update@3"));
  EXPECT_EQ(log.Count("Victim.OnDestroy"), 1);
}

TEST_F(CoreDestroy, TakesEffectByTheEndOfTheFrameItWasCalledIn) {
  enum class Where { Update, RoutinePass, LateUpdate, Render, EndOfFrame };
  struct Case {
    const char* what;
    Where where;
    // False for calls made at or after the render callback: the object is still there when that
    // frame is drawn, but is gone by the time Step returns.
    bool goneAtRender;
  };
  const Case cases[] = {{"from Update", Where::Update, true},
                        {"from the routine pass", Where::RoutinePass, true},
                        {"from LateUpdate", Where::LateUpdate, true},
                        {"from the render callback", Where::Render, false},
                        {"from an end-of-frame routine", Where::EndOfFrame, false}};
  struct Wait {
    // The handle is taken by value, so the suspended routine has its own copy and does not depend
    // on a variable of the caller.
    static Routine Next(ObjectRef victim) {
      co_await NextFrame{};
      Destroy(victim.get());
    }
    static Routine AtEnd(ObjectRef victim) {
      co_await EndOfFrame{};
      Destroy(victim.get());
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    CoreRecorder& caller = w.CreateObject("Caller").AddComponent<CoreRecorder>();
    const ObjectRef victim(w.CreateObject("Victim"));
    // Stays empty if no render took place, which is told apart from a victim seen as gone. Each
    // frame overwrites it, so the last frame's value remains.
    std::optional<bool> aliveAtRender;
    w.SetRenderCallback([&] {
      if (c.where == Where::Render) Destroy(victim.get());
      aliveAtRender = static_cast<bool>(victim);
    });
    caller.onUpdate = [&](CoreRecorder& self) {
      if (Time::frameCount() != 1) return;
      if (c.where == Where::Update) Destroy(victim.get());
      // Started in the Update of frame 1 and resumed at the end of that same frame, after the
      // render.
      if (c.where == Where::EndOfFrame) self.StartCoroutine(Wait::AtEnd(victim));
    };
    caller.onLateUpdate = [&](CoreRecorder&) {
      if (c.where == Where::LateUpdate && Time::frameCount() == 1) Destroy(victim.get());
    };
    caller.onStart = [&](CoreRecorder& self) {
      if (c.where == Where::RoutinePass) self.StartCoroutine(Wait::Next(victim));  // resumes in frame 2
    };
    int goneAfter = 0;
    // The limit of five makes a victim that stays alive fail the count below and not hang the
    // test.
    while (victim && goneAfter < 5) {
      w.Step(kFrameSeconds);
      ++goneAfter;
    }
    // The routine waits for the next frame before it calls Destroy, so that case needs two steps.
    // The others make the call in frame 1.
    EXPECT_EQ(goneAfter, c.where == Where::RoutinePass ? 2 : 1);
    ASSERT_TRUE(aliveAtRender.has_value());
    EXPECT_EQ(*aliveAtRender, !c.goneAtRender);
  }
}

TEST_F(CoreDestroy, AfterADelayAtTheFirstFrameThatMuchGameTimeLater) {
  struct Case {
    float delaySeconds;
    int framesLater;  // after the frame of the call
  };
  // At 60 frames a second 0.25 s is 15 frames, and even 0.001 s has to wait for the next one. The
  // float 0.1f lies slightly above 0.1, so an exact comparison with six frames of game time could
  // come out one frame late.
  const Case cases[] = {{0, 0},     {0.001f, 1}, {1.0f / 60, 1}, {0.1f, 6},
                        {0.3f, 18}, {0.5f, 30},  {1.0f, 60},     {0.25f, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delaySeconds);
    World w;
    CoreRecorder& r = w.CreateObject("Victim").AddComponent<CoreRecorder>();
    int callFrame = -1, destroyFrame = -1;
    r.onUpdate = [&](CoreRecorder& self) {
      // Update keeps running until the object goes; only the first call may set the frame and ask
      // for the destroy.
      if (callFrame >= 0) return;
      callFrame = Time::frameCount();
      Destroy(&self.gameObject(), c.delaySeconds);
    };
    r.onDestroy = [&](CoreRecorder&) { destroyFrame = Time::frameCount(); };
    // The longest delay needs 60 frames after the call, so 100 steps are enough, and they also end
    // the loop if the destroy does not come.
    for (int i = 0; i < 100 && destroyFrame < 0; ++i) w.Step(kFrameSeconds);
    EXPECT_EQ(destroyFrame - callFrame, c.framesLater);
  }
}

TEST_F(CoreDestroy, DelayIsGameTimeAndHaltsAtTimeScaleZero) {
  CoreRecorder& r = Record(Spawn("Victim"));
  const ObjectRef victim(r.gameObject());
  Step();
  Destroy(&r.gameObject(), 0.5f);  // between frames 1 and 2, at game time 1/60
  world.SetTimeScale(0);
  // A hundred frames are far more than the 30 that the delay needs, so a delay counted in real
  // time or in frames would have run out here.
  Step(100);
  EXPECT_TRUE(victim);
  world.SetTimeScale(1);
  // No game time passed during the halt, so the full 0.5 s is left: 0.5 * 60 = 30 frames.
  EXPECT_EQ(RunUntil([&] { return !victim; }, 100), 30);
}

TEST_F(CoreDestroy, ParentTakesItsChildrenAndTheirRoutines) {
  GameObject& parent = SpawnRecorded("Parent");
  GameObject& child = SpawnRecorded("Child", &parent);
  GameObject& grandchild = SpawnRecorded("Grandchild", &child);
  struct Tick {
    static Routine Run(PlayLog* out) {
      for (;;) {
        co_await NextFrame{};
        out->Add("tick@" + std::to_string(Time::frameCount()));
      }
    }
  };
  // Started on the grandchild, two levels below the object that will be destroyed, so its end
  // shows that the whole subtree is taken down.
  const RoutineHandle ticking = grandchild.GetComponent<CoreRecorder>()->StartCoroutine(Tick::Run(&log));
  const ObjectRef c(child), g(grandchild);
  CoreRecorder& killer = Record(Spawn("Killer"));
  killer.onUpdate = [&](CoreRecorder&) {
    if (Time::frameCount() == 3) Destroy(&parent);
  };
  Step(2);
  EXPECT_TRUE(ticking.IsRunning());
  // Runs frames 3 to 5. The destroy falls in frame 3, and the later ones would show a routine that
  // goes on ticking.
  Step(3);
  EXPECT_FALSE(c);
  EXPECT_FALSE(g);
  EXPECT_FALSE(ticking.IsRunning());
  EXPECT_EQ(log.Count("tick@3"), 1);  // the routine pass of the destroy frame comes first
  EXPECT_FALSE(log.Has("tick@4"));
  // Exactly one each: an object reached through its parent must not be destroyed a second time on
  // its own account.
  for (const char* who : {"Parent", "Child", "Grandchild"}) {
    SCOPED_TRACE(who);
    EXPECT_EQ(log.Count(std::string(who) + ".OnDestroy"), 1);
  }
  EXPECT_EQ(world.ObjectCount(), 1u);  // the killer
}

TEST_F(CoreDestroy, AskedForBetweenFramesTakesEffectBeforeTheNextFrameRuns) {
  GameObject& victim = SpawnRecorded("Victim");
  const ObjectRef ref(victim);
  Step();
  Destroy(&victim);
  EXPECT_TRUE(ref);  // not at the call
  const size_t mark = log.lines().size();
  Step();
  EXPECT_FALSE(ref);
  // Only these two lines may follow the mark. An Update line for the victim would mean that the
  // frame began before the pending destroy was carried out.
  EXPECT_EQ(log.Since(mark), (Lines{"Victim.OnDisable", "Victim.OnDestroy"}));
}

TEST_F(CoreDestroy, DestroyInsideOnDestroyCascadesInTheSameFrame) {
  CoreRecorder& a = Record(Spawn("A"));
  CoreRecorder& b = Record(Spawn("B"));
  CoreRecorder& c = Record(Spawn("C"));
  const ObjectRef refs[] = {ObjectRef(a.gameObject()), ObjectRef(b.gameObject()), ObjectRef(c.gameObject())};
  // The chain runs from A's callback to B and from B's to C, so the destroy point has to go on
  // until no new requests turn up.
  a.onDestroy = [&](CoreRecorder&) { Destroy(refs[1].get()); };
  b.onDestroy = [&](CoreRecorder&) {
    Destroy(refs[2].get());
    Destroy(refs[0].get());  // already going: no second OnDestroy
  };
  // Counts the handles that still resolve at render. Zero means that the whole chain ended before
  // the frame was drawn.
  world.SetRenderCallback([&] {
    int left = 0;
    for (const ObjectRef& r : refs) left += static_cast<bool>(r);
    log.Add("render:" + std::to_string(left) + " left");
  });
  Destroy(&a.gameObject());
  // A second request for an object already pending must not lead to a second OnDestroy.
  Destroy(&a.gameObject());
  Step();
  EXPECT_EQ(log.StartingWith("render"), (Lines{"render:0 left"}));
  EXPECT_EQ(log.Count("A.OnDestroy"), 1);
  EXPECT_EQ(log.Count("B.OnDestroy"), 1);
  EXPECT_EQ(log.Count("C.OnDestroy"), 1);
}

// Every live object hangs from a top-level one, and every listed child lives.
size_t CountReachable(const Transform& t) {
  size_t n = 1;
  for (int i = 0; i < t.childCount(); ++i) n += CountReachable(t.GetChild(i));
  return n;
}
// Comparing this sum with ObjectCount finds both kinds of damage: a live object cut off from the
// roots makes the sum too small, and a dead one still listed as a child makes it too large.
size_t CountReachable(const World& w) {
  size_t n = 0;
  for (GameObject* r : w.Roots()) n += CountReachable(r->transform());
  return n;
}

TEST_F(CoreDestroy, HierarchyChangesInOnDestroyLeaveNoDeadOrStrayObjects) {
  struct Case {
    const char* what;
    // Runs inside the dying object's OnDestroy. The first two actions look up Trail by name and
    // use the result at once, so it must still be attached at that moment.
    std::function<void(CoreRecorder& dying, GameObject& keeper)> onDestroy;
  };
  const Case cases[] = {
      {"a child is handed to a survivor",
       [](CoreRecorder& dying, GameObject& keeper) {
         dying.transform().Find("Trail")->SetParent(&keeper.transform());
       }},
      {"a child is moved to the top",
       [](CoreRecorder& dying, GameObject&) { dying.transform().Find("Trail")->SetParent(nullptr); }},
      {"a new child is made below the dying object",
       [](CoreRecorder& dying, GameObject&) {
         dying.gameObject().world().CreateObject("Spark", &dying.transform()).AddComponent<CoreRecorder>();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one world and reuse the same names, so lines from an earlier case would
    // spoil the counts.
    log.Clear();
    GameObject& keeper = Spawn("Keeper");
    GameObject& dying = SpawnRecorded("Dying");
    SpawnRecorded("Trail", &dying);
    SpawnRecorded("Body", &dying);
    // The case is captured by value and the keeper by reference; the callback runs later, inside
    // Step.
    dying.GetComponent<CoreRecorder>()->onDestroy = [&, c](CoreRecorder& self) { c.onDestroy(self, keeper); };
    Step();
    Destroy(&dying);
    // The first step carries out the destroy, and the second gives a Spark that wrongly survived a
    // frame in which to log an Update.
    Step(2);
    EXPECT_EQ(CountReachable(world), world.ObjectCount());
    EXPECT_EQ(Find("Dying"), nullptr);
    EXPECT_EQ(Find("Body"), nullptr);
    EXPECT_EQ(log.Count("Trail.OnDestroy"), 1);  // it was a child when its parent went
    EXPECT_FALSE(log.Has("Spark.Update@" + std::to_string(Time::frameCount())));
    // The first two cases make no Spark and compare 0 with 0. In the third, a Spark that woke must
    // also have had its OnDestroy.
    EXPECT_EQ(log.Count("Spark.Awake"), log.Count("Spark.OnDestroy"));
    (void)DumpObject(keeper);
    // Removes the keeper and whatever else is left, so the next case counts and searches in an
    // empty world.
    world.Clear();
  }
}

TEST_F(CoreDestroy, AComponentAloneLeavesItsObjectAndEndsOnlyItsRoutines) {
  GameObject& holder = Spawn("Holder");
  CoreRecorder& doomed = Record(holder);
  CoreLinker& kept = holder.AddComponent<CoreLinker>();
  struct Tick {
    // The name is taken by value because the routine still uses it after the starting call has
    // returned.
    static Routine Run(PlayLog* out, std::string who) {
      for (;;) {
        co_await NextFrame{};
        out->Add(who + ".tick@" + std::to_string(Time::frameCount()));
      }
    }
  };
  const RoutineHandle doomedTicks = doomed.StartCoroutine(Tick::Run(&log, "doomed"));
  const RoutineHandle keptTicks = kept.StartCoroutine(Tick::Run(&log, "kept"));
  const Ref<CoreRecorder> doomedRef(doomed);
  Step();
  // Picks the component overload: the request is for this recorder and not for its object. As with
  // objects, the handle still resolves until the next step.
  Destroy(&doomed);
  EXPECT_TRUE(doomedRef);
  Step(2);
  EXPECT_FALSE(doomedRef);
  EXPECT_EQ(holder.GetComponent<CoreRecorder>(), nullptr);
  EXPECT_EQ(holder.GetComponent<CoreLinker>(), &kept);
  EXPECT_TRUE(ObjectRef(holder));
  EXPECT_LT(log.IndexOf("Holder.OnDisable"), log.IndexOf("Holder.OnDestroy"));
  EXPECT_FALSE(doomedTicks.IsRunning());
  EXPECT_TRUE(keptTicks.IsRunning());
  // Frame 3 is the second one after the request, so the ended routine has had time to show itself,
  // while the one on the other component must still be ticking.
  EXPECT_FALSE(log.Has("doomed.tick@3"));
  EXPECT_TRUE(log.Has("kept.tick@3"));
}

}  // namespace
}  // namespace tp::coretest
