// Colliders: shapes placed and sized by their object's world pose and scale,
// their world bounds, their fields in data, and outlines that are refused.
#include "engine/physics/PhysicsFixture.h"

namespace tp::physicstest {
namespace {

// Builds colliders in a small physics world and checks them from two sides: the bounds they report
// and the points where line casts meet the simulated shape. Code sets shapes through the setters,
// or inline JSON goes through the template reader and world.Instantiate. Casts follow changes of
// scale or offset with no step between, so those changes must have reached the simulation by the
// time of the query. Two tables drive parameterized tests, one for pose and scale and one for data
// that must be refused with a message naming the field.
class PhysicsCollider : public PhysicsFixture {};

enum class Shape { Box, Circle, Triangle };

// The inputs are a local offset and the object's pose and scale; the expected box is axis-aligned
// in world space. The shapes are fixed in the test: a 2 by 1 box, a circle of radius 0.5 and a
// right triangle with legs 2 and 1.
struct BoundsCase {
  const char* name;
  Shape shape;
  Vector2 offset;
  Vector2 position;
  float degrees;
  Vector3 scale;
  Vector2 center, size;  // expected
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.name; }

class PhysicsColliderBounds : public PhysicsCollider, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(PhysicsColliderBounds, BoundsAndTheSimulatedShapeFollowPoseAndScale) {
  const BoundsCase& c = GetParam();
  GameObject& o = Spawn("Shape", c.position);
  o.transform().SetEulerZ(c.degrees);
  o.transform().SetLocalScale(c.scale);
  Collider2D* collider = nullptr;
  switch (c.shape) {
    case Shape::Box: {
      auto& box = o.AddComponent<BoxCollider2D>();
      box.SetSize({2, 1});
      collider = &box;
      break;
    }
    case Shape::Circle: {
      auto& circle = o.AddComponent<CircleCollider2D>();
      circle.SetRadius(0.5f);
      collider = &circle;
      break;
    }
    case Shape::Triangle: {
      auto& poly = o.AddComponent<PolygonCollider2D>();
      // SetPoints returns an empty string on success and the reason for refusal otherwise, so a
      // failed assertion prints that reason.
      ASSERT_EQ(poly.SetPoints({{0, 0}, {2, 0}, {0, 1}}), "");
      collider = &poly;
      break;
    }
  }
  // Set after the component exists and after the pose and scale, so the offset has to move a shape
  // that is already placed.
  collider->SetOffset(c.offset);
  const Bounds b = collider->bounds();
  EXPECT_NEAR(b.center().x, c.center.x, 1e-4f);
  EXPECT_NEAR(b.center().y, c.center.y, 1e-4f);
  EXPECT_NEAR(b.size().x, c.size.x, 1e-4f);
  EXPECT_NEAR(b.size().y, c.size.y, 1e-4f);
  EXPECT_NEAR(b.extents().x, c.size.x / 2, 1e-4f);
  EXPECT_NEAR(b.min().x, c.center.x - c.size.x / 2, 1e-4f);
  EXPECT_NEAR(b.max().y, c.center.y + c.size.y / 2, 1e-4f);
  // The simulated shape has the same extent: of casts across the box from
  // the left, the first hits reach its left side; from above, its top.
  constexpr int kSamples = 64;
  // The casts sample at intervals and can miss a corner slightly. TriangleScaled has its top
  // corner at (1, 3) and the nearest cast at x = 1.03125, where the slope is at about 2.984; the
  // tolerance there is 0.081.
  const float tolerance = 0.02f * std::max(c.size.x, c.size.y) + 1e-3f;
  // If no cast hits anything these stay infinite, and the comparisons below fail.
  float leftmost = INFINITY, topmost = -INFINITY;
  for (int i = 0; i < kSamples; ++i) {
    // The half step puts each cast in the middle of its strip, so none runs exactly along an edge
    // of the bounds. For a height of 1 starting at -0.5 the first y is about -0.492.
    const float y = b.min().y + (i + 0.5f) / kSamples * c.size.y;
    if (RaycastHit2D hit = Physics2D::Linecast({b.min().x - 10, y}, {b.max().x + 10, y}))
      leftmost = std::min(leftmost, hit.point.x);
    const float x = b.min().x + (i + 0.5f) / kSamples * c.size.x;
    if (RaycastHit2D hit = Physics2D::Linecast({x, b.max().y + 10}, {x, b.min().y - 10}))
      topmost = std::max(topmost, hit.point.y);
  }
  EXPECT_NEAR(leftmost, b.min().x, tolerance);
  EXPECT_NEAR(topmost, b.max().y, tolerance);
}

// Scale applies to the offset before rotation and position do. BoxScaledAndOffset: 0.5 * 2 + 10 =
// 11 for the centre, and 2 * 2 by 1 * 3 for the size. BoxTurnedWithOffset: a quarter turn takes
// (1, 0) to (0, 1) and swaps the sides. BoxMirrored: the offset changes sign but the size stays
// positive. CircleTakesTheLargerScale: the diameter is 1 * 3 on both axes, as a circle cannot
// become an ellipse. TriangleScaled: the corners land on (1, 1), (5, 1) and (1, 3), so the centre
// is (3, 2), the middle of the box and not the centroid.
INSTANTIATE_TEST_SUITE_P(
    PhysicsShapes, PhysicsColliderBounds,
    ::testing::Values(
        BoundsCase{"BoxPlain", Shape::Box, {0, 0}, {0, 0}, 0, {1, 1, 1}, {0, 0}, {2, 1}},
        BoundsCase{"BoxScaledAndOffset", Shape::Box, {0.5f, 0}, {10, 5}, 0, {2, 3, 1}, {11, 5}, {4, 3}},
        BoundsCase{"BoxTurnedAQuarter", Shape::Box, {0, 0}, {-2, 1}, 90, {1, 1, 1}, {-2, 1}, {1, 2}},
        BoundsCase{"BoxTurnedWithOffset", Shape::Box, {1, 0}, {0, 0}, 90, {1, 1, 1}, {0, 1}, {1, 2}},
        BoundsCase{"BoxMirrored", Shape::Box, {1, 0}, {0, 0}, 0, {-1, 1, 1}, {-1, 0}, {2, 1}},
        BoundsCase{"CircleTakesTheLargerScale", Shape::Circle, {0, 0}, {3, 3}, 0, {2, 3, 1}, {3, 3}, {3, 3}},
        BoundsCase{"CircleOffsetIsScaled", Shape::Circle, {1, 1}, {0, 0}, 0, {2, 2, 1}, {2, 2}, {2, 2}},
        BoundsCase{"TriangleScaled", Shape::Triangle, {0, 0}, {1, 1}, 0, {2, 2, 1}, {3, 2}, {4, 2}},
        BoundsCase{"TriangleTurnedHalfway", Shape::Triangle, {0, 0}, {0, 0}, 180, {1, 1, 1}, {-1, -0.5f}, {2, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsCollider, ScaleOfAParentSizesTheShape) {
  GameObject& row = Spawn("Row", {0, 0});
  row.transform().SetLocalScale({3, 1, 1});
  GameObject& tile = Spawn("Tile", {0, 0}, &row);
  auto& box = tile.AddComponent<BoxCollider2D>();
  EXPECT_NEAR(box.bounds().size().x, 3, 1e-5f);
  // Scaling later reaches the simulation too.
  row.transform().SetLocalScale({5, 1, 1});
  EXPECT_NEAR(box.bounds().size().x, 5, 1e-5f);
  // The box is now 5 wide around the origin, so its left side is at -2.5. The cast starts outside
  // and ends at the centre.
  const RaycastHit2D hit = Physics2D::Linecast({-10, 0}, {0, 0});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit.point.x, -2.5f, 1e-4f);
}

TEST_F(PhysicsCollider, BoundsAreEmptyOutsideTheSimulation) {
  GameObject& o = Spawn("Tile", {4, 4});
  auto& box = o.AddComponent<BoxCollider2D>();
  EXPECT_NEAR(box.bounds().center().x, 4, 1e-5f);
  box.SetEnabled(false);
  EXPECT_EQ(box.bounds(), Bounds());
  // Enabled again first, so that the next check depends on the inactive object alone.
  box.SetEnabled(true);
  o.SetActive(false);
  EXPECT_EQ(box.bounds(), Bounds());
}

TEST_F(PhysicsCollider, ShapeScaledToNothingLeavesTheSimulationAndComesBack) {
  GameObject& o = Spawn("Tile", {0, 0});
  o.AddComponent<BoxCollider2D>();
  o.transform().SetLocalScale({0, 1, 1});
  EXPECT_FALSE(Physics2D::Linecast({-5, 0}, {5, 0}));
  // Only the transform changes here; the collider has to return to the simulation without being
  // enabled or sized again.
  o.transform().SetLocalScale({1, 1, 1});
  const RaycastHit2D hit = Physics2D::Linecast({-5, 0}, {5, 0});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit.point.x, -0.5f, 1e-4f);
}

TEST_F(PhysicsCollider, SettersRefuseBadShapesAndKeepTheOldOne) {
  GameObject& o = Spawn("Tile", {0, 0});
  auto& box = o.AddComponent<BoxCollider2D>();
  // One bad axis refuses the whole size: the result stays (1, 1) and does not become (1, 2).
  box.SetSize({-1, 2});
  EXPECT_EQ(box.size(), Vector2(1, 1));
  // NaN compares false with every number, so a plain check for less than zero would let it
  // through.
  box.SetSize({NAN, 2});
  EXPECT_EQ(box.size(), Vector2(1, 1));
  auto& circle = Spawn("Ball").AddComponent<CircleCollider2D>();
  circle.SetRadius(-0.1f);
  EXPECT_EQ(circle.radius(), 0.5f);
  auto& poly = Spawn("Poly").AddComponent<PolygonCollider2D>();
  const auto before = poly.points();
  // The three points lie on one line and enclose no area.
  EXPECT_NE(poly.SetPoints({{0, 0}, {1, 1}, {2, 2}}), "");
  EXPECT_EQ(poly.points(), before);
}

TEST_F(PhysicsCollider, SetOffsetMovesALiveShapeAtOnce) {
  GameObject& o = Spawn("Tile", {0, 0});
  auto& box = o.AddComponent<BoxCollider2D>();
  // Shows that the shape is already in the simulation, so the offset below has to move an existing
  // shape and not just set up a new one.
  ASSERT_TRUE(Physics2D::Linecast({-5, 0}, {5, 0}));
  box.SetOffset({3, 0});
  const RaycastHit2D hit = Physics2D::Linecast({-5, 0}, {5, 0});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit.point.x, 2.5f, 1e-4f);
  EXPECT_NEAR(box.bounds().center().x, 3, 1e-5f);
}

// ---- data files -------------------------------------------------------------------

class PhysicsColliderData : public PhysicsCollider {
 protected:
  PhysicsColliderData() {
    RegisterComponent<BoxCollider2D>();
    RegisterComponent<CircleCollider2D>();
    RegisterComponent<PolygonCollider2D>();
    // The base kind is registered too, for the lookup by the name "Collider2D" and for the case
    // that expects "cannot be placed".
    RegisterComponent<Collider2D>();
  }
  // Takes one or more component objects separated by commas. They fill the "components" array of
  // the single object, which is why the error paths below begin with /object/components/0.
  static std::string Component(const std::string& fields) {
    return R"({"version": 1, "object": {"name": "Tile", "components": [)" + fields + "]}}";
  }
};

TEST_F(PhysicsColliderData, FieldsReadFromDataReachTheSimulation) {
  // The shapes are stacked so that each cast below meets just one: the box spans y from -2 to 2,
  // the circle 2.75 to 3.25 and the polygon -3 to -2.
  const ObjectDef def = Template(Component(
      R"({"type": "BoxCollider2D", "isTrigger": true, "offset": [1, 0], "size": [2, 4]},
         {"type": "CircleCollider2D", "radius": 0.25, "offset": [0, 3]},
         {"type": "PolygonCollider2D", "points": [[0, 0], [0, 1], [1, 0]], "offset": [0, -3]})"));
  GameObject* tile = world.Instantiate(def, Vector3(0, 0), 0.0f, nullptr);
  ASSERT_NE(tile, nullptr);
  auto* box = tile->GetComponent<BoxCollider2D>();
  EXPECT_TRUE(box->isTrigger());
  EXPECT_EQ(box->offset, Vector2(1, 0));
  EXPECT_EQ(box->size(), Vector2(2, 4));
  EXPECT_EQ(tile->GetComponent<CircleCollider2D>()->radius(), 0.25f);
  EXPECT_EQ(tile->GetComponent<PolygonCollider2D>()->points().size(), 3u);
  EXPECT_EQ(tile->GetComponent("Collider2D"), box) << "the base kind finds any collider";

  // The box is a trigger and the cast still has to hit it. Its left side is at 1 - 2 / 2 = 0.
  EXPECT_NEAR(Physics2D::Linecast({-5, 1.9f}, {5, 1.9f}).point.x, 0, 1e-4f);       // the box
  EXPECT_NEAR(Physics2D::Linecast({-5, 3}, {5, 3}).point.x, -0.25f, 1e-4f);        // the circle
  // This cast runs from right to left to meet the slope before the upright side at x = 0. At 0.1
  // above the base the slope is at 1 - 0.1 = 0.9.
  EXPECT_NEAR(Physics2D::Linecast({5, -2.9f}, {-5, -2.9f}).point.x, 0.9f, 1e-4f);  // the polygon's slope
}

TEST_F(PhysicsColliderData, CopiesOfALiveColliderKeepItsShape) {
  GameObject& o = Spawn("Tile", {0, 0});
  auto& box = o.AddComponent<BoxCollider2D>();
  box.SetSize({3, 1});
  box.SetIsTrigger(true);
  box.SetOffset({0, 2});
  GameObject* copy = world.Instantiate(o, Vector3(10, 0), std::nullopt, nullptr);
  ASSERT_NE(copy, nullptr);
  auto* copied = copy->GetComponent<BoxCollider2D>();
  EXPECT_EQ(copied->size(), Vector2(3, 1));
  EXPECT_TRUE(copied->isTrigger());
  EXPECT_NEAR(copied->bounds().center().x, 10, 1e-5f);
  EXPECT_NEAR(copied->bounds().center().y, 2, 1e-5f);
  // Starts at x = 5, to the right of the original, which ends at 1.5, so only the copy can be hit.
  // Its left side is at 10 - 3 / 2 = 8.5.
  const RaycastHit2D hit = Physics2D::Linecast({5, 2}, {10, 2});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.gameObject(), copy);
  EXPECT_NEAR(hit.point.x, 8.5f, 1e-4f);
}

struct BadField {
  const char* name;
  const char* component;
  const char* pointer;  // where the message must point
  const char* reason;   // a part of the message
};

void PrintTo(const BadField& c, std::ostream* os) { *os << c.name; }

class PhysicsColliderBadData : public PhysicsColliderData, public ::testing::WithParamInterface<BadField> {};

TEST_P(PhysicsColliderBadData, BadShapeIsAnErrorOfTheFileNotACrash) {
  const BadField& c = GetParam();
  std::string error;
  const auto def = ReadTemplate(Component(c.component), "tile.json", error);
  EXPECT_FALSE(def);
  // The message has to open its location with the file name given to the reader, followed by the
  // path of the field at fault.
  EXPECT_NE(error.find(std::string("tile.json: ") + c.pointer), std::string::npos) << error;
  EXPECT_NE(error.find(c.reason), std::string::npos) << error;
}

// Each polygon breaks one rule. The nine points are convex, so only their number is wrong. Concave
// turns the other way at [1, 0.5], and SelfCrossing mixes left and right turns. In ThreeOnALine
// the corner [1, 0] does not turn at all, which strict convexity rules out. Elements count from
// zero, so "up", the third point, is element 2.
INSTANTIATE_TEST_SUITE_P(
    PhysicsFields, PhysicsColliderBadData,
    ::testing::Values(
        BadField{"TwoPoints", R"({"type": "PolygonCollider2D", "points": [[0, 0], [1, 0]]})",
                 "/object/components/0/points", "at least 3"},
        BadField{"NinePoints",
                 R"({"type": "PolygonCollider2D", "points": [[1,0],[0.77,0.64],[0.17,0.98],[-0.5,0.87],[-0.94,0.34],
                     [-0.94,-0.34],[-0.5,-0.87],[0.17,-0.98],[0.77,-0.64]]})",
                 "/object/components/0/points", "at most 8"},
        BadField{"Concave", R"({"type": "PolygonCollider2D", "points": [[0, 0], [2, 0], [1, 0.5], [2, 2], [0, 2]]})",
                 "/object/components/0/points", "not convex"},
        BadField{"SelfCrossing", R"({"type": "PolygonCollider2D", "points": [[0, 0], [1, 1], [1, 0], [0, 1]]})",
                 "/object/components/0/points", "not convex"},
        BadField{"ThreeOnALine", R"({"type": "PolygonCollider2D", "points": [[0, 0], [1, 0], [2, 0], [1, 1]]})",
                 "/object/components/0/points", "strictly convex"},
        BadField{"RepeatedCorner", R"({"type": "PolygonCollider2D", "points": [[0, 0], [1, 0], [1, 0], [0, 1]]})",
                 "/object/components/0/points", "the same"},
        BadField{"PointNotAPair", R"({"type": "PolygonCollider2D", "points": [[0, 0], [1, 0], "up"]})",
                 "/object/components/0/points", "element 2"},
        BadField{"NegativeBoxSize", R"({"type": "BoxCollider2D", "size": [1, -2]})", "/object/components/0/size",
                 "negative"},
        BadField{"NegativeRadius", R"({"type": "CircleCollider2D", "radius": -1})", "/object/components/0/radius",
                 "negative"},
        BadField{"TriggerNotABool", R"({"type": "CircleCollider2D", "isTrigger": 1})", "/object/components/0/isTrigger",
                 "true or false"},
        BadField{"BaseKindCannotBePlaced", R"({"type": "Collider2D"})", "/object/components/0/type",
                 "cannot be placed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsColliderData, ConvexOutlinesOfEitherWindingAreAccepted) {
  EXPECT_EQ(PolygonCollider2D::CheckPoints({{0, 0}, {1, 0}, {0, 1}}), "");
  // The same triangle as above with its corners listed clockwise.
  EXPECT_EQ(PolygonCollider2D::CheckPoints({{0, 0}, {0, 1}, {1, 0}}), "");
  std::vector<Vector2> octagon;
  // Eight corners are the most allowed, as the NinePoints case shows from the other side. They sit
  // 45 degrees apart on the unit circle, so rounding in the cosines and sines is far too small to
  // flatten a corner.
  for (int i = 0; i < 8; ++i) octagon.push_back({std::cos(i * 3.14159265f / 4), std::sin(i * 3.14159265f / 4)});
  EXPECT_EQ(PolygonCollider2D::CheckPoints(octagon), "");
}

}  // namespace
}  // namespace tp::physicstest
