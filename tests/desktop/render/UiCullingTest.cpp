// UI that lies wholly outside the game area or its scroll view's clip is not
// drawn, and nothing is rasterised or rendered for it, until it comes into
// view; what is in view, even partly, is drawn as before.
#include <gtest/gtest.h>

#include <string>

#include "RenderFixture.h"
#include "desktop/render/SceneRenderer.h"
#include "desktop/render/SpriteAtlas.h"
#include "desktop/render/TextCache.h"
#include "engine/World.h"
#include "platform/UI.h"

namespace tp::desktop {
namespace {

using rendertest::Near;
using rendertest::Show;

constexpr SDL_Color kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
constexpr SDL_Color kYellow{255, 255, 0, 255}, kBlack{0, 0, 0, 255};

// A 200 x 300 game area with a canvas of the same reference size (one unit
// one pixel) and no camera, so the background is black. Rectangles are
// placed by their lower-left corner from their parent's lower-left corner.
class UiCullingTest : public ::testing::Test {
 public:
  UiCullingTest() : size_(200, 300) {
    folder.Add("CullTest/Red", rendertest::SolidSvg("#ff0000"));
    folder.Add("CullTest/Green", rendertest::SolidSvg("#00ff00"));
    folder.Add("CullTest/Blue", rendertest::SolidSvg("#0000ff"));
    folder.Add("CullTest/Yellow", rendertest::SolidSvg("#ffff00"));
    canvas.AddComponent<Canvas>().referenceResolution = {200, 300};
  }

  GameObject& Element(const std::string& name, GameObject& parent, Vector2 at, Vector2 size) {
    GameObject& o = world.CreateObject(name, &parent.transform());
    RectTransform& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.anchoredPosition = at;
    rt.sizeDelta = size;
    return o;
  }
  // An element with a sprite and, when `words` is set, a label over it.
  GameObject& Tile(const std::string& name, GameObject& parent, Vector2 at, const std::string& sprite,
                   const std::string& words = "") {
    GameObject& o = Element(name, parent, at, {40, 40});
    o.AddComponent<Image>().sprite.name = sprite;
    if (!words.empty()) o.AddComponent<Text>().text = words;
    return o;
  }
  void Render() {
    renderer.Render(world, {0, 0, 200, 300});
    SDL_RenderFlush(out.renderer);
  }

  World world;
  GameObject& canvas = world.CreateObject("Canvas");
  rendertest::SpriteFolder folder;
  rendertest::Offscreen out{200, 300};
  SceneRenderer renderer{out.renderer, folder.root()};

 private:
  rendertest::ScreenSize size_;
};

TEST_F(UiCullingTest, SkipsWhatLiesWhollyOutsideTheScreenOrItsScrollViewUntilItComesIntoView) {
  // The view shows pixels x 50..150, y 100..200 (top-left origin) of a content
  // three views wide.
  GameObject& view = Element("View", canvas, {50, 100}, {100, 100});
  GameObject& content = Element("Content", view, {0, 0}, {300, 100});
  view.AddComponent<ScrollRect>().content = content.GetComponent<RectTransform>();
  Tile("Inside", content, {10, 10}, "CullTest/Red", "In");        // x 60..100
  Tile("Straddling", content, {80, 10}, "CullTest/Green");        // x 130..170, cut at 150
  Tile("Beside", content, {150, 10}, "CullTest/Blue", "Beside");  // x 200..240: on no pixel of the view
  GameObject& off = Tile("OffScreen", canvas, {-100, 250}, "CullTest/Yellow", "Off");  // left of the screen

  out.Fill(kBlack);
  Render();
  EXPECT_EQ(renderer.lastStats().quads, 3) << "Inside's image and label, Straddling's image";
  EXPECT_EQ(renderer.labels().renders(), 1) << "only In is rendered";
  EXPECT_EQ(renderer.atlas().rasterisations(), 2) << "only Red and Green are rasterised";
  const struct {
    const char* what;
    SDL_Color got, want;
  } shown[] = {
      {"inside the view", out.Pixel(90, 180), kRed},
      {"the part of a straddling element in the view", out.Pixel(140, 180), kGreen},
      {"the part of a straddling element outside it", out.Pixel(160, 180), kBlack},
  };
  for (const auto& p : shown) EXPECT_TRUE(Near(p.got, p.want)) << p.what << ": " << Show(p.got);

  // The content scrolled by one and a half views, the element off screen moved on.
  content.GetComponent<RectTransform>()->anchoredPosition = {-150, 0};  // Beside at x 50..90
  off.GetComponent<RectTransform>()->anchoredPosition = {150, 250};     // x 150..190, y 10..50
  out.Fill(kBlack);
  Render();
  EXPECT_EQ(renderer.lastStats().quads, 4) << "Beside's and OffScreen's images and labels";
  EXPECT_EQ(renderer.labels().renders(), 3) << "Beside and Off are rendered now";
  EXPECT_EQ(renderer.atlas().rasterisations(), 4) << "Blue and Yellow are rasterised now";
  EXPECT_TRUE(Near(out.Pixel(80, 180), kBlue)) << Show(out.Pixel(80, 180));
  EXPECT_TRUE(Near(out.Pixel(180, 45), kYellow)) << Show(out.Pixel(180, 45));
  EXPECT_TRUE(Near(out.Pixel(140, 180), kBlack)) << "Straddling has left the view: " << Show(out.Pixel(140, 180));
}

}  // namespace
}  // namespace tp::desktop
