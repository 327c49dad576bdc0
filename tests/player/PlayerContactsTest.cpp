// What the running character's contacts do: death, diamonds, level-up
// markers, the finish and its stored results, the last stop, obstacles,
// colour gates, direction markers and leaving things.
#include "camera/ChangeColorCamera.h"
#include "camera/FollowCamera.h"
#include "camera/RotationCamera.h"
#include "characters/CharacterManager.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "flow/UIManager.h"
#include "player/PlayerFixture.h"
#include "support/LogCapture.h"

namespace tp::playertest {
namespace {

// Drives the running character's trigger contacts by hand and checks what they change in the
// scene's components, the stored values, the saves and the sounds. A test usually seeds the store,
// builds the scene with PlayScene, starts the character with Runner, then passes a marker to
// Touch, which reports the contact and runs one frame. The component pointers belong to objects in
// the shared world, so a loop that calls world.Clear() must build the scene again before using
// them. Death and the last stop destroy the character, so those tests read its final values from
// the LastLook component instead.
class PlayerContacts : public PlayerFixture {
 protected:
  // Every component the contacts talk to, as the play scene has them.
  void PlayScene() {
    // A returning player: the level map's first run (which stores the level
    // in play as 0) is over.
    if (!store().HasKey("ValueMaxLevel")) store().SetInt("ValueMaxLevel", 1);
    GameObject& gm = world.CreateObject("GameManager");
    game = &gm.AddComponent<GameManager>();
    game->text = {Ref<Text>(&world.CreateObject("MaxLevelText", &gm.transform()).AddComponent<Text>())};

    GameObject& uiObject = world.CreateObject("UIManager");
    ui = &uiObject.AddComponent<UIManager>();
    ui->levelText = Ref<Text>(&world.CreateObject("LevelText", &uiObject.transform()).AddComponent<Text>());

    GameObject& mapObject = world.CreateObject("LevelManager");
    map = &mapObject.AddComponent<LevelManager>();
    // Buttons are listed from index 0 while levels count from 1, so highest level 3 belongs to
    // Level[2]. Each button needs an "Avata" child because the finish tests look for that badge by
    // name.
    for (int i = 0; i < 3; ++i) {
      GameObject& button = world.CreateObject("LevelButton" + std::to_string(i + 1), &mapObject.transform());
      world.CreateObject("Avata", &button.transform());
      map->Level.push_back(ObjectRef(button));
    }
    map->cupGot = ObjectRef(world.CreateObject("Cup", &mapObject.transform()));
    GameObject& complete = world.CreateObject("LevelComplete", &mapObject.transform());
    // Starts hidden so that the last stop test can see it being switched on.
    complete.SetActive(false);
    map->LevelComplete = ObjectRef(complete);

    characters = &world.CreateObject("CharacterManager").AddComponent<CharacterManager>();

    GameObject& cam = world.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    camera = &cam.AddComponent<Camera>();
    camAnim = &cam.AddComponent<Animator>();
    camAnim->SetController("CamTurn");
    colours = &cam.AddComponent<ChangeColorCamera>();
    // The ten colours differ from each other, which lets Theme() turn a background back into its
    // index; entry 4, for example, is {0.4, 0.5, 0.6, 1}.
    for (int k = 0; k < 10; ++k) colours->color.push_back({k / 10.0f, 0.5f, 1 - k / 10.0f, 1});
    for (int k = 0; k < 7; ++k) colours->daGiac.push_back({"Deco" + std::to_string(k)});
    world.CreateObject("Decoration", &cam.transform()).AddComponent<SpriteRenderer>();
    rotation = &cam.AddComponent<RotationCamera>();
    rotation->mainCamera = Ref<Camera>(camera);
    rotation->_animCam = Ref<Animator>(camAnim);
    cam.AddComponent<FollowCamera>();

    score = &Score();
    sounds = &Sounds();
  }

  // The theme the camera shows, by its background colour; -1 for none.
  int Theme() const {
    // The comparison is exact, so a background that matches no list entry gives -1. The colour
    // gate test relies on this before the delayed change has happened.
    for (size_t k = 0; k < colours->color.size(); ++k)
      if (colours->color[k] == camera->backgroundColor) return static_cast<int>(k);
    return -1;
  }

  // A level object as level templates build it: root, a group, then the
  // marker; and the root's "Diamond" group with `diamonds` children.
  GameObject& LevelMarker(const std::string& levelName, std::string markerName, std::string tag, int diamonds = 0,
                          Vector2 at = {0, 5}) {
    // The level name sits on the root, two parents above the marker. The level-up and finish tests
    // depend on this depth: they expect the root's name in levelToLoadAgain, or the root itself to
    // be removed.
    GameObject& root = world.CreateObject(levelName);
    root.tag = "Level";
    GameObject& group = world.CreateObject("Markers", &root.transform());
    GameObject& diamondGroup = world.CreateObject("Diamond", &root.transform());
    for (int i = 0; i < diamonds; ++i) Marker("Diamond", "Untagged", {0, 10.0f + i}, &diamondGroup.transform());
    return Marker(std::move(markerName), std::move(tag), at, &group.transform());
  }

  // The character started at the stored level index `playLevel`.
  PlayerController& Runner(int playLevel = 0) {
    // The index is stored before the character is created, so that it starts on that level. It
    // counts from 0: index 2 means level 3.
    store().SetInt("ValuePlayLevel", playLevel);
    PlayerController& pc = Character();
    // Follows the character from another object, so its last values stay readable after the
    // character is destroyed. The frame run below gives both their first step.
    look = &world.CreateObject("Look").AddComponent<LastLook>();
    look->player = Ref<PlayerController>(&pc);
    Step();
    return pc;
  }

  // The contact is reported now; it acts in the next frame.
  void Touch(PlayerController& pc, GameObject& other) {
    // Calls the handler directly, so neither the marker's position nor physics decides whether a
    // contact happens.
    pc.OnTriggerEnter2D(*other.GetComponent<Collider2D>());
    Step();
  }

  GameManager* game = nullptr;
  UIManager* ui = nullptr;
  LevelManager* map = nullptr;
  CharacterManager* characters = nullptr;
  Camera* camera = nullptr;
  Animator* camAnim = nullptr;
  ChangeColorCamera* colours = nullptr;
  RotationCamera* rotation = nullptr;
  ScoreManager* score = nullptr;
  SoundManager* sounds = nullptr;
  LastLook* look = nullptr;
};

TEST_F(PlayerContacts, DeathStopsEverythingAndDestroysTheCharacter) {
  PlayScene();
  store().SetInt("Check", 2);
  PlayerController& pc = Runner();
  Step(5);
  // This value and the ones below are set away from their resting state, so that each reset
  // checked later is a visible change.
  pc.CountItemsEated = 3;
  score->AddScore(50);
  colours->SnailColor = colours->zoomIn = true;
  rotation->isZoomin = rotation->isZoomOut = rotation->rayShoot = rotation->rayShootNguoc = true;
  rotation->state = 2;
  ui->isCheckGetPositionFlag = true;
  ui->posSaveDiamond = {1.5f, -2, 0};
  // Copied by value, because the character no longer exists when the position is compared.
  const Vector3 diedAt = pc.transform().position();
  GameObject& dead = DeathZone({0, 3});
  // Drops sounds made while the scene started, so the log checked below holds just the one death
  // sound.
  audio->Clear();
  Touch(pc, dead);

  EXPECT_FALSE(PlayerController::_instance);
  EXPECT_EQ(world.Find("0"), nullptr);
  ASSERT_TRUE(look->seen);
  EXPECT_TRUE(look->kinematic);
  EXPECT_FALSE(look->isUp || look->isLeft || look->isRight);
  EXPECT_EQ(look->countItemsEated, 0);
  // It moved on for one frame before the contact acted.
  EXPECT_NEAR(look->posSaveLevel.y, diedAt.y, 0.1f);
  EXPECT_TRUE(characters->CheckRandom);
  EXPECT_FALSE(colours->SnailColor || colours->zoomIn);
  EXPECT_EQ(score->_score, 0);
  EXPECT_EQ(score->_scoreText->text, "50");  // the label keeps its value
  EXPECT_FALSE(rotation->isZoomin || rotation->isZoomOut || rotation->rayShoot || rotation->rayShootNguoc);
  EXPECT_EQ(rotation->state, 0);
  EXPECT_TRUE(game->isDead);
  EXPECT_FALSE(ui->isCheckGetPositionFlag);
  EXPECT_TRUE(ui->isInstancePosFlag);
  ASSERT_EQ(Heard().size(), 1u);
  // Either of the two death clips is accepted, so the check doesn't depend on which one is picked.
  EXPECT_TRUE(Heard()[0] == "oneshot Dead0 1.0" || Heard()[0] == "oneshot Dead1 1.0") << Heard()[0];
  EXPECT_EQ(store().GetInt("First", -1), 0);
  EXPECT_EQ(store().GetPosition("PosFlag"), Vector3(1.5f, -2, 0));

  // After the death the next score starts from 0 again.
  score->AddScore(40);
  // The label still read "50" before this call. Showing "40" rather than "90" proves that the sum
  // starts from the reset score and not from the label.
  EXPECT_EQ(score->_scoreText->text, "40");
}

TEST_F(PlayerContacts, DeathWritesTheFlagPositionOnlyWhileFirstIs0) {
  struct Case {
    const char* label;
    int first;  // -1: absent
    bool written;
    int firstAfter;
  };
  // An absent "First" behaves like 0: the position is written and "First" ends as 0. With 10
  // stored, neither key is touched.
  const std::vector<Case> cases = {
      {"absent", -1, true, 0}, {"zero", 0, true, 0}, {"after a return to the map", 10, false, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    world.Clear();
    // Clearing the world is paired with emptying the store here; a "PosFlag" left by an earlier
    // case would make the last case fail.
    store().DeleteAll();
    if (c.first >= 0) store().SetInt("First", c.first);
    PlayScene();
    PlayerController& pc = Runner();
    ui->posSaveDiamond = {4, 7, 0};
    Touch(pc, DeathZone({0, 3}));
    EXPECT_EQ(store().GetInt("First", -1), c.firstAfter);
    EXPECT_EQ(store().HasKey("PosFlag"), c.written);
  }
}

TEST_F(PlayerContacts, AContactActsAfterItsDelayAndNotOnAnObjectDestroyedMeanwhile) {
  PlayScene();
  PlayerController& pc = Runner();
  GameObject& first = Marker("Diamond", "Untagged", {3, 0});
  pc.OnTriggerEnter2D(*first.GetComponent<Collider2D>());
  EXPECT_EQ(pc.CountItemsEated, 0);  // not at once
  Destroy(&first);
  // Three frames are more than the single frame a contact normally needs, so the count staying at
  // 0 means the contact was dropped and not merely late.
  Step(3);
  EXPECT_EQ(pc.CountItemsEated, 0);
  // A second, living diamond shows that the handler still works after the dropped contact.
  Touch(pc, Marker("Diamond", "Untagged", {3, 0}));
  EXPECT_EQ(pc.CountItemsEated, 1);
}

TEST_F(PlayerContacts, ADiamondCountsScoresAndVanishes) {
  PlayScene();
  PlayerController& pc = Runner();
  pc.CountItems = 5;
  // Turns position recording on; without it the diamond's position would not reach posSaveDiamond.
  ui->isCheckGetPositionFlag = true;
  GameObject& diamond = Marker("Diamond", "Untagged", {2, 3});
  audio->Clear();
  Touch(pc, diamond);
  EXPECT_EQ(pc.CountItemsEated, 1);
  EXPECT_EQ(score->_score, 10);
  EXPECT_EQ(score->diamondText->text, "1/5");
  EXPECT_FALSE(diamond.activeSelf());
  EXPECT_EQ(Heard(), Lines{"oneshot Diamond 1.0"});
  EXPECT_EQ(ui->posSaveDiamond, Vector3(2, 3, 0));
}

TEST_F(PlayerContacts, TwoArrowTapsAndADiamondShow90) {
  PlayScene();
  PlayerController& pc = Runner();
  // Stops the character from moving, so the arrow tile placed at its start transform stays under
  // it during both taps.
  pc.IsUp = false;
  pc._rb->SetVelocity({});
  const Vector3 p = pc.startTransform->transform().position();
  Tile("Arrow", "Number", {p.x, p.y}, 180);
  Step();
  Tap();
  Tap();
  Touch(pc, Marker("Diamond", "Untagged", {5, 5}));
  // A diamond is worth 10, as the test above shows, so the two taps supply the other 80.
  EXPECT_EQ(score->_scoreText->text, "90");
}

TEST_F(PlayerContacts, TheLevelUpMarkerRaisesAndSavesTheHighestLevel) {
  struct Case {
    int maxLevel, playLevel;
    int maxAfter;
    std::vector<std::vector<std::string>> saves;
  };
  // Index 4 is level 5. Above a highest level of 3 it raises the stored value to 5 and saves that
  // key alone; below 9 it changes nothing and saves nothing.
  const std::vector<Case> cases = {
      {3, 4, 5, {{"ValueMaxLevel"}}},
      {9, 4, 9, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxLevel);
    world.Clear();
    SaveLogStore& saved = UseSaveLogStore();
    saved.SetInt("ValueMaxLevel", c.maxLevel);
    saved.SetInt("ValuePlayLevel", c.playLevel);
    // This stored count becomes the left half of the "6/8" label checked below.
    saved.SetInt("ItemsCountLevel" + std::to_string(c.playLevel), 6);
    PlayScene();
    PlayerController& pc = Runner(c.playLevel);
    // Saves the seeded keys first and then empties the log, so that they can't show up among the
    // saves caused by the marker.
    saved.Save();
    saved.saves.clear();
    // Differs from the new level's 4 diamonds, so the label reveals the order of the steps: "6/8"
    // still uses the old total, and CountItems becomes 4 afterwards.
    pc.CountItems = 8;
    // The roster's lock pass reads the new highest level into its own copy.
    const FieldInfo* rosterLevel = TypeOf<CharacterManager>().FindField("vavlueLevel");
    // -1 matches neither expected level, so finding 5 or 9 there later proves that the lock pass
    // wrote it.
    rosterLevel->set(*characters, Json(-1), nullptr);
    // A tilted camera makes the marker's return to angle 0 visible.
    camera->transform().SetEulerZ(30);
    GameObject& marker = LevelMarker("Level5", "Start", "LevelUp", 4);
    Touch(pc, marker);
    EXPECT_EQ(saved.GetInt("ValueMaxLevel"), c.maxAfter);
    EXPECT_EQ(saved.saves, c.saves);
    EXPECT_EQ(game->text[0]->text, std::to_string(c.maxAfter));
    // The label is written before the new level's diamonds are counted.
    EXPECT_EQ(score->diamondText->text, "6/8");
    EXPECT_EQ(pc.CountItems, 4);
    EXPECT_EQ(game->levelToLoadAgain, "Level5");
    EXPECT_EQ(camera->transform().eulerZ(), 0);
    // The roster's lock pass ran on the new highest level and took the request.
    EXPECT_EQ(rosterLevel->get(*characters), Json(c.maxAfter));
    EXPECT_FALSE(characters->unlock);
  }
}

TEST_F(PlayerContacts, TheLevelUpMarkerEndsACameraTurn) {
  for (const char* param : {"Right", "Left"}) {
    SCOPED_TRACE(param);
    world.Clear();
    PlayScene();
    PlayerController& pc = Runner();
    camAnim->SetBool(param, true);
    // The animator needs a frame to follow the parameter into its state. The state for "Right" is
    // named "Rotation", while the one for "Left" shares its parameter's name.
    Step();
    ASSERT_EQ(camAnim->GetCurrentAnimatorStateInfo(0).name, std::string(param) == "Right" ? "Rotation" : "Left");
    Touch(pc, LevelMarker("Level2", "Start", "LevelUp"));
    EXPECT_FALSE(camAnim->GetBool(param));
  }
}

// One finish of a level: what was stored before, what the run collected, and what must be stored
// afterwards. The total may grow only by the improvement, so 5 diamonds after an earlier 3 add 2
// to "DiamondTotal".
struct ResultCase {
  const char* label;
  int level;             // one-based number of the level finished
  const char* priorAll;  // "ItemsLevel" + N before; nullptr: absent
  int priorCount;        // "ItemsCountLevel" + N before; -1: absent
  int items, eaten;      // diamonds in the level, collected in the run
  const char* all;       // after
  int count;             // after
  int totalGrowth;       // of "DiamondTotal"
};

// GoogleTest finds this overload by argument type and prints the label instead of the struct's raw
// bytes.
void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.label; }

class FinishResults : public PlayerContacts, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(FinishResults, StoredResultsOnlyMoveUp) {
  const ResultCase& c = GetParam();
  const std::string n = std::to_string(c.level);
  // Seeded before PlayScene, which supplies its own highest level only when the key is absent.
  store().SetInt("ValueMaxLevel", c.level);
  store().SetInt("DiamondTotal", 100);
  if (c.priorAll) store().SetString("ItemsLevel" + n, c.priorAll);
  if (c.priorCount >= 0) store().SetInt("ItemsCountLevel" + n, c.priorCount);
  PlayScene();
  // The run uses the zero-based index, while the result keys use the one-based number: level 3
  // starts at index 2 and writes "ItemsLevel3".
  PlayerController& pc = Runner(c.level - 1);
  pc.CountItems = c.items;
  pc.CountItemsEated = c.eaten;
  Touch(pc, LevelMarker("Level" + n, "VeDich", "Untagged"));
  EXPECT_EQ(store().GetString("ItemsLevel" + n), c.all);
  EXPECT_EQ(store().GetInt("ItemsCountLevel" + n, -1), c.count);
  EXPECT_EQ(store().GetInt("DiamondTotal"), 100 + c.totalGrowth);
  // The stored index moves on by one. Finishing level 3 from index 2 stores 3, which is the index
  // of level 4.
  EXPECT_EQ(store().GetInt("ValuePlayLevel"), c.level);
  EXPECT_EQ(pc.ValuePlayLevel, c.level);
  EXPECT_EQ(pc.CountItemsEated, 0);
}

// A worse replay keeps the stored "True" and count and adds nothing to the total. A level without
// diamonds counts as fully collected, because 0 of 0 is complete. Test names use the case index,
// since GoogleTest doesn't allow the spaces found in the labels.
INSTANTIATE_TEST_SUITE_P(
    Finish, FinishResults,
    ::testing::Values(ResultCase{"first finish of 3 with all 7", 3, nullptr, -1, 7, 7, "True", 7, 7},
                      ResultCase{"replay of 3 with 5 after all 7", 3, "True", 7, 7, 5, "True", 7, 0},
                      ResultCase{"first finish of 4 with 3 of 5", 4, nullptr, -1, 5, 3, "False", 3, 3},
                      ResultCase{"replay of 4 with all 5 after 3", 4, "False", 3, 5, 5, "True", 5, 2},
                      ResultCase{"first finish with none collected", 6, nullptr, -1, 4, 0, "False", 0, 0},
                      ResultCase{"first finish of a level without diamonds", 8, nullptr, -1, 0, 0, "True", 0, 0}),
    [](const ::testing::TestParamInfo<ResultCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(PlayerContacts, TheFinishSavesTheNextLevelAndTheResult) {
  SaveLogStore& saved = UseSaveLogStore();
  saved.SetInt("ValueMaxLevel", 3);
  PlayScene();
  PlayerController& pc = Runner(2);
  // Writes out the seeded values and clears the log, leaving only the finish's own saves to
  // compare.
  saved.Save();
  saved.saves.clear();
  // Collecting 2 of 2 makes the result "True", the case in which the result key gets a save of its
  // own.
  pc.CountItems = 2;
  pc.CountItemsEated = 2;
  Touch(pc, LevelMarker("Level3", "VeDich", "Untagged"));
  // The level index is saved on its own, then the rewritten "True"; the count
  // and the total wait for a later save.
  const std::vector<std::vector<std::string>> expected = {{"ValuePlayLevel"}, {"ItemsLevel3"}};
  // Compares both the order of the saves and the keys in each, so an extra save or a key joining
  // an earlier batch fails the test.
  EXPECT_EQ(saved.saves, expected);
}

TEST_F(PlayerContacts, TheFinishHandsTheCharacterToTheSlideAndTheCameraToTheEnd) {
  PlayScene();
  PlayerController& pc = Runner(2);
  store().SetInt("ValueMaxLevel", 3);
  // The flags and speeds set here are the opposite of what the finish must leave behind, so an
  // untouched value can't pass by chance.
  rotation->isZoomin = rotation->rayShoot = rotation->rayShootNguoc = true;
  rotation->state = 1;
  colours->mauTimSpeed = true;
  pc.Anim->SetBool("Change", true);
  pc.Anim->speed = 1.6f;
  camAnim->speed = 1.3f;
  GameObject& finish = LevelMarker("Level3", "VeDich", "Untagged");
  Touch(pc, finish);
  EXPECT_EQ(ui->levelText->text, "4/250");  // the stored index 2, plus 2
  EXPECT_TRUE(colours->GiamToc);            // theme 7
  EXPECT_FALSE(colours->mauTimSpeed || colours->SnailColor);
  EXPECT_TRUE(rotation->isZoomOut);
  EXPECT_FALSE(rotation->isZoomin || rotation->rayShoot || rotation->rayShootNguoc);
  EXPECT_EQ(rotation->state, 0);
  EXPECT_EQ(camAnim->speed, 1);
  EXPECT_EQ(pc.Anim->speed, 1);
  EXPECT_FALSE(pc.Anim->GetBool("Change"));
  EXPECT_TRUE(characters->unlock);
  // The slide is aimed at the collider of the finish that was touched.
  EXPECT_EQ(pc._boxMoveMid.get(), finish.GetComponent<Collider2D>());
  // Sliding has begun toward the finish centre.
  EXPECT_TRUE(pc.isMoveCenter);
  // The badge of the highest level's button is hidden.
  EXPECT_FALSE(map->Level[2]->transform().Find("Avata")->gameObject().activeSelf());
  EXPECT_TRUE(map->Level[1]->transform().Find("Avata")->gameObject().activeSelf());
}

TEST_F(PlayerContacts, TheFinishShowsTheCupOnlyForTheNewestLevel) {
  struct Case {
    const char* label;
    int maxLevel;  // the level finished is 3
    bool cupBefore, cupAfter;
    Lines heard;
  };
  // The highest level is compared with level 3, the one finished. 5 is above it, so the cup is
  // hidden and the ordinary sound plays; 3 equals it, so the cup appears with the win sound; 2 is
  // below it, so the cup stays as it was and nothing is heard.
  const std::vector<Case> cases = {
      {"replayed", 5, true, false, {"oneshot LevelUp 1.0"}},
      {"newest", 3, false, true, {"play Win 1.0"}},
      {"beyond the highest", 2, true, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    world.Clear();
    store().DeleteAll();
    store().SetInt("ValueMaxLevel", c.maxLevel);
    PlayScene();
    PlayerController& pc = Runner(2);
    // In the first two cases the cup starts in the opposite state, so the finish itself has to
    // switch it.
    map->cupGot->SetActive(c.cupBefore);
    audio->Clear();
    Touch(pc, LevelMarker("Level3", "VeDich", "Untagged"));
    EXPECT_EQ(map->cupGot->activeSelf(), c.cupAfter);
    EXPECT_EQ(Heard(), c.heard);
  }
}

TEST_F(PlayerContacts, AFinishBeyondTheLevelListHidesNoBadge) {
  // The map lists three levels; the highest level stored may be anything.
  for (int maxLevel : {0, 4, 200, -3}) {
    SCOPED_TRACE(maxLevel);
    world.Clear();
    store().DeleteAll();
    // Button indexes run from 0 to 2. A highest level of 0 would point to index -1 and 4 to index
    // 3, one past the end, so both must be skipped. PlayScene keeps these values because the key
    // is present.
    store().SetInt("ValueMaxLevel", maxLevel);
    PlayScene();
    PlayerController& pc = Runner(0);
    Touch(pc, LevelMarker("Level1", "VeDich", "Untagged"));
    for (const ObjectRef& button : map->Level)
      EXPECT_TRUE(button->transform().Find("Avata")->gameObject().activeSelf());
    EXPECT_EQ(store().GetInt("ValuePlayLevel"), 1);  // the finish went on
  }
}

TEST_F(PlayerContacts, AMarkerThatIsAlsoTheFinishRunsTheLevelUpStepsFirst) {
  store().SetInt("ValueMaxLevel", 1);
  PlayScene();
  PlayerController& pc = Runner(2);
  // The hidden cup reveals the order. If the finish ran first, the highest level would still be 1,
  // below level 3, and the cup would stay hidden.
  map->cupGot->SetActive(false);
  Touch(pc, LevelMarker("Level3", "VeDich", "LevelUp"));
  // Level-up first: the highest level becomes 3; then the finish of level 3 is the newest.
  EXPECT_EQ(store().GetInt("ValueMaxLevel"), 3);
  EXPECT_EQ(store().GetInt("ValuePlayLevel"), 3);
  EXPECT_TRUE(map->cupGot->activeSelf());
  EXPECT_EQ(game->levelToLoadAgain, "Level3");
}

TEST_F(PlayerContacts, TheLastStopEndsTheGame) {
  PlayScene();
  PlayerController& pc = Runner();
  Touch(pc, Marker("End", "Stop"));
  ASSERT_TRUE(look->seen);
  // The character is gone by now, so its final speed comes from LastLook.
  EXPECT_EQ(look->speedUp, 2.6f);
  EXPECT_FALSE(PlayerController::_instance);
  EXPECT_TRUE(map->LevelComplete->activeSelf());
}

TEST_F(PlayerContacts, ObstaclesAndDirectionMarkersRecordTheLastPosition) {
  struct Case {
    const char* tag;
    bool deactivatedOnEnter;
  };
  // Only the obstacle disappears on entry. The direction markers stay active until the character
  // leaves them.
  const std::vector<Case> cases = {{"Hard", true}, {"Right", false}, {"Left", false}, {"Up", false}, {"Jump", false}};
  for (const Case& c : cases) {
    for (bool recording : {false, true}) {
      SCOPED_TRACE(std::string(c.tag) + (recording ? " recording" : ""));
      world.Clear();
      PlayScene();
      PlayerController& pc = Runner();
      ui->isCheckGetPositionFlag = recording;
      // Differs from the marker's position, so a contact made without recording must leave exactly
      // this value in place.
      ui->posSaveDiamond = {9, 9, 0};
      GameObject& marker = Marker("Marker", c.tag, {-2, 4});
      Touch(pc, marker);
      EXPECT_EQ(marker.activeSelf(), !c.deactivatedOnEnter);
      EXPECT_EQ(ui->posSaveDiamond, recording ? Vector3(-2, 4, 0) : Vector3(9, 9, 0));
      // Leaving a direction marker removes it; an obstacle is gone already.
      pc.OnTriggerExit2D(*marker.GetComponent<Collider2D>());
      EXPECT_FALSE(marker.activeSelf());
    }
  }
}

// Expected outcome of one gate for both settings of CheckColor. The immediate way has no theme
// field because it ends in theme 8 for each gate listed.
struct GateCase {
  const char* tag;
  int delayedState, delayedTheme, immediateState;
};

TEST_F(PlayerContacts, ColourGatesChangeModeAndThemeLaterOrTheSnailsWayAtOnce) {
  // The two ways need not agree on the state: "BlueBlur" gives 2 when delayed but 1 at once, and
  // "PinkBlur" gives 1 and then 2.
  const std::vector<GateCase> cases = {{"Green", 3, 0, 3},   {"Orange", 2, 1, 2},   {"Pink", 1, 7, 1},
                                       {"Violet", 1, 4, 1},  {"BlueBlur", 2, 5, 1}, {"CamSam", 1, 2, 1},
                                       {"PinkBlur", 1, 3, 2}};
  for (const GateCase& c : cases) {
    for (bool checkColor : {true, false}) {
      SCOPED_TRACE(std::string(c.tag) + (checkColor ? " delayed" : " at once"));
      world.Clear();
      PlayScene();
      PlayerController& pc = Runner();
      pc.CheckColor = checkColor;
      pc.SpeedUp = 3.3f;
      // No gate in the table sets 9, so reading it back means that the state hasn't changed yet.
      rotation->state = 9;
      Touch(pc, Marker("Gate", c.tag));
      // Touch has already run the frame in which the contact acts. The delayed change is started
      // by that contact and needs one more frame, hence the checks on both sides of the Step.
      if (checkColor) {
        EXPECT_EQ(rotation->state, 9);  // 0.01 s later
        EXPECT_EQ(Theme(), -1);
        Step();
        EXPECT_EQ(rotation->state, c.delayedState);
        // Theme 7 can't be recognised by its background colour, so GiamToc is checked in its
        // place.
        if (c.delayedTheme == 7)
          EXPECT_TRUE(colours->GiamToc);  // theme 7 keeps the colours
        else
          EXPECT_EQ(Theme(), c.delayedTheme);
      } else {
        EXPECT_EQ(rotation->state, c.immediateState);
        EXPECT_EQ(Theme(), 8);
        EXPECT_TRUE(colours->SnailColor);
        EXPECT_EQ(look->speedUp, 2.6f);
      }
    }
  }
}

TEST_F(PlayerContacts, TheBlueGateOnlyRecoloursTheFirstThreeLevels) {
  struct Case {
    int playLevel;
    bool checkColor;
    int state;  // a frame after the delayed change
    float speed;
    int theme;
  };
  // Indexes 0 to 2 are the first three levels: the state stays 9, the speed stays 3.3 and theme 6
  // appears whichever way is chosen. From index 3 the gate also changes the mode: delayed it gives
  // state 2 and theme 6, at once it gives state 2, speed 2.6 and theme 8.
  const std::vector<Case> cases = {
      {0, true, 9, 3.3f, 6},  {1, true, 9, 3.3f, 6}, {2, true, 9, 3.3f, 6},  {0, false, 9, 3.3f, 6},
      {2, false, 9, 3.3f, 6}, {3, true, 2, 3.3f, 6}, {3, false, 2, 2.6f, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.playLevel) + (c.checkColor ? " delayed" : " at once"));
    world.Clear();
    PlayScene();
    PlayerController& pc = Runner(c.playLevel);
    pc.CheckColor = c.checkColor;
    pc.SpeedUp = 3.3f;
    rotation->state = 9;
    Touch(pc, Marker("Gate", "Blue"));
    // Gives the delayed change its extra frame, so both ways can be checked at the same point.
    Step();
    EXPECT_EQ(rotation->state, c.state);
    EXPECT_EQ(look->speedUp, c.speed);
    EXPECT_EQ(Theme(), c.theme);
  }
}

TEST_F(PlayerContacts, LeavingTheFinishRemovesTheFinishedLevelThreeSecondsLater) {
  PlayScene();
  PlayerController& pc = Runner();
  // The exit is called without an entry before it, so the flags that it must clear are set by
  // hand.
  colours->GiamToc = colours->zoomIn = true;
  characters->unlock = true;
  rotation->isZoomOut = true;
  pc.isMoveCenter = true;
  GameObject& finish = LevelMarker("Level4", "VeDich", "Untagged");
  pc.OnTriggerExit2D(*finish.GetComponent<Collider2D>());
  // Checked before another frame runs: the flags fall during the call itself, and only the level's
  // removal waits.
  EXPECT_FALSE(colours->GiamToc || colours->zoomIn || characters->unlock || rotation->isZoomOut || pc.isMoveCenter);
  // The two waits bracket the delay: the level is still there after 2.9 seconds and gone after
  // 3.1. The whole root is removed, so the finish reference must not be used after that.
  Seconds(2.9);
  EXPECT_NE(world.Find("Level4"), nullptr);
  Seconds(0.2);
  EXPECT_EQ(world.Find("Level4"), nullptr);
}

TEST_F(PlayerContacts, LeavingTheLevelUpMarkerPlacesTheNextCharacterBelowIt) {
  PlayScene();
  PlayerController& pc = Runner();
  rotation->isZoomOut = true;
  GameObject& marker = LevelMarker("Level4", "Start", "LevelUp", 0, {3, 8});
  pc.OnTriggerExit2D(*marker.GetComponent<Collider2D>());
  // The marker stands at (3, 8), and the next character's place is half a unit lower, at y 7.5.
  EXPECT_EQ(ui->pos, Vector3(3, 7.5f, 0));
  EXPECT_FALSE(rotation->isZoomOut);
  // Unlike a direction marker, this one stays active when the character leaves it.
  EXPECT_TRUE(marker.activeSelf());
}

TEST_F(PlayerContacts, EveryContactWorksWithoutTheOtherComponents) {
  // A scene with nothing but the character: calls on absent components are skipped.
  struct Case {
    const char* name;
    const char* tag;
  };
  const std::vector<Case> cases = {{"Diamond", "Untagged"}, {"Start", "LevelUp"}, {"VeDich", "Untagged"},
                                   {"Box", "Hard"},         {"Gate", "Green"},    {"Gate", "Blue"},
                                   {"Arrow", "Left"},       {"End", "Stop"},      {"Dead", "Untagged"}};
  for (const Case& c : cases) {
    for (bool checkColor : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + "/" + c.tag);
      world.Clear();
      store().SetInt("ValuePlayLevel", 5);
      store().SetInt("ValueMaxLevel", 9);
      // Neither PlayScene nor Runner is used, so there is no LastLook and the component pointers
      // of this class must not be touched here.
      PlayerController& pc = Character();
      Step();
      pc.CheckColor = checkColor;
      GameObject& other = LevelMarker("Level6", c.name, c.tag, 2);
      Touch(pc, other);
      // Two more frames let the delayed colour change of the gates run without a camera present.
      Step(2);
      // Death and the last stop have destroyed the character by now, which leaves pc dangling. The
      // instance must be checked before pc is used.
      if (PlayerController::_instance) pc.OnTriggerExit2D(*other.GetComponent<Collider2D>());
      Step();
    }
  }
  // The loop never empties the store, so one check here covers all the runs. Death still sets
  // "First" to 0 although no position is written.
  EXPECT_FALSE(store().HasKey("PosFlag"));  // no play screen, no recorded position
  EXPECT_EQ(store().GetInt("First", -1), 0);
}

TEST_F(PlayerContacts, LoadSceneAsksForTheGameScene) {
  test::LogCapture log;  // the test world has no scene "Game" to load
  std::vector<std::string> asked;
  // Records the requested name and returns null, so the request can be observed without a scene
  // being loaded.
  world.SetSceneLoader([&](std::string_view name) -> const SceneDef* {
    asked.emplace_back(name);
    return nullptr;
  });
  PlayerController& pc = Runner();
  // Looks the method up by name in the type's method table, so the test also fails if it is no
  // longer registered there.
  const MethodInfo* method = pc.type().FindMethod("LoadScene");
  ASSERT_NE(method, nullptr);
  EXPECT_EQ(method->call(pc, Json()), "");
  // Gives the request a frame to reach the loader before the names are compared.
  Step();
  EXPECT_EQ(asked, Lines{"Game"});
}

}  // namespace
}  // namespace tp::playertest
