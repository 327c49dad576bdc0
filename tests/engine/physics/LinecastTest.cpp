// Line casts: the first collider along a segment, seen through a layer mask,
// triggers included, a collider around the start hit at once.
#include "engine/physics/PhysicsFixture.h"

namespace tp::physicstest {
namespace {

// Tests what Physics2D::Linecast reports for a segment: which collider, where, with which normal
// and at what fraction. BuildCourse lays out one scene, the parameterised test runs a table of
// casts through it, and later tests change a layer, a position or an active flag and cast again.
// No step lies between building or changing the course and casting, so a cast has to see such
// changes at once.
constexpr int kWallLayer = 8, kTriggerLayer = 9, kOtherLayer = 10;

class PhysicsLinecast : public PhysicsFixture {
 protected:
  // Along y = 0: a disabled collider and an inactive one at x = 1, a trigger
  // at x = 2 and a wall at x = 4. Above: a circle; below: a triangle.
  void BuildCourse() {
    // Both boxes at x = 1 begin nearer the origin than the trigger, at x = 0.9 and 0.85 against
    // 1.5, so a cast that failed to skip them would report one of them first.
    GameObject& disabled = Tile("Disabled", {1, 0}, false, {0.2f, 0.2f});
    disabled.GetComponent<BoxCollider2D>()->SetEnabled(false);
    Tile("Inactive", {1, 0}, false, {0.3f, 0.3f}).SetActive(false);
    Tile("Trigger", {2, 0}, true).SetLayer(kTriggerLayer);
    // The default 1 x 1 size puts the trigger's faces at x = 1.5 and 2.5 and the wall's at 3.5 and
    // 4.5; the expected points in the table come from these.
    Tile("Wall", {4, 0}, false).SetLayer(kWallLayer);
    GameObject& circle = Spawn("Circle", {0, 5});
    circle.AddComponent<CircleCollider2D>().SetRadius(1);
    circle.SetLayer(kWallLayer);
    GameObject& triangle = Spawn("Triangle", {0, -5});
    ASSERT_EQ(triangle.AddComponent<PolygonCollider2D>().SetPoints({{-1, -1}, {1, -1}, {0, 1}}), "");
    triangle.SetLayer(kOtherLayer);
  }
};

struct CastCase {
  const char* name;
  Vector2 start, end;
  LayerMask mask;
  const char* hit;  // nullptr: nothing
  Vector2 point, normal;
  float fraction;
};

void PrintTo(const CastCase& c, std::ostream* os) { *os << c.name; }

class PhysicsLinecastCases : public PhysicsLinecast, public ::testing::WithParamInterface<CastCase> {};

// Only(8) gives 1 << 8 = 256, the bit of that one layer; the shift needs a layer from 0 to 31.
constexpr LayerMask Only(int layer) { return LayerMask{1u << layer}; }

TEST_P(PhysicsLinecastCases, ReportsTheFirstColliderAlongTheSegment) {
  const CastCase& c = GetParam();
  BuildCourse();
  const RaycastHit2D hit = Physics2D::Linecast(c.start, c.end, c.mask);
  if (!c.hit) {
    EXPECT_FALSE(hit) << "hit " << hit.gameObject()->name;
    EXPECT_EQ(hit.gameObject(), nullptr);
    return;
  }
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.gameObject()->name, c.hit);
  EXPECT_EQ(hit.transform(), &hit.gameObject()->transform());
  EXPECT_NEAR(hit.point.x, c.point.x, 1e-4f);
  EXPECT_NEAR(hit.point.y, c.point.y, 1e-4f);
  EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-4f);
  EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-4f);
  EXPECT_NEAR(hit.fraction, c.fraction, 1e-4f);
  // The distance follows from the fraction: 0.1875 of the 8 units from x = 2 to 10 is 1.5, which
  // ends on the wall's face at 3.5.
  EXPECT_NEAR(hit.distance, c.fraction * (c.end - c.start).Magnitude(), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    PhysicsCourse, PhysicsLinecastCases,
    ::testing::Values(
        CastCase{"NearestIsTheTriggerPastTheDisabledAndInactive",
                 {0, 0},
                 {10, 0},
                 LayerMask::Everything(),
                 "Trigger",
                 {1.5f, 0},
                 {-1, 0},
                 0.15f},
        CastCase{"MaskLooksPastTheTrigger", {0, 0}, {10, 0}, Only(kWallLayer), "Wall", {3.5f, 0}, {-1, 0}, 0.35f},
        CastCase{"EmptyMaskHitsNothing", {0, 0}, {10, 0}, LayerMask::Nothing(), nullptr, {}, {}, 0},
        CastCase{"SegmentEndingShortHitsNothing", {0, 0}, {1.4f, 0}, LayerMask::Everything(), nullptr, {}, {}, 0},
        CastCase{
            "CastBackwardsHitsTheFarSide", {10, 0}, {0, 0}, LayerMask::Everything(), "Wall", {4.5f, 0}, {1, 0}, 0.55f},
        CastCase{"StartInsideHitsAtOnce", {4, 0}, {10, 0}, LayerMask::Everything(), "Wall", {4, 0}, {-1, 0}, 0},
        CastCase{"StartInsideNormalPointsBackAlongTheCast",
                 {4, 0.2f},
                 {4, -9.8f},
                 LayerMask::Everything(),
                 "Wall",
                 {4, 0.2f},
                 {0, 1},
                 0},
        CastCase{"StartInsideAMaskedOutTriggerSeesTheNextOne",
                 {2, 0},
                 {10, 0},
                 Only(kWallLayer),
                 "Wall",
                 {3.5f, 0},
                 {-1, 0},
                 0.1875f},
        CastCase{"StartInsideTheTriggerHitsIt",
                 {2, 0.3f},
                 {2, 9},
                 LayerMask::Everything(),
                 "Trigger",
                 {2, 0.3f},
                 {0, -1},
                 0},
        CastCase{"CircleIsHitOnItsRim", {0, 0}, {0, 10}, LayerMask::Everything(), "Circle", {0, 4}, {0, -1}, 0.4f},
        CastCase{
            "PolygonIsHitOnItsEdge", {0, -10}, {0, 0}, LayerMask::Everything(), "Triangle", {0, -6}, {0, -1}, 0.4f},
        CastCase{"ZeroLengthInsideHits", {4, 0}, {4, 0}, LayerMask::Everything(), "Wall", {4, 0}, {0, 0}, 0},
        CastCase{"ZeroLengthOutsideHitsNothing", {0, 0}, {0, 0}, LayerMask::Everything(), nullptr, {}, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsLinecast, MaskFollowsALayerChangedAfterTheColliderWasMade) {
  BuildCourse();
  GameObject* wall = world.Find("Wall");
  ASSERT_FALSE(Physics2D::Linecast({3, 1}, {5, 1}, Only(kWallLayer)));  // above everything
  ASSERT_TRUE(Physics2D::Linecast({3, 0}, {5, 0}, Only(kWallLayer)));
  // The segment from x = 3 to 5 starts past the trigger, so the wall is the one collider it can
  // meet and the mask alone decides the result.
  wall->SetLayer(kOtherLayer);
  EXPECT_FALSE(Physics2D::Linecast({3, 0}, {5, 0}, Only(kWallLayer)));
  EXPECT_TRUE(Physics2D::Linecast({3, 0}, {5, 0}, Only(kOtherLayer)));
}

TEST_F(PhysicsLinecast, SeesAColliderMovedEarlierInTheSameFrame) {
  BuildCourse();
  world.Find("Wall")->transform().SetPosition({6, 0});
  // Starting at 2.6 clears the trigger, whose far face is at 2.5; a stale wall would be hit at 3.5
  // instead of 5.5.
  const RaycastHit2D hit = Physics2D::Linecast({2.6f, 0}, {10, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.gameObject()->name, "Wall");
  EXPECT_NEAR(hit.point.x, 5.5f, 1e-4f);
}

TEST_F(PhysicsLinecast, SeesCollidersEnabledAgainAndMissesOnesDisabledSince) {
  BuildCourse();
  world.Find("Trigger")->SetActive(false);
  RaycastHit2D hit = Physics2D::Linecast({0, 0}, {10, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.gameObject()->name, "Wall");
  GameObject* inactive = nullptr;
  for (GameObject* o : world.Roots())
    if (o->name == "Inactive") inactive = o;
  ASSERT_NE(inactive, nullptr);
  inactive->SetActive(true);
  hit = Physics2D::Linecast({0, 0}, {10, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.gameObject()->name, "Inactive");
}

TEST_F(PhysicsLinecast, HitOfABodyColliderNamesTheBodyAndEmptiesWhenTheColliderIsDestroyed) {
  GameObject& runner = Runner("Runner", {3, 0}, {0, 0});
  const RaycastHit2D hit = Physics2D::Linecast({0, 0}, {10, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider.get(), runner.GetComponent<BoxCollider2D>());
  EXPECT_EQ(hit.rigidbody(), runner.GetComponent<Rigidbody2D>());
  Destroy(&runner);
  Step();
  // The same const hit turns empty: it follows the collider's lifetime and must not be read as a
  // snapshot. The step before this is needed because Destroy takes effect late in the frame.
  EXPECT_FALSE(hit);
  EXPECT_EQ(hit.gameObject(), nullptr);
  EXPECT_FALSE(Physics2D::Linecast({0, 0}, {10, 0}));
}

TEST_F(PhysicsLinecast, WorldWithoutCollidersHitsNothing) { EXPECT_FALSE(Physics2D::Linecast({0, 0}, {10, 0})); }

}  // namespace
}  // namespace tp::physicstest
