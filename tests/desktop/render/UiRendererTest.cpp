// What the UI draws, in what order, with which tint and clip.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "desktop/render/UiRenderer.h"
#include "engine/World.h"

namespace tp::desktop {
namespace {

// Each test builds a small scene in `world`, has it flattened into a list of UiDraw entries, and
// compares the names, rectangles or colours in that list; no pixel is looked at. Canvas, Element
// and WithImage build the scene, Draws collects the list, and Order reduces it to readable names.
// Positions are worked out for a 720 x 1280 screen, so an element centred on a canvas is centred
// at (360, 640).
class UiRendererTest : public ::testing::Test {
 public:
  UiRendererTest() : screen_(720, 1280) {}

  // Inside the fixture and its tests the plain name Canvas finds this method, so the component has
  // to be written tp::Canvas.
  GameObject& Canvas(const std::string& name, int order = 0) {
    GameObject& o = world.CreateObject(name);
    o.AddComponent<tp::Canvas>().sortingOrder = order;
    return o;
  }
  // A rectangle of `size` reference units centred at `at` from its parent's centre.
  GameObject& Element(const std::string& name, GameObject& parent, Vector2 at = {}, Vector2 size = {100, 100}) {
    GameObject& o = world.CreateObject(name, &parent.transform());
    RectTransform& rt = o.AddComponent<RectTransform>();
    rt.anchoredPosition = at;
    rt.sizeDelta = size;
    return o;
  }
  Image& WithImage(GameObject& o, Color color = Color::white()) {
    Image& image = o.AddComponent<Image>();
    image.color = color;
    return image;
  }

  // Every call walks the scene anew into an empty list and keeps nothing, so a test can change the
  // scene and call it again.
  std::vector<UiDraw> Draws() {
    std::vector<UiDraw> out;
    UiRenderer::Collect(world, out);
    return out;
  }
  // "Image Name", "Text Name", "Clip Name", "End Name" in drawing order.
  std::vector<std::string> Order() {
    std::vector<std::string> names;
    for (const UiDraw& d : Draws()) {
      // Indexed by the value of d.kind, so the strings must stay in the order of that enum's
      // values, and a new kind needs its own string here.
      static const char* kinds[] = {"Image ", "Text ", "Clip ", "End "};
      names.push_back(kinds[static_cast<int>(d.kind)] + d.object->name);
    }
    return names;
  }

  World world;

 private:
  rendertest::ScreenSize screen_;
};

using Names = std::vector<std::string>;

// Top is created first but has sorting order 5, so its T comes last. Bottom and AlsoZero tie at 0
// and keep their creation order. Within a canvas an element comes before its children, and First's
// whole subtree before its sibling Second.
TEST_F(UiRendererTest, DrawsCanvasesBySortingOrderAndChildrenDepthFirst) {
  GameObject& top = Canvas("Top", 5);
  GameObject& bottom = Canvas("Bottom", 0);
  GameObject& alsoZero = Canvas("AlsoZero", 0);
  WithImage(Element("T", top));
  GameObject& panel = Element("Panel", bottom);
  WithImage(panel);
  GameObject& first = Element("First", panel);
  WithImage(first);
  WithImage(Element("Grandchild", first));
  GameObject& label = Element("Second", panel);
  label.AddComponent<Text>().text = "Hi";
  WithImage(Element("Z", alsoZero));
  EXPECT_EQ(Order(), (Names{"Image Panel", "Image First", "Image Grandchild", "Text Second", "Image Z", "Image T"}));
}

// Every case starts from a new canvas holding one element with both an image and a text, then
// makes a single change. Since both are expected in "as built", a missing name is down to that
// change.
TEST_F(UiRendererTest, LeavesOutWhatShowsNothing) {
  struct Case {
    const char* label;
    std::function<void(UiRendererTest&, GameObject& canvas, GameObject& element)> change;
    Names want;
  };
  const std::vector<Case> cases = {
      {"as built", [](UiRendererTest&, GameObject&, GameObject&) {}, {"Image E", "Text E"}},
      {"an inactive element", [](UiRendererTest&, GameObject&, GameObject& e) { e.SetActive(false); }, {}},
      {"a disabled canvas",
       [](UiRendererTest&, GameObject& c, GameObject&) { c.GetComponent<tp::Canvas>()->SetEnabled(false); },
       {}},
      {"an inactive canvas", [](UiRendererTest&, GameObject& c, GameObject&) { c.SetActive(false); }, {}},
      {"a disabled image",
       [](UiRendererTest&, GameObject&, GameObject& e) { e.GetComponent<Image>()->SetEnabled(false); },
       {"Text E"}},
      {"a transparent image",
       [](UiRendererTest&, GameObject&, GameObject& e) { e.GetComponent<Image>()->color.a = 0; },
       {"Text E"}},
      {"an empty text",
       [](UiRendererTest&, GameObject&, GameObject& e) { e.GetComponent<Text>()->text.clear(); },
       {"Image E"}},
      {"a disabled text",
       [](UiRendererTest&, GameObject&, GameObject& e) { e.GetComponent<Text>()->SetEnabled(false); },
       {"Image E"}},
      {"a rectangle of no width",
       [](UiRendererTest&, GameObject&, GameObject& e) {
         // Only the image needs an area to fill; the text is still listed for a rectangle of zero
         // width.
         e.GetComponent<RectTransform>()->sizeDelta = {0, 50};
       },
       {"Text E"}},
      {"a disabled canvas between hides what is inside it",
       [](UiRendererTest& t, GameObject& c, GameObject& e) {
         GameObject& inner = t.Element("Inner", c);
         inner.AddComponent<tp::Canvas>().SetEnabled(false);
         // E moves from the canvas to below Inner, so whether it is drawn now depends on Inner's
         // canvas too.
         e.transform().SetParent(&inner.transform(), false);
       },
       {}},
      {"an enabled canvas between lays out as a rectangle",
       [](UiRendererTest& t, GameObject& c, GameObject& e) {
         GameObject& inner = t.Element("Inner", c);
         inner.AddComponent<tp::Canvas>();
         e.transform().SetParent(&inner.transform(), false);
       },
       {"Image E", "Text E"}},
  };
  for (const Case& c : cases) {
    GameObject& canvas = Canvas("C");
    GameObject& e = Element("E", canvas);
    WithImage(e);
    e.AddComponent<Text>().text = "label";
    c.change(*this, canvas, e);
    EXPECT_EQ(Order(), c.want) << c.label;
    // All cases share one world, so a canvas left over from this case would show up in the next
    // one's Order().
    world.Destroy(canvas);
    world.Step(1.0 / 60);
  }
}

// The renderer keeps the scene's outermost canvases between frames; whatever
// changes the scene's shape, what it draws is what a fresh walk finds.
TEST_F(UiRendererTest, KeptCanvasesFollowEveryChangeOfTheScene) {
  // Lives through all the steps, unlike the walk behind Draws(), so canvases it remembered wrongly
  // after a change would show as a difference between the two.
  UiRenderer kept;
  auto keptOrder = [&] {
    Names names;
    for (const UiDraw& d : kept.Visible(world)) names.push_back(d.object->name);
    return names;
  };
  auto images = [&] {
    Names names;
    for (const UiDraw& d : Draws()) names.push_back(d.object->name);
    return names;
  };
  GameObject& one = Canvas("One", 0);
  WithImage(Element("X", one));
  GameObject& holder = world.CreateObject("Holder");
  GameObject& two = world.CreateObject("Two", &holder.transform());
  two.AddComponent<tp::Canvas>().sortingOrder = 1;
  WithImage(Element("Y", two));
  // Set by the first step and used by a later one. The lambdas capture it by reference, so they
  // read the value it has when they run, not the null it has when the table is built.
  GameObject* three = nullptr;
  struct Step {
    const char* label;
    std::function<void()> change;
    Names drawn;
  };
  // The steps build on each other and must run in this order. Z leads while Three is outermost
  // with order -1; once Three is inside One, that order no longer counts and Z follows X as part
  // of One. With One at 5, Y at order 1 goes first, until Holder gets a canvas of order 10 and
  // takes Two, and so Y, behind X and Z.
  const Step steps[] = {
      {"a new canvas",
       [&] {
         three = &Canvas("Three", -1);
         WithImage(Element("Z", *three));
       },
       {"Z", "X", "Y"}},
      {"a canvas disabled", [&] { two.GetComponent<tp::Canvas>()->SetEnabled(false); }, {"Z", "X"}},
      {"and enabled again", [&] { two.GetComponent<tp::Canvas>()->SetEnabled(true); }, {"Z", "X", "Y"}},
      {"the object above a canvas switched off", [&] { holder.SetActive(false); }, {"Z", "X"}},
      {"and on again", [&] { holder.SetActive(true); }, {"Z", "X", "Y"}},
      {"a canvas moved inside another",
       [&] { three->transform().SetParent(&one.transform(), false); },
       {"X", "Z", "Y"}},
      {"a canvas's order changed", [&] { one.GetComponent<tp::Canvas>()->sortingOrder = 5; }, {"Y", "X", "Z"}},
      {"a canvas added above a canvas", [&] { holder.AddComponent<tp::Canvas>().sortingOrder = 10; }, {"X", "Z", "Y"}},
      {"a canvas removed",
       [&] {
         // Three was moved inside One earlier, so Z goes with it and only Y is left.
         world.Destroy(one);
         world.Step(1.0 / 60);
       },
       {"Y"}},
      {"the scene cleared", [&] { world.Clear(); }, {}},
  };
  // Also gives `kept` a first look at the scene, so that even the first step changes something it
  // has already seen.
  EXPECT_EQ(keptOrder(), (Names{"X", "Y"}));
  for (const Step& step : steps) {
    step.change();
    // The fresh walk is checked first: if only the next line fails, the fault lies in what `kept`
    // remembers.
    EXPECT_EQ(images(), step.drawn) << step.label;
    EXPECT_EQ(keptOrder(), step.drawn) << step.label;
  }
}

TEST_F(UiRendererTest, PlacesElementsInScreenPixels) {
  GameObject& canvas = Canvas("C");
  canvas.GetComponent<tp::Canvas>()->referenceResolution = {360, 640};  // the screen is twice that
  GameObject& e = Element("E", canvas, {0, -100}, {100, 50});
  WithImage(e, {1, 0, 0, 0.5f});
  GameObject& mirrored = Element("M", canvas);
  mirrored.transform().SetLocalScale({-1, 1, 1});
  WithImage(mirrored);
  const std::vector<UiDraw> draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  // At two pixels a unit the size is 200 x 100 and the centre lies 200 pixels below the screen's
  // centre, at (360, 440). The rectangle's corner is therefore (360 - 100, 440 - 50) = (260, 390),
  // with y counted upwards.
  EXPECT_EQ(draws[0].rect, (ScreenRect{260, 390, 200, 100}));
  EXPECT_FLOAT_EQ(draws[0].pixelScale, 2);
  EXPECT_EQ(draws[0].color, (Color{1, 0, 0, 0.5f}));
  EXPECT_FALSE(draws[0].flipX);
  EXPECT_TRUE(draws[1].flipX);
  EXPECT_FALSE(draws[1].flipY);
}

TEST_F(UiRendererTest, TintsButtonsByTheirState) {
  GameObject& canvas = Canvas("C");
  GameObject& button = Element("B", canvas);  // 100 x 100 around the screen centre (360, 640)
  // Green at one half tells a tint multiplied into the image's own colour from one that replaces
  // it: untinted, the result must be 0.5 and not 1.
  WithImage(button, {1, 0.5f, 1, 1});
  Button& b = button.AddComponent<Button>();
  WithImage(Element("Elsewhere", canvas, {0, 300}));
  struct Case {
    const char* label;
    std::function<void()> act;
    Color tint;
  };
  const Color white = Color::white();
  const std::vector<Case> cases = {
      {"normal", [] {}, white},
      {"held on it",
       [] {
         UiEvents::PointerDown({360, 640});
       },
       UiRenderer::kPressedTint},
      {"held, moved a little but still on it",
       [] {
         UiEvents::PointerDown({360, 640});
         // The button covers x 310..410 and y 590..690, so (380, 650) is still on it, while (360,
         // 800) in the next case is above it.
         UiEvents::PointerMove({380, 650});
       },
       UiRenderer::kPressedTint},
      {"held, then moved off it",
       [] {
         UiEvents::PointerDown({360, 640});
         UiEvents::PointerMove({360, 800});
       },
       white},
      {"held elsewhere",
       [] {
         // The centre of Elsewhere, 300 above the screen's centre.
         UiEvents::PointerDown({360, 940});
       },
       white},
      {"released",
       [] {
         UiEvents::PointerDown({360, 640});
         UiEvents::PointerUp({360, 640});
       },
       white},
      {"not interactable", [&b] { b.interactable = false; }, UiRenderer::kDisabledTint},
      {"not interactable, held",
       [&b] {
         // Both states apply at once, and the disabled tint wins over the pressed one.
         b.interactable = false;
         UiEvents::PointerDown({360, 640});
       },
       UiRenderer::kDisabledTint},
      {"a disabled Button component leaves the image alone", [&b] { b.SetEnabled(false); }, white},
  };
  for (const Case& c : cases) {
    // The cases share one button, and some switch these off.
    b.interactable = true;
    b.SetEnabled(true);
    c.act();
    const std::vector<UiDraw> draws = Draws();
    ASSERT_EQ(draws.size(), 2u) << c.label;
    const Color want{c.tint.r, 0.5f * c.tint.g, c.tint.b, c.tint.a};
    EXPECT_NEAR(draws[0].color.r, want.r, 1e-5f) << c.label;
    EXPECT_NEAR(draws[0].color.g, want.g, 1e-5f) << c.label;
    EXPECT_NEAR(draws[0].color.a, want.a, 1e-5f) << c.label;
    EXPECT_EQ(draws[1].color, white) << c.label << ": only the button's own image is tinted";
    // The pointer's state is not part of the scene and outlasts the case, so a press still held
    // would tint the button in the next one.
    UiEvents::PointerUp({0, 0});
  }
}

TEST_F(UiRendererTest, AScrollViewClipsWhatIsBelowIt) {
  GameObject& canvas = Canvas("C");
  GameObject& view = Element("View", canvas, {0, 0}, {200, 300});
  WithImage(view);
  GameObject& content = Element("Content", view, {0, 0}, {200, 900});
  view.AddComponent<ScrollRect>().content = content.GetComponent<RectTransform>();
  WithImage(Element("Item", content));
  WithImage(Element("After", canvas));
  // View's own image comes before its clip begins. The clip then encloses everything below View
  // and ends before the next sibling, After.
  EXPECT_EQ(Order(), (Names{"Image View", "Clip View", "Image Item", "End View", "Image After"}));
  const std::vector<UiDraw> draws = Draws();
  // The clip is View's own rectangle, not that of the 900 high content: 200 x 300 around (360,
  // 640) starts at (260, 490).
  EXPECT_EQ(draws[1].rect, (ScreenRect{260, 490, 200, 300}));
  // A disabled scroll view moves nothing and clips nothing.
  view.GetComponent<ScrollRect>()->SetEnabled(false);
  EXPECT_EQ(Order(), (Names{"Image View", "Image Item", "Image After"}));
}

TEST_F(UiRendererTest, NestedScrollViewsCloseInnermostFirst) {
  GameObject& canvas = Canvas("C");
  GameObject& outer = Element("Outer", canvas, {0, 0}, {200, 300});
  // Neither scroll view is given a content, and each still clips what is below it.
  outer.AddComponent<ScrollRect>();
  GameObject& inner = Element("Inner", outer, {0, 0}, {100, 100});
  WithImage(inner);
  inner.AddComponent<ScrollRect>();
  WithImage(Element("Deep", inner));
  // The last thing in both clips is a disabled canvas: what it hides is
  // skipped and both clips still end, innermost first, before "After".
  GameObject& hidden = Element("Hidden", inner);
  hidden.AddComponent<tp::Canvas>().SetEnabled(false);
  WithImage(Element("InHidden", hidden));
  WithImage(Element("After", canvas));
  EXPECT_EQ(Order(),
            (Names{"Clip Outer", "Image Inner", "Clip Inner", "Image Deep", "End Inner", "End Outer", "Image After"}));
}

}  // namespace
}  // namespace tp::desktop
