// A whole frame drawn into an offscreen software renderer, checked pixel by
// pixel where it matters: background, sprites (order, flips, proportions,
// tint, placeholder), the letterbox left alone, UI images, labels and clips.
// Set TP_RENDER_TEST_PNG=/some/file.png to look at the frame.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "desktop/render/SceneRenderer.h"
#include "desktop/render/SpriteAtlas.h"
#include "desktop/render/TextCache.h"
#include "engine/World.h"
#include "platform/Camera.h"
#include "platform/Rendering.h"
#include "platform/UI.h"

namespace tp::desktop {
namespace {

using rendertest::Near;
using rendertest::Show;

// An opaque grey far from the colours the scenes draw, so a stray pixel outside the game area
// stands out against it.
constexpr SDL_Color kLetterbox{80, 80, 80, 255};
constexpr SDL_Color kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
constexpr SDL_Color kYellow{255, 255, 0, 255}, kCyan{0, 255, 255, 255}, kMagenta{255, 0, 255, 255};

// A 240 x 330 output with the game area 200 x 300 at (20, 10); the camera
// shows 10 world units top to bottom: 30 pixels per unit, the world origin at
// output pixel (120, 160).
class SceneRendererTest : public ::testing::Test {
 public:
  // The output is larger than this on each side: 20 pixels at the left, right and bottom and 10 at
  // the top are letterbox. Pixels inside run from x 20 to 219 and y 10 to 309.
  static constexpr Viewport kArea{20, 10, 200, 300};

  // The screen has the size of kArea, so a canvas with a 200 x 300 reference resolution maps one
  // canvas unit to one output pixel. The pixel sums in the UI tests rest on that.
  SceneRendererTest() : size_(200, 300) {
    folder.Add("RenderTest/Red", rendertest::SolidSvg("#ff0000"));
    folder.Add("RenderTest/White", rendertest::SolidSvg("#ffffff"));
    folder.Add("RenderTest/Halves", rendertest::HalvesSvg("#ff0000", "#00ff00"));
    folder.Add("RenderTest/TopBottom", rendertest::TopBottomSvg("#ffff00", "#00ffff"));
    // A 100 x 100 SVG shows as one world unit square, 30 pixels a side here, so this one is two
    // units by one.
    folder.Add("RenderTest/Wide", rendertest::SolidSvg("#ffffff", 200, 100));
    GameObject& eye = world.CreateObject("Main Camera");
    eye.tag = "MainCamera";
    eye.transform().SetPosition({0, 0, -10});
    camera = &eye.AddComponent<Camera>();
    camera->orthographicSize = 5;
    camera->backgroundColor = {0, 0, 1, 1};
  }

  // Returns the component, so a test can set a tint, flip or scale before the first Render().
  SpriteRenderer& Sprite(const std::string& name, const std::string& sprite, Vector2 at, int order = 0) {
    GameObject& o = world.CreateObject(name);
    o.transform().SetPosition({at.x, at.y, 0});
    SpriteRenderer& r = o.AddComponent<SpriteRenderer>();
    r.sprite.name = sprite;
    r.sortingOrder = order;
    return r;
  }
  GameObject& Element(const std::string& name, GameObject& parent, Vector2 anchor, Vector2 pivot, Vector2 at,
                      Vector2 size) {
    GameObject& o = world.CreateObject(name, &parent.transform());
    RectTransform& rt = o.AddComponent<RectTransform>();
    // With both anchors at one point the element does not stretch with its parent, and sizeDelta
    // is simply its size. Anchors and offsets count from the bottom left with y up, unlike output
    // pixels.
    rt.anchorMin = rt.anchorMax = anchor;
    rt.pivot = pivot;
    rt.anchoredPosition = at;
    rt.sizeDelta = size;
    return o;
  }
  void Render() {
    // Nothing here clears the letterbox: a test that checks it calls out.Fill() first. The flush
    // matters to code that reads the surface's bytes directly, as SavePngIfAsked() does.
    renderer.Render(world, kArea);
    SDL_RenderFlush(out.renderer);
  }
  // The output pixel of a world point.
  SDL_Color At(float worldX, float worldY, float dxPixels = 0, float dyPixels = 0) {
    // World y goes up and pixel y down, hence the minus. At(2.5, -1, -10, -10) reads pixel (120 +
    // 75 - 10, 160 + 30 - 10) = (185, 180). The factors hold only for a camera at the origin with
    // orthographicSize 5.
    return out.Pixel(static_cast<int>(120 + worldX * 30 + dxPixels), static_cast<int>(160 - worldY * 30 + dyPixels));
  }
  void SavePngIfAsked() {
    if (const char* file = std::getenv("TP_RENDER_TEST_PNG")) {
      // The RGBA32 surface already has the byte order of a four-channel PNG, and the pitch is
      // passed as the stride so that row padding is skipped. A result of 0 means the write failed,
      // which fails the test.
      EXPECT_NE(stbi_write_png(file, out.width(), out.height(), 4, out.surface->pixels, out.surface->pitch), 0);
    }
  }

  // Declaration order matters from here down: the scene renderer is built from `out` and `folder`,
  // so it must follow them. Members are destroyed in reverse, which ends it while the SDL renderer
  // and the sprite files still exist.
  World world;
  Camera* camera = nullptr;
  rendertest::SpriteFolder folder;
  rendertest::Offscreen out{240, 330};
  SceneRenderer renderer{out.renderer, folder.root()};

 private:
  // Put in place before the constructor's body runs; its destructor restores the default screen
  // size even when a test returns early or changes the size itself.
  rendertest::ScreenSize size_;
};

TEST_F(SceneRendererTest, DrawsTheWorldAndTheUiInsideTheGameArea) {
  // Must come before Render(): the last loop of this test expects exactly this grey outside the
  // area.
  out.Fill(kLetterbox);
  // Made first but on a higher order: drawn over the red one where they overlap.
  Sprite("Over", "RenderTest/White", {0.5f, 0}, 1).color = {0, 1, 0, 1};
  // Spans x -0.5 to 0.5 while Over spans 0 to 1. The probe at 0.2 therefore tests the order, and
  // those at -0.3 and 0.8 see one sprite each.
  Sprite("Red", "RenderTest/Red", {0, 0});
  Sprite("FlippedX", "RenderTest/Halves", {-2, 2}).flipX = true;
  Sprite("FlippedY", "RenderTest/TopBottom", {2, 2}).flipY = true;
  Sprite("Wide", "RenderTest/Wide", {0, -3}).color = {1, 1, 0, 1};
  Sprite("HalfSeen", "RenderTest/Red", {-2, -3}).color = {1, 1, 1, 0.5f};
  // The constructor writes no SVG of this name, so the placeholder has to appear.
  Sprite("Missing", "RenderTest/Nowhere", {2.5f, -1});
  // Centred on pixel (18, 70) and 30 pixels wide, it reaches from x 3 to 33 across the area's edge
  // at 20. The probes at x 22 and 18 look at either side of that edge.
  Sprite("AtTheEdge", "RenderTest/Red", {-3.4f, 3});  // its left part lies in the letterbox
  SpriteRenderer& big = Sprite("Big", "RenderTest/Halves", {-2, -1});
  // The sprite spans x -2.75 to -1.25, so the probes at -2.5 and -1.5 fall in different halves.
  big.transform().SetLocalScale({-1.5f, 1.5f, 1});  // mirrored by scale

  GameObject& canvasObject = world.CreateObject("Canvas");
  canvasObject.AddComponent<Canvas>().referenceResolution = {200, 300};
  // Canvas x 10 to 50 and y 10 to 30 from the bottom become output x 30 to 70 and y 280 to 300;
  // the probe at (50, 290) is the middle.
  Element("Box", canvasObject, {0, 0}, {0, 0}, {10, 10}, {40, 20}).AddComponent<Image>().color = {1, 1, 0, 1};
  Text& label = Element("Label", canvasObject, {0.5f, 1}, {0.5f, 1}, {0, -5}, {180, 40}).AddComponent<Text>();
  label.text = "Hello";
  label.fontSize = 28;
  label.color = Color::black();
  label.alignment = TextAnchor::MiddleCenter;
  // The view covers output x 150 to 210 and y 260 to 300. Its content is centred on (180, 280) and
  // 120 high, so it would start at y 220 if nothing cut it. The probe at y 255 lies inside the
  // content but 5 pixels above the view, and must show the background.
  GameObject& view = Element("View", canvasObject, {1, 0}, {1, 0}, {-10, 10}, {60, 40});
  GameObject& content = Element("Content", view, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 120});
  content.AddComponent<Image>().color = {0, 1, 0, 1};
  view.AddComponent<ScrollRect>().content = content.GetComponent<RectTransform>();

  Render();
  SavePngIfAsked();

  struct Probe {
    const char* what;
    SDL_Color got, want;
  };
  // The colours are read while this array is built, so it has to come after Render(). The
  // background probe is pixel (210, 25), one column right of the label's rectangle.
  const Probe probes[] = {
      {"background", At(3, 4.5f), kBlue},
      {"red sprite", At(-0.3f, 0), kRed},
      {"higher order on top", At(0.2f, 0), kGreen},
      {"higher order sprite beyond the red one", At(0.8f, 0), kGreen},
      {"flipX: right half shows on the left", At(-2.25f, 2), kGreen},
      {"flipX: left half shows on the right", At(-1.75f, 2), kRed},
      {"flipY: bottom half shows on top", At(2, 2.25f), kCyan},
      {"flipY: top half shows at the bottom", At(2, 1.75f), kYellow},
      {"a 2:1 SVG is two units wide", At(-0.9f, -3), kYellow},
      {"... and not wider", At(-1.1f, -3), kBlue},
      {"... and one unit tall", At(0, -3.4f), kYellow},
      {"... not taller", At(0, -3.6f), kBlue},
      {"half transparent red over blue", At(-2, -3), {128, 0, 127, 255}},
      {"placeholder cell", At(2.5f, -1, -10, -10), kMagenta},
      {"placeholder cell beside it", At(2.5f, -1, -2, -10), {0, 0, 0, 255}},
      {"negative scale mirrors: right half on the left", At(-2.5f, -1), kGreen},
      {"negative scale mirrors: left half on the right", At(-1.5f, -1), kRed},
      {"straddling sprite inside the area", out.Pixel(22, 70), kRed},
      {"straddling sprite kept out of the letterbox", out.Pixel(18, 70), kLetterbox},
      {"UI image", out.Pixel(20 + 30, 10 + 280), kYellow},
      {"UI over the world: scroll content inside its view", out.Pixel(20 + 160, 10 + 270), kGreen},
      {"scroll content clipped outside its view", out.Pixel(20 + 160, 10 + 245), kBlue},
  };
  // Near() allows 8 per channel by default, which absorbs rounding in blending, and does not
  // compare alpha.
  for (const Probe& p : probes) EXPECT_TRUE(Near(p.got, p.want)) << p.what << ": " << Show(p.got);

  // The label: dark glyph pixels inside its rectangle, centred.
  int dark = 0, darkLeft = 0, darkRight = 0;
  // The label hangs 5 pixels below the top of the area and is 180 x 40, which gives x 30 to 209
  // and y 15 to 54.
  for (int y = 10 + 5; y < 10 + 45; ++y)
    for (int x = 20 + 10; x < 20 + 190; ++x) {
      const SDL_Color c = out.Pixel(x, y);
      // All three channels must be low: the blue background is dark in red and green too, and only
      // its blue channel keeps it out of the count.
      if (c.r < 60 && c.g < 60 && c.b < 60) {
        ++dark;
        (x < 120 ? darkLeft : darkRight) += 1;
      }
    }
  EXPECT_GT(dark, 100) << "no text drawn";
  // Columns are split at x 120, the middle of the label. A quarter on each side, rather than half,
  // leaves room for letters of unequal weight.
  EXPECT_GT(darkLeft, dark / 4) << "text not centred";
  EXPECT_GT(darkRight, dark / 4) << "text not centred";

  // Nothing at all outside the game area.
  int touched = 0;
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      const bool inside = x >= 20 && x < 220 && y >= 10 && y < 310;
      // Tolerance 0, since even a faint blend into the letterbox counts as drawing there.
      if (!inside && !Near(out.Pixel(x, y), kLetterbox, 0)) ++touched;
    }
  EXPECT_EQ(touched, 0);
}

// A GPU gets the background as the batch's first quad (a call fewer); the
// picture is the one the rectangle fill gives, pixel for pixel.
TEST_F(SceneRendererTest, TheBackgroundAsAQuadLooksAsTheFillDoes) {
  EXPECT_EQ(renderer.background(), SceneRenderer::Background::Fill) << "SDL's software renderer fills";
  camera->backgroundColor = {0.2f, 0.6f, 0.9f, 0.3f};  // drawn opaque whatever its alpha
  Sprite("A", "RenderTest/Halves", {-1, 2});
  Sprite("B", "RenderTest/Red", {1.5f, -3});
  GameObject& canvasObject = world.CreateObject("Canvas");
  canvasObject.AddComponent<Canvas>().referenceResolution = {200, 300};
  // Half transparent, so that the background also takes part in a blend and a difference in it
  // would show through the panel.
  Element("Panel", canvasObject, {0.5f, 0}, {0.5f, 0}, {0, 10}, {120, 40}).AddComponent<Image>().color = {1, 1, 1,
                                                                                                          0.5f};
  // Both pictures start from the same fill and go to the same surface. Rows are copied without
  // their padding, but with the alpha bytes, which Near() would ignore.
  auto picture = [&](SceneRenderer& r) {
    out.Fill(kLetterbox);
    r.Render(world, kArea);
    SDL_RenderFlush(out.renderer);
    std::vector<Uint8> bytes;
    for (int y = 0; y < out.height(); ++y) {
      const auto* row = static_cast<const Uint8*>(out.surface->pixels) + y * out.surface->pitch;
      bytes.insert(bytes.end(), row, row + out.width() * 4);
    }
    return bytes;
  };
  const std::vector<Uint8> filled = picture(renderer);
  SceneRenderer quad{out.renderer, folder.root(), SceneRenderer::Background::Quad};
  const std::vector<Uint8> asQuad = picture(quad);
  EXPECT_TRUE(filled == asQuad) << "the two backgrounds differ";
  // The background quad, both sprites and the panel all fit in one call, so the background does
  // not bring a texture change with it.
  EXPECT_EQ(quad.lastStats().geometryCalls, 1);
  EXPECT_EQ(quad.lastStats().quads, renderer.lastStats().quads) << "the background is not counted";
  // 0.2, 0.6 and 0.9 of 255 are 51, 153 and 229.5; the tolerance of 1 allows the last to round
  // either way. The alpha of 0.3 must leave no trace.
  EXPECT_TRUE(Near(At(-3, 4.5f), {51, 153, 230, 255}, 1)) << Show(At(-3, 4.5f));
  EXPECT_TRUE(Near(out.Pixel(5, 5), kLetterbox, 0)) << "outside the game area";
}

TEST_F(SceneRendererTest, SpritesSharingAPageDrawInOneCall) {
  // Six columns at x -3 to 2 and ten rows at y -5 to 4. Neighbours touch edge to edge, yet need no
  // split because they share a texture, and even the cut bottom row counts as drawn.
  for (int i = 0; i < 60; ++i)
    Sprite("S" + std::to_string(i), i % 2 ? "RenderTest/Red" : "RenderTest/Halves",
           {static_cast<float>(i % 6) - 3, static_cast<float>(i / 6) - 5});
  Render();
  EXPECT_EQ(renderer.lastStats().geometryCalls, 1);
  EXPECT_EQ(renderer.lastStats().quads, 60);
  // A placeholder (its own texture) drawn before a sprite it is under splits
  // the run in three; away from it, the sprite still joins the first run.
  Sprite("Missing", "RenderTest/Nowhere", {-3, 0});  // where S30 is
  // S30 is number 5 * 6 + 0, at (-3, 0). The higher order puts it after the placeholder, which it
  // covers, so it cannot move back into the first run: page, placeholder, page.
  world.Find("S30")->GetComponent<SpriteRenderer>()->sortingOrder = 1;
  Render();
  EXPECT_EQ(renderer.lastStats().geometryCalls, 3);
  EXPECT_EQ(renderer.lastStats().quads, 61);
  // The placeholder now spans x 2 to 3, far from S30 at -3.5 to -2.5. S30 can join the tiles' run,
  // which leaves that run and the placeholder.
  world.Find("Missing")->transform().SetPosition({2.5f, 0, 0});
  Render();
  EXPECT_EQ(renderer.lastStats().geometryCalls, 2);
  // Off the screen: not drawn at all.
  world.Find("S0")->transform().SetPosition({50, 0, 0});
  Render();
  // The 60 tiles and the placeholder, less S0.
  EXPECT_EQ(renderer.lastStats().quads, 60);
}

TEST_F(SceneRendererTest, AMenuOfButtonsWithLabelsOverTheWorldDrawsInOneCall) {
  // The labels share the sprites' page, so buttons and their labels do not
  // take turns between textures.
  for (int i = 0; i < 6; ++i) Sprite("Tile" + std::to_string(i), "RenderTest/Halves", {static_cast<float>(i) - 3, -4});
  GameObject& canvasObject = world.CreateObject("Canvas");
  canvasObject.AddComponent<Canvas>().referenceResolution = {200, 300};
  for (int i = 0; i < 4; ++i) {
    GameObject& button = Element("Button" + std::to_string(i), canvasObject, {0.5f, 1}, {0.5f, 1},
                                 {0, -10 - 50.0f * static_cast<float>(i)}, {160, 40});
    button.AddComponent<Image>().sprite.name = "RenderTest/White";
    Text& label = Element("Label", button, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {150, 36}).AddComponent<Text>();
    label.text = "Level " + std::to_string(i + 1);
    label.fontSize = 20;
    label.color = Color::black();
    label.alignment = TextAnchor::MiddleCenter;
  }
  Render();
  // Six tiles, four buttons and four labels: a label counts as one quad, however many letters it
  // has.
  EXPECT_EQ(renderer.lastStats().quads, 6 + 4 + 4);
  EXPECT_EQ(renderer.lastStats().geometryCalls, 1);
  // And the labels show: dark glyph pixels on the first button's white.
  int dark = 0;
  // The first button covers x 40 to 199 and y 20 to 59. The scan stays within it, where the white
  // image has red 255, so a low red value can only come from the label.
  for (int x = 20 + 40; x < 20 + 160; ++x)
    for (int y = 10 + 10; y < 10 + 50; ++y) dark += out.Pixel(x, y).r < 100;
  EXPECT_GT(dark, 30);
}

TEST_F(SceneRendererTest, SpritesOffScreenAreLeftOutBeforeTheirImageIsLoaded) {
  // Above and below the game area (10 units high): never drawn, never rasterised.
  Sprite("Above", "RenderTest/Red", {0, 6});
  // The area shows y -5 to 5. This sprite's top edge is at -6 and the other's bottom edge at 5.5,
  // so neither reaches it.
  Sprite("Below", "RenderTest/Halves", {1, -6.5f});
  Render();
  EXPECT_EQ(renderer.lastStats().quads, 0);
  // Checked before the visible sprites are added, because drawing those needs their image.
  EXPECT_EQ(renderer.atlas().rasterisations(), 0);

  // A wide sprite whose centre is beyond the right edge but whose left part
  // reaches into view is drawn, upright or turned so that it reaches down.
  SpriteRenderer& wide = Sprite("Wide", "RenderTest/Wide", {5.5f, 0});
  // The area ends at x 3.33, so the centre at 5.5 is outside while the strip from 2.5 is visible.
  // A test of the centre alone would drop it.
  wide.transform().SetLocalScale({3, 1, 1});  // 6 units wide: x 2.5 to 8.5
  SpriteRenderer& turned = Sprite("Turned", "RenderTest/Wide", {0, 7.5f});
  turned.transform().SetLocalScale({3, 1, 1});
  // Unturned, the sprite would span y 7 to 8 and stay out of sight; the turn brings its end down
  // to 4.5, below the top edge at 5.
  turned.transform().SetLocalEulerZ(90);  // 6 units tall: y 4.5 to 10.5
  Render();
  EXPECT_EQ(renderer.lastStats().quads, 2);
  EXPECT_TRUE(Near(At(3.0f, 0), {255, 255, 255, 255})) << Show(At(3.0f, 0));
  EXPECT_TRUE(Near(At(0, 4.8f), {255, 255, 255, 255})) << Show(At(0, 4.8f));
}

TEST_F(SceneRendererTest, ASteadyFrameUploadsNothing) {
  Sprite("A", "RenderTest/Red", {0, 0});
  GameObject& canvasObject = world.CreateObject("Canvas");
  canvasObject.AddComponent<Canvas>().referenceResolution = {200, 300};
  Text& label = Element("Label", canvasObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {180, 60}).AddComponent<Text>();
  label.text = "Steady";
  label.fontSize = 30;
  label.color = {1, 0, 0, 1};
  Render();
  // Taken after the first frame, which has to load the images; the later frames are measured
  // against it.
  const int rasterised = renderer.atlas().rasterisations();
  for (int i = 0; i < 5; ++i) Render();
  EXPECT_EQ(renderer.atlas().rasterisations(), rasterised);
  // Zooming in far makes the sprite sharper once, not every frame.
  camera->orthographicSize = 0.5f;
  // One world unit is now 300 pixels instead of 30. The first frame may rasterise the sprite again
  // at the larger size, and the second must reuse the result.
  Render();
  Render();
  EXPECT_EQ(renderer.atlas().rasterisations(), rasterised + 1);
  camera->orthographicSize = 5;

  // A colour change shows at once without rendering the label again.
  auto redGlyphPixels = [&](bool wantRed) {
    // Scans the label's rectangle, x 30 to 209 and y 130 to 189. The thresholds count nearly solid
    // glyph pixels and pass over edges blended with the blue background.
    int count = 0;
    for (int y = 10 + 120; y < 10 + 180; ++y)
      for (int x = 20 + 10; x < 20 + 190; ++x) {
        const SDL_Color c = out.Pixel(x, y);
        if (wantRed ? (c.r > 200 && c.g < 60 && c.b < 60) : (c.g > 200 && c.r < 60 && c.b < 60)) ++count;
      }
    return count;
  };
  // The red sprite lies under the label at the origin and would be counted as red glyph pixels.
  world.Find("A")->SetActive(false);
  Render();
  EXPECT_GT(redGlyphPixels(true), 50);
  const int renders = renderer.labels().renders();
  label.color = {0, 1, 0, 1};
  Render();
  EXPECT_EQ(redGlyphPixels(true), 0);
  EXPECT_GT(redGlyphPixels(false), 50);
  EXPECT_EQ(renderer.labels().renders(), renders);
  // Its text changing renders it again, once.
  label.text = "Changed";
  Render();
  Render();
  // Two frames but one more render: the second frame finds the new text already rendered.
  EXPECT_EQ(renderer.labels().renders(), renders + 1);
}

TEST_F(SceneRendererTest, LeavesTheRendererStateAsItFoundIt) {
  Sprite("A", "RenderTest/Red", {0, 0});
  // Each value set here differs from SDL's default, so a Render() that merely reset the state
  // would fail as surely as one that left its own behind.
  const SDL_Rect viewport{1, 2, 100, 90}, clip{3, 4, 20, 10};
  SDL_RenderSetViewport(out.renderer, &viewport);
  SDL_RenderSetClipRect(out.renderer, &clip);
  SDL_SetRenderDrawColor(out.renderer, 1, 2, 3, 4);
  SDL_SetRenderDrawBlendMode(out.renderer, SDL_BLENDMODE_ADD);
  Render();
  SDL_Rect gotViewport{}, gotClip{};
  SDL_RenderGetViewport(out.renderer, &gotViewport);
  SDL_RenderGetClipRect(out.renderer, &gotClip);
  EXPECT_TRUE(SDL_RectEquals(&gotViewport, &viewport));
  EXPECT_TRUE(SDL_RectEquals(&gotClip, &clip));
  Uint8 r, g, b, a;
  SDL_GetRenderDrawColor(out.renderer, &r, &g, &b, &a);
  // Widened to int so that a failure prints numbers; gtest shows Uint8 values as characters.
  EXPECT_EQ((std::array<int, 4>{r, g, b, a}), (std::array<int, 4>{1, 2, 3, 4}));
  SDL_BlendMode blend;
  SDL_GetRenderDrawBlendMode(out.renderer, &blend);
  EXPECT_EQ(blend, SDL_BLENDMODE_ADD);
}

TEST_F(SceneRendererTest, WithoutACameraTheAreaIsBlackAndTheUiStillShows) {
  camera->SetEnabled(false);
  out.Fill(kLetterbox);
  Sprite("A", "RenderTest/Red", {0, 0});
  GameObject& canvasObject = world.CreateObject("Canvas");
  canvasObject.AddComponent<Canvas>().referenceResolution = {200, 300};
  Element("Box", canvasObject, {0, 0}, {0, 0}, {0, 0}, {50, 50}).AddComponent<Image>();
  Render();
  // The red sprite sits exactly here, so black also shows that the world's sprites are not drawn
  // without a camera.
  EXPECT_TRUE(Near(At(0, 0), {0, 0, 0, 255})) << Show(At(0, 0));
  // The image has no colour set and shows white. Its 50 x 50 box in the bottom left corner covers
  // x 20 to 69 and y 260 to 309, with (45, 285) in the middle.
  EXPECT_TRUE(Near(out.Pixel(20 + 25, 10 + 275), {255, 255, 255, 255})) << Show(out.Pixel(45, 285));
  EXPECT_TRUE(Near(out.Pixel(5, 5), kLetterbox, 0));
}

TEST_F(SceneRendererTest, DrawsAWorldThatIsNotCurrentByItsOwnCameraAndScreen) {
  Sprite("Red", "RenderTest/Red", {0, 0});
  GameObject& canvasObject = world.CreateObject("Canvas");
  canvasObject.AddComponent<Canvas>().referenceResolution = {200, 300};
  Element("Box", canvasObject, {0, 0}, {0, 0}, {10, 10}, {40, 20}).AddComponent<Image>().color = {1, 1, 0, 1};
  struct Probe {
    const char* what;
    int x, y;
  };
  // Points near edges are chosen so that a changed scale shows: the sprite ends 15 pixels from its
  // centre and is probed at 14, and the box ends at x 70 with a probe at 75.
  const Probe probes[] = {{"background", 120 + 3 * 30, 160 - 4 * 30},
                          {"sprite", 120 - 9, 160},
                          {"sprite edge", 120 + 14, 160 + 14},
                          {"UI box", 20 + 30, 10 + 300 - 20},
                          {"beside the UI box", 20 + 55, 10 + 300 - 20}};
  out.Fill(kLetterbox);
  Render();
  // These colours, drawn before the second world exists, are the reference for the frame below.
  std::vector<SDL_Color> alone;
  for (const Probe& p : probes) alone.push_back(out.Pixel(p.x, p.y));

  // Another world is current, with a camera of its own and a wider screen.
  World other;
  // Wider than the 200 x 300 of the fixture, so a canvas laid out by the current screen would move
  // or scale the box. The fixture's size_ still restores the default at the end.
  Screen::SetSize(900, 300);
  GameObject& eye = other.CreateObject("Main Camera");
  eye.tag = "MainCamera";
  eye.transform().SetPosition({4, 4, -10});
  // Were this camera used by mistake, the background would be red and the sprite displaced.
  eye.AddComponent<Camera>().backgroundColor = {1, 0, 0, 1};
  // Creating a world makes it the current one. Without that the comparison below would prove
  // nothing, so the test stops here if it fails.
  ASSERT_EQ(World::Current(), &other);

  out.Fill(kLetterbox);
  Render();
  // Drawing the fixture's world must leave the current world as it was for the caller.
  EXPECT_EQ(World::Current(), &other);
  for (size_t i = 0; i < std::size(probes); ++i)
    EXPECT_TRUE(Near(out.Pixel(probes[i].x, probes[i].y), alone[i], 0))
        << probes[i].what << ": " << Show(out.Pixel(probes[i].x, probes[i].y)) << ", drawn alone " << Show(alone[i]);
}

}  // namespace
}  // namespace tp::desktop
