// Weak handles: what a game object holds when it points at another object or
// component, including a singleton's static `_instance`.
#include <memory>

#include "core/Singleton.h"
#include "engine/core/WorldFixture.h"

namespace tp::coretest {
namespace {

class Handles : public WorldFixture {};

// A singleton the way the game writes them.
class CoreSingleton : public Component {
 public:
  static inline Ref<CoreSingleton> _instance;
  void Awake() override { RegisterInstance(_instance, this); }
};

Routine WatchEachFrame(ObjectRef watched, std::vector<std::string>* seen) {
  for (;;) {
    co_await NextFrame{};
    seen->push_back("routine@" + std::to_string(Time::frameCount()) + (watched ? ":alive" : ":gone"));
  }
}

TEST_F(Handles, ReadEmptyOnlyAfterTheFramesDestroyPoint) {
  GameObject& victim = SpawnRecorded("Victim");
  const ObjectRef object(victim);
  const Ref<CoreRecorder> component(victim.GetComponent<CoreRecorder>());
  std::vector<std::string> seen;

  GameObject& killer = SpawnRecorded("Killer");
  killer.GetComponent<CoreRecorder>()->onUpdate = [&](CoreRecorder&) {
    if (Time::frameCount() != 2) return;
    Destroy(object.get());
    seen.push_back(std::string("update:") + (object && component ? "alive" : "gone") +
                   (object->destroyPending() ? ",pending" : ""));
  };
  Record(Spawn("Watcher")).StartCoroutine(WatchEachFrame(object, &seen));
  world.SetRenderCallback([&] {
    seen.push_back("render@" + std::to_string(Time::frameCount()) + (object || component ? ":alive" : ":gone"));
  });

  Step(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"routine@1:alive", "render@1:alive", "update:alive,pending",
                                            "routine@2:alive", "render@2:gone", "routine@3:gone", "render@3:gone"}));
  EXPECT_FALSE(object);
  EXPECT_EQ(object.get(), nullptr);
  EXPECT_TRUE(object == nullptr);
  EXPECT_FALSE(component);
  EXPECT_EQ(component.get(), nullptr);
  EXPECT_TRUE(log.Has("Victim.OnDestroy"));
}

TEST_F(Handles, StaticInstanceEmptiesOnDestroyAndTheNextInstanceTakesThePlace) {
  // Whatever an earlier test left in the static belongs to a world that is gone.
  EXPECT_FALSE(CoreSingleton::_instance);

  CoreSingleton& first = Spawn("First").AddComponent<CoreSingleton>();
  CoreSingleton& second = Spawn("Second").AddComponent<CoreSingleton>();
  EXPECT_EQ(CoreSingleton::_instance.get(), &first);

  Destroy(&first.gameObject());
  EXPECT_EQ(CoreSingleton::_instance.get(), &first);  // not before the destroy point
  Step();
  EXPECT_FALSE(CoreSingleton::_instance);
  EXPECT_EQ(CoreSingleton::_instance.get(), nullptr);
  (void)second;

  CoreSingleton& third = Spawn("Third").AddComponent<CoreSingleton>();
  EXPECT_EQ(CoreSingleton::_instance.get(), &third);

  {
    // A new world (a fresh test, a restarted run) starts without the old instance.
    World fresh;
    EXPECT_FALSE(CoreSingleton::_instance);
    CoreSingleton& local = fresh.CreateObject("Local").AddComponent<CoreSingleton>();
    EXPECT_EQ(CoreSingleton::_instance.get(), &local);
  }
  // Back in this world, the handle names an object of the world that ended.
  EXPECT_EQ(World::Current(), &world);
  EXPECT_FALSE(CoreSingleton::_instance);
}

TEST_F(Handles, AnInstanceMadeWhileTheOldOneIsBeingDestroyedTakesThePlaceAtOnce) {
  // A character swapped for another in the same frame: the new one must be
  // the instance, not the one that is going.
  CoreSingleton& old = Spawn("Old").AddComponent<CoreSingleton>();
  Destroy(&old.gameObject());
  CoreSingleton& replacement = Spawn("New").AddComponent<CoreSingleton>();
  EXPECT_EQ(CoreSingleton::_instance.get(), &replacement);
  Step();
  EXPECT_EQ(CoreSingleton::_instance.get(), &replacement);
}

TEST_F(Handles, FromAPreviousWorldNeverResolveInANewOne) {
  ObjectRef oldObject;
  Ref<CoreRecorder> oldComponent;
  {
    World first;
    GameObject& o = first.CreateObject("Old");
    oldObject = o;
    oldComponent = &o.AddComponent<CoreRecorder>();
    EXPECT_TRUE(oldObject);
    EXPECT_TRUE(oldComponent);
  }
  World second;
  GameObject& n = second.CreateObject("New");
  CoreRecorder& nc = n.AddComponent<CoreRecorder>();
  // Same slot, same generation: only the world tells them apart.
  EXPECT_EQ(n.id().index, oldObject.id().index);
  EXPECT_EQ(n.id().generation, oldObject.id().generation);
  EXPECT_EQ(Ref<CoreRecorder>(nc).id().index, oldComponent.id().index);
  EXPECT_FALSE(oldObject);
  EXPECT_FALSE(oldComponent);
  EXPECT_FALSE(oldObject == ObjectRef(n));

  // Two live worlds: a handle resolves only while its own world runs.
  const ObjectRef inSecond(n);
  world.MakeCurrent();
  EXPECT_FALSE(inSecond);
  second.MakeCurrent();
  EXPECT_EQ(inSecond.get(), &n);
}

TEST_F(Handles, ReusedSlotsDoNotBringOldHandlesBack) {
  std::vector<ObjectRef> oldObjects;
  std::vector<Ref<CoreRecorder>> oldComponents;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    GameObject& o = SpawnRecorded("Round" + std::to_string(round));
    if (!oldObjects.empty()) {
      EXPECT_EQ(o.id().index, oldObjects.back().id().index);  // the slot was reused
      EXPECT_NE(o.id().generation, oldObjects.back().id().generation);
    }
    for (const ObjectRef& r : oldObjects) EXPECT_FALSE(r);
    for (const Ref<CoreRecorder>& r : oldComponents) EXPECT_FALSE(r);
    oldObjects.push_back(ObjectRef(o));
    oldComponents.push_back(Ref<CoreRecorder>(o.GetComponent<CoreRecorder>()));
    Destroy(&o);
    Step();
  }
  for (const ObjectRef& r : oldObjects) EXPECT_FALSE(r);
  for (const Ref<CoreRecorder>& r : oldComponents) EXPECT_FALSE(r);
}

TEST_F(Handles, ComponentHandlesKeepTheirKind) {
  GameObject& o = Spawn("Both");
  CoreRecorder& recorder = Record(o);
  o.AddComponent<CoreLinker>();
  const SlotId id = Ref<CoreRecorder>(recorder).id();
  EXPECT_EQ(Ref<CoreRecorder>::FromId(id).get(), &recorder);
  EXPECT_FALSE(Ref<CoreLinker>::FromId(id));  // another kind's id reads empty
  const Ref<Component> base = Ref<CoreRecorder>(recorder);
  EXPECT_EQ(base.get(), &recorder);
  EXPECT_FALSE(Ref<CoreRecorder>::FromId(SlotId{}));
  EXPECT_FALSE(ObjectRef(nullptr));
  EXPECT_TRUE(ObjectRef() == ObjectRef(nullptr));
}

TEST_F(Handles, StaySafeWhenWorldsEndOutOfOrder) {
  // Worlds replaced through a pointer end after their successor was made; the
  // running world must never fall back to one that is gone.
  auto older = std::make_unique<World>();
  older->CreateObject("InOlder");
  auto newer = std::make_unique<World>();
  older.reset();
  ObjectRef inNewer(newer->CreateObject("InNewer"));
  EXPECT_TRUE(inNewer);
  newer.reset();
  EXPECT_EQ(World::Current(), &world);
  EXPECT_FALSE(inNewer);

  // Two worlds that took turns being current, ended in the other order.
  auto a = std::make_unique<World>();
  auto b = std::make_unique<World>();
  a->MakeCurrent();
  b->MakeCurrent();
  b.reset();
  EXPECT_EQ(World::Current(), a.get());
  a.reset();
  // Which world runs next is the caller's choice; it is never a dead one.
  EXPECT_TRUE(World::Current() == nullptr || World::Current() == &world);
  world.MakeCurrent();
  ObjectRef here(Spawn("Here"));
  EXPECT_TRUE(here);
}

}  // namespace
}  // namespace tp::coretest
