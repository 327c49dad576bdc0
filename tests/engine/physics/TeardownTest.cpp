// Physics components of an object that is going away or being switched: whatever
// the object's own callbacks (or a trigger handler elsewhere) do while it is
// torn down, no collider or body of it stays in the simulation once it is
// freed, and the steps after it never see it; and a body is in the simulation
// exactly when its object ends up active, however its callbacks switched it.
#include "engine/physics/PhysicsFixture.h"

namespace tp::physicstest {
namespace {

// Runs a test's hook from its object's OnEnable, OnDisable or OnDestroy.
class TeardownHook : public Component {
 public:
  std::function<void(TeardownHook&)> onEnable, onDisable, onDestroy;
  void OnEnable() override {
    if (onEnable) onEnable(*this);
  }
  void OnDisable() override {
    if (onDisable) onDisable(*this);
  }
  void OnDestroy() override {
    if (onDestroy) onDestroy(*this);
  }
};

class PhysicsTeardown : public PhysicsFixture {};

// Each case builds one object (with whatever it needs below it), arms its
// hook and names how it goes: Destroy, Destroy of one component, or the
// scene being cleared.
struct TeardownCase {
  const char* what;
  std::function<void(World&, GameObject&, TeardownHook&)> arm;
  enum class How { DestroyObject, DestroyCollider, ClearScene } how = How::DestroyObject;
};

TEST_F(PhysicsTeardown, NothingOfADestroyedObjectRejoinsThePhysics) {
  using How = TeardownCase::How;
  const TeardownCase cases[] = {
      {"OnDestroy enables a disabled collider",
       [](World&, GameObject& o, TeardownHook& hook) {
         auto& box = o.AddComponent<BoxCollider2D>();
         box.SetEnabled(false);
         hook.onDestroy = [&box](TeardownHook&) { box.SetEnabled(true); };
       }},
      {"OnDestroy enables a disabled body",
       [](World&, GameObject& o, TeardownHook& hook) {
         o.AddComponent<BoxCollider2D>();
         auto& body = o.AddComponent<Rigidbody2D>();
         body.SetVelocity({1, 0});
         body.SetEnabled(false);
         hook.onDestroy = [&body](TeardownHook&) { body.SetEnabled(true); };
       }},
      {"OnDisable turns a collider that went before it off and on",
       [](World&, GameObject& o, TeardownHook& hook) {
         // The hook comes after the collider: the collider has left when the hook hears OnDisable.
         auto& box = o.AddComponent<BoxCollider2D>();
         auto& late = o.AddComponent<TeardownHook>();
         late.onDisable = [&box](TeardownHook&) {
           box.SetEnabled(false);
           box.SetEnabled(true);
         };
         (void)hook;
       }},
      {"OnDisable turns a body that went before it off and on",
       [](World&, GameObject& o, TeardownHook&) {
         o.AddComponent<BoxCollider2D>();
         auto& body = o.AddComponent<Rigidbody2D>();
         auto& late = o.AddComponent<TeardownHook>();
         late.onDisable = [&body](TeardownHook&) {
           body.SetEnabled(false);
           body.SetEnabled(true);
         };
       }},
      {"OnDestroy activates an inactive child with a collider",
       [](World& w, GameObject& o, TeardownHook& hook) {
         GameObject& child = w.CreateObject("Child", &o.transform());
         child.SetActive(false);
         child.AddComponent<CircleCollider2D>();
         hook.onDestroy = [&child](TeardownHook&) { child.SetActive(true); };
       }},
      {"OnDestroy adds a collider to its own object",
       [](World&, GameObject&, TeardownHook& hook) {
         hook.onDestroy = [](TeardownHook& self) { self.gameObject().AddComponent<BoxCollider2D>(); };
       }},
      {"OnDestroy makes a child with a collider",
       [](World& w, GameObject&, TeardownHook& hook) {
         hook.onDestroy = [&w](TeardownHook& self) {
           w.CreateObject("Late", &self.transform()).AddComponent<BoxCollider2D>();
         };
       }},
      {"the scene is cleared and OnDestroy enables a collider",
       [](World&, GameObject& o, TeardownHook& hook) {
         auto& box = o.AddComponent<BoxCollider2D>();
         box.SetEnabled(false);
         hook.onDestroy = [&box](TeardownHook&) { box.SetEnabled(true); };
       },
       How::ClearScene},
  };
  for (const TeardownCase& c : cases) {
    SCOPED_TRACE(c.what);
    const int bodiesBefore = physics().BodyCount();
    GameObject& doomed = Spawn("Doomed", {0, 0});
    auto& hook = doomed.AddComponent<TeardownHook>();
    c.arm(world, doomed, hook);
    const ObjectRef ref(doomed);
    Step(2);
    if (c.how == How::ClearScene) {
      world.Clear();
    } else {
      Destroy(&doomed);
    }
    // Under a sanitizer, a freed collider or body read by these steps is a use after free.
    if (c.how == How::ClearScene) {
      Step(3);  // the clear took the fixture's step counter too
    } else {
      StepPhysicsOnce();
      StepPhysicsOnce();
    }
    EXPECT_FALSE(ref);
    EXPECT_EQ(physics().BodyCount(), c.how == How::ClearScene ? 0 : bodiesBefore);
    EXPECT_EQ(Physics2D::Linecast({-3, 0}, {3, 0}).collider.get(), nullptr);
    if (c.how == How::ClearScene) return;  // last case: the world has nothing left to step
  }
}

// A trigger exit owed to the other side runs while the collider leaves; a
// handler that switches that collider back on does not keep it alive.
TEST_F(PhysicsTeardown, AnExitHandlerCannotKeepALeavingColliderInTheSimulation) {
  using How = TeardownCase::How;
  for (How how : {How::DestroyObject, How::DestroyCollider}) {
    SCOPED_TRACE(how == How::DestroyObject ? "object destroyed" : "collider destroyed");
    log.Clear();
    const int bodiesBefore = physics().BodyCount();
    GameObject& runner = Runner("Runner", {0, 0}, {0, 0});
    GameObject& tile = Tile("Tile", {0, 0}, true);
    runner.GetComponent<TriggerListener>()->onExit = [](TriggerListener&, Collider2D& other) {
      other.SetEnabled(false);
      other.SetEnabled(true);
    };
    StepPhysicsOnce();
    ASSERT_EQ(log.Of("Runner"), Lines{"Enter(Tile)"});
    if (how == How::DestroyObject)
      Destroy(&tile);
    else
      world.Destroy(*tile.GetComponent<BoxCollider2D>());
    StepPhysicsOnce();
    StepPhysicsOnce();
    EXPECT_EQ(log.Of("Runner"), (Lines{"Enter(Tile)", "Exit(Tile)"}));
    // Only the runner's body is left: the tile's collider is gone with its static body.
    EXPECT_EQ(physics().BodyCount(), bodiesBefore + 1);
    EXPECT_EQ(physics().TrackedTriggerPairs(), 0u);
    Destroy(&runner);
    if (how == How::DestroyCollider) Destroy(&tile);
    Step();
    EXPECT_EQ(physics().BodyCount(), bodiesBefore);
  }
}

// The hook hears the switch before the body (it comes first on the object)
// and switches the object straight back.
TEST_F(PhysicsTeardown, ABodyIsSimulatedExactlyWhenItsObjectEndsUpActive) {
  for (bool startActive : {true, false}) {
    SCOPED_TRACE(startActive ? "OnDisable turns it back on" : "OnEnable turns it off again");
    const int bodiesBefore = physics().BodyCount();
    GameObject& runner = Spawn("Runner", {0, 0});
    auto& hook = runner.AddComponent<TeardownHook>();
    auto& body = runner.AddComponent<Rigidbody2D>();
    auto& box = runner.AddComponent<BoxCollider2D>();
    body.SetVelocity({2, 0});
    Step(2);
    if (!startActive) runner.SetActive(false);
    bool flipped = false;
    auto flipBack = [&](TeardownHook& self) {
      if (flipped) return;
      flipped = true;
      self.gameObject().SetActive(startActive);
    };
    (startActive ? hook.onDisable : hook.onEnable) = flipBack;
    runner.SetActive(!startActive);
    ASSERT_TRUE(flipped);
    hook.onDisable = hook.onEnable = nullptr;
    EXPECT_EQ(runner.activeInHierarchy(), startActive);

    const float x = runner.transform().position().x;
    StepPhysicsOnce();
    if (startActive) {
      EXPECT_NEAR(runner.transform().position().x, x + 2 * World::kFixedStep, 1e-4f) << "the body moves on";
      EXPECT_EQ(box.attachedRigidbody(), &body);
      EXPECT_EQ(physics().BodyCount(), bodiesBefore + 1);
    } else {
      EXPECT_EQ(runner.transform().position().x, x);
      EXPECT_EQ(box.attachedRigidbody(), nullptr);
      EXPECT_EQ(physics().BodyCount(), bodiesBefore);
    }
    Destroy(&runner);
    StepPhysicsOnce();
    EXPECT_EQ(physics().BodyCount(), bodiesBefore);
  }
}

}  // namespace
}  // namespace tp::physicstest
