// World units to game-area pixels: camera position, rotation and zoom, and
// the quads and texture corners of sprites.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "RenderFixture.h"
#include "desktop/render/QuadBatch.h"
#include "desktop/render/ViewTransform.h"
#include "engine/World.h"
#include "platform/Camera.h"

namespace tp::desktop {
namespace {

constexpr float kTol = 1e-3f;

void ExpectPoint(SDL_FPoint got, SDL_FPoint want, const std::string& label) {
  EXPECT_NEAR(got.x, want.x, kTol) << label;
  EXPECT_NEAR(got.y, want.y, kTol) << label;
}

struct PointCase {
  const char* label;
  Vector2 camera;
  float cameraDegrees;
  float orthographicSize;
  Vector2 world;
  SDL_FPoint want;  // in a 200 x 400 pixel area
};

TEST(ViewTransform, MapsWorldPointsThroughTheCamera) {
  // 400 pixels tall: ortho size 5 gives 40 pixels per unit, 10 gives 20.
  const std::vector<PointCase> cases = {
      {"the camera's position is the centre", {0, 0}, 0, 5, {0, 0}, {100, 200}},
      {"world up is screen up", {0, 0}, 0, 5, {0, 1}, {100, 160}},
      {"world right is screen right", {0, 0}, 0, 5, {1, 0}, {140, 200}},
      {"the top edge is ortho size above the camera", {0, 0}, 0, 5, {0, 5}, {100, 0}},
      {"a larger ortho size zooms out", {0, 0}, 0, 10, {1, 1}, {120, 180}},
      {"a moved camera moves the picture the other way", {3, -2}, 0, 5, {3, -2}, {100, 200}},
      {"a moved camera, point beside it", {3, -2}, 0, 5, {4, -2}, {140, 200}},
      // Turning the camera by +90 turns the picture by -90: what was to the
      // camera's left (world -x) now shows above the centre.
      {"camera turned +90", {0, 0}, 90, 5, {-1, 0}, {100, 160}},
      {"camera turned +90, world up shows to the right", {0, 0}, 90, 5, {0, 1}, {140, 200}},
      {"camera turned 180", {0, 0}, 180, 5, {1, 0}, {60, 200}},
      {"turned and moved", {2, 2}, 90, 5, {2, 3}, {140, 200}},
  };
  for (const PointCase& c : cases) {
    const ViewTransform view(c.camera, c.cameraDegrees, c.orthographicSize, 200, 400);
    ExpectPoint(view.ToPixels(c.world), c.want, c.label);
  }
}

TEST(ViewTransform, AgreesWithTheCameraModel) {
  // The renderer and Camera::WorldToScreenPoint (which taps are mapped with)
  // must put every point on the same pixel, or taps miss what is drawn.
  rendertest::ScreenSize screen(300, 500);
  World world;
  GameObject& eye = world.CreateObject("Camera");
  Camera& camera = eye.AddComponent<Camera>();
  std::mt19937 random(3);
  std::uniform_real_distribution<float> coord(-20, 20), angle(0, 360), size(0.5f, 12);
  for (int i = 0; i < 50; ++i) {
    eye.transform().SetPosition({coord(random), coord(random), -10});
    eye.transform().SetEulerZ(angle(random));
    camera.orthographicSize = size(random);
    const ViewTransform view(eye.transform().position().xy(), eye.transform().eulerZ(), camera.orthographicSize, 300,
                             500);
    const Vector3 world{coord(random), coord(random), 0};
    const Vector3 screen = camera.WorldToScreenPoint(world);
    const SDL_FPoint got = view.ToPixels(world.xy());
    EXPECT_NEAR(got.x, screen.x, 0.01f) << "case " << i;
    EXPECT_NEAR(got.y, 500 - screen.y, 0.01f) << "case " << i;  // screen pixels count from the bottom
  }
}

struct QuadCase {
  const char* label;
  Vector2 position;
  float degrees;
  Vector2 scale;
  Vector2 size;
  QuadCorners want;  // top-left, top-right, bottom-right, bottom-left of the image
};

TEST(ViewTransform, PlacesSpriteQuadsByPositionRotationScaleAndSize) {
  // Camera at the origin, 40 pixels per unit, centre (100, 200).
  const ViewTransform view({0, 0}, 0, 5, 200, 400);
  const std::vector<QuadCase> cases = {
      {"a unit sprite at the centre", {0, 0}, 0, {1, 1}, {1, 1}, {{{80, 180}, {120, 180}, {120, 220}, {80, 220}}}},
      {"moved right and up", {1, 1}, 0, {1, 1}, {1, 1}, {{{120, 140}, {160, 140}, {160, 180}, {120, 180}}}},
      {"twice as wide SVG", {0, 0}, 0, {1, 1}, {2, 1}, {{{60, 180}, {140, 180}, {140, 220}, {60, 220}}}},
      {"scaled", {0, 0}, 0, {3, 0.5f}, {1, 1}, {{{40, 190}, {160, 190}, {160, 210}, {40, 210}}}},
      // +90 turns the image's top to the left.
      {"turned +90", {0, 0}, 90, {1, 2}, {1, 1}, {{{60, 220}, {60, 180}, {140, 180}, {140, 220}}}},
      // A negative scale mirrors the image: its left edge is on the right.
      {"mirrored by scale", {0, 0}, 0, {-1, 1}, {1, 1}, {{{120, 180}, {80, 180}, {80, 220}, {120, 220}}}},
  };
  for (const QuadCase& c : cases) {
    const QuadCorners got = view.SpriteCorners(c.position, c.degrees, c.scale, c.size);
    for (size_t i = 0; i < 4; ++i)
      ExpectPoint(got[i], c.want[i], std::string(c.label) + ", corner " + std::to_string(i));
  }
}

struct FlipCase {
  const char* label;
  bool flipX, flipY;
  QuadCorners want;
};

TEST(QuadBatch, FlipsMirrorTheTextureNotTheQuad) {
  const std::vector<FlipCase> cases = {
      {"no flip", false, false, {{{0.1f, 0.2f}, {0.3f, 0.2f}, {0.3f, 0.4f}, {0.1f, 0.4f}}}},
      {"flipX", true, false, {{{0.3f, 0.2f}, {0.1f, 0.2f}, {0.1f, 0.4f}, {0.3f, 0.4f}}}},
      {"flipY", false, true, {{{0.1f, 0.4f}, {0.3f, 0.4f}, {0.3f, 0.2f}, {0.1f, 0.2f}}}},
      {"both", true, true, {{{0.3f, 0.4f}, {0.1f, 0.4f}, {0.1f, 0.2f}, {0.3f, 0.2f}}}},
  };
  for (const FlipCase& c : cases) {
    const QuadCorners got = QuadBatch::CornerUvs(0.1f, 0.2f, 0.3f, 0.4f, c.flipX, c.flipY);
    for (size_t i = 0; i < 4; ++i)
      ExpectPoint(got[i], c.want[i], std::string(c.label) + ", corner " + std::to_string(i));
  }
}

TEST(QuadBatch, ColoursClampToEightBits) {
  struct Case {
    Color in;
    SDL_Color want;
  };
  const std::vector<Case> cases = {
      {{1, 0, 0.5f, 1}, {255, 0, 128, 255}},
      {{2, -1, 0, 0.25f}, {255, 0, 0, 64}},
      {{std::nanf(""), 1, 1, 1}, {0, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    const SDL_Color got = QuadBatch::ToSdl(c.in);
    EXPECT_EQ(got.r, c.want.r);
    EXPECT_EQ(got.g, c.want.g);
    EXPECT_EQ(got.b, c.want.b);
    EXPECT_EQ(got.a, c.want.a);
  }
}

}  // namespace
}  // namespace tp::desktop
