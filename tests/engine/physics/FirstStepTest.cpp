// A new object's first fixed step: its Start comes before its first
// FixedUpdate and before its first trigger message, however and whenever it
// was made (between frames, in an Update, in a trigger handler of an earlier
// fixed step of the same frame). What Start sets up, a contact can change.
#include "engine/physics/PhysicsFixture.h"

namespace tp::physicstest {
namespace {

// Armed by Start, disarmed by the first trigger it hears.
class Mine : public Component {
 public:
  bool armed = false;
  void Start() override {
    armed = true;
    Note("Start");
  }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void OnTriggerEnter2D(Collider2D& other) override {
    armed = false;
    Note("Enter(" + other.gameObject().name + ")");
  }

 private:
  void Note(const std::string& what) const {
    if (TriggerListener::log) TriggerListener::log->Add(gameObject().name + "." + what);
  }
};

// Runs a hook in its Update.
class UpdateHook : public Component {
 public:
  std::function<void()> onUpdate;
  void Update() override {
    if (auto hook = std::exchange(onUpdate, nullptr)) hook();
  }
};

class PhysicsFirstStep : public PhysicsFixture {
 protected:
  // A mine with a trigger box and a body on a trigger pad: they touch at once.
  GameObject& LayMine(const std::string& name, Vector2 at) {
    GameObject& mine = Spawn(name, at);
    mine.AddComponent<BoxCollider2D>().SetIsTrigger(true);
    mine.AddComponent<Rigidbody2D>();
    mine.AddComponent<Mine>();
    return mine;
  }

  // The mine's own lines: Start first, then its first fixed step and contact.
  void ExpectStartedFirst(const std::string& name) {
    const std::vector<std::string> heard = log.Of(name);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), "Start") << ::testing::PrintToString(heard);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "Start"), 1);
    EXPECT_NE(std::find(heard.begin(), heard.end(), "Enter(Pad)"), heard.end()) << ::testing::PrintToString(heard);
  }
};

TEST_F(PhysicsFirstStep, AMineMadeBetweenFramesStartsBeforeItsFirstStepAndContact) {
  Tile("Pad", {0, 0}, true);
  GameObject& mine = LayMine("Mine", {0, 0});
  // The fixture's first frame ran; this one holds the first fixed step.
  StepPhysicsOnce();
  ExpectStartedFirst("Mine");
  EXPECT_FALSE(mine.GetComponent<Mine>()->armed) << "the contact came after Start";
}

TEST_F(PhysicsFirstStep, AMineMadeInAnUpdateStartsBeforeTheNextFramesSteps) {
  Tile("Pad", {0, 0}, true);
  GameObject* mine = nullptr;
  Spawn("Layer").AddComponent<UpdateHook>().onUpdate = [&] { mine = &LayMine("Mine", {0, 0}); };
  // Frames of one fixed step each: the frame after the one that lays the mine
  // steps the physics.
  world.Step(World::kFixedStep);
  ASSERT_NE(mine, nullptr);
  EXPECT_TRUE(log.Of("Mine").empty());
  world.Step(World::kFixedStep);
  ExpectStartedFirst("Mine");
  EXPECT_FALSE(mine->GetComponent<Mine>()->armed);
}

TEST_F(PhysicsFirstStep, AMineMadeInATriggerHandlerStartsBeforeTheNextStepOfTheSameFrame) {
  Tile("Pad", {5, 0}, true);
  GameObject& runner = Runner("Runner", {0, 0}, {0, 0});
  Tile("Gate", {0, 0}, true);
  GameObject* mine = nullptr;
  runner.GetComponent<TriggerListener>()->onEnter = [&](TriggerListener&, Collider2D& other) {
    if (other.gameObject().name == "Gate" && !mine) mine = &LayMine("Mine", {5, 0});
  };
  // One long frame: two fixed steps or more, the gate entered in the first.
  world.Step(0.05);
  ASSERT_NE(mine, nullptr);
  ExpectStartedFirst("Mine");
  EXPECT_FALSE(mine->GetComponent<Mine>()->armed);
  EXPECT_LT(log.IndexOf("Runner.Enter(Gate)"), log.IndexOf("Mine.Start"));
}

}  // namespace
}  // namespace tp::physicstest
