// The level map and the play screen around a run, on a small map of four
// levels (fixtures/flow/Scenes/Map.json): the map's first run and refresh,
// the level start, the help panel, game over, the map view, the restart and
// the way back to the map.
#include <gtest/gtest.h>

#include <cmath>

#include "core/StoreKeys.h"
#include "flow/FlowFixture.h"
#include "flow/GameManager.h"
#include "flow/LevelButtonPress.h"
#include "flow/LevelManager.h"
#include "flow/UIManager.h"
#include "platform/Camera.h"
#include "platform/Time.h"

namespace tp {
namespace {

class LevelMapTest : public flowtest::FlowFixture {
 protected:
  // False covers both a hidden object and a path that matches nothing; use Child where the object
  // has to exist.
  bool Active(const std::string& path) {
    GameObject* o = world.Find(path);
    return o && o->activeInHierarchy();
  }
  // Inactive objects too (Find sees active ones only).
  GameObject& Child(const std::string& root, const std::string& path) {
    // A root of that name without the path does not end the search: the next root of the same name
    // is tried.
    for (GameObject* o : world.Roots())
      if (o->name == root) {
        Transform* t = o->transform().Find(path);
        if (t) return t->gameObject();
      }
    // The method must return a reference, so after marking the test as failed it hands back a
    // fresh object and the test can go on to its other checks.
    ADD_FAILURE() << "no " << root << "/" << path;
    return world.CreateObject("missing");
  }
  // These three read the object's own flag with activeSelf, so the answer does not depend on
  // whether Canvas2 itself is showing.
  bool Covered(int level) { return Child("Canvas2", "Level" + std::to_string(level) + "/KeyLevel").activeSelf(); }
  bool Avatar(int level) { return Child("Canvas2", "Level" + std::to_string(level) + "/Avata").activeSelf(); }
  bool Badge(int level) { return Child("Canvas2", "Level" + std::to_string(level) + "/ButtonLevel/Key").activeSelf(); }
  GameObject& Panel() { return Child("Canvas1", "GameOver"); }
  Button& ButtonAt(const std::string& path) { return *Child("Canvas1", path).GetComponent<Button>(); }
  // Frames of 1/60 s for `seconds` (game time, while nothing stops it).
  void Wait(double seconds) { Step(static_cast<int>(std::ceil(seconds * 60 - 1e-6))); }
  // The map as a returning player finds it, with the help panel closed once.
  void OpenMap(int maxLevel) {
    // Both values must be in the store before the map's first frame, which opens the levels
    // according to them.
    store.SetInt(key::kValueMaxLevel, maxLevel);
    store.SetInt(key::kHelpPanel, 1);
    Load("Map");
    Step();
  }
  // Level 1 started from the map and its character placed.
  void PlayLevel1() {
    OpenMap(4);
    // A failed ASSERT leaves only this helper, not the test that called it, so later failures in
    // the test may be follow-ups of this one.
    ASSERT_EQ(PressLevelButton(1), "");
    ASSERT_GT(RunUntil([&] { return Count("Player") == 1; }, 30), 0);
  }
  // Stands in for a death in play: the character is removed by hand and the game over asked for
  // directly, so no hazard has to be staged. The panel comes up some game time later, so callers
  // Wait before they look at it.
  void Die() {
    GameObject* player = world.FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    world.Destroy(*player);
    UIManager::_instance->GameOverShow();
  }
};

TEST_F(LevelMapTest, TheFirstRunOpensLevelOneAndStoresTheStart) {
  Load("Map");
  EXPECT_TRUE(Active("Canvas2"));
  EXPECT_FALSE(Child("Canvas1", "").activeSelf());
  Step();
  EXPECT_EQ(store.GetInt(key::kValueMaxLevel), 1);
  // A play level of 0 is a real value (it stands for level 1), so the key's presence is checked
  // apart from its number.
  EXPECT_TRUE(store.HasKey(key::kValuePlayLevel));
  EXPECT_EQ(store.GetInt(key::kValuePlayLevel), 0);
  EXPECT_FALSE(store.HasPendingChanges()) << "the first-run values are saved";
  EXPECT_FALSE(Covered(1));
  EXPECT_TRUE(Avatar(1));
  for (int level : {2, 3, 4}) EXPECT_TRUE(Covered(level)) << level;
  EXPECT_FALSE(Active("Popups/HelpPanel"));
  // Nothing is chosen yet: the loader places no level behind the map.
  Step(20);
  EXPECT_EQ(Count("Level"), 0);
}

TEST_F(LevelMapTest, TheMapShowsProgressBadgesAndTheAvatarOnTheHighestLevel) {
  // Three states of the item key are compared: "True" for level 2 gives a badge, "False" for level
  // 3 gives none, and neither does level 1, for which nothing is written here.
  store.SetString(key::ItemsLevel(2), "True");
  store.SetString(key::ItemsLevel(3), "False");
  OpenMap(3);
  for (int level : {1, 2, 3}) EXPECT_FALSE(Covered(level)) << level;
  EXPECT_TRUE(Covered(4));
  EXPECT_TRUE(Badge(2));
  EXPECT_FALSE(Badge(1));
  EXPECT_FALSE(Badge(3));
  EXPECT_TRUE(Avatar(3));
  EXPECT_FALSE(Avatar(1));
  EXPECT_EQ(LevelManager::_instance->ValueMaxLevel, 3);
}

TEST_F(LevelMapTest, AStoredHighestLevelOffTheMapOpensWhatItCanAndSaysSo) {
  struct Case {
    int stored;
    int open;  // levels whose cover goes
  };
  // The map has levels 1 to 4. A stored 0 or -7 uncovers none of them, while 5 and 146 uncover all
  // four. In each case no level carries the avatar, because none has the stored number.
  for (Case c : {Case{0, 0}, Case{-7, 0}, Case{5, 4}, Case{146, 4}}) {
    // Made anew for each case, so that the single expected line belongs to this case and not to an
    // earlier one.
    test::LogCapture log;
    store.DeleteAll();
    OpenMap(c.stored);
    for (int level = 1; level <= 4; ++level) EXPECT_EQ(Covered(level), level > c.open) << c.stored << " " << level;
    for (int level = 1; level <= 4; ++level) EXPECT_FALSE(Avatar(level)) << c.stored;
    EXPECT_EQ(log.Matching("is not a level of the map").size(), 1u) << c.stored;
  }
}

TEST_F(LevelMapTest, ALockedLevelCannotBePressed) {
  OpenMap(2);
  const std::string err = PressLevelButton(3);
  EXPECT_NE(err.find("level 3 is still locked"), std::string::npos) << err;
  EXPECT_NE(err.find("highest level reached is 2"), std::string::npos) << err;
  EXPECT_TRUE(Active("Canvas2"));
  // The highest level reached is itself open, and the refused press before it has left the map
  // usable.
  EXPECT_EQ(PressLevelButton(2), "");
  EXPECT_TRUE(Active("Canvas1"));
}

TEST_F(LevelMapTest, ChoosingALevelStartsItAsThePlayerSawIt) {
  OpenMap(4);
  ASSERT_EQ(PressLevelButton(1), "");
  // The stored play level counts from 0, while the button, the label and _levelIndex count from 1,
  // so level 1 is stored as 0.
  EXPECT_EQ(store.GetInt(key::kValuePlayLevel), 0);
  EXPECT_EQ(world.Find("Canvas1/LevelText")->GetComponent<Text>()->text, "1/250");
  EXPECT_EQ(LevelManager::_instance->_levelIndex, 1);
  EXPECT_TRUE(Active("Canvas1"));
  EXPECT_TRUE(Active("Canvas2"));  // hidden 0.05 s later
  // Wait turns 0.05 s into 3 frames. The 1e-6 it takes off keeps a product that lands a hair above
  // 3 from being rounded up to 4.
  Wait(0.05);
  EXPECT_FALSE(Active("Canvas2"));
  // The map is gone at 0.05 s but the level is not there yet; the next 0.05 s completes the 0.1 s
  // after which loading begins, and one more frame leaves room for the character.
  EXPECT_EQ(Count("Level"), 0);
  Wait(0.05);
  Step();
  // The level file was read and the character placed 0.5 below the marker's
  // centre, the camera 10 units towards the viewer from it.
  ASSERT_EQ(Count("Player"), 1);
  EXPECT_GE(Count("Level"), 1);
  const Vector3 at = world.FindWithTag("Player")->transform().position();
  // Level1 stands at (3, 4) and the centre of its marker's box at (3.5, 6), so 0.5 below that is
  // (3.5, 5.5).
  EXPECT_NEAR(at.x, 3.5f, 1e-4);
  EXPECT_NEAR(at.y, 5.5f, 1e-4);
  const Vector3 camera = world.Find("Main Camera")->transform().position();
  EXPECT_NEAR(camera.z, at.z - 10, 1e-4);
  EXPECT_TRUE(UIManager::_instance->isCheckGetPositionFlag);
}

TEST_F(LevelMapTest, TheHelpPanelStopsTheGameUntilItIsClosedOnce) {
  // OpenMap would not do here: it stores the help panel as already closed, and this test needs it
  // still unseen.
  store.SetInt(key::kValueMaxLevel, 4);
  Load("Map");
  Step();
  ASSERT_EQ(PressLevelButton(1), "");
  Wait(0.3);
  Step();
  EXPECT_TRUE(Active("Popups/HelpPanel"));
  EXPECT_EQ(world.timeScale(), 0);
  ASSERT_EQ(Count("Player"), 1);
  const double frozen = world.time();
  // Frames go on while the time scale is 0, so 30 of them show that it is game time, not the frame
  // loop, that stands still.
  Step(30);
  EXPECT_EQ(world.time(), frozen);

  std::string why;
  ASSERT_TRUE(UiEvents::ClickObject(*world.Find("Popups/HelpPanel/Close"), why)) << why;
  EXPECT_EQ(store.GetInt(key::kHelpPanel), 1);
  EXPECT_EQ(world.timeScale(), 1);
  EXPECT_FALSE(Active("Popups/HelpPanel"));
  Wait(0.1);
  EXPECT_GT(world.time(), frozen);

  // Later level starts show no help panel.
  UIManager::_instance->Reset();
  LevelManager::_instance->LoadMapLevel();
  Step();
  ASSERT_EQ(PressLevelButton(1), "");
  // The panel came up within 0.3 s the first time, so 0.5 s without it means that it stays away
  // and is not merely late.
  Wait(0.5);
  EXPECT_FALSE(Active("Popups/HelpPanel"));
  EXPECT_EQ(world.timeScale(), 1);
}

TEST_F(LevelMapTest, GameOverShowsThePanelLaterAndTheRestartAfterASecond) {
  PlayLevel1();
  Die();
  Button& restart = ButtonAt("GameOver/Buttons/B0");
  Button& zoom = ButtonAt("GameOver/ZoomMap/Zoom");
  EXPECT_TRUE(zoom.interactable);
  EXPECT_FALSE(Panel().activeSelf());
  // Counted from Die, the three waits end at frames 21, 27 and 60: the panel is still hidden at
  // 0.35 s, is up at 0.45 s with the restart button off, and the button works from 1 s.
  Wait(0.35);
  EXPECT_FALSE(Panel().activeSelf());
  Wait(0.1);
  EXPECT_TRUE(Panel().activeSelf());
  EXPECT_FALSE(restart.interactable);
  std::string why;
  // A click on a button that is not interactable is refused, so an early press cannot restart the
  // level.
  EXPECT_FALSE(UiEvents::ClickObject(restart.gameObject(), why));
  Wait(0.55);
  EXPECT_TRUE(restart.interactable);
}

TEST_F(LevelMapTest, EveryThirdGameOverAsksForAnInterstitialUntilTheMapResetsTheCount) {
  PlayLevel1();
  UIManager& ui = *UIManager::_instance;
  // The count goes back to 0 on the third game over instead of reaching 3, so a 0 here marks the
  // game over that asks for the advertisement.
  const std::vector<int> expected = {1, 2, 0, 1, 2, 0};
  for (int count : expected) {
    ui.GameOverShow();
    Wait(0.45);
    EXPECT_EQ(ui.CountBigBannerShow, count);
  }
  // The seventh game over leaves the count at 1, so the 0 after the return to the map must come
  // from the reset and not from the cycle.
  ui.GameOverShow();
  Wait(0.45);
  EXPECT_EQ(ui.CountBigBannerShow, 1);
  LevelManager::_instance->LoadMapLevel();
  EXPECT_EQ(ui.CountBigBannerShow, 0);
}

TEST_F(LevelMapTest, ZoomingOutTwiceBringsTheButtonsAndTheScoreBack) {
  PlayLevel1();
  Die();
  // Past the panel's delay, so that the zoom acts on a game-over panel that is already up.
  Wait(0.5);
  UIManager& ui = *UIManager::_instance;
  // isSHOW is true while zoomed out. The call works as a toggle: the eight buttons change at once
  // and Top follows within 0.1 s, in both directions. ZoomMap itself has to stay active, since it
  // holds the button that leads back.
  ui.ZoomMapGameOver();
  EXPECT_TRUE(ui.isSHOW);
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(Child("Canvas1", "GameOver/Buttons/B" + std::to_string(i)).activeSelf());
  EXPECT_TRUE(Child("Canvas1", "GameOver/ZoomMap").activeSelf());
  EXPECT_TRUE(Child("Canvas1", "Top").activeSelf());
  Wait(0.1);
  EXPECT_FALSE(Child("Canvas1", "Top").activeSelf());
  ui.ZoomMapGameOver();
  EXPECT_FALSE(ui.isSHOW);
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(Child("Canvas1", "GameOver/Buttons/B" + std::to_string(i)).activeSelf());
  EXPECT_FALSE(Child("Canvas1", "Top").activeSelf());
  Wait(0.1);
  EXPECT_TRUE(Child("Canvas1", "Top").activeSelf());
}

TEST_F(LevelMapTest, RestartRebuildsTheLevelWithANewCharacter) {
  PlayLevel1();
  GameObject* firstLevel = world.FindWithTag("Level");
  ASSERT_NE(firstLevel, nullptr);
  // A raw pointer could not be asked whether its object still exists; the reference turns false
  // once the old level is destroyed, which is checked after the restart.
  const ObjectRef oldLevel(firstLevel);
  // What the level-up marker tells the game manager when the character leaves it.
  GameManager::_instance->levelToLoadAgain = "Level1";
  Die();
  // The restart button works from 1 s after the game over; an earlier click would be refused.
  Wait(1.1);
  std::string why;
  ASSERT_TRUE(UiEvents::ClickObject(ButtonAt("GameOver/Buttons/B0").gameObject(), why)) << why;
  EXPECT_EQ(Count("Player"), 0);
  Wait(0.05);
  Step();
  // The new character stands at the start at once; the old level is gone and
  // the level file loads again.
  EXPECT_EQ(Count("Player"), 1);
  EXPECT_FALSE(oldLevel);
  Step(3);
  EXPECT_GE(Count("Level"), 1);
  // The panel lingers after the restart, so its button is already off again and a second click
  // cannot restart the level once more.
  EXPECT_FALSE(ButtonAt("GameOver/Buttons/B0").interactable);
  EXPECT_TRUE(Panel().activeSelf());
  Wait(0.3);
  EXPECT_FALSE(Panel().activeSelf());
}

TEST_F(LevelMapTest, BackToTheMapRemovesTheLevelAndStoresTheFlagOnlyWhenCollected) {
  for (bool collected : {false, true}) {
    store.DeleteAll();
    PlayLevel1();
    // The two positions differ so that the result tells them apart: x stays 9 when Saving is false
    // and becomes 1, from posSaveDiamond, when it is true.
    store.SetPosition(key::kPosFlag, {9, 9, 0});
    UIManager::_instance->posSaveDiamond = {1, 2, 0};
    LevelManager::_instance->Saving = collected;
    LevelManager::_instance->LoadMapLevel();
    Step();
    EXPECT_EQ(store.GetInt(key::kFirst), 10);
    EXPECT_EQ(store.GetInt(key::kCheckFlag), 1);
    const Vector3 flag = store.GetPosition(key::kPosFlag);
    EXPECT_EQ(flag.x, collected ? 1 : 9) << collected;
    // Saving is cleared on the way back, so one collected diamond does not make a later return to
    // the map store the position again.
    EXPECT_FALSE(LevelManager::_instance->Saving);
    EXPECT_EQ(Count("Level"), 0);
    EXPECT_TRUE(Active("Canvas2"));
    EXPECT_FALSE(Active("Canvas1"));
  }
}

TEST_F(LevelMapTest, TheCompletionPanelLeadsBackToTheMap) {
  PlayLevel1();
  Child("Popups", "LevelComplete").SetActive(true);  // the last stop shows it
  std::string why;
  // Find sees active objects only, so this lookup depends on the panel having been shown first.
  ASSERT_TRUE(UiEvents::ClickObject(*world.Find("Popups/LevelComplete/Map"), why)) << why;
  EXPECT_FALSE(Child("Popups", "LevelComplete").activeSelf());
  EXPECT_TRUE(Active("Canvas2"));
  EXPECT_FALSE(Active("Canvas1"));
  Step();
  EXPECT_EQ(Count("Level"), 0);
}

TEST_F(LevelMapTest, ASelectionThatNamesNoCharacterStillPlacesOne) {
  struct Case {
    int playLevel, check;
    bool warns;
  };
  // With check 0, play level 0 is placed quietly and 2 warns; with check 1, play level 2 is quiet
  // and -1 warns. A warning does not mean an empty level: each case ends with exactly one
  // character.
  for (Case c : {Case{0, 0, false}, Case{2, 0, true}, Case{-1, 1, true}, Case{2, 1, false}}) {
    OpenMap(4);
    store.SetInt(key::kValuePlayLevel, c.playLevel);
    store.SetInt(key::kCheck, c.check);
    store.SetInt(key::Choosed(0), 1);
    test::LogCapture log;
    UIManager& ui = *UIManager::_instance;
    // The position is set before the call because no level is chosen here that would set it from a
    // marker.
    ui.pos = {1, 1, 0};
    ui.RandomOrNoRandom();
    Step();
    EXPECT_EQ(Count("Player"), 1) << c.playLevel << " " << c.check;
    EXPECT_EQ(log.Matching("no character to place").size(), c.warns ? 1u : 0u) << c.playLevel << " " << c.check;
    // The characters are removed so that the next case counts only its own.
    for (GameObject* p : world.FindGameObjectsWithTag("Player")) world.Destroy(*p);
    Step();
  }
}

}  // namespace
}  // namespace tp
