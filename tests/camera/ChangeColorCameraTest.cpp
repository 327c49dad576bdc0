/*
 * Checks what ChangeColorCamera does at the moment a theme is switched and in the frames after it.
 * SwitchColor acts at once: depending on the theme and the stored level index, it sets colours,
 * pictures, backgrounds, flags and speeds on the camera and the character. The flags it leaves, or
 * that a test sets by hand, then drive blends and zooms while the world steps. Checks made before
 * a Step therefore see the switch alone, and checks made after it see the blend as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "camera/CameraFixture.h"

namespace tp::cameratest {
namespace {

class ChangeColorCameraTest : public CameraFixture {
 protected:
  // The character is added before the first frame, so it is already there when the camera
  // components start. Tests may call SwitchColor straight away, because the sprites it depends on
  // have been collected.
  ChangeColorCameraTest() {
    AddCharacter();
    Step();  // Start: decoration sprites collected, normal background shown
  }
  // Narrowed to float so that the expected values are worked out in the precision of the fields
  // they are compared with.
  float Dt() const { return static_cast<float>(kFrame); }
  // The transition factor is private; scenes and tools read it by name.
  float Elapsed() const { return TypeOf<ChangeColorCamera>().FindField("elapsed")->get(*colours).get<float>(); }
  bool Change() const { return characterAnim->GetBool("Change"); }
  // Speeds that no level rule uses, so that "unchanged" shows.
  void SetMarkedSpeeds(bool change) {
    player->SpeedUp = 2.0f;
    characterAnim->speed = 0.5f;
    cameraAnim->speed = 0.7f;
    characterAnim->SetBool("Change", change);
  }
};

TEST_F(ChangeColorCameraTest, StartShowsTheNormalBackground) {
  EXPECT_TRUE(bgNormal->activeSelf());
  EXPECT_FALSE(bgSnail->activeSelf());
  EXPECT_FALSE(colours->SnailColor);
  EXPECT_EQ(ChangeColorCamera::_instance.get(), colours);
}

// A rule applies only to certain level indices of a theme. For theme 2, index 10 has none, 11 and
// 15 share one result, and 16 and 18 share the next. An empty optional means the value must stay
// as marked, which also shows that some rules leave the camera speed or the "Change" bool alone.
TEST_F(ChangeColorCameraTest, LevelRulesSetSpeedsByTheLevelInPlay) {
  struct Case {
    int theme;
    int32_t level;
    bool changeBefore;
    std::optional<float> speedUp, characterSpeed, cameraSpeed;  // none: unchanged
    std::optional<bool> change;                                 // none: unchanged
  };
  const Case cases[] = {
      {2, 18, false, 4.1f, 1.5f, 1.2f, true},
      {2, 11, true, 3.6f, 1.32f, 0.8f, std::nullopt},
      {2, 15, true, 3.6f, 1.32f, 0.8f, std::nullopt},
      {2, 16, false, 4.1f, 1.5f, 1.2f, true},
      {2, 10, true, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {2, 100, false, 5.0f, 2.55f, 1.45f, true},
      {0, 23, false, 4.35f, 1.9f, std::nullopt, true},
      {0, 2, true, 3.5f, 1.22f, std::nullopt, false},
      {0, 3, true, std::nullopt, std::nullopt, std::nullopt, std::nullopt},  // between rows
      {1, 5, true, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {1, 3, true, 3.2f, 1.14f, std::nullopt, false},
      {1, 39, false, 4.5f, 1.88f, 1.4f, true},
      {3, 4, true, 3.5f, 1.35f, std::nullopt, false},
      {3, 64, false, 5.0f, 2.0f, 1.41f, true},
      {5, 7, true, 3.2f, 1.0f, std::nullopt, false},
      {5, 65, false, 5.3f, 2.11f, 1.54f, true},
      {6, 8, true, 2.9f, 1.2f, 1.0f, false},
      {6, 22, false, 4.5f, 1.82f, 1.18f, true},
      {6, 7, true, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("theme " + std::to_string(c.theme) + ", level index " + std::to_string(c.level));
    // One rig serves all the cases, so the speeds are marked again each time; otherwise the
    // previous row's result could pass for "unchanged". The level is stored before the switch
    // because the rule is chosen during the call.
    SetMarkedSpeeds(c.changeBefore);
    SetLevel(c.level);
    colours->SwitchColor(c.theme);
    EXPECT_EQ(player->SpeedUp, c.speedUp.value_or(2.0f));
    EXPECT_EQ(characterAnim->speed, c.characterSpeed.value_or(0.5f));
    EXPECT_EQ(cameraAnim->speed, c.cameraSpeed.value_or(0.7f));
    EXPECT_EQ(Change(), c.change.value_or(c.changeBefore));
    // The look of the theme is applied either way.
    EXPECT_EQ(overlay->color, ThemeColour(c.theme));
    EXPECT_EQ(camera->backgroundColor, ThemeColour(c.theme));
    EXPECT_EQ(decoA->sprite.name, "Theme/DaGiac" + std::to_string(c.theme));
    EXPECT_EQ(decoB->sprite.name, "Theme/DaGiac" + std::to_string(c.theme));
    EXPECT_TRUE(bgNormal->activeSelf());
    EXPECT_FALSE(bgSnail->activeSelf());
  }
}

// Theme 2 at index 18 would set SpeedUp to 4.1 and the camera animator to 1.2. With no animator on
// the player the whole rule is skipped, not just the animator's part, while the colours still
// change.
TEST_F(ChangeColorCameraTest, LevelRulesNeedTheCharacterAnimator) {
  player->Anim.reset();
  SetMarkedSpeeds(false);
  SetLevel(18);
  colours->SwitchColor(2);
  EXPECT_EQ(player->SpeedUp, 2.0f);
  EXPECT_EQ(cameraAnim->speed, 0.7f);
  EXPECT_EQ(overlay->color, ThemeColour(2));
}

TEST_F(ChangeColorCameraTest, PurpleThemeDropsTheSpeedThenBlendsUpEveryFrame) {
  // The drop to 2.6 happens inside the call; the climb towards 4.8 starts with the next frame.
  colours->SwitchColor(4);
  EXPECT_EQ(player->SpeedUp, 2.6f);
  EXPECT_TRUE(colours->mauTimSpeed);
  EXPECT_EQ(overlay->color, ThemeColour(4));

  const float dt = Dt();
  const float size0 = camera->orthographicSize;
  const float charSpeed0 = characterAnim->speed;
  Step();
  // Each frame closes a fraction of the remaining gap: 2.6 + 2.2 * (1/60) * 0.5 is about 2.618.
  EXPECT_NEAR(player->SpeedUp, 2.6f + (4.8f - 2.6f) * dt * 0.5f, 1e-5);
  EXPECT_NEAR(camera->orthographicSize, size0 + (6 - size0) * dt * 0.22f, 1e-5);
  EXPECT_NEAR(characterAnim->speed, charSpeed0 + (2.1f - charSpeed0) * dt * 1.2f, 1e-5);
  EXPECT_TRUE(Change());
  // Worked out afresh from 1 every frame, not accumulated.
  EXPECT_NEAR(cameraAnim->speed, 1 + 2 * (dt + dt), 1e-5);
  Step(5);
  EXPECT_NEAR(cameraAnim->speed, 1 + 2 * (dt + dt), 1e-5);

  // After 30 s the slowest blend, the size at 0.22 per second, has about 0.1% of its gap left,
  // well within the tolerance.
  Step(60 * 30);
  EXPECT_NEAR(player->SpeedUp, 4.8f, 1e-2);
  EXPECT_NEAR(camera->orthographicSize, 6.0f, 0.05);
}

// Theme 8 sets SnailColor, and while it is set themes 3 and 7 do nothing at all. Theme 8 also ends
// the purple blend and puts the camera animator back to speed 1.
TEST_F(ChangeColorCameraTest, SnailLookBlocksTheGateThemes) {
  SetLevel(4);  // a level where the pink-blur theme has a rule
  colours->mauTimSpeed = true;
  cameraAnim->speed = 0.7f;
  colours->SwitchColor(8);
  EXPECT_TRUE(colours->SnailColor);
  EXPECT_FALSE(colours->mauTimSpeed);
  EXPECT_FALSE(bgNormal->activeSelf());
  EXPECT_TRUE(bgSnail->activeSelf());
  EXPECT_EQ(cameraAnim->speed, 1.0f);
  EXPECT_EQ(overlay->color, ThemeColour(8));

  SetMarkedSpeeds(false);
  // At index 4 theme 3 would raise SpeedUp to 3.5, so the marked 2.0 proves that the call was
  // turned away before its level rule.
  colours->SwitchColor(3);
  EXPECT_EQ(player->SpeedUp, 2.0f);
  EXPECT_EQ(overlay->color, ThemeColour(8));
  EXPECT_TRUE(colours->SnailColor);
  EXPECT_TRUE(bgSnail->activeSelf());
  colours->SwitchColor(7);
  EXPECT_FALSE(colours->GiamToc);
}

// Theme 9 brings back the normal background without clearing SnailColor, so the flag and the
// background shown can disagree.
TEST_F(ChangeColorCameraTest, MapThemeKeepsTheSnailAndPurpleFlags) {
  colours->SnailColor = true;
  colours->mauTimSpeed = true;
  bgNormal->SetActive(false);
  bgSnail->SetActive(true);
  colours->SwitchColor(9);
  EXPECT_TRUE(colours->SnailColor);
  EXPECT_TRUE(colours->mauTimSpeed);
  EXPECT_EQ(overlay->color, ThemeColour(9));
  EXPECT_EQ(decoA->sprite.name, "Theme/DaGiac1");
  EXPECT_TRUE(bgNormal->activeSelf());
  EXPECT_FALSE(bgSnail->activeSelf());
}

TEST_F(ChangeColorCameraTest, SlowDownThemePullsTheSpeedDownEveryFrame) {
  // Theme 7 changes no picture, and a name that no theme uses makes that visible.
  decoA->sprite.name = "Keep";
  colours->SwitchColor(7);
  EXPECT_TRUE(colours->GiamToc);
  EXPECT_EQ(decoA->sprite.name, "Keep");
  player->SpeedUp = 4.0f;
  Step();
  // A tenth of the gap closes per frame: 4.0 - 1.4 * 6/60 gives 3.86.
  EXPECT_NEAR(player->SpeedUp, 4.0f + (2.6f - 4.0f) * Dt() * 6, 1e-5);
  // Later themes' speeds are pulled down too.
  SetLevel(40);
  colours->SwitchColor(6);
  EXPECT_EQ(player->SpeedUp, 5.0f);
  // GiamToc outlives the switch to theme 6, so the 5.0 just set decays too. After 120 frames at
  // 0.9 each, almost none of the 2.4 gap is left.
  Step(120);
  EXPECT_NEAR(player->SpeedUp, 2.6f, 1e-3);
}

TEST_F(ChangeColorCameraTest, ThemeIndicesOutsideTheTableAreIgnored) {
  struct Case {
    int32_t index;
    std::optional<int> appliedTheme;
  };
  // Ten colours: index 10 (the colour count) stands for theme 0.
  const Case cases[] = {{10, 0}, {-1, std::nullopt}, {11, std::nullopt}, {9, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE("index " + std::to_string(c.index));
    // Black matches no theme colour, since those all have 0.5 green, so an ignored index is told
    // apart from an applied one.
    overlay->color = Color::black();
    colours->SwitchColor(c.index);
    EXPECT_EQ(overlay->color, c.appliedTheme ? ThemeColour(*c.appliedTheme) : Color::black());
  }
}

// The missing sprites stop theme 4 before its first effect: the speed is not dropped to 2.6, the
// purple flag stays off and the overlay keeps its initial white.
TEST_F(ChangeColorCameraTest, WithoutDecorationSpritesAThemeChangesNothing) {
  world.Destroy(decoA->gameObject());
  world.Destroy(decoB->gameObject());
  Step();
  player->SpeedUp = 2.0f;
  colours->SwitchColor(4);
  EXPECT_EQ(player->SpeedUp, 2.0f);
  EXPECT_FALSE(colours->mauTimSpeed);
  EXPECT_EQ(overlay->color, Color::white());
}

// Each list is checked on its own. Theme 6 finds neither a colour nor a picture, yet its rule for
// index 8 still sets 2.9. Theme 8 hides BG[0] although there is no second entry to show.
TEST_F(ChangeColorCameraTest, ShortThemeListsInTheSceneAreNotReadPastTheirEnd) {
  colours->color.resize(3);
  colours->daGiac.resize(2);
  colours->BG.resize(1);
  decoA->sprite.name = "Keep";
  player->SpeedUp = 2.0f;
  SetLevel(8);
  colours->SwitchColor(6);
  // The colours and picture are kept; the rest of the theme still applies.
  EXPECT_EQ(overlay->color, Color::white());
  EXPECT_EQ(decoA->sprite.name, "Keep");
  EXPECT_EQ(player->SpeedUp, 2.9f);
  colours->SwitchColor(8);
  EXPECT_TRUE(colours->SnailColor);
  EXPECT_FALSE(bgNormal->activeSelf());
}

TEST_F(ChangeColorCameraTest, TransitionFactorReachesOneAfterOneSecond) {
  colours->Zoom2 = 3.0f;
  colours->duration = 1;
  colours->transition = true;
  colours->zoomIn = true;
  // 59 frames fall just short of the one-second duration and the 60th completes it. A running
  // transition also clears zoomIn, so the two zooms do not compete for the size.
  Step(59);
  EXPECT_FALSE(colours->zoomIn);
  const float elapsed59 = Elapsed();
  EXPECT_LT(elapsed59, 1.0f);
  Step();
  EXPECT_NEAR(Elapsed(), 1.0f, 1e-5);
  EXPECT_NEAR(camera->orthographicSize, 3.0f, 1e-5);
  Step(30);
  EXPECT_NEAR(camera->orthographicSize, 3.0f, 1e-5);
}

TEST_F(ChangeColorCameraTest, ZeroDurationTransitionIsInstantEvenWithTimeStopped) {
  colours->Zoom2 = 3.0f;
  colours->duration = 0;
  colours->transition = true;
  // With time stopped the frame time is zero, and zero divided by a zero duration is NaN, which
  // would stay in any sum it entered. The size has to come out as exactly Zoom2.
  world.SetTimeScale(0);
  Step(3);
  world.SetTimeScale(1);
  Step();
  EXPECT_FALSE(std::isnan(camera->orthographicSize));
  EXPECT_EQ(camera->orthographicSize, 3.0f);
}

TEST_F(ChangeColorCameraTest, ZoomBackReturnsToThePlaySize) {
  camera->orthographicSize = 18;
  colours->zoomIn = true;
  Step(60);
  EXPECT_NEAR(camera->orthographicSize, 4.32f, 1e-4);
  EXPECT_EQ(colours->ZoomIn2, 4.32f);
  // Zooming back leaves the shared transition factor at 0.01, neither 0 nor the 1 of a finished
  // transition.
  EXPECT_FLOAT_EQ(Elapsed(), 0.01f);
}

TEST_F(ChangeColorCameraTest, MapZoomInReachesTenAfterPointThreeSecondsFromAnySize) {
  for (float before : {4.32f, 18.0f, 30.0f}) {
    SCOPED_TRACE("size before " + std::to_string(before));
    camera->orthographicSize = before;
    // The zoom keeps its own clock, which must be reset for each pass or the next one would start
    // already finished.
    colours->timeMapIn = 0;
    colours->isZoomIn = true;
    Step();
    // The zoom runs from 18 whatever the size was before: one frame is 1/18 of 0.3 s, giving 18 -
    // 8/18, about 17.56.
    EXPECT_NEAR(camera->orthographicSize, 18 + (10 - 18) * (Dt() / 0.3f), 1e-4);
    Step(17);
    EXPECT_NEAR(camera->orthographicSize, 10.0f, 1e-3);
    Step(10);
    EXPECT_EQ(camera->orthographicSize, 10.0f);
    colours->isZoomIn = false;
  }
}

// The two markers are reached through references, the flag by its tag. Zooming out brings all
// three to scale 4 and zooming in returns them to 1, with depth kept at 1.
TEST_F(ChangeColorCameraTest, MapZoomOutScalesTheMarkersByTheTransitionFactor) {
  GameObject& marker = world.CreateObject("Marker");
  GameObject& snailMarker = world.CreateObject("SnailMarker");
  GameObject& flag = world.CreateObject("Flag");
  flag.tag = "Flag";
  colours->scaleObj = ObjectRef(marker);
  colours->scaleSnail = ObjectRef(snailMarker);
  // A completed transition leaves the factor at 1: the markers jump.
  colours->transition = true;
  Step(61);
  colours->transition = false;
  colours->isZoomOut = true;
  Step();
  EXPECT_EQ(marker.transform().localScale(), Vector3(4, 4, 1));
  EXPECT_EQ(snailMarker.transform().localScale(), Vector3(4, 4, 1));
  EXPECT_EQ(flag.transform().localScale(), Vector3(4, 4, 1));
  EXPECT_GT(camera->orthographicSize, 3.8f);
  Step(120);
  EXPECT_NEAR(camera->orthographicSize, 18.0f, 1e-3);

  colours->isZoomOut = false;
  colours->isZoomIn = true;
  Step();
  EXPECT_EQ(marker.transform().localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(flag.transform().localScale(), Vector3(1, 1, 1));
}

// Looks the method up by its name and calls it through the binding, so renaming it or changing its
// argument type breaks this test.
TEST_F(ChangeColorCameraTest, SwitchColorIsBoundForScenesAndScripts) {
  const MethodInfo* bound = TypeOf<ChangeColorCamera>().FindMethod("SwitchColor");
  ASSERT_NE(bound, nullptr);
  EXPECT_EQ(bound->arg, ArgKind::Int);
  EXPECT_EQ(bound->call(*colours, 5), "");
  EXPECT_EQ(overlay->color, ThemeColour(5));
}

}  // namespace
}  // namespace tp::cameratest
