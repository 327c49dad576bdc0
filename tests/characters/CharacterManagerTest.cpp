// The roster on a small world built in code: twenty buttons with their
// "Lock" and "Choose" children, a face image, the unlock popup with its two
// face frames, the play screen for the spawn template and, where the back
// key matters, the game manager. Character templates are the game's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/ProjectSettings.h"
#include "app/Registration.h"
#include "characters/CharacterManager.h"
#include "core/StoreKeys.h"
#include "engine/Assets.h"
#include "engine/World.h"
#include "engine/settings/MemorySettingsStore.h"
#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "platform/SettingsStore.h"
#include "support/GameHarness.h"

namespace tp {
namespace {

// Fixture whose order of calls matters: a test fills `store` first and then calls Build, because
// the roster reads the store as it starts. The raw pointers at the bottom are null until Build and
// point into the current world, so after world.Clear() Build has to run again before they are
// used.
class RosterTest : public test::GameHarness {
 protected:
  RosterTest() {
    // The character templates name their layer.
    UseProjectSettings();
    UseStore(store);
    // Records the name of each scene asked for and gives back no definition, so tests check the
    // request itself instead of a loaded scene.
    world.SetSceneLoader([this](std::string_view name) -> const SceneDef* {
      requestedScenes.emplace_back(name);
      return nullptr;
    });
  }

  // Builds the roster; its Start runs with the first Step.
  void Build(bool gameManagerFirst = true) {
    // The game manager is created before or after the roster so that a test can have either one
    // step first; the back key test needs both orders.
    if (gameManagerFirst) world.CreateObject("GameManager").AddComponent<GameManager>();
    ui = &world.CreateObject("UIManager").AddComponent<UIManager>();
    GameObject& holder = world.CreateObject("CharacterManager");
    source = &holder.AddComponent<AudioSource>();
    roster = &holder.AddComponent<CharacterManager>();
    roster->_audioSource = Ref<AudioSource>(source);
    // Index i ties the lists together: button i, face i, and three consecutive voice lines at 3*i
    // to 3*i+2. Character 4, for example, owns clips 12, 13 and 14.
    for (int i = 0; i < roster::kCount; ++i) {
      GameObject& button = world.CreateObject("Character" + std::to_string(i));
      button.AddComponent<Button>();
      world.CreateObject("Lock", &button.transform());
      // The selection mark starts hidden while "Lock" starts shown, so a mark seen later was set
      // by the roster.
      world.CreateObject("Choose", &button.transform()).SetActive(false);
      roster->characters.emplace_back(&button);
      roster->characterSprite.push_back(SpriteRef{"Face" + std::to_string(i)});
      for (const char* line : {"a", "b", "c"}) roster->characterClip.push_back(AudioClipRef{Voice(i) + line});
    }
    face = &world.CreateObject("Face").AddComponent<Image>();
    roster->thisSprite = Ref<Image>(face);
    popup = &world.CreateObject("FaceUnLockLevel");
    frame1 = &world.CreateObject("Face1", &popup->transform()).AddComponent<Image>();
    frame2 = &world.CreateObject("Face2", &popup->transform()).AddComponent<Image>();
    roster->FaceUnLockLevel = ObjectRef(popup);
    roster->faceUnlock = Ref<Image>(frame1);
    roster->faceUnlock2 = Ref<Image>(frame2);
    roster->heroUnlock = AudioClipRef{"HeroUnlock"};
    erase = &world.CreateObject("Erase");
    // Starts closed, so finding it active later proves that the key opened it.
    erase->SetActive(false);
    roster->erasePanel = ObjectRef(erase);
    if (!gameManagerFirst) world.CreateObject("GameManager").AddComponent<GameManager>();
    Step();
  }
  // Sets the key and steps one frame, so whatever the key does in that frame can be checked on
  // return.
  void PressKey(const std::string& name) {
    world.SetFrameInput(FrameInput::Key(name));
    Step();
  }
  static std::string Voice(int i) { return "Voice" + std::to_string(i); }
  // Stores a selection as the panel leaves it, then builds the roster on it.
  void BuildSelected(const std::vector<int>& selected) {
    // The stored count must agree with the number of flags, so `selected` may not hold duplicates:
    // {2, 9, 5} stores three flags and a count of 3.
    for (int i : selected) store.SetInt(key::Choosed(i), 1);
    store.SetInt(key::kCheck, static_cast<int>(selected.size()));
    Build();
  }
  // Reads the lock picture and also checks that the button is clickable exactly when the picture
  // is hidden. A mismatch fails the test, but the returned value still follows the picture.
  bool Locked(int i) {
    GameObject& button = *roster->characters[i].get();
    const bool lockShown = button.transform().Find("Lock")->gameObject().activeSelf();
    EXPECT_EQ(lockShown, !button.GetComponent<Button>()->interactable) << "button " << i;
    return lockShown;
  }
  bool Marked(int i) { return roster->characters[i]->transform().Find("Choose")->gameObject().activeSelf(); }
  // The pool is a flat list with one entry per copy; counting by template path turns it into
  // copies per character.
  std::map<std::string, int> Pool() {
    std::map<std::string, int> copies;
    for (const TemplateRef& t : roster->_gameObjlist) copies[t.path] += 1;
    return copies;
  }
  // Indexing the temporary map gives 0 for a character that has no copy, so no separate lookup is
  // needed.
  int Copies(int i) { return Pool()[roster::Template(i).path]; }
  // The fields the reflection table exposes (private ones included).
  Json Field(const std::string& name) { return TypeOf<CharacterManager>().FindField(name)->get(*roster); }
  // Grants the permission first, because LockCharacter does nothing without it and clears it when
  // it has run.
  void Relock(int maxLevel) {
    store.SetInt(key::kValueMaxLevel, maxLevel);
    roster->unlock = true;
    roster->LockCharacter();
  }

  MemorySettingsStore store;
  std::vector<std::string> requestedScenes;
  UIManager* ui = nullptr;
  CharacterManager* roster = nullptr;
  AudioSource* source = nullptr;
  Image* face = nullptr;
  GameObject* popup = nullptr;
  Image* frame1 = nullptr;
  Image* frame2 = nullptr;
  GameObject* erase = nullptr;
};

// ---- roster and start-up -------------------------------------------------------

TEST_F(RosterTest, LocksFollowTheHighestLevelAndTheSocialLogin) {
  struct Case {
    int maxLevel;
    bool facebook;
    int lastByLevel;  // buttons 0..lastByLevel open by level
  };
  // The levels sit on both sides of thresholds: 69 opens buttons 0 to 17 and 70 adds 18, after
  // which even 145 adds nothing. The login opens its own button without moving the level limit, so
  // level 4 with the login opens 0, 1 and the login character.
  for (const Case c : {Case{1, false, 0}, Case{4, false, 1}, Case{4, true, 1}, Case{27, false, 9}, Case{69, false, 17},
                       Case{70, false, 18}, Case{145, true, 18}}) {
    SCOPED_TRACE("level " + std::to_string(c.maxLevel) + (c.facebook ? " with the login" : ""));
    // The old keys go first, the new ones are stored next, and only then is the world rebuilt,
    // since the roster's first step already runs the lock pass on what is stored.
    store.DeleteAll();
    store.SetInt(key::kValueMaxLevel, c.maxLevel);
    if (c.facebook) store.SetInt(key::kFBCharacter, 1);
    world.Clear();
    Build();
    for (int i = 0; i < roster::kCount; ++i) {
      const bool open = i <= c.lastByLevel || (i == roster::kFacebookCharacter && c.facebook);
      EXPECT_EQ(Locked(i), !open) << "button " << i;
    }
    // Unlock keys are numbered one below their character, so key 18 belongs to character 19. It is
    // stored by the login alone: level 70 without the login leaves it absent.
    EXPECT_EQ(store.HasKey(key::Unlocked(18)), c.facebook);
    if (c.facebook) {
      EXPECT_EQ(store.GetInt(key::Unlocked(18)), 1);
    }
    // The lock pass at start-up has already used the permission up.
    EXPECT_FALSE(roster->unlock);
    EXPECT_EQ(Field("vavlueLevel"), c.maxLevel);
  }
}

// At level 4 buttons 0 and 1 are open. Raising the stored level to 30 changes nothing until
// `unlock` is set; then one pass opens up to button 10, leaves 11 locked and clears the
// permission.
TEST_F(RosterTest, LockingRunsOnlyWhenPermittedAndUsesThePermission) {
  store.SetInt(key::kValueMaxLevel, 4);
  Build();
  store.SetInt(key::kValueMaxLevel, 30);
  roster->LockCharacter();
  EXPECT_TRUE(Locked(2)) << "no permission: nothing changes";
  roster->unlock = true;
  roster->LockCharacter();
  EXPECT_FALSE(Locked(10));
  EXPECT_TRUE(Locked(11));
  EXPECT_FALSE(roster->unlock);
}

// With an empty store the roster writes the default itself: a count of 1 and the flag of character
// 0. The private fields read by reflection must agree with what was stored.
TEST_F(RosterTest, ANewInstallationStartsWithCharacterZeroSelected) {
  Build();
  EXPECT_EQ(store.GetInt(key::kCheck), 1);
  EXPECT_EQ(store.GetInt(key::Choosed(0)), 1);
  EXPECT_TRUE(Marked(0));
  for (int i = 1; i < roster::kCount; ++i) EXPECT_FALSE(Marked(i)) << i;
  EXPECT_EQ(Field("click")[0], true);
  EXPECT_EQ(Field("count"), 1);
  EXPECT_TRUE(roster->checkFace);
  EXPECT_FALSE(roster->CheckRandom);
  // Start-up refreshes before it defaults: the pool is still empty.
  EXPECT_TRUE(roster->_gameObjlist.empty());
}

TEST_F(RosterTest, TheFaceShownIsTheHighestSelectedCharacter) {
  // The flags are stored in the order 2, 9, 5, so showing 9 means that the highest number wins and
  // not the last one stored.
  BuildSelected({2, 9, 5});
  EXPECT_EQ(face->sprite.name, "Face9");
  // Only the flag is written here, not the count, so CheckFace must read the flags afresh to
  // arrive at 12.
  store.SetInt(key::Choosed(12), 1);
  roster->CheckFace();
  EXPECT_EQ(face->sprite.name, "Face12");
  // Outside face mode the newly stored 15 is ignored and the face stays at 12.
  roster->checkFace = false;
  store.SetInt(key::Choosed(15), 1);
  roster->CheckFace();
  EXPECT_EQ(face->sprite.name, "Face12") << "only in face mode";
}

TEST_F(RosterTest, CheckUnLockedLevelHandsOutCharacterOneAtLevelTwoOnce) {
  Build();
  // The level has to be exactly 2: the level below and the level above both leave the key absent.
  for (int level : {1, 3}) {
    store.SetInt(key::kValueMaxLevel, level);
    roster->CheckUnLockedLevel();
    EXPECT_FALSE(store.HasKey(key::Unlocked(0))) << level;
  }
  store.SetInt(key::kValueMaxLevel, 2);
  roster->CheckUnLockedLevel();
  // Key 0 is the one of character 1, by the same numbering one below the character.
  EXPECT_EQ(store.GetInt(key::Unlocked(0)), 1);
}

// ---- selection -------------------------------------------------------------------

TEST_F(RosterTest, TheOnlySelectedCharacterStaysSelectedAndSaysNothing) {
  Build();
  store.MarkSaved();
  // The handler is a toggle, so this call would take character 0 out. With a count of 1 it is
  // refused, which keeps at least one character selected.
  roster->SelectCharacter0();
  EXPECT_EQ(store.GetInt(key::kCheck), 1);
  EXPECT_EQ(store.GetInt(key::Choosed(0)), 1);
  EXPECT_TRUE(Marked(0));
  EXPECT_FALSE(source->clip) << "no voice";
  EXPECT_TRUE(roster->checkFace);
}

TEST_F(RosterTest, SelectingASecondCharacterSaysOneOfItsLinesAndMakesItTheSpawn) {
  Build();
  roster->SelectCharacter4();
  EXPECT_EQ(store.GetInt(key::kCheck), 2);
  EXPECT_EQ(store.GetInt(key::Choosed(4)), 1);
  EXPECT_TRUE(Marked(4));
  // Which of the three lines plays is left to chance, so each of them is accepted.
  const std::set<std::string> lines = {"Voice4a", "Voice4b", "Voice4c"};
  EXPECT_TRUE(lines.count(source->clip.name)) << source->clip.name;
  EXPECT_TRUE(source->isPlaying());
  // Characters 0 and 4 are both selected now, and the spawn template is the one of 4.
  EXPECT_EQ(ui->playerSpwan.path, "Prefabs/Character/4");
}

TEST_F(RosterTest, DeselectingEmptiesThePoolSavesAndLeavesRandomMode) {
  BuildSelected({2, 5});
  roster->CheckRandom = true;
  // Clears the pending state left by the set-up, so the check further down concerns only what the
  // deselection wrote.
  store.MarkSaved();
  roster->SelectCharacter5();
  EXPECT_EQ(store.GetInt(key::kCheck), 1);
  EXPECT_EQ(store.GetInt(key::Choosed(5)), 0);
  EXPECT_FALSE(Marked(5));
  EXPECT_TRUE(Marked(2));
  // Start-up had put one copy each of 2 and 5 in the pool. The deselection empties it before
  // refreshing; without that, 2 would have two copies and 5 would still be there.
  EXPECT_EQ(Pool(), (std::map<std::string, int>{{"Prefabs/Character/2", 1}}));
  EXPECT_FALSE(roster->CheckRandom);
  EXPECT_FALSE(store.HasPendingChanges()) << "a deselection is saved";
  EXPECT_EQ(ui->playerSpwan.path, "Prefabs/Character/2");
}

TEST_F(RosterTest, EveryRefreshAddsOneCopyPerSelectedCharacter) {
  Build();
  roster->UpdateSelect();  // as the play screen does: one copy of 0
  roster->SelectCharacter1();
  roster->SelectCharacter2();
  // Traced as copies of 0, 1 and 2: the first refresh gives 1, 0, 0. Selecting 1 adds a copy of it
  // and then refreshes, giving 2, 2, 0. Selecting 2 does the same and gives 3, 3, 2.
  EXPECT_EQ(Copies(0), 3);
  EXPECT_EQ(Copies(1), 3);
  EXPECT_EQ(Copies(2), 2);
  EXPECT_EQ(store.GetInt(key::kCheck), 3);
  EXPECT_EQ(ui->playerSpwan.path, "Prefabs/Character/2");
}

TEST_F(RosterTest, CharacterSixJoinsThePoolOnlyThroughTheRefresh) {
  // Most handlers add a copy themselves before the refresh adds another, which makes two for 7 and
  // 3. The handler of 6 adds none, so only the copy from the refresh is there.
  struct Case {
    int character;
    int copies;
  };
  for (const Case c : {Case{6, 1}, Case{7, 2}, Case{3, 2}}) {
    SCOPED_TRACE(c.character);
    store.DeleteAll();
    world.Clear();
    Build();
    // The button's own handler, as its click binding calls it.
    const MethodInfo* handler = TypeOf<CharacterManager>().FindMethod("SelectCharacter" + std::to_string(c.character));
    ASSERT_NE(handler, nullptr);
    // An empty string from the call means that it succeeded.
    ASSERT_EQ(handler->call(*roster, Json()), "");
    EXPECT_EQ(Copies(c.character), c.copies);
    EXPECT_EQ(store.GetInt(key::Choosed(c.character)), 1);
    EXPECT_EQ(ui->playerSpwan.path, roster::Template(c.character).path) << "the refresh sets the spawn";
  }
}

TEST_F(RosterTest, TheRandomDrawFollowsThePoolsCopies) {
  Build();
  // Builds the same pool as the test of the refreshes: three copies of 0, three of 1 and two of 2,
  // eight entries in all.
  roster->UpdateSelect();
  roster->SelectCharacter1();
  roster->SelectCharacter2();
  roster->CheckRandom = true;
  std::map<int, int> drawn;
  constexpr int kDraws = 8000;
  for (int n = 0; n < kDraws; ++n) {
    roster->RandomChar();
    const int number = store.GetInt(key::kRandomNumber);
    drawn[number] += 1;
    // One draw has to reach three places with the same number: the store, the `aa` field and the
    // face image.
    ASSERT_EQ(roster->aa, number);
    ASSERT_EQ(face->sprite.name, "Face" + std::to_string(number));
  }
  EXPECT_FALSE(roster->checkFace);
  EXPECT_EQ(drawn.size(), 3u);
  // The expected shares are copies over pool size. Over 8000 draws the standard deviation is about
  // 0.005, so a margin of 0.03 leaves more than five of them and chance hardly ever fails the
  // test.
  EXPECT_NEAR(drawn[0] / double(kDraws), 3.0 / 8, 0.03);
  EXPECT_NEAR(drawn[1] / double(kDraws), 3.0 / 8, 0.03);
  EXPECT_NEAR(drawn[2] / double(kDraws), 2.0 / 8, 0.03);
}

TEST_F(RosterTest, NoDrawOutsideRandomModeOrFromAnEmptyPool) {
  Build();
  // A marker that no draw could produce here, as the pool will hold character 0 only; still
  // reading 7 afterwards means that nothing was drawn.
  store.SetInt(key::kRandomNumber, 7);
  face->sprite = SpriteRef{"Face7"};
  // Fills the pool, so the first half can be stopped only by the mode and the second half only by
  // the empty pool.
  roster->UpdateSelect();
  roster->CheckRandom = false;
  roster->RandomChar();
  EXPECT_EQ(store.GetInt(key::kRandomNumber), 7);
  roster->_gameObjlist.clear();
  roster->CheckRandom = true;
  roster->RandomChar();
  EXPECT_EQ(store.GetInt(key::kRandomNumber), 7);
  EXPECT_EQ(face->sprite.name, "Face7");
  EXPECT_FALSE(roster->checkFace) << "random mode still leaves face mode";
}

// ---- unlock announcement ---------------------------------------------------------

TEST_F(RosterTest, TheFinishAnnouncesTheCharacterOfItsLevelOnce) {
  struct Case {
    int maxLevel;
    bool keyStored;  // the character's unlock key was already handed out
    int announced;   // -1: none
    bool secondFrame;
  };
  // Levels 2, 5, 10, 27 and 70 bring characters 1, 2, 3, 9 and 18, while 28 lies between two such
  // levels and brings none. Characters 2 and 3 are shown in the second frame of the popup.
  for (const Case c :
       {Case{2, true, -1, false}, Case{2, false, 1, false}, Case{5, false, 2, true}, Case{10, false, 3, true},
        Case{27, false, 9, false}, Case{28, false, -1, false}, Case{70, false, 18, false}}) {
    SCOPED_TRACE("level " + std::to_string(c.maxLevel));
    store.DeleteAll();
    store.SetInt(key::kValueMaxLevel, c.maxLevel);
    if (c.keyStored) store.SetInt(key::Unlocked(0), 1);  // the level-2 pickup was collected
    world.Clear();
    Build();
    roster->CheckSound();
    if (c.announced < 0) {
      EXPECT_FALSE(popup->activeSelf());
      // Still the default selection of character 0 alone.
      EXPECT_EQ(store.GetInt(key::kCheck), 1);
      EXPECT_FALSE(source->clip);
      continue;
    }
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(source->clip.name, "HeroUnlock");
    Image* shown = c.secondFrame ? frame2 : frame1;
    Image* hidden = c.secondFrame ? frame1 : frame2;
    EXPECT_TRUE(shown->gameObject().activeSelf());
    EXPECT_FALSE(hidden->gameObject().activeSelf());
    EXPECT_EQ(shown->sprite.name, "Face" + std::to_string(c.announced));
    // The default character 0 plus the announced one, which is selected without a tap.
    EXPECT_EQ(store.GetInt(key::kCheck), 2);
    EXPECT_EQ(store.GetInt(key::Choosed(c.announced)), 1);
    EXPECT_EQ(store.GetInt(key::Unlocked(c.announced - 1)), 1);
    EXPECT_TRUE(Marked(c.announced));
    // One copy only, where choosing the character with its button would mostly give two.
    EXPECT_EQ(Copies(c.announced), 1);
    EXPECT_EQ(ui->playerSpwan.path, roster::Template(c.announced).path);
    // Leaving the finish again without a new level announces nothing more.
    roster->CheckSound();
    // The unlock key stored by the first announcement stops the second, so neither the count nor
    // the pool grows.
    EXPECT_EQ(store.GetInt(key::kCheck), 2);
    EXPECT_EQ(Copies(c.announced), 1);
    // The popup goes two seconds after the announcement.
    Step(118);
    // The checks bracket the two seconds: the popup is still up after 118 frames and gone after
    // 121.
    EXPECT_TRUE(popup->activeSelf());
    Step(3);
    EXPECT_FALSE(popup->activeSelf());
  }
}

TEST_F(RosterTest, TheFirstLoginAnnouncesCharacterNineteenUnlessTheLockPassStoredItsKey) {
  // Permission clear: the lock pass does nothing, the announcement selects 19
  // while its button stays locked until the next permitted pass.
  Build();
  // The login is stored after Build on purpose: the start-up pass has used the permission, so the
  // next lock pass cannot store the key before the announcement.
  store.SetInt(key::kFBCharacter, 1);
  roster->LockCharacter();
  roster->CheckSound();
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_EQ(frame1->sprite.name, "Face19");
  EXPECT_EQ(store.GetInt(key::Choosed(19)), 1);
  EXPECT_EQ(store.GetInt(key::Unlocked(18)), 1);
  EXPECT_EQ(store.GetInt(key::kCheck), 2);
  EXPECT_TRUE(Locked(19));
  // Level 1 opens button 0 alone, so button 19 can only have been opened by the login.
  Relock(1);
  EXPECT_FALSE(Locked(19));

  // Permission set: the lock pass stores the key first; no announcement.
  store.DeleteAll();
  world.Clear();
  Build();
  store.SetInt(key::kFBCharacter, 1);
  roster->unlock = true;
  roster->LockCharacter();
  roster->CheckSound();
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_EQ(store.GetInt(key::Choosed(19)), 0);
  EXPECT_EQ(store.GetInt(key::kCheck), 1);
}

TEST_F(RosterTest, AnAnnouncedCharacterAlreadySelectedIsNotCountedTwice) {
  store.SetInt(key::kValueMaxLevel, 27);
  // Level 27 announces character 9, which is already among the selected. The count must stay at 2,
  // though the popup shows and the key is stored as usual.
  BuildSelected({0, 9});
  roster->CheckSound();
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_EQ(store.GetInt(key::kCheck), 2);
  EXPECT_EQ(store.GetInt(key::Unlocked(8)), 1);
  // So the last selected character still cannot be taken out.
  roster->SelectCharacter9();
  // Taking out 9 lowers the count from 2 to 1, so taking out 0 is refused. Had the announcement
  // raised the count to 3, both would have gone and nobody would be selected.
  roster->SelectCharacter0();
  EXPECT_EQ(store.GetInt(key::kCheck), 1);
  EXPECT_EQ(store.GetInt(key::Choosed(0)), 1);
}

// ---- erase confirmation ----------------------------------------------------------

TEST_F(RosterTest, TheEraseKeyAsksFirstAndTheBackKeyOnlyClosesTheQuestion) {
  // Both objects react to the back key in the same frame, so the press that closes the question
  // must not also leave the scene, whichever of them steps first.
  for (bool gameManagerFirst : {true, false}) {
    SCOPED_TRACE(gameManagerFirst ? "game manager steps first" : "roster steps first");
    store.DeleteAll();
    store.SetInt(key::kValueMaxLevel, 12);
    world.Clear();
    requestedScenes.clear();
    Build(gameManagerFirst);
    PressKey("A");
    EXPECT_TRUE(erase->activeSelf());
    EXPECT_EQ(store.GetInt(key::kValueMaxLevel), 12);
    PressKey("Escape");
    EXPECT_FALSE(erase->activeSelf());
    EXPECT_TRUE(requestedScenes.empty()) << "the back key stays in the scene";
    EXPECT_EQ(store.GetInt(key::kValueMaxLevel), 12);
    // With the question closed the back key leaves as before.
    PressKey("Escape");
    EXPECT_EQ(requestedScenes, std::vector<std::string>{"Menu"});
  }
}

TEST_F(RosterTest, OnlyEraseWipesTheStoreAndReloads) {
  store.SetInt(key::kValueMaxLevel, 12);
  Build();
  PressKey("A");
  roster->CloseErasePanel();  // Cancel
  Step();
  EXPECT_FALSE(erase->activeSelf());
  EXPECT_EQ(store.GetInt(key::kValueMaxLevel), 12);
  EXPECT_TRUE(requestedScenes.empty());
  PressKey("A");
  // The wipe takes effect within the call, so it is checked before the step; the scene request is
  // checked after it.
  roster->EraseAllProgress();
  EXPECT_FALSE(store.HasKey(key::kValueMaxLevel));
  Step();
  EXPECT_EQ(requestedScenes, std::vector<std::string>{"LevelGame"});
}

TEST_F(RosterTest, WithoutAConfirmationPanelTheEraseKeyDoesNothing) {
  store.SetInt(key::kValueMaxLevel, 12);
  Build();
  // Cleared after Build, which assigns the panel. With nowhere to ask the question, the key must
  // not go on to erase anything.
  roster->erasePanel = ObjectRef();
  PressKey("A");
  EXPECT_EQ(store.GetInt(key::kValueMaxLevel), 12);
  EXPECT_TRUE(requestedScenes.empty());
}

}  // namespace
}  // namespace tp
