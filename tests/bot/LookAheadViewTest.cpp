// What the look-ahead measurement counts as on screen: a tile wholly inside
// the camera's view, turned with the camera, and which way a run goes on the
// screen.
#include <gtest/gtest.h>

#include "bot/LookAheadView.h"
#include "platform/Camera.h"
#include "platform/UI.h"
#include "player/PlayerFixture.h"

namespace tp::playertest {
namespace {

using lookahead::ScreenWay;
using lookahead::ViewRect;

class LookAheadView : public PlayerFixture {
 protected:
  LookAheadView() { Screen::SetSize(720, 1280); }  // the portrait game area, 9:16

  Camera& MakeCamera(Vector2 at, float degrees, float size) {
    GameObject& o = world.CreateObject("Main Camera");
    o.tag = "MainCamera";
    o.transform().SetPosition({at.x, at.y, -10});
    o.transform().SetEulerZ(degrees);
    Camera& camera = o.AddComponent<Camera>();
    camera.orthographicSize = size;
    return camera;
  }
};

TEST_F(LookAheadView, ATileCountsOnlyWhenWhollyInsideTheTurnedView) {
  // Size 5 at 9:16: 2.8125 to each side, 5 up and down, before the turn.
  struct Case {
    const char* label;
    Vector2 camera;
    float degrees;
    Vector2 tile;  // centre of a 1 x 1 tile
    bool inside;
  };
  const float d45 = 0.70710678f;
  const Case cases[] = {
      {"level, right edge just inside", {0, 0}, 0, {2.30f, 0}, true},
      {"level, right edge just outside", {0, 0}, 0, {2.32f, 0}, false},
      {"level, top just inside", {0, 0}, 0, {0, 4.49f}, true},
      {"level, top just outside", {0, 0}, 0, {0, 4.51f}, false},
      {"turned 90, the long side lies along x: inside", {0, 0}, 90, {4.49f, 0}, true},
      {"turned 90, the long side lies along x: outside", {0, 0}, 90, {4.51f, 0}, false},
      {"turned 90, the short side lies along y: inside", {0, 0}, 90, {0, 2.30f}, true},
      {"turned 90, the short side lies along y: outside", {0, 0}, 90, {0, 2.32f}, false},
      {"turned 270 away from the origin: inside", {10, 20}, 270, {14.49f, 20}, true},
      {"turned 270 away from the origin: outside", {10, 20}, 270, {10, 22.32f}, false},
      // Turned 45, a tile on the view's up axis reaches 0.707 further up than its centre.
      {"turned 45, up the view: inside", {0, 0}, 45, {-4.28f * d45, 4.28f * d45}, true},
      {"turned 45, up the view: outside", {0, 0}, 45, {-4.31f * d45, 4.31f * d45}, false},
      // Straight up the world the view's side edge comes first: 0.707 (y + 1) <= 2.8125.
      {"turned 45, up world y, the side edge: inside", {0, 0}, 45, {0, 2.9f}, true},
      {"turned 45, up world y, the side edge: outside", {0, 0}, 45, {0, 3.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    world.Clear();
    const ViewRect view = ViewRect::Of(MakeCamera(c.camera, c.degrees, 5));
    EXPECT_NEAR(view.halfSize.x, 2.8125f, 1e-5f);
    EXPECT_NEAR(view.halfSize.y, 5.0f, 1e-5f);
    EXPECT_EQ(view.ContainsBox(c.tile - Vector2{0.5f, 0.5f}, c.tile + Vector2{0.5f, 0.5f}), c.inside);
  }
}

TEST_F(LookAheadView, AgreesWithTheCameraModelOverAGridOfTiles) {
  // The engine's own world-to-viewport mapping is what the renderer draws
  // with; a tile is wholly on screen when its four corners map into [0, 1].
  struct Cam {
    Vector2 at;
    float degrees;
    float size;
  };
  for (const Cam& cam : {Cam{{0, 0}, 0, 4.2f}, Cam{{3, 17}, 90, 3.3f}, Cam{{-2, 40}, 270, 4.2f}, Cam{{1, 5}, 30, 5.0f},
                         Cam{{0, 0}, 333, 3.7f}}) {
    SCOPED_TRACE(testing::Message() << "camera turned " << cam.degrees << ", size " << cam.size);
    world.Clear();
    const Camera& camera = MakeCamera(cam.at, cam.degrees, cam.size);
    const ViewRect view = ViewRect::Of(camera);
    int inside = 0, outside = 0;
    for (float x = -7; x <= 7; x += 0.37f)
      for (float y = -7; y <= 7; y += 0.41f) {
        const Vector2 centre = cam.at + Vector2{x, y};
        bool all = true, nearEdge = false;
        for (Vector2 corner :
             {Vector2{-0.5f, -0.5f}, Vector2{0.5f, -0.5f}, Vector2{-0.5f, 0.5f}, Vector2{0.5f, 0.5f}}) {
          const Vector3 v = camera.WorldToViewportPoint(Vector3(centre + corner));
          all = all && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
          for (float edge : {v.x, v.y, v.x - 1, v.y - 1}) nearEdge = nearEdge || std::fabs(edge) < 1e-4f;
        }
        if (nearEdge) continue;
        const bool ours = view.ContainsBox(centre - Vector2{0.5f, 0.5f}, centre + Vector2{0.5f, 0.5f});
        EXPECT_EQ(ours, all) << "tile at (" << centre.x << ", " << centre.y << ")";
        (all ? inside : outside) += 1;
      }
    EXPECT_GT(inside, 10);
    EXPECT_GT(outside, 10);
  }
}

TEST(LookAheadScreenWay, FollowsTheRunThroughTheCameraTurn) {
  // A camera turned by +d shows the world turned by -d.
  struct Case {
    Vector2 facing;
    float cameraDegrees;
    ScreenWay way;
  };
  const Case cases[] = {
      {{0, 1}, 0, ScreenWay::Up},        {{1, 0}, 0, ScreenWay::Sideways}, {{-1, 0}, 0, ScreenWay::Sideways},
      {{1, 0}, 270, ScreenWay::Up},      {{-1, 0}, 90, ScreenWay::Up},     {{1, 0}, 90, ScreenWay::Down},
      {{0, 1}, 90, ScreenWay::Sideways}, {{0, 1}, 180, ScreenWay::Down},   {{0, 1}, 30, ScreenWay::Up},
      {{0, 1}, 60, ScreenWay::Sideways},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lookahead::WayOnScreen(c.facing, c.cameraDegrees), c.way)
        << "facing (" << c.facing.x << ", " << c.facing.y << "), camera " << c.cameraDegrees;
}

}  // namespace
}  // namespace tp::playertest
