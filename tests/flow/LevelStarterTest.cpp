/*
 * Checks that LevelStarter can start a level without a press on the map. A start stores the
 * choice, has the level loaded, waits for its level-up marker and then places the character and
 * the camera. The tests step the scene frame by frame and watch the objects tagged Level and
 * Player. StartLevel is used once the scene has run a frame, StartLevelInNewScene directly after
 * the scene is set up.
 */
#include <gtest/gtest.h>

#include "camera/FollowCamera.h"
#include "flow/FlowFixture.h"
#include "flow/LevelManager.h"
#include "flow/LevelStarter.h"
#include "flow/UIManager.h"
#include "level/LevelLoader.h"
#include "platform/Camera.h"

namespace tp {
namespace {

struct NumberCase {
  const char* text;
  int number;          // 0: refused
  const char* reason;  // part of the message when refused
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << "\"" << c.text << "\""; }

class LevelStarterNumbers : public flowtest::FlowFixture, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(LevelStarterNumbers, AcceptsOnlyPlayableLevelsWithAFile) {
  const NumberCase& c = GetParam();
  // Outside the valid range, so that an unwanted write on refusal is noticed.
  int number = -7;
  const std::string err = LevelStarter::CheckLevelNumber(c.text, number);
  if (c.number > 0) {
    EXPECT_EQ(err, "");
    EXPECT_EQ(number, c.number);
  } else {
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    EXPECT_EQ(number, -7) << "a refused text leaves the number alone";
  }
}

// The same texts and messages as in LevelNumberTest.cpp, which holds the free CheckLevelNumber to
// them; a change to one list belongs in the other too.
INSTANTIATE_TEST_SUITE_P(Texts, LevelStarterNumbers,
                         ::testing::Values(NumberCase{"1", 1, ""}, NumberCase{"3", 3, ""},
                                           NumberCase{"0", 0, "there is no level 0: levels go from 1 to 145"},
                                           NumberCase{"-1", 0, "there is no level -1"},
                                           NumberCase{"146", 0, "there is no level 146"},
                                           NumberCase{"abc", 0, "whole number from 1 to 145, found \"abc\""},
                                           NumberCase{"", 0, "whole number"}, NumberCase{"1.5", 0, "found \"1.5\""},
                                           NumberCase{"3x", 0, "found \"3x\""}, NumberCase{" 3", 0, "found \" 3\""},
                                           NumberCase{"99999999999", 0, "whole number"},
                                           NumberCase{"2", 0, "level 2 has no level file Levels/Level1/Level2"}));

class LevelStarterTest : public flowtest::FlowFixture {
 protected:
  // The Play scene after its first frame, as the level map would be when a
  // level is chosen.
  LevelStarter& RunningPlayScene() {
    Load("Play");
    Step();
    return LevelStarter::InScene();
  }
  // Null until the character is placed, which the tests use as their condition for waiting.
  GameObject* Character() { return world.FindWithTag("Player"); }
  Vector3 CameraAt() { return Camera::main()->transform().position(); }
};

TEST_F(LevelStarterTest, StartsTheLevelAsChoosingItOnTheMapDoes) {
  LevelStarter& starter = RunningPlayScene();
  starter.StartLevel(1);
  // Stored counting from 0: level 1 gives 0 here, and level 3 gives 2 in the next test.
  EXPECT_EQ(PlayerPrefs::GetInt("ValuePlayLevel"), 0);
  EXPECT_FALSE(store.HasPendingChanges()) << "the choice is saved";
  EXPECT_EQ(LevelManager::_instance->_levelIndex, 1);
  EXPECT_EQ(world.Find("Canvas1/LevelText")->GetComponent<Text>()->text, "1/250");

  // Nothing happens before 0.1 s of game time.
  Step(5);
  // Five frames of 1/60 s are about 0.083 s, still short of the delay.
  EXPECT_EQ(Count("Level"), 0);
  EXPECT_EQ(Character(), nullptr);

  const int frames = RunUntil([&] { return Character() != nullptr; }, 10);
  // -1 means that the wait ran out before the character appeared.
  ASSERT_NE(frames, -1);
  EXPECT_EQ(Count("Level"), 1);
  // Level1 at (3, 4); its marker 2 above, the marker's box offset 0.5 to the
  // right: the centre of the box is (3.5, 6), the character 0.5 below it.
  EXPECT_EQ(Character()->transform().position(), Vector3(3.5f, 5.5f, 0));
  EXPECT_EQ(Character()->name, "0");
  EXPECT_EQ(CameraAt(), Vector3(3.5f, 5.5f, -10));
  EXPECT_EQ(starter.startPosition, Vector3(3.5f, 5.5f, 0));
  EXPECT_TRUE(starter.started);
  UIManager* ui = UIManager::_instance.get();
  EXPECT_EQ(ui->pos, Vector3(3.5f, 5.5f, 0));
  EXPECT_TRUE(ui->isCheckGetPositionFlag);

  FollowCamera* follow = FollowCamera::_instance.get();
  EXPECT_TRUE(follow->isFollow);
  Step(2);
  EXPECT_EQ(follow->target.get(), Character()) << "the camera follows the placed character";
}

TEST_F(LevelStarterTest, WaitsForAMarkerThatComesWithALaterTemplate) {
  LevelStarter& starter = RunningPlayScene();
  starter.StartLevel(3);
  ASSERT_NE(RunUntil([&] { return Count("Level") > 0; }, 10), -1);
  EXPECT_EQ(Character(), nullptr) << "the marker is only in the third template";
  // Counts from the frame in which the first template was seen, not from StartLevel, so the delay
  // before loading is not part of the number.
  const int frames = RunUntil([&] { return Character() != nullptr; }, 10);
  // The third template comes two frames after the first; the character
  // follows within a frame of it.
  EXPECT_GE(frames, 2);
  EXPECT_LE(frames, 3);
  EXPECT_EQ(Count("Level"), 3);
  // The third template, Level1, at (-2, 10): marker box centre (-1.5, 12).
  EXPECT_EQ(Character()->transform().position(), Vector3(-1.5f, 11.5f, 0));
  EXPECT_EQ(PlayerPrefs::GetInt("ValuePlayLevel"), 2);
}

TEST_F(LevelStarterTest, AMarkerThatNeverComesIsOneErrorAndNoCharacter) {
  LevelStarter& starter = RunningPlayScene();
  const Vector3 cameraBefore = CameraAt();
  test::LogCapture log;
  starter.StartLevel(4);
  // The 20 extra frames cover the 0.1 s (6 frames) before loading starts and leave some over in
  // which a repeated error would show.
  Step(LevelStarter::kMarkerWaitFrames + 20);
  EXPECT_EQ(Count("Level"), 1);
  EXPECT_EQ(Character(), nullptr);
  EXPECT_FALSE(starter.started);
  // Without a marker there is no start position, so the camera has to stay where it was.
  EXPECT_EQ(CameraAt(), cameraBefore);
  auto lines = log.Matching("no level-up marker");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("level 4"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("[error]"), std::string::npos) << lines[0];
}

TEST_F(LevelStarterTest, ALevelChosenBeforeTheSceneRunsIsPlacedOnce) {
  // The scene's own level loader loads the map's level on its start.
  Load("Play");
  // No Step has run yet, so the request is made before the scene's own loader starts. The two must
  // end in one load between them.
  LevelStarter::InScene().StartLevelInNewScene(3);
  ASSERT_NE(RunUntil([&] { return Character() != nullptr; }, 20), -1);
  // Ten more frames give a second load time to show itself: level 3 has three templates, so
  // loading it twice would leave 6 instead of 3.
  Step(10);
  EXPECT_EQ(Count("Level"), 3);
  EXPECT_EQ(Count("Player"), 1);
  EXPECT_EQ(Character()->transform().position(), Vector3(-1.5f, 11.5f, 0));
}

TEST_F(LevelStarterTest, ASceneWithoutALevelMapLoadsTheLevelItself) {
  Load("Bare");
  // The loader is added by hand because this scene is used without a level map, and the starter
  // needs one to bring in the level.
  world.CreateObject("LevelLoader").AddComponent<LevelLoader>();
  LevelStarter::InScene().StartLevelInNewScene(1);
  ASSERT_NE(RunUntil([&] { return Character() != nullptr; }, 20), -1);
  EXPECT_EQ(Count("Level"), 1);
}

TEST_F(LevelStarterTest, OneStarterPerScene) {
  LevelStarter& first = RunningPlayScene();
  // RunningPlayScene has already called InScene once, so this call must find that starter again
  // and not add another.
  EXPECT_EQ(&LevelStarter::InScene(), &first);
  EXPECT_EQ(Named("LevelStarter").size(), 1u);
}

}  // namespace
}  // namespace tp
