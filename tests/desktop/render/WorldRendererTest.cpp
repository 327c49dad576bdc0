// Which sprites the camera draws, and in what order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "desktop/render/WorldRenderer.h"
#include "engine/World.h"

namespace tp::desktop {
namespace {

// Checks which sprites are drawn, in what order and with what pose, by building a small scene in a
// fresh World and reading the SpriteDraw list made from it. The list comes from the static
// Collect, mostly as names through Drawn; the last test also keeps one WorldRenderer alive over a
// chain of scene changes and compares its Visible with Collect after each. The camera stands at z
// -10, so a sprite at z 0 is 10 units in front of it. Where objects are destroyed, a Step follows
// before the list is read again.
class WorldRendererTest : public ::testing::Test {
 public:
  WorldRendererTest() {
    GameObject& eye = world.CreateObject("Camera");
    eye.transform().SetPosition({0, 0, -10});
    camera = &eye.AddComponent<Camera>();
  }

  // The sprite gets a name because a renderer without one is not drawn; tests that add a
  // SpriteRenderer by hand must name it too. Callers go on using the returned reference while more
  // objects are made.
  SpriteRenderer& Sprite(const std::string& name, int order = 0, Transform* parent = nullptr) {
    GameObject& o = world.CreateObject(name, parent);
    SpriteRenderer& r = o.AddComponent<SpriteRenderer>();
    r.sprite.name = "Tile";
    r.sortingOrder = order;
    return r;
  }

  // Names of the objects drawn, in drawing order.
  std::vector<std::string> Drawn() {
    std::vector<SpriteDraw> draws;
    WorldRenderer::Collect(world, *camera, draws);
    std::vector<std::string> names;
    for (const SpriteDraw& d : draws) names.push_back(d.renderer->gameObject().name);
    return names;
  }

  World world;
  Camera* camera = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(WorldRendererTest, DrawsBySortingOrderThenInSceneOrder) {
  SpriteRenderer& a = Sprite("A", 5);
  Sprite("B", -1);
  Sprite("C", 5);
  // Made last, but it is A's child: in scene order it comes right after A.
  Sprite("D", 5, &a.transform());
  Sprite("E", 0, &a.transform());
  // Scene order is A, D, E, B, C: a parent, then its children, then the next top-level object.
  // Sorting by -1, 0, 5 puts B and E first and leaves the three fives as the scene has them.
  EXPECT_EQ(Drawn(), (Names{"B", "E", "A", "D", "C"}));
  // A change of order made in Update shows in the same frame's drawing.
  a.sortingOrder = -2;
  // D stays at 5 although its parent went to -2: the order is the renderer's own and is not
  // inherited.
  EXPECT_EQ(Drawn(), (Names{"A", "B", "E", "D", "C"}));
}

TEST_F(WorldRendererTest, LeavesOutWhatShowsNothing) {
  struct Case {
    const char* label;
    std::function<void(SpriteRenderer&)> change;
    bool drawn;
  };
  // Only an alpha of exactly 0 drops a sprite here; 0.01 is still drawn.
  const std::vector<Case> cases = {
      {"a plain sprite", [](SpriteRenderer&) {}, true},
      {"a disabled renderer", [](SpriteRenderer& r) { r.SetEnabled(false); }, false},
      {"an inactive object", [](SpriteRenderer& r) { r.gameObject().SetActive(false); }, false},
      {"an inactive parent", [](SpriteRenderer& r) { r.transform().parent()->gameObject().SetActive(false); }, false},
      {"no sprite", [](SpriteRenderer& r) { r.sprite.name.clear(); }, false},
      {"fully transparent", [](SpriteRenderer& r) { r.color.a = 0; }, false},
      {"nearly transparent", [](SpriteRenderer& r) { r.color.a = 0.01f; }, true},
      {"tinted black", [](SpriteRenderer& r) { r.color = Color::black(); }, true},
  };
  for (const Case& c : cases) {
    GameObject& parent = world.CreateObject("Parent");
    SpriteRenderer& r = Sprite("S", 0, &parent.transform());
    c.change(r);
    EXPECT_EQ(Drawn(), c.drawn ? Names{"S"} : Names{}) << c.label;
    // Takes S along with its parent. A drawn S left over would appear in the next case's list as a
    // second name.
    world.Destroy(parent);
    world.Step(1.0 / 60);
  }
}

TEST_F(WorldRendererTest, DrawsEveryRendererOfAnObject) {
  SpriteRenderer& first = Sprite("Both", 1);
  SpriteRenderer& second = first.gameObject().AddComponent<SpriteRenderer>();
  second.sprite.name = "Diamond";
  second.sortingOrder = 0;
  std::vector<SpriteDraw> draws;
  WorldRenderer::Collect(world, *camera, draws);
  ASSERT_EQ(draws.size(), 2u);
  // Compared by address, since both renderers share one object and so one name. The second was
  // added later but has order 0 against 1, so it comes first.
  EXPECT_EQ(draws[0].renderer, &second);
  EXPECT_EQ(draws[1].renderer, &first);
}

TEST_F(WorldRendererTest, CullsByTheCameraLayerDistance) {
  // Layer 8 is drawn up to 12 units from the camera; other layers to the far plane.
  camera->layerCullDistances[8] = 12;
  struct Case {
    const char* label;
    int layer;
    Vector3 position;
    bool spherical;
    bool drawn;
  };
  // With the limit at 12, z 2 is exactly 12 units deep and still drawn, while z 2.5 is 12.5 and is
  // not. The sprite at x 100 is only 10 deep, so it stays unless the distance is spherical. On
  // layer 0, z 991 is 1001 deep, past the far plane the camera has by default.
  const std::vector<Case> cases = {
      {"at the camera's depth plus 10", 8, {0, 0, 0}, false, true},
      {"just inside", 8, {0, 0, 2}, false, true},
      {"beyond the distance", 8, {0, 0, 2.5f}, false, false},
      {"far to the side counts along the view only", 8, {100, 0, 0}, false, true},
      {"from the camera when spherical", 8, {9, 0, -10}, true, true},
      {"from the camera when spherical, too far", 8, {0, 12.5f, -10}, true, false},
      {"another layer is limited by the far plane only", 0, {0, 0, 500}, false, true},
      {"beyond the far plane", 0, {0, 0, 991}, false, false},
  };
  for (const Case& c : cases) {
    // Written for every case, because the camera is shared and would keep the last case's setting.
    camera->layerCullSpherical = c.spherical;
    SpriteRenderer& r = Sprite("S");
    r.gameObject().SetLayer(c.layer);
    r.transform().SetPosition(c.position);
    EXPECT_EQ(Drawn(), c.drawn ? Names{"S"} : Names{}) << c.label;
    world.Destroy(r.gameObject());
    world.Step(1.0 / 60);
  }
}

TEST_F(WorldRendererTest, ReadsTheWorldPoseOfEachSprite) {
  GameObject& parent = world.CreateObject("Parent");
  parent.transform().SetPosition({2, 1, 0});
  parent.transform().SetEulerZ(90);
  parent.transform().SetLocalScale({2, 2, 1});
  SpriteRenderer& child = Sprite("Child", 0, &parent.transform());
  child.transform().SetLocalPosition({1, 0, 0});
  child.transform().SetLocalScale({1, -0.5f, 1});
  std::vector<SpriteDraw> draws;
  WorldRenderer::Collect(world, *camera, draws);
  ASSERT_EQ(draws.size(), 1u);
  // The child's local (1, 0) is scaled by 2 to (2, 0), turned by 90 to (0, 2) and moved by (2, 1),
  // which gives (2, 3).
  EXPECT_NEAR(draws[0].position.x, 2, 1e-4f);
  EXPECT_NEAR(draws[0].position.y, 3, 1e-4f);
  EXPECT_NEAR(draws[0].degrees, 90, 1e-3f);
  EXPECT_NEAR(draws[0].scale.x, 2, 1e-4f);
  // 2 times -0.5: the minus sign must survive, as it is what mirrors the image.
  EXPECT_NEAR(draws[0].scale.y, -1, 1e-4f);
}

// The renderer keeps the scene's sprite renderers between frames; whatever
// changes the scene's shape, what it draws is what a fresh walk finds.
TEST_F(WorldRendererTest, KeptSpritesFollowEveryChangeOfTheScene) {
  WorldRenderer kept;
  // Looks up camera at the time of the call, so it follows the last step, which replaces it.
  auto keptNames = [&] {
    Names names;
    for (const SpriteDraw& d : kept.Visible(world, *camera)) names.push_back(d.renderer->gameObject().name);
    return names;
  };
  SpriteRenderer& a = Sprite("A");
  SpriteRenderer& b = Sprite("B", 0, &a.transform());
  GameObject& plain = world.CreateObject("Plain");
  GameObject& c = world.CreateObject("C");
  c.AddComponent<SpriteRenderer>().sprite.name = "Tile";
  struct Step {
    const char* label;
    std::function<void()> change;
    Names drawn;
  };
  GameObject* d = nullptr;
  // The steps build on each other and must run in this order. The first sets d for a later one,
  // and once the scene is cleared a, b, c, plain and d no longer refer to live objects. All
  // sprites have sorting order 0, so the names come in plain scene order.
  const Step steps[] = {
      {"new sprites",
       [&] {
         d = &Sprite("D").gameObject();
         Sprite("F", 0, &d->transform());
       },
       {"A", "B", "C", "D", "F"}},
      {"a sprite added to an object",
       [&] { plain.AddComponent<SpriteRenderer>().sprite.name = "Tile"; },
       {"A", "B", "Plain", "C", "D", "F"}},
      {"a parent switched off", [&] { a.gameObject().SetActive(false); }, {"Plain", "C", "D", "F"}},
      {"a child switched off below it", [&] { b.gameObject().SetActive(false); }, {"Plain", "C", "D", "F"}},
      {"the parent on again, the child still off",
       [&] { a.gameObject().SetActive(true); },
       {"A", "Plain", "C", "D", "F"}},
      {"moved below another parent", [&] { c.transform().SetParent(&a.transform()); }, {"A", "C", "Plain", "D", "F"}},
      {"moved to the top level, last", [&] { c.transform().SetParent(nullptr); }, {"A", "Plain", "D", "F", "C"}},
      {"a renderer disabled", [&] { a.SetEnabled(false); }, {"Plain", "D", "F", "C"}},
      {"a renderer removed",
       [&] {
         world.Destroy(*plain.GetComponent<SpriteRenderer>());
         world.Step(1.0 / 60);
       },
       {"D", "F", "C"}},
      {"an object removed with its children",
       [&] {
         world.Destroy(*d);
         world.Step(1.0 / 60);
       },
       {"C"}},
      {"the scene cleared and another made",
       [&] {
         world.Clear();
         GameObject& eye = world.CreateObject("Camera");
         eye.transform().SetPosition({0, 0, -10});
         camera = &eye.AddComponent<Camera>();
         Sprite("E");
       },
       {"E"}},
  };
  // Asked once before any change, so the renderer already holds a list that the steps can make out
  // of date.
  EXPECT_EQ(keptNames(), (Names{"A", "B", "C"}));
  for (const Step& step : steps) {
    step.change();
    // The fresh walk is checked first: if it passes and the kept list fails, the kept list is what
    // went stale.
    EXPECT_EQ(Drawn(), step.drawn) << step.label;
    EXPECT_EQ(keptNames(), step.drawn) << step.label;
  }
}

}  // namespace
}  // namespace tp::desktop
