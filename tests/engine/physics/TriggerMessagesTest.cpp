// Trigger messages: which pairs get them, when, to whom, and that they stay
// paired (enter, exit, enter, ...) whatever the handlers do.
#include <map>

#include "engine/physics/PhysicsFixture.h"

namespace tp::physicstest {
namespace {

// Checks the enter and exit messages of trigger pairs from the log that the fixture's listeners
// write. Tests place a runner and tiles, step until messages arrive, then read who heard what;
// some act from the onEnter hook, in the middle of delivery. Enters come out of a physics step.
// Disabling or deactivating a collider sends the exit during that call, or once the running enter
// has reached everyone. Destroy sends it late in the frame, and a changed trigger flag or a
// disabled body waits for the next physics step.
class PhysicsTriggers : public PhysicsFixture {
 protected:
  // Every listener must hear, per partner, enter and exit in turn, starting
  // with an enter.
  void ExpectPairedPerPartner() const {
    // A missing key reads as false, so the first message about a partner must be an enter.
    std::map<std::string, bool> inside;  // "Self|Other" -> entered
    for (const std::string& line : log.lines()) {
      const size_t dot = line.find('.'), open = line.find('(');
      if (open == std::string::npos) continue;
      // For "Runner.Enter(Tile)" dot is 6 and open is 12, so the partner is the 18 - 12 - 2 = 4
      // characters from 13 on and the key is Runner|Tile. Object names holding a dot or an opening
      // parenthesis would break this split.
      const std::string key = line.substr(0, dot) + "|" + line.substr(open + 1, line.size() - open - 2);
      const bool enter = line.compare(dot + 1, 5, "Enter") == 0;
      EXPECT_NE(inside[key], enter) << "out of turn: " << line;
      inside[key] = enter;
    }
  }
};

struct PairCase {
  const char* name;
  bool runnerTrigger;
  bool tileTrigger;
  bool runnerHasBody;
  bool ignoreLayers;
  bool messages;  // expect one enter and one exit on each side
  bool passes;    // the runner ends up beyond the tile
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class PhysicsTriggerPairs : public PhysicsTriggers, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PhysicsTriggerPairs, MessagesAndResponseFollowTheKindsOfThePair) {
  const PairCase& c = GetParam();
  constexpr int kRunnerLayer = 8, kTileLayer = 9;
  if (c.ignoreLayers) Physics2D::IgnoreLayerCollision(kRunnerLayer, kTileLayer);
  GameObject& tile = Tile("Tile", {0, 0}, c.tileTrigger);
  tile.SetLayer(kTileLayer);
  GameObject* runner;
  if (c.runnerHasBody) {
    runner = &Runner("Runner", {-3, 0}, {5, 0}, c.runnerTrigger);
  } else {
    // Two static colliders overlapping from the start.
    runner = &Tile("Runner", {0.2f, 0}, c.runnerTrigger, {0.5f, 0.5f});
  }
  runner->SetLayer(kRunnerLayer);
  // NaN fails every ordered comparison, so a handler that did not run cannot slip through the
  // range checks below.
  float enterX = NAN, exitX = NAN;
  runner->GetComponent<TriggerListener>()->onEnter = [&](TriggerListener& self, Collider2D&) {
    enterX = self.transform().position().x;
  };
  runner->GetComponent<TriggerListener>()->onExit = [&](TriggerListener& self, Collider2D&) {
    exitX = self.transform().position().x;
  };

  Step(90);  // 1.5 s: 7.5 units at 5 units/s

  if (c.messages) {
    EXPECT_EQ(log.Of("Runner"), (Lines{"Enter(Tile)", "Exit(Tile)"}));
    EXPECT_EQ(log.Of("Tile"), (Lines{"Enter(Runner)", "Exit(Runner)"}));
    // The later of the two enters must come before the earlier of the two exits; which side hears
    // a message first is left open.
    EXPECT_LT(std::max(log.IndexOf("Runner.Enter(Tile)"), log.IndexOf("Tile.Enter(Runner)")),
              std::min(log.IndexOf("Runner.Exit(Tile)"), log.IndexOf("Tile.Exit(Runner)")));
    // Sent in the step the overlap starts and ends (shapes touch at |x| = 0.75).
    EXPECT_GT(enterX, -0.8f);
    // The shapes reach 0.5 + 0.25 = 0.75 from centre to centre. A step seldom ends right on the
    // touch, so the enter may be heard some way past -0.75 and the exit past 0.75; the bounds
    // leave room for a step's travel at 5 units per second.
    EXPECT_LT(enterX, -0.5f);
    EXPECT_GT(exitX, 0.7f);
    EXPECT_LT(exitX, 1.0f);
  } else {
    EXPECT_EQ(log.lines(), Lines{});
  }
  if (c.runnerHasBody) {
    const float x = runner->transform().position().x;
    if (c.passes)
      EXPECT_GT(x, 3.0f);
    else
      EXPECT_LT(x, -0.7f) << "a solid pair that collides must block";
  }
}

// Two things decide about messages: at least one collider is a trigger, and a body takes part.
// Layers set to ignore each other stop the blocking of a solid pair, but not the messages of a
// trigger pair.
INSTANTIATE_TEST_SUITE_P(
    PhysicsKinds, PhysicsTriggerPairs,
    ::testing::Values(PairCase{"SolidBodyThroughTriggerTile", false, true, true, false, true, true},
                      PairCase{"TriggerBodyThroughSolidTile", true, false, true, false, true, true},
                      PairCase{"TriggerBodyThroughTriggerTile", true, true, true, false, true, true},
                      PairCase{"TriggerPairIgnoresTheLayerMatrix", false, true, true, true, true, true},
                      PairCase{"SolidPairOnIgnoredLayersPassesSilently", false, false, true, true, false, true},
                      PairCase{"SolidPairIsBlockedSilently", false, false, true, false, false, false},
                      PairCase{"TwoStaticTriggersStaySilent", true, true, false, false, false, false},
                      PairCase{"StaticTriggerAndStaticSolidStaySilent", false, true, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- exits when a collider leaves the simulation -----------------------------

enum class Removal { DisableCollider, DeactivateObject, DeactivateParent, DestroyObject, DestroyCollider };

struct RemovalCase {
  const char* name;
  bool removeRunner;  // else the tile goes
  Removal how;
};

void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.name; }

class PhysicsTriggerRemoval : public PhysicsTriggers, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(PhysicsTriggerRemoval, ExitReachesBothSidesWhenEitherColliderLeaves) {
  const RemovalCase& c = GetParam();
  GameObject& holder = Spawn("Holder");
  GameObject& tile = Tile("Tile", {0, 0}, true);
  GameObject& runner = Runner("Runner", {0, 0}, {0, 0});
  GameObject& gone = c.removeRunner ? runner : tile;
  gone.transform().SetParent(&holder.transform());
  ASSERT_GT(RunUntil([&] { return log.Has("Runner.Enter(Tile)"); }, 10), 0);
  // Copied, because a destroyed object can no longer be asked for its name when the log is
  // checked.
  const std::string goneName = gone.name, stayName = c.removeRunner ? "Tile" : "Runner";
  log.Clear();

  switch (c.how) {
    case Removal::DisableCollider:
      // This must send the exit before it returns: the checks after the switch run without a step
      // unless the case destroys something.
      gone.GetComponent<BoxCollider2D>()->SetEnabled(false);
      break;
    case Removal::DeactivateObject:
      gone.SetActive(false);
      break;
    case Removal::DeactivateParent:
      holder.SetActive(false);
      break;
    case Removal::DestroyObject:
      Destroy(&gone);
      break;
    case Removal::DestroyCollider:
      Destroy(gone.GetComponent<BoxCollider2D>());
      break;
  }
  const bool destroys = c.how == Removal::DestroyObject || c.how == Removal::DestroyCollider;
  if (destroys) {
    // Destroy takes effect late in the frame; the exit comes with it.
    EXPECT_EQ(log.lines(), Lines{});
    Step();
  }
  Lines goneHeard{"Exit(" + stayName + ")"};
  // With the collider alone destroyed, the listener lives on and hears just the exit; with the
  // whole object it hears the exit first, then its OnDestroy.
  if (c.how == Removal::DestroyObject) goneHeard.push_back("OnDestroy");
  EXPECT_EQ(log.Of(goneName), goneHeard);
  EXPECT_EQ(log.Of(stayName), (Lines{"Exit(" + goneName + ")"}));

  // Nothing more while it is away; it only comes back by enabling again.
  log.Clear();
  Step(20);
  EXPECT_EQ(log.lines(), Lines{});
  // The test must end here for these cases: gone may refer to an object that no longer exists, and
  // there is nothing to enable again.
  if (destroys) return;
  switch (c.how) {
    case Removal::DisableCollider:
      gone.GetComponent<BoxCollider2D>()->SetEnabled(true);
      break;
    case Removal::DeactivateObject:
      gone.SetActive(true);
      break;
    case Removal::DeactivateParent:
      holder.SetActive(true);
      break;
    default:
      break;
  }
  // Unlike the exit, the new enter waits for a physics step, which finds the overlap again.
  StepPhysicsOnce();
  EXPECT_EQ(log.Of(stayName), (Lines{"Enter(" + goneName + ")"}));
  EXPECT_EQ(log.Of(goneName), (Lines{"Enter(" + stayName + ")"}));
}

INSTANTIATE_TEST_SUITE_P(PhysicsSides, PhysicsTriggerRemoval,
                         ::testing::Values(RemovalCase{"RunnerColliderDisabled", true, Removal::DisableCollider},
                                           RemovalCase{"TileColliderDisabled", false, Removal::DisableCollider},
                                           RemovalCase{"RunnerDeactivated", true, Removal::DeactivateObject},
                                           RemovalCase{"TileDeactivated", false, Removal::DeactivateObject},
                                           RemovalCase{"RunnerParentDeactivated", true, Removal::DeactivateParent},
                                           RemovalCase{"TileParentDeactivated", false, Removal::DeactivateParent},
                                           RemovalCase{"RunnerDestroyed", true, Removal::DestroyObject},
                                           RemovalCase{"TileDestroyed", false, Removal::DestroyObject},
                                           RemovalCase{"RunnerColliderDestroyed", true, Removal::DestroyCollider},
                                           RemovalCase{"TileColliderDestroyed", false, Removal::DestroyCollider}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTriggers, DisablingTheBodyKeepsThePairUntilTheNextStepThenExits) {
  Tile("Tile", {0, 0}, true);
  GameObject& runner = Runner("Runner", {0, 0}, {0, 0});
  ASSERT_GT(RunUntil([&] { return log.Has("Runner.Enter(Tile)"); }, 10), 0);
  // Without its body the runner's collider is static, and two static
  // colliders are no trigger pair.
  runner.GetComponent<Rigidbody2D>()->SetEnabled(false);
  EXPECT_EQ(runner.GetComponent<BoxCollider2D>()->attachedRigidbody(), nullptr);
  // Disabling the collider would have sent the exit at once; losing the body only changes the kind
  // of the pair, which the next step takes into account.
  StepPhysicsOnce();
  EXPECT_EQ(log.Of("Runner"), (Lines{"Enter(Tile)", "Exit(Tile)"}));
  EXPECT_EQ(log.Of("Tile"), (Lines{"Enter(Runner)", "Exit(Runner)"}));
}

// ---- handlers that change the world while messages are being sent ----------

TEST_F(PhysicsTriggers, EnterHandlerThatDeactivatesAnotherEnteredTileSilencesThatPair) {
  Tile("Left", {-0.5f, 0}, true);
  Tile("Right", {0.5f, 0}, true);
  GameObject& runner = Runner("Runner", {0, 0}, {0, 0});
  // The runner spans -0.25 to 0.25 and so overlaps both tiles, which meet at x = 0. Whichever
  // enter comes first, the handler deactivates the other tile.
  runner.GetComponent<TriggerListener>()->onEnter = [&](TriggerListener&, Collider2D& other) {
    GameObject* rest = world.Find(other.gameObject().name == "Left" ? "Right" : "Left");
    if (rest) rest->SetActive(false);
  };
  StepPhysicsOnce();
  // Both pairs began in the same step; the first message deactivated the
  // other tile before its pair came up, so that pair sends nothing.
  ASSERT_EQ(log.Of("Runner").size(), 1u);
  // Which pair comes first is not fixed, so it is read from the log; the size check above makes
  // index 0 valid.
  const std::string first = log.Of("Runner")[0] == "Enter(Left)" ? "Left" : "Right";
  const std::string second = first == "Left" ? "Right" : "Left";
  EXPECT_EQ(log.Of(first), (Lines{"Enter(Runner)"}));
  EXPECT_EQ(log.Of(second), Lines{});
  Step(10);
  EXPECT_EQ(log.Of("Runner"), (Lines{"Enter(" + first + ")"}));
  ExpectPairedPerPartner();
}

TEST_F(PhysicsTriggers, ColliderDisabledInsideAnEnterStillLetsEveryoneHearEnterThenExit) {
  GameObject& tile = Tile("Tile", {0, 0}, true);
  GameObject& runner = Runner("Runner", {0, 0}, {0, 0});
  // Labels keep apart the listeners on one object, which would otherwise log under the same name.
  runner.GetComponent<TriggerListener>()->label = "RunnerA";
  auto& second = Listen(runner);
  second.label = "RunnerB";
  Listen(tile).label = "TileB";
  runner.GetComponent<TriggerListener>()->onEnter = [&](TriggerListener&, Collider2D&) {
    // The collider leaves while its enter is still being delivered; the exit this causes has to
    // wait until the listeners on both objects have heard the enter.
    runner.GetComponent<BoxCollider2D>()->SetEnabled(false);
  };
  StepPhysicsOnce();
  for (const char* who : {"RunnerA", "RunnerB"}) EXPECT_EQ(log.Of(who), (Lines{"Enter(Tile)", "Exit(Tile)"})) << who;
  for (const char* who : {"Tile", "TileB"}) EXPECT_EQ(log.Of(who), (Lines{"Enter(Runner)", "Exit(Runner)"})) << who;
  // The whole enter went out before the exit began.
  int lastEnter = -1, firstExit = 1 << 30;
  for (int i = 0; i < static_cast<int>(log.size()); ++i) {
    if (log.lines()[i].find(".Enter(") != std::string::npos) lastEnter = i;
    if (log.lines()[i].find(".Exit(") != std::string::npos) firstExit = std::min(firstExit, i);
  }
  EXPECT_LT(lastEnter, firstExit);
}

TEST_F(PhysicsTriggers, EnterHandlerThatDestroysItsObjectGetsOneExitAndNothingAfterDestroy) {
  Tile("Tile", {0, 0}, true);
  GameObject& runner = Runner("Runner", {0, 0}, {0, 0});
  runner.GetComponent<TriggerListener>()->onEnter = [](TriggerListener& self, Collider2D&) {
    // Destroy is deferred, so the object outlives this message and its listener can still hear the
    // exit before OnDestroy.
    Destroy(&self.gameObject());
  };
  StepPhysicsOnce();
  Step(20);
  EXPECT_EQ(log.Of("Runner"), (Lines{"Enter(Tile)", "Exit(Tile)", "OnDestroy"}));
  EXPECT_EQ(log.Of("Tile"), (Lines{"Enter(Runner)", "Exit(Runner)"}));
}

TEST_F(PhysicsTriggers, EnterHandlerThatDestroysTheOtherObjectExitsAtTheEndOfTheFrame) {
  Tile("Tile", {0, 0}, true);
  GameObject& runner = Runner("Runner", {0, 0}, {0, 0});
  runner.GetComponent<TriggerListener>()->onEnter = [](TriggerListener&, Collider2D& other) {
    Destroy(&other.gameObject());
  };
  StepPhysicsOnce();
  Step(20);
  EXPECT_EQ(log.Of("Runner"), (Lines{"Enter(Tile)", "Exit(Tile)"}));
  // The exit reaches the tile before its OnDestroy, so its exit handlers still run on a live
  // object.
  EXPECT_EQ(log.Of("Tile"), (Lines{"Enter(Runner)", "Exit(Runner)", "OnDestroy"}));
  EXPECT_EQ(world.Find("Tile"), nullptr);
}

TEST_F(PhysicsTriggers, EnterHandlerThatMakesTheTileSolidGetsItsExitAfterTheNextStep) {
  GameObject& tile = Tile("Tile", {0, 0}, true);
  Runner("Runner", {-1.5f, 0}, {2, 0});
  tile.GetComponent<TriggerListener>()->onEnter = [](TriggerListener& self, Collider2D&) {
    // The flag changes during delivery, yet the pair must still count as entered until the next
    // physics step sends the exit.
    self.GetComponent<BoxCollider2D>()->SetIsTrigger(false);
  };
  ASSERT_GT(RunUntil([&] { return log.Has("Runner.Enter(Tile)"); }, 60), 0);
  EXPECT_EQ(log.Of("Runner"), (Lines{"Enter(Tile)"}));
  StepPhysicsOnce();
  EXPECT_EQ(log.Of("Runner"), (Lines{"Enter(Tile)", "Exit(Tile)"}));
  EXPECT_EQ(log.Of("Tile"), (Lines{"Enter(Runner)", "Exit(Runner)"}));
  Step(60);
  EXPECT_EQ(log.size(), 4u) << "a solid pair sends nothing more";
}

// ---- switching the trigger flag at run time -----------------------------------

TEST_F(PhysicsTriggers, TriggerMadeSolidWhileOverlappingExitsAfterTheNextStep) {
  GameObject& tile = Tile("Tile", {0, 0}, true);
  Runner("Runner", {0, 0}, {0, 0});
  ASSERT_GT(RunUntil([&] { return log.Has("Runner.Enter(Tile)"); }, 10), 0);
  tile.GetComponent<BoxCollider2D>()->SetIsTrigger(false);
  EXPECT_EQ(log.size(), 2u) << "the switch itself sends nothing";
  StepPhysicsOnce();
  EXPECT_EQ(log.Of("Runner"), (Lines{"Enter(Tile)", "Exit(Tile)"}));
  EXPECT_EQ(log.Of("Tile"), (Lines{"Enter(Runner)", "Exit(Runner)"}));
  Step(30);
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(PhysicsTriggers, SolidMadeTriggerWhileTouchingEntersAndLetsTheBodyThrough) {
  GameObject& wall = Tile("Wall", {0, 0}, false);
  GameObject& runner = Runner("Runner", {-1.5f, 0}, {3, 0});
  Step(40);
  ASSERT_LT(runner.transform().position().x, -0.7f) << "the solid wall blocks first";
  EXPECT_EQ(log.lines(), Lines{});
  wall.GetComponent<BoxCollider2D>()->SetIsTrigger(true);
  runner.GetComponent<Rigidbody2D>()->SetVelocity({3, 0});
  // The boxes already touch at about x = -0.75, so the changed kind of the pair, not a new
  // contact, has to bring the enter.
  StepPhysicsOnce();
  EXPECT_EQ(log.Of("Runner"), (Lines{"Enter(Wall)"}));
  Step(60);
  EXPECT_EQ(log.Of("Runner"), (Lines{"Enter(Wall)", "Exit(Wall)"}));
  EXPECT_GT(runner.transform().position().x, 1.0f);
}

TEST_F(PhysicsTriggers, TriggerSwitchedOffAndOnBetweenStepsSendsNothing) {
  GameObject& tile = Tile("Tile", {0, 0}, true);
  Runner("Runner", {0, 0}, {0, 0});
  ASSERT_GT(RunUntil([&] { return log.Has("Runner.Enter(Tile)"); }, 10), 0);
  log.Clear();
  auto* box = tile.GetComponent<BoxCollider2D>();
  // Both switches fall between two physics steps, so the next step sees the flag unchanged and the
  // pair stays entered.
  box->SetIsTrigger(false);
  box->SetIsTrigger(true);
  Step(20);
  EXPECT_EQ(log.lines(), Lines{});
  // Still entered: leaving now gives the exit.
  tile.SetActive(false);
  EXPECT_EQ(log.Of("Runner"), (Lines{"Exit(Tile)"}));
}

TEST_F(PhysicsTriggers, SceneTeardownSendsNoExits) {
  Tile("Tile", {0, 0}, true);
  Runner("Runner", {0, 0}, {0, 0});
  ASSERT_GT(RunUntil([&] { return log.Has("Runner.Enter(Tile)"); }, 10), 0);
  log.Clear();
  // Clearing the whole world differs from Destroy on one object: OnDestroy is heard, but no exit
  // goes before it.
  world.Clear();
  EXPECT_FALSE(log.Has("Runner.Exit(Tile)"));
  EXPECT_FALSE(log.Has("Tile.Exit(Runner)"));
  EXPECT_TRUE(log.Has("Runner.OnDestroy"));
  EXPECT_TRUE(log.Has("Tile.OnDestroy"));
}

TEST_F(PhysicsTriggers, KinematicBodyStillHearsStaticTriggerTiles) {
  Tile("Tile", {0, 0}, true);
  GameObject& runner = Runner("Runner", {-3, 0}, {5, 0});
  runner.GetComponent<Rigidbody2D>()->SetIsKinematic(true);
  Step(90);
  EXPECT_EQ(log.Of("Runner"), (Lines{"Enter(Tile)", "Exit(Tile)"}));
  EXPECT_EQ(log.Of("Tile"), (Lines{"Enter(Runner)", "Exit(Runner)"}));
}

TEST_F(PhysicsTriggers, ManyTilesAlongTheTrackEachEnterAndExitOnceInTrackOrder) {
  // A tile is touched while the runner is within 0.15 + 0.25 = 0.4 of its centre. With centres 1
  // apart the runner leaves T0 at x = 0.4 and enters T1 at 0.6, so each exit comes before the next
  // enter.
  for (int i = 0; i < 10; ++i) Tile("T" + std::to_string(i), {static_cast<float>(i), 0}, true, {0.3f, 0.3f});
  Runner("Runner", {-2, 0}, {6, 0});
  // 150 frames are 2.5 s, or 15 units: from -2 to about 13, past the last exit at 9.4.
  Step(150);
  Lines expected;
  for (int i = 0; i < 10; ++i) {
    expected.push_back("Enter(T" + std::to_string(i) + ")");
    expected.push_back("Exit(T" + std::to_string(i) + ")");
  }
  EXPECT_EQ(log.Of("Runner"), expected);
  ExpectPairedPerPartner();
}

// Handlers run inside the physics system's fixed step; one that brings the
// first component of another engine system into the world adds a system while
// the world is stepping through them.
template <int N>
class CountingSystem : public EngineSystem {
 public:
  // N does no more than make each instantiation a type of its own, so that each counts as a
  // separate system in the world.
  explicit CountingSystem(World&) {}
  void FixedStep(float) override { ++steps; }
  int steps = 0;
};

TEST_F(PhysicsTriggers, HandlerThatStartsANewEngineSystemDuringTheStepIsSafe) {
  Tile("Tile", {0, 0}, true);
  GameObject& runner = Runner("Runner", {0, 0}, {0, 0});
  // Physics first, then enough systems after it that one more makes the
  // world's list of systems grow.
  world.System<CountingSystem<1>>();
  world.System<CountingSystem<2>>();
  world.System<CountingSystem<3>>();
  runner.GetComponent<TriggerListener>()->onEnter = [&](TriggerListener&, Collider2D&) {
    // Asking for a system that is not there yet adds it, here from inside the physics system's own
    // fixed step.
    world.System<CountingSystem<4>>();
    world.System<CountingSystem<5>>();
  };
  StepPhysicsOnce();
  ASSERT_TRUE(log.Has("Runner.Enter(Tile)"));
  // Read after the first step, so the test leaves open whether a system added during a step still
  // runs in that step.
  const int before = world.System<CountingSystem<5>>().steps;
  const int firstBefore = world.System<CountingSystem<1>>().steps;
  StepPhysicsOnce();
  // Exactly one more for the newest system and for an old one: neither is skipped nor run twice.
  EXPECT_EQ(world.System<CountingSystem<5>>().steps, before + 1);
  EXPECT_EQ(world.System<CountingSystem<1>>().steps, firstBefore + 1);
}

}  // namespace
}  // namespace tp::physicstest
