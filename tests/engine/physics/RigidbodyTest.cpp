// The running character's body: it moves by its velocity, writes its pose to
// the transform, takes transform changes from the game, carries the colliders
// of its children, and the kinematic switch and layer matrix decide what
// stops it.
#include "engine/physics/PhysicsFixture.h"

namespace tp::physicstest {
namespace {

// Drives a Rigidbody2D through real frames and checks the result from three sides: the transform
// the body writes back, linecasts that show where the collider shapes are, and the trigger log of
// the fixture. A test builds its objects, sets velocity or body switches, steps frames, and then
// reads positions. The frames are shorter than a physics step, so distances are either computed
// from the counted physics steps or compared with loose bounds. Later tests hang colliders on
// child objects and check which body owns them as parents and components change.
class PhysicsBody : public PhysicsFixture {};

TEST_F(PhysicsBody, MovesByItsVelocityAndWritesThePositionBackKeepingDepth) {
  GameObject& runner = Runner("Runner", {0, 0}, {2, 1});
  // The body is 2D, so the depth given here has to survive each write of the body's pose to the
  // transform.
  runner.transform().SetPosition({0, 0, -3});
  const int before = PhysicsSteps();
  Step(60);
  // A frame runs zero or one physics step, so 60 frames do not say exactly how long the body
  // moved. The difference in counted steps does.
  const float seconds = (PhysicsSteps() - before) * World::kFixedStep;
  const Vector3 p = runner.transform().position();
  EXPECT_NEAR(p.x, 2 * seconds, 1e-3f);
  EXPECT_NEAR(p.y, 1 * seconds, 1e-3f) << "no gravity by default";
  EXPECT_EQ(p.z, -3);
  const Vector2 v = runner.GetComponent<Rigidbody2D>()->velocity();
  EXPECT_NEAR(v.x, 2, 1e-5f);
  EXPECT_NEAR(v.y, 1, 1e-5f);
}

TEST_F(PhysicsBody, TransformSetByTheGameTeleportsTheBodyAndKeepsItsVelocity) {
  GameObject& runner = Runner("Runner", {0, 0}, {3, 0});
  Step(10);
  runner.transform().SetPosition({10, 5});
  // Exactly one physics step runs after the teleport, so the expected x is the new place plus one
  // step of travel at speed 3.
  StepPhysicsOnce();
  EXPECT_NEAR(runner.transform().position().x, 10 + 3 * World::kFixedStep, 1e-4f);
  EXPECT_NEAR(runner.transform().position().y, 5, 1e-5f);
  // The collider went along: a cast at the new place finds it.
  const RaycastHit2D hit = Physics2D::Linecast({9, 5}, {12, 5});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.gameObject(), &runner);
}

TEST_F(PhysicsBody, FacingSetThroughTheTransformTurnsTheColliderAndStays) {
  GameObject& runner = Runner("Runner", {0, 0}, {1, 0});
  runner.GetComponent<BoxCollider2D>()->SetSize({2, 0.5f});
  runner.transform().SetEulerZ(90);
  // The body keeps moving and writing its pose during these frames, so a facing that reached only
  // the transform would be overwritten.
  Step(30);
  EXPECT_FLOAT_EQ(runner.transform().eulerZ(), 90);
  // Turned a quarter: the 2-wide box is now 2 tall.
  const Vector3 p = runner.transform().position();
  // The cast goes straight down onto the box's centre. Turned, the box reaches 1 above the centre;
  // unturned, it would reach only 0.25.
  const RaycastHit2D fromAbove = Physics2D::Linecast({p.x, p.y + 3}, {p.x, p.y});
  ASSERT_TRUE(fromAbove);
  EXPECT_NEAR(fromAbove.point.y, p.y + 1, 1e-3f);
}

TEST_F(PhysicsBody, GravityScaleDefaultsToNoneAndPullsWhenSet) {
  GameObject& floating = Runner("Floating", {0, 0}, {0, 0});
  // Five units away, so the two runners cannot touch and only gravity can make them differ.
  GameObject& falling = Runner("Falling", {5, 0}, {0, 0});
  falling.GetComponent<Rigidbody2D>()->SetGravityScale(1);
  EXPECT_EQ(floating.GetComponent<Rigidbody2D>()->gravityScale(), 0);
  Step(60);
  EXPECT_EQ(floating.transform().position().y, 0);
  EXPECT_LT(falling.transform().position().y, -3.0f);
}

// One row of the parameterized test: `name` becomes the test's suffix, `kinematic` is the switch
// to set, and `passes` says whether the runner should end up beyond the wall.
struct KinematicCase {
  const char* name;
  bool kinematic;
  bool passes;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the raw bytes of the struct.
void PrintTo(const KinematicCase& c, std::ostream* os) { *os << c.name; }

class PhysicsBodyKinematic : public PhysicsBody, public ::testing::WithParamInterface<KinematicCase> {};

TEST_P(PhysicsBodyKinematic, OnlyADynamicBodyIsStoppedByAWall) {
  Tile("Wall", {0, 0}, false, {1, 40});  // tall: a falling body still meets it
  GameObject& runner = Runner("Runner", {-3, 0}, {5, 0});
  auto* body = runner.GetComponent<Rigidbody2D>();
  body->SetGravityScale(1);
  body->SetIsKinematic(GetParam().kinematic);
  // 90 frames are about 1.5 s, so at speed 5 an unhindered runner goes from -3 to about 4.5.
  Step(90);
  const Vector3 p = runner.transform().position();
  if (GetParam().passes) {
    EXPECT_GT(p.x, 3.0f);
    EXPECT_FLOAT_EQ(p.y, 0) << "a kinematic body does not fall";
    EXPECT_EQ(body->velocity(), Vector2(5, 0)) << "a kinematic body keeps the velocity it was given";
  } else {
    // The wall's left face is at -0.5 and the runner is 0.25 from centre to edge, so it stops near
    // -0.75. The contact blocks only x: the body still falls along the wall.
    EXPECT_LT(p.x, -0.7f);
    EXPECT_LT(p.y, -1.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(PhysicsSwitch, PhysicsBodyKinematic,
                         ::testing::Values(KinematicCase{"Dynamic", false, false},
                                           KinematicCase{"Kinematic", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsBody, SwitchingKinematicAtRunTimeTurnsTheResponseOffAndOnAgain) {
  Tile("FirstWall", {0, 0}, false);
  Tile("SecondWall", {6, 0}, false);
  GameObject& runner = Runner("Runner", {-3, 0}, {5, 0});
  auto* body = runner.GetComponent<Rigidbody2D>();
  Step(60);
  ASSERT_LT(runner.transform().position().x, -0.7f);
  body->SetIsKinematic(true);
  // The first wall has stopped the body, so it needs its speed again before it can pass through.
  body->SetVelocity({5, 0});
  // Past x = 2 the runner is clear of the first wall, whose right face is at 0.5, so turning
  // dynamic again does not start inside it.
  ASSERT_GT(RunUntil([&] { return runner.transform().position().x > 2; }, 120), 0);
  body->SetIsKinematic(false);
  // Two seconds at speed 5 would carry it some 10 units. The second wall's face at 5.5 holds its
  // centre near 5.25 instead.
  Step(120);
  EXPECT_GT(runner.transform().position().x, 2.0f);
  EXPECT_LT(runner.transform().position().x, 5.3f) << "dynamic again: the second wall stops it";
}

TEST_F(PhysicsBody, LayerMatrixChangedWhileTouchingLetsTheBodyThroughFromTheNextStep) {
  GameObject& wall = Tile("Wall", {0, 0}, false);
  wall.SetLayer(9);
  GameObject& runner = Runner("Runner", {-1.5f, 0}, {3, 0});
  runner.SetLayer(8);
  Step(40);
  ASSERT_LT(runner.transform().position().x, -0.7f);
  // The layers are given in the opposite order to the pair's creation roles, wall first, and the
  // rule still has to apply to both.
  Physics2D::IgnoreLayerCollision(9, 8);
  runner.GetComponent<Rigidbody2D>()->SetVelocity({3, 0});
  Step(60);
  EXPECT_GT(runner.transform().position().x, 1.0f);
  EXPECT_EQ(log.lines(), Lines{}) << "solid pairs send no trigger messages";
}

// Uses a bare World instead of the fixture, since no stepping is needed. The static Physics2D
// calls act on that world.
TEST(PhysicsLayerMatrix, IsSymmetricIgnoresBadLayersAndResets) {
  World world;  // the matrix is the world's
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(3, 7));
  Physics2D::IgnoreLayerCollision(3, 7);
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(3, 7));
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(7, 3));
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(3, 3));
  // Clearing with the layers swapped must undo what was set as (3, 7), because both orders name
  // one entry.
  Physics2D::IgnoreLayerCollision(7, 3, false);
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(3, 7));
  // Layers outside the range are dropped on write and read as not ignored. Layer 31 below is still
  // valid, also paired with itself.
  Physics2D::IgnoreLayerCollision(-1, 40);
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(-1, 40));
  Physics2D::IgnoreLayerCollision(31, 31);
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(31, 31));
  Physics2D::ResetLayerCollisionMatrix();
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(31, 31));
}

// ---- compound bodies ------------------------------------------------------------

TEST_F(PhysicsBody, ColliderOnAChildBelongsToTheBodyAndTellsBothObjects) {
  GameObject& runner = Spawn("Runner", {-4, 0});
  Listen(runner);
  runner.AddComponent<Rigidbody2D>().SetVelocity({5, 0});
  GameObject& paw = Spawn("Paw", {0, 0}, &runner);
  // Spawn places the paw through SetPosition, so its offset from the runner is set here as a local
  // position.
  paw.transform().SetLocalPosition({1, 0});
  auto& pawBox = paw.AddComponent<BoxCollider2D>();
  pawBox.SetSize({0.5f, 0.5f});
  pawBox.SetIsTrigger(true);
  Listen(paw);
  Tile("Tile", {0, 0}, false);
  EXPECT_EQ(pawBox.attachedRigidbody(), runner.GetComponent<Rigidbody2D>());

  // The paw starts at -3 with its front edge at -2.75 and must cover 2.25 units to the tile's face
  // at -0.5. That takes about 27 frames at speed 5, with the runner then near -1.75.
  ASSERT_GT(RunUntil([&] { return log.Has("Tile.Enter(Paw)"); }, 90), 0);
  // The paw leads the body by one unit.
  EXPECT_LT(runner.transform().position().x, -1.5f);
  EXPECT_EQ(log.Of("Paw"), (Lines{"Enter(Tile)"}));
  // The runner has no collider of its own. It hears the message because it holds the body that the
  // paw's collider belongs to.
  EXPECT_EQ(log.Of("Runner"), (Lines{"Enter(Tile)"}));
  Step(90);
  EXPECT_EQ(log.Of("Paw"), (Lines{"Enter(Tile)", "Exit(Tile)"}));
  EXPECT_EQ(log.Of("Runner"), (Lines{"Enter(Tile)", "Exit(Tile)"}));
  // The tile is told of the collider's object, the paw, and only once, although two objects on the
  // other side were told.
  EXPECT_EQ(log.Of("Tile"), (Lines{"Enter(Paw)", "Exit(Paw)"}));
  EXPECT_NEAR(paw.transform().position().x, runner.transform().position().x + 1, 1e-4f);
}

TEST_F(PhysicsBody, ChildColliderMovedLocallyMovesItsShapeOnTheBody) {
  GameObject& runner = Spawn("Runner", {0, 0});
  runner.AddComponent<Rigidbody2D>();
  GameObject& paw = Spawn("Paw", {0, 0}, &runner);
  paw.AddComponent<BoxCollider2D>();
  paw.transform().SetLocalPosition({0, 3});
  paw.transform().SetLocalScale({2, 2, 1});
  // No frame is stepped after the transform changes, so the query itself has to see the new pose
  // and scale.
  const RaycastHit2D hit = Physics2D::Linecast({-5, 3}, {0, 3});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.gameObject(), &paw);
  EXPECT_NEAR(hit.point.x, -1, 1e-4f) << "moved up and scaled to 2 x 2";
  // The scaled box covers y from 2 to 4 and the runner has no collider, so a hit at y = 0 could
  // only be a stale shape.
  EXPECT_FALSE(Physics2D::Linecast({-5, 0}, {5, 0})) << "nothing is left at the old place";
}

TEST_F(PhysicsBody, BodyAddedAfterItsCollidersCarriesThemAndLeavesThemStaticWhenDisabled) {
  GameObject& crate = Spawn("Crate", {0, 0});
  auto& box = crate.AddComponent<BoxCollider2D>();
  GameObject& lid = Spawn("Lid", {0, 1}, &crate);
  auto& lidBox = lid.AddComponent<BoxCollider2D>();
  EXPECT_EQ(box.attachedRigidbody(), nullptr);
  auto& body = crate.AddComponent<Rigidbody2D>();
  // Adding the body takes over the colliders already on the object and on its child, without a
  // step in between.
  EXPECT_EQ(box.attachedRigidbody(), &body);
  EXPECT_EQ(lidBox.attachedRigidbody(), &body);
  body.SetVelocity({0, -2});
  Step(30);
  const float y = crate.transform().position().y;
  ASSERT_LT(y, -0.5f);
  EXPECT_NEAR(lid.transform().position().y, y + 1, 1e-4f);
  // Asserted first, because the next line reads the hit's object.
  ASSERT_TRUE(Physics2D::Linecast({-3, y + 1}, {0, y + 1}));
  EXPECT_EQ(Physics2D::Linecast({-3, y + 1}, {0, y + 1}).gameObject(), &lid);

  body.SetEnabled(false);
  EXPECT_EQ(box.attachedRigidbody(), nullptr);
  EXPECT_EQ(lidBox.attachedRigidbody(), nullptr);
  Step(30);
  // Compared exactly: a body that still ran would have moved about one unit in these 30 frames.
  EXPECT_EQ(crate.transform().position().y, y) << "static now: nothing moves it";
  EXPECT_EQ(Physics2D::Linecast({-3, y}, {0, y}).gameObject(), &crate);
  EXPECT_EQ(body.velocity(), Vector2(0, -2)) << "the velocity waits for the body to come back";
}

TEST_F(PhysicsBody, StaticColliderReparentedUnderABodyMovesWithIt) {
  // The runner stands at the origin, so the flag's local and world positions are the same when it
  // is reparented.
  GameObject& runner = Runner("Runner", {0, 0}, {0, 0});
  GameObject& flag = Tile("Flag", {0, 2}, false, {0.5f, 0.5f});
  auto* flagBox = flag.GetComponent<BoxCollider2D>();
  EXPECT_EQ(flagBox->attachedRigidbody(), nullptr);
  flag.transform().SetParent(&runner.transform());
  runner.GetComponent<Rigidbody2D>()->SetVelocity({4, 0});
  Step(30);
  EXPECT_EQ(flagBox->attachedRigidbody(), runner.GetComponent<Rigidbody2D>());
  const float x = runner.transform().position().x;
  ASSERT_GT(x, 1.0f);
  // The cast at y = 2 passes well above the runner's own box, so only the flag can be hit, at its
  // left face 0.25 before its centre.
  const RaycastHit2D hit = Physics2D::Linecast({x - 3, 2}, {x, 2});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.gameObject(), &flag);
  EXPECT_NEAR(hit.point.x, x - 0.25f, 1e-3f);
}

TEST_F(PhysicsBody, KinematicFlagAndSettingsReadFromData) {
  // The reader looks up component types by name, so both are registered before the template is
  // parsed.
  RegisterComponent<Rigidbody2D>();
  RegisterComponent<BoxCollider2D>();
  const ObjectDef def = Template(R"({"version": 1, "object": {"name": "Cat", "components": [
      {"type": "Rigidbody2D", "isKinematic": true, "gravityScale": 2, "fixedRotation": false},
      {"type": "BoxCollider2D"}]}})");
  GameObject* cat = world.Instantiate(def, Vector3(0, 0), 0.0f, nullptr);
  ASSERT_NE(cat, nullptr);
  auto* body = cat->GetComponent<Rigidbody2D>();
  EXPECT_TRUE(body->isKinematic());
  EXPECT_EQ(body->gravityScale(), 2);
  EXPECT_FALSE(body->fixedRotation());
  Step(30);
  // The gravity scale of 2 was read from the data, so only the kinematic flag can be what keeps
  // the cat in place.
  EXPECT_EQ(cat->transform().position().y, 0) << "kinematic: gravity does not pull";
}

}  // namespace
}  // namespace tp::physicstest
