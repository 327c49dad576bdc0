/*
 * Drives GameManager in a headless world: a test sets a request on its public fields or presses a
 * key, runs a frame or calls the method directly, then reads the result from the world, the stored
 * values or the log. Most tests start from PlayScene, and whatever the manager should find while
 * it wakes, such as a scene loader, services or a stored level, has to be set before the scene
 * loads. The death tests add a player that only holds a position, and a probe that counts markers.
 * The label tests bring their own small scene as text.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/DataReader.h"
#include "flow/FlowFixture.h"
#include "flow/GameManager.h"
#include "headless/services/ScriptedDevice.h"
#include "headless/services/ScriptedServices.h"
#include "level/LevelLoader.h"
#include "player/PlayerController.h"
#include "support/TempDir.h"

namespace tp {
namespace {

// Counts the death markers made, even those a scene change removes in the
// same frame.
class DeathMarkerProbe : public Component {
 public:
  // Static, so the numbers can be read after the marker's scene is gone. They also outlive a test:
  // the fixture resets `made` but not `lastPosition`, which therefore means something only once
  // `made` is above 0.
  static inline int made = 0;
  static inline Vector3 lastPosition;
  // The position is read on waking, so a marker has to be created in its place; one moved there
  // afterwards would record the wrong spot.
  void Awake() override {
    ++made;
    lastPosition = transform().position();
  }
};

class GameManagerTest : public flowtest::FlowFixture {
 protected:
  GameManagerTest() {
    // Registered before any scene loads, so that data naming the probe can be built.
    RegisterComponent<DeathMarkerProbe>();
    DeathMarkerProbe::made = 0;
  }

  // A Play scene whose GameManager has the fixture's death marker.
  GameManager& PlayScene() {
    // A returning player: the level map's first run (which stores the level
    // in play as 0) is over.
    store.SetInt("ValueMaxLevel", 1);
    // Load wakes the components but runs no frame, so requests a test sets on the returned manager
    // are first seen by its own Step.
    Load("Play");
    GameManager* gm = GameManager::_instance.get();
    EXPECT_NE(gm, nullptr);
    gm->xDead = TemplateRef{"Prefabs/XDead"};
    return *gm;
  }
  // A player controller that only stands there: its per-frame steps are off,
  // it only says where the character died.
  void PlayerDiedAt(Vector3 where) {
    GameObject& o = world.CreateObject("0");
    PlayerController& pc = o.AddComponent<PlayerController>();
    pc.SetEnabled(false);
    pc.posSaveLevel = where;
  }
};

// One press of the back key, with or without a Menu scene to go to. Without one the world stays in
// Play and a single error line is logged.
struct BackKeyCase {
  const char* label;
  bool menuExists;
  const char* sceneAfter;
  int errorLines;  // lines saying the scene cannot be loaded
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of BackKeyCase.
// Failures then show the label instead of raw bytes.
void PrintTo(const BackKeyCase& c, std::ostream* os) { *os << c.label; }

class GameManagerBackKey : public GameManagerTest, public ::testing::WithParamInterface<BackKeyCase> {};

TEST_P(GameManagerBackKey, LoadsMenuAndStillPlacesTheDeathMarkerOfTheSameStep) {
  const BackKeyCase& c = GetParam();
  // The loader is replaced before PlayScene, which already loads Play through it. Only Menu yields
  // null; other names still come from the fixture assets.
  if (!c.menuExists)
    world.SetSceneLoader(
        [](std::string_view name) -> const SceneDef* { return name == "Menu" ? nullptr : Assets::LoadScene(name); });
  GameManager& gm = PlayScene();
  PlayerDiedAt({1.5f, -2, 0});
  Step();

  test::LogCapture log;
  // The death and the key fall into the same frame, as PressKey runs just one step. That step has
  // to place the marker even though it also leaves the scene.
  gm.isDead = true;
  PressKey("Escape");
  EXPECT_EQ(DeathMarkerProbe::made, 1);
  EXPECT_EQ(DeathMarkerProbe::lastPosition, Vector3(1.5f, -2, 0));
  EXPECT_EQ(world.sceneName(), c.sceneAfter);
  EXPECT_EQ(static_cast<int>(log.Matching("\"Menu\" cannot be loaded").size()), c.errorLines);
  if (!c.menuExists) {
    // The game goes on: the manager is still there and the flag was consumed.
    ASSERT_EQ(GameManager::_instance.get(), &gm);
    EXPECT_FALSE(gm.isDead);
    // Further frames in the same scene would place a second marker if the death were still
    // pending.
    Step(3);
    EXPECT_EQ(DeathMarkerProbe::made, 1);
  }
}

// The names are made by hand because GoogleTest allows no spaces in them, which rules out the
// labels.
INSTANTIATE_TEST_SUITE_P(Scenes, GameManagerBackKey,
                         ::testing::Values(BackKeyCase{"menu scene present", true, "Menu", 0},
                                           BackKeyCase{"menu scene missing", false, "Play", 1}),
                         [](const auto& info) { return info.param.menuExists ? "MenuPresent" : "MenuMissing"; });

// The stored level in play before and after one respawn: one less, but not below 0. So 5 becomes
// 4, 1 becomes 0, and both 0 and -3 end at 0.
struct RespawnCase {
  int32_t playLevelBefore;
  int32_t playLevelAfter;
};

class GameManagerDeathAndRespawn : public GameManagerTest, public ::testing::WithParamInterface<RespawnCase> {};

TEST_P(GameManagerDeathAndRespawn, PlacesTheMarkerAndStepsTheLevelInPlayBackInOneStep) {
  GameManager& gm = PlayScene();
  // Written after the scene has loaded, so that nothing done during loading can replace the case's
  // value.
  PlayerPrefs::SetInt("ValuePlayLevel", GetParam().playLevelBefore);
  PlayerDiedAt({4, 7, 0});
  gm.isDead = true;
  gm.isInstance = true;
  Step();
  EXPECT_EQ(DeathMarkerProbe::made, 1);
  EXPECT_EQ(gm.pos(), Vector3(4, 7, 0));
  EXPECT_EQ(PlayerPrefs::GetInt("ValuePlayLevel"), GetParam().playLevelAfter);
  EXPECT_FALSE(gm.isDead);
  EXPECT_FALSE(gm.isInstance);
  // Each request is acted on once.
  Step(2);
  // A respawn handled twice would turn 5 into 3. The cases that end at 0 could not show this, as
  // they stop there anyway.
  EXPECT_EQ(DeathMarkerProbe::made, 1);
  EXPECT_EQ(PlayerPrefs::GetInt("ValuePlayLevel"), GetParam().playLevelAfter);
}

// From the first level (or a bad stored index) the count stops at the first
// level, so a character is placed for it.
INSTANTIATE_TEST_SUITE_P(Levels, GameManagerDeathAndRespawn,
                         ::testing::Values(RespawnCase{5, 4}, RespawnCase{1, 0}, RespawnCase{0, 0},
                                           RespawnCase{-3, 0}));

TEST_F(GameManagerTest, DestroyRequestWaitsUntilThereAreLevelObjects) {
  GameManager& gm = PlayScene();
  Step();
  gm.DesTroyer = true;
  // Called directly, without a step, so that the outcome belongs to this one call.
  gm.DestroyerLevel();
  EXPECT_TRUE(gm.DesTroyer) << "nothing to destroy: the request stays";
  EXPECT_TRUE(gm.Level.empty());

  GameObject& a = world.CreateObject("Level1");
  a.tag = "Level";
  GameObject& b = world.CreateObject("Level2");
  b.tag = "Level";
  GameObject& other = world.CreateObject("Tile");
  // The request left over from the first call is enough; it is not set again. Two objects carry
  // the tag, and the untagged Tile must survive.
  gm.DestroyerLevel();
  EXPECT_FALSE(gm.DesTroyer);
  ASSERT_EQ(gm.Level.size(), 2u);
  // The objects are looked for after a step. The manager's list still has its entries then, but an
  // entry whose object is gone tests as false.
  Step();
  EXPECT_EQ(Count("Level"), 0);
  EXPECT_FALSE(gm.Level[0]);
  EXPECT_EQ(world.Find("Tile"), &other);
}

TEST_F(GameManagerTest, DestroyWithoutARequestLeavesTheLevelAlone) {
  GameManager& gm = PlayScene();
  world.CreateObject("Level1").tag = "Level";
  gm.DestroyerLevel();
  Step();
  EXPECT_EQ(Count("Level"), 1);
  // An empty list shows that the tagged object was not even collected.
  EXPECT_TRUE(gm.Level.empty());
}

TEST_F(GameManagerTest, LoadLevelAgainLoadsTheLevelInPlayOnlyWhenAsked) {
  GameManager& gm = PlayScene();
  Step();
  gm.levelToLoadAgain = "Level1";
  gm.LoadLevelAgain(false);
  // As many frames as the real load gets below, so a count of 0 means that nothing was asked for,
  // not that the level is still on its way.
  Step(3);
  EXPECT_EQ(Count("Level"), 0);
  gm.LoadLevelAgain(true);
  Step(3);
  EXPECT_EQ(Count("Level"), 1);
  // The short name serves as both folder and file: "Level1" becomes "Levels/Level1/Level1".
  EXPECT_EQ(LevelLoader::_instance->LevelToLoad->name, "Levels/Level1/Level1");
}

TEST_F(GameManagerTest, PlacesAnUnlockedCharacterAtItsPickupOnce) {
  GameManager& gm = PlayScene();
  gm.playerSpawn = TemplateRef{"Prefabs/Character/0"};
  gm.posNew = {2, 9, 0};
  gm.inStanceNew = true;
  // Three frames, but one character: the first placement has to clear the request, or each further
  // frame would add another.
  Step(3);
  ASSERT_EQ(Count("Player"), 1);
  EXPECT_EQ(world.FindWithTag("Player")->transform().position(), Vector3(2, 9, 0));
  EXPECT_EQ(world.FindWithTag("Player")->name, "0");
  EXPECT_FALSE(gm.inStanceNew);
}

// A scene that gives the manager labels and store buttons before it wakes.
constexpr const char* kLabelScene = R"({
  "version": 1, "name": "Labels",
  "objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "A", "components": [{"type": "Text", "text": "old"}]},
      {"name": "B", "components": [{"type": "Text", "text": "old"}]},
      {"name": "AppStore", "active": true},
      {"name": "AppStore2", "active": true},
      {"name": "GooglePlay", "active": false},
      {"name": "GooglePlay2", "active": false}
    ]},
    {"name": "GameManager", "components": [{"type": "GameManager",
      "text": ["Canvas/A", null, "Canvas/B"],
      "AppStoreBT": "Canvas/AppStore", "AppStoreBt2": "Canvas/AppStore2",
      "GoogleStoreBT": "Canvas/GooglePlay", "GoogleStoreBT2": "Canvas/GooglePlay2"}]}
  ]})";

// Serves the scene above under any name. The parsing sits in SetUp because ASSERT macros cannot be
// used in a constructor.
class GameManagerLabels : public GameManagerTest {
 protected:
  void SetUp() override {
    std::string error;
    auto def = ReadScene(kLabelScene, "labels.json", error);
    ASSERT_TRUE(def) << error;
    // Kept in a member because the loader hands out a pointer to it, long after SetUp has
    // returned.
    scene_ = std::move(*def);
    world.SetSceneLoader([this](std::string_view) { return &scene_; });
  }
  std::string Label(const char* path) { return world.Find(path)->GetComponent<Text>()->text; }
  // Store buttons may be inactive, which Find skips: walk down from the canvas.
  bool Active(const char* child) {
    Transform* t = world.Find("Canvas")->transform().Find(child);
    return t && t->gameObject().activeSelf();
  }
  SceneDef scene_;
};

TEST_F(GameManagerLabels, EveryLabelShowsTheHighestLevelFromCreationOn) {
  // Stored before the load, because the labels are checked with no frame run. B comes after a null
  // entry in the scene's list, so its text also shows that the gap is skipped and does not end the
  // loop.
  PlayerPrefs::SetInt("ValueMaxLevel", 12);
  Load("Labels");
  EXPECT_EQ(Label("Canvas/A"), "12");
  EXPECT_EQ(Label("Canvas/B"), "12");
  PlayerPrefs::SetInt("ValueMaxLevel", 13);
  GameManager::_instance->UpdateText();
  EXPECT_EQ(Label("Canvas/A"), "13");
  EXPECT_EQ(Label("Canvas/B"), "13");
}

TEST_F(GameManagerLabels, WithoutAStoredLevelTheLabelsShowZero) {
  // Both labels start as "old", so "0" proves that they were written and not merely left alone.
  Load("Labels");
  EXPECT_EQ(Label("Canvas/A"), "0");
  EXPECT_EQ(Label("Canvas/B"), "0");
}

// The scene starts with the opposite state, App Store buttons on and Google Play buttons off, so
// all four have to change during the load.
TEST_F(GameManagerLabels, ShowsTheAndroidStoreButtonsOnly) {
  Load("Labels");
  EXPECT_FALSE(Active("AppStore"));
  EXPECT_FALSE(Active("AppStore2"));
  EXPECT_TRUE(Active("GooglePlay"));
  EXPECT_TRUE(Active("GooglePlay2"));
}

TEST_F(GameManagerTest, StoreButtonsOpenTheStorePagesOfTheDeploymentSettings) {
  test::TempDir data;
  DeploymentSettings settings;
  settings.androidStorePage = "https://example.invalid/android";
  settings.iosDeveloperPage = "https://example.invalid/dev";
  ScriptedHandles fakes;
  // Services go in before the scene loads, so the manager never runs without them. `fakes` gives
  // access to the scripted device, which records addresses instead of opening them.
  world.SetServices(MakeScriptedServices(settings, data.Path(), &fakes));
  GameManager& gm = PlayScene();
  gm.Reatagpstore();
  gm.Reatappstore();
  EXPECT_EQ(fakes.device->openedUrls(),
            (std::vector<std::string>{"https://example.invalid/android", "https://example.invalid/dev"}));
}

TEST_F(GameManagerTest, AStorePageTheSettingsLeaveEmptyOpensNothing) {
  test::TempDir data;
  ScriptedHandles fakes;
  world.SetServices(MakeScriptedServices(DeploymentSettings{}, data.Path(), &fakes));
  GameManager& gm = PlayScene();
  // Capturing starts after the scene has loaded, so only the two calls below can add lines: one
  // each, naming the setting that is empty.
  test::LogCapture log;
  gm.Reatagpstore();
  gm.Reatappstore();
  EXPECT_TRUE(fakes.device->openedUrls().empty());
  EXPECT_EQ(log.Matching("store.android is not set").size(), 1u);
  EXPECT_EQ(log.Matching("store.iosDeveloper is not set").size(), 1u);
}

}  // namespace
}  // namespace tp
