// A level piece's colliders share one static body, placed at the piece's
// root: switching one tile, moving one, or casting into one acts on that tile
// alone, and the piece going away (with the runner inside a trigger of it)
// says goodbye once and leaves nothing behind.
#include "engine/physics/PhysicsFixture.h"

namespace tp::physicstest {
namespace {

class PhysicsLevelBody : public PhysicsFixture {
 protected:
  // A root with three trigger tiles at x = 0, 2, 4 (from `at`) and a solid
  // tile at x = 6, all one unit square.
  GameObject& Level(std::string name, Vector2 at) {
    GameObject& root = Spawn(name, at);
    for (int i = 0; i < 4; ++i) {
      GameObject& tile = Spawn(name + "." + std::to_string(i), {at.x + 2.0f * i, at.y}, &root);
      tile.AddComponent<BoxCollider2D>().SetIsTrigger(i < 3);
      Listen(tile);
    }
    return root;
  }
  GameObject& StandingRunner(Vector2 at) {
    GameObject& runner = Runner("Runner", at, {0, 0});
    runner.GetComponent<Rigidbody2D>()->SetIsKinematic(true);
    return runner;
  }
  const char* HitAt(Vector2 from, Vector2 to) {
    const RaycastHit2D hit = Physics2D::Linecast(from, to);
    return hit ? hit.gameObject()->name.c_str() : "";
  }
};

TEST_F(PhysicsLevelBody, APieceOfTrackIsOneBodyWhateverItsTileCount) {
  const int before = physics().BodyCount();
  Level("A", {0, 0});
  StepPhysicsOnce();
  EXPECT_EQ(physics().BodyCount(), before + 1);
  EXPECT_STREQ(HitAt({-2, 0}, {10, 0}), "A.0");
  EXPECT_STREQ(HitAt({5, 0}, {10, 0}), "A.3");
}

// The sync looks at static colliders only when one of them moved. A runner
// given its collider before its body (as a template builds it) moves every
// step, and that must not count as a static move once the collider is on the
// body; without its body again, its collider is static and its moves count.
TEST_F(PhysicsLevelBody, OnlyAStaticColliderThatMovesMakesTheSyncLook) {
  Level("A", {0, 0});
  GameObject& runner = Runner("Runner", {-3, 0}, {5, 0});
  StepPhysicsOnce();
  const uint64_t moves = world.context().staticColliderMoves;
  for (int i = 0; i < 5; ++i) StepPhysicsOnce();
  EXPECT_NE(runner.transform().position().x, -3.0f);
  EXPECT_EQ(world.context().staticColliderMoves, moves) << "the runner's moves were taken for static ones";

  runner.GetComponent<Rigidbody2D>()->SetEnabled(false);
  StepPhysicsOnce();
  runner.transform().SetPosition({-10, 0});
  EXPECT_GT(world.context().staticColliderMoves, moves);
  EXPECT_STREQ(HitAt({-12, 0}, {-9, 0}), "Runner") << "the collider, static now, moved with its object";
}

// The runner stands in tile 1 of a level whose other tiles keep the shared
// body alive; the tile is switched off and on again, with a step or without.
struct SwitchCase {
  const char* name;
  std::function<void(GameObject& tile, bool on)> set;
  bool exitAtOnce;  // else the exit comes with the next step
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class PhysicsLevelBodySwitch : public PhysicsLevelBody, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(PhysicsLevelBodySwitch, ATileSwitchedOffAndOnLeavesTheRestOfItsLevelAlone) {
  const SwitchCase& c = GetParam();
  GameObject& level = Level("A", {0, 0});
  GameObject& tile = level.transform().GetChild(1).gameObject();
  StandingRunner({2, 0});
  StepPhysicsOnce();
  ASSERT_EQ(log.Of("Runner"), Lines{"Enter(A.1)"});
  const int bodies = physics().BodyCount();

  log.Clear();
  c.set(tile, false);
  if (!c.exitAtOnce) {
    EXPECT_EQ(log.lines(), Lines{});
    StepPhysicsOnce();
  }
  EXPECT_EQ(log.Of("Runner"), Lines{"Exit(A.1)"});
  EXPECT_EQ(log.Of("A.1"), Lines{"Exit(Runner)"});
  EXPECT_EQ(physics().BodyCount(), bodies) << "the other tiles keep the level's body";
  if (c.exitAtOnce) {
    EXPECT_STREQ(HitAt({1.6f, 3}, {1.6f, -3}), "") << "off: a cast goes through its place";
  }
  EXPECT_STREQ(HitAt({-2, 0}, {10, 0}), "A.0");

  // Off and on again within one frame, no step between: nothing is owed.
  log.Clear();
  c.set(tile, true);
  c.set(tile, false);
  StepPhysicsOnce();
  StepPhysicsOnce();
  EXPECT_EQ(log.lines(), Lines{});

  c.set(tile, true);
  StepPhysicsOnce();
  EXPECT_EQ(log.Of("Runner"), Lines{"Enter(A.1)"});
  EXPECT_EQ(log.Of("A.1"), Lines{"Enter(Runner)"});
  EXPECT_STREQ(HitAt({1.6f, 3}, {1.6f, -3}), "A.1");
  EXPECT_EQ(physics().BodyCount(), bodies);
}

INSTANTIATE_TEST_SUITE_P(
    PhysicsLevel, PhysicsLevelBodySwitch,
    ::testing::Values(SwitchCase{"ColliderDisabled",
                                 [](GameObject& t, bool on) { t.GetComponent<BoxCollider2D>()->SetEnabled(on); }, true},
                      SwitchCase{"TileDeactivated", [](GameObject& t, bool on) { t.SetActive(on); }, true},
                      SwitchCase{"MadeSolid",
                                 [](GameObject& t, bool on) { t.GetComponent<BoxCollider2D>()->SetIsTrigger(on); },
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// The runner stands in two triggers of a level when the level goes.
struct LevelGoneCase {
  const char* name;
  bool destroy;  // else deactivated, and activated again at the end
};

void PrintTo(const LevelGoneCase& c, std::ostream* os) { *os << c.name; }

class PhysicsLevelGone : public PhysicsLevelBody, public ::testing::WithParamInterface<LevelGoneCase> {};

TEST_P(PhysicsLevelGone, TheRunnerInsideHearsOneExitPerTileAndNothingAfter) {
  const LevelGoneCase& c = GetParam();
  const int before = physics().BodyCount();
  GameObject& level = Level("A", {0, 0});
  GameObject& runner = Runner("Runner", {1, 0}, {0, 0});
  runner.GetComponent<Rigidbody2D>()->SetIsKinematic(true);
  runner.GetComponent<BoxCollider2D>()->SetSize({1.5f, 0.5f});  // reaches into A.0 and A.1
  StepPhysicsOnce();
  Lines entered = log.Of("Runner");
  std::sort(entered.begin(), entered.end());
  ASSERT_EQ(entered, (Lines{"Enter(A.0)", "Enter(A.1)"}));

  log.Clear();
  if (c.destroy) {
    Destroy(&level);
    Step();
  } else {
    level.SetActive(false);
  }
  // Once each (each tile says goodbye as it goes).
  Lines exits = log.Of("Runner");
  std::sort(exits.begin(), exits.end());
  EXPECT_EQ(exits, (Lines{"Exit(A.0)", "Exit(A.1)"}));
  EXPECT_EQ(log.Of("A.0"), c.destroy ? (Lines{"Exit(Runner)", "OnDestroy"}) : Lines{"Exit(Runner)"});
  EXPECT_EQ(log.Of("A.1"), c.destroy ? (Lines{"Exit(Runner)", "OnDestroy"}) : Lines{"Exit(Runner)"});
  EXPECT_EQ(physics().TrackedTriggerPairs(), 0u);

  // Under a sanitizer, a step that read a freed tile would fail here.
  log.Clear();
  StepPhysicsOnce();
  StepPhysicsOnce();
  EXPECT_EQ(log.lines(), Lines{});
  EXPECT_EQ(physics().BodyCount(), before + 1) << "the runner's body only";
  EXPECT_STREQ(HitAt({-2, 0}, {10, 0}), "Runner") << "no tile of the level before it";
  if (c.destroy) return;
  level.SetActive(true);
  StepPhysicsOnce();
  EXPECT_EQ(log.Of("Runner").size(), 2u);
  EXPECT_EQ(physics().BodyCount(), before + 2);
}

INSTANTIATE_TEST_SUITE_P(PhysicsLevel, PhysicsLevelGone,
                         ::testing::Values(LevelGoneCase{"Destroyed", true}, LevelGoneCase{"Deactivated", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsLevelBody, TwoLevelsAliveAtOnceKeepTheirOwnTilesAndPoses) {
  const int before = physics().BodyCount();
  GameObject& a = Level("A", {0, 0});
  GameObject& b = Level("B", {0, 10});
  GameObject& runner = Runner("Runner", {-1, 10}, {5, 0}, true);
  runner.GetComponent<Rigidbody2D>()->SetIsKinematic(true);
  Step(2);
  EXPECT_EQ(physics().BodyCount(), before + 3);

  // The runner crosses B's triggers in order; A hears nothing.
  ASSERT_GT(RunUntil([&] { return log.Has("Runner.Exit(B.2)"); }, 120), 0);
  EXPECT_EQ(log.Of("Runner"), (Lines{"Enter(B.0)", "Exit(B.0)", "Enter(B.1)", "Exit(B.1)", "Enter(B.2)", "Exit(B.2)"}));
  EXPECT_EQ(log.Of("A.0"), Lines{});
  Destroy(&runner);
  Step();

  // A whole level moved: its tiles go with it, the other level stays.
  a.transform().SetPosition({0, -5});
  EXPECT_STREQ(HitAt({-2, 0}, {10, 0}), "");
  EXPECT_STREQ(HitAt({-2, -5}, {10, -5}), "A.0");
  EXPECT_STREQ(HitAt({5, 10}, {10, 10}), "B.3");
  // One tile moved inside its level: that tile alone.
  b.transform().GetChild(3).SetLocalPosition({9, 0, 0});
  EXPECT_STREQ(HitAt({5, 10}, {20, 10}), "B.3");
  EXPECT_NEAR(Physics2D::Linecast({5, 10}, {20, 10}).point.x, 8.5f, 1e-4f);
  EXPECT_STREQ(HitAt({5, -5}, {20, -5}), "A.3");

  // A tile handed from B to A, then B destroyed in the same frame: the tile
  // lives on in A and moves with it.
  GameObject& handed = b.transform().GetChild(0).gameObject();
  handed.transform().SetParent(&a.transform());
  Destroy(&b);
  Step();
  StepPhysicsOnce();
  EXPECT_EQ(physics().BodyCount(), before + 1);
  EXPECT_STREQ(HitAt({-2, 10}, {10, 10}), "B.0");
  a.transform().SetPosition({0, -4});
  EXPECT_STREQ(HitAt({-2, 11}, {10, 11}), "B.0");
  EXPECT_STREQ(HitAt({-2, 10}, {10, 10}), "");
}

// Casts into a level whose tiles sit on two layers.
TEST_F(PhysicsLevelBody, ACastStartingInsideATileOfALevelHitsItAtOnceThroughItsOwnLayer) {
  GameObject& level = Level("A", {0, 0});
  level.transform().GetChild(1).gameObject().SetLayer(9);
  struct Cast {
    const char* what;
    Vector2 start, end;
    LayerMask mask;
    const char* hit;
    float fraction;
  };
  const Cast casts[] = {
      {"from inside the first tile", {0.2f, 0}, {10, 0}, LayerMask{~0u}, "A.0", 0},
      {"from inside a later tile", {6.1f, 0.2f}, {10, 0}, LayerMask{~0u}, "A.3", 0},
      {"from inside a tile of a masked layer", {2, 0}, {10, 0}, LayerMask{~(1u << 9)}, "A.2", (3.5f - 2) / 8},
      {"from inside a tile of the only layer seen", {2, 0}, {10, 0}, LayerMask{1u << 9}, "A.1", 0},
      {"between tiles", {0.75f, 0}, {10, 0}, LayerMask{~0u}, "A.1", (1.5f - 0.75f) / 9.25f},
  };
  for (const Cast& c : casts) {
    SCOPED_TRACE(c.what);
    const RaycastHit2D hit = Physics2D::Linecast(c.start, c.end, c.mask);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.gameObject()->name, c.hit);
    EXPECT_NEAR(hit.fraction, c.fraction, 1e-4f);
    if (c.fraction == 0) {
      EXPECT_EQ(hit.point, c.start);
    }
  }
}

// The layer matrix decides per tile, not per level.
TEST_F(PhysicsLevelBody, TheLayerMatrixLetsTheRunnerThroughOneWallOfALevelAndNotTheNext) {
  GameObject& root = Spawn("Walls");
  for (int i = 0; i < 2; ++i) {
    GameObject& wall = Spawn(i == 0 ? "Open" : "Closed", {2.0f + 3.0f * i, 0}, &root);
    wall.AddComponent<BoxCollider2D>().SetSize({1, 40});
    wall.SetLayer(i == 0 ? 9 : 10);
  }
  GameObject& runner = Runner("Runner", {0, 0}, {4, 0});
  runner.SetLayer(8);
  Physics2D::IgnoreLayerCollision(9, 8);
  Step(120);
  EXPECT_GT(runner.transform().position().x, 3.0f);
  EXPECT_LT(runner.transform().position().x, 4.3f);
}

}  // namespace
}  // namespace tp::physicstest
