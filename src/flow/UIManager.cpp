/*
 * Places the character at a level's start and on a restart, and runs the game-over panel with its
 * character choice, map zoom and snail offer. At a level start findObject derives pos from the
 * level-up marker; Reset and GetSnail later reuse pos without looking for the marker again.
 * RandomOrNoRandom reads the stored choice at each spawn, while the snail bypasses that choice.
 * GameOverShow opens the panel through delayed routines, and both ways into a new run end in
 * ClosePanelForANewRun. Other managers are reached through their _instance handles and skipped
 * when absent.
 */
#include "flow/UIManager.h"

#include "camera/ChangeColorCamera.h"
#include "camera/FollowCamera.h"
#include "camera/RotationCamera.h"
#include "characters/CharacterManager.h"
#include "core/ActiveIfSet.h"
#include "core/ColourThemes.h"
#include "core/Markers.h"
#include "core/SaturatingInt.h"
#include "core/StoreKeys.h"
#include "flow/GameManager.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/SettingsStore.h"
#include "player/PlayerController.h"
#include "player/ScoreManager.h"
#include "player/SoundManager.h"
#include "services/Demo.h"
#include "shop/ScrollSnapRect.h"
#include "shop/Shop.h"

namespace tp {

namespace {

// This path, kCameraDistance and kBelowMarker repeat values that LevelStarter declares for itself;
// the two kinds of level start agree on the spot only while both sets match.
constexpr const char* kCharacterZero = "Prefabs/Character/0";
constexpr const char* kSnailTemplate = "Prefabs/Character/OcSen";
constexpr int kSnailTheme = theme::kSnail;
// The Map button: the one way out that stays over the snail offer.
constexpr size_t kMapButton = 7;
// The camera sits this far towards the viewer from the character.
constexpr float kCameraDistance = 10.0f;
// The character stands this far below the level-up marker's centre.
constexpr float kBelowMarker = 0.5f;
constexpr float kSoundVolume = 0.8f;

void SetInteractable(const Ref<Button>& button, bool interactable) {
  if (Button* b = button.get()) b->interactable = interactable;
}

// Appends the number to the folder, so 3 gives kCharacterFolder followed by "3". The number is not
// range-checked here.
TemplateRef CharacterTemplate(int number) { return TemplateRef{UIManager::kCharacterFolder + std::to_string(number)}; }

void PlaySound(UIManager& ui, const AudioClipRef& clip, float volume) {
  if (SoundManager* sound = ui.soundManager()) sound->playPlayerSound(clip, volume);
}

}  // namespace

void UIManager::Awake() { RegisterInstance(_instance, this); }

// Entry 0 of stateGameOVer is the character choice and entry 1 the snail offer; entry 2 is only
// ever hidden in this code. When the panel is set, its own Animator replaces whatever
// _animGameOver held, and a panel without one leaves the handle empty, which is why later uses
// test it.
void UIManager::Start() {
  for (size_t i = 0; i < 3; ++i) SetStateActive(i, false);
  SetInteractable(resetBt, false);
  if (GameObject* panel = GameOverShownPanel.get()) _animGameOver = Ref<Animator>(panel->GetComponent<Animator>());
  SetActiveIfSet(GameOverShownPanel, false);
}

void UIManager::UpdateText(int value) {
  if (Text* label = levelText.get()) label->text = std::to_string(value) + kLevelTextSuffix;
}

// ---- level start --------------------------------------------------------------

Routine UIManager::findObject() { return FindObjectAfterDelay(Ref<UIManager>(this)); }

// The routine runs on the level map's component, so it holds this manager by
// a weak handle: a play screen gone by the time it resumes places nothing.
Routine UIManager::FindObjectAfterDelay(Ref<UIManager> self) {
  co_await WaitSeconds{kLevelStartDelay};
  // Fetched only after the wait. From here the routine runs to its end without waiting again, so
  // the plain pointer is used within a single step.
  UIManager* ui = self.get();
  if (!ui) co_return;
  if (FollowCamera* follow = FollowCamera::_instance.get()) follow->isFollow = true;
  // Puts a stored flag back at its saved place. Counting it matters to InstanceFlag: from 0 the
  // count becomes 1 here, so the next restart finds it non-zero and does not place a second flag.
  if (PlayerPrefs::GetInt(key::kCheckFlag) == 1) {
    ui->CountFlag += 1;
    Instantiate(ui->FlagDead, PlayerPrefs::GetPosition(key::kPosFlag), Quaternion::identity());
  }
  ui->isCheckGetPositionFlag = true;

  GameObject* marker = FindWithTag(marker::kLevelUp);
  if (!marker) {
    // The level's first template holds the marker; without it there is no
    // start to place the character at.
    Log().warn("level start: no object tagged \"{}\" in the scene; no character is placed", marker::kLevelUp);
    // Leaving here keeps pos and levelTransform_ at their earlier values, although camera
    // following is already on and a stored flag has already been placed.
    co_return;
  }
  ui->levelTransform_ = ObjectRef(marker);
  // The collider's centre is preferred because it can be offset from the object's own position. A
  // centre at (2, 3, 0) puts the character at (2, 2.5, 0).
  Collider2D* collider = marker->GetComponent<Collider2D>();
  ui->pos = collider ? collider->bounds().center() : marker->transform().position();
  ui->pos.y -= kBelowMarker;
  ui->RandomOrNoRandom();

  // Shifted only after the spawn, which needs the unshifted depth: a character at (2, 2.5, 0) gets
  // the camera at (2, 2.5, -10). Afterwards pos holds the camera's point, not the character's.
  ui->pos.z -= kCameraDistance;
  Camera* camera = nullptr;
  if (RotationCamera* rotation = RotationCamera::_instance.get()) camera = rotation->mainCamera.get();
  if (camera) camera->transform().SetPosition(ui->pos);
}

// Chooses by two stored numbers. With a play level above 0, kCheck above 1 spawns the random
// character and kCheck equal to 1 the chosen one; play level 0 spawns character 0 whatever kCheck
// holds. At play level 5, for example, kCheck 2 leads to SpawnPlayerResetButton, 1 to SpawnPlayer
// and 0 to the fallback at the end. The flags must be set before each call, because the spawn
// methods test them.
void UIManager::RandomOrNoRandom() {
  bool placed = false;
  if (PlayerPrefs::GetInt(key::kCheck) > 1 && PlayerPrefs::GetInt(key::kValuePlayLevel) > 0) {
    CheckRandomSpawn = true;
    SpawnPlayerResetButton(pos);
    placed = true;
  }
  if (PlayerPrefs::GetInt(key::kCheck) == 1 && PlayerPrefs::GetInt(key::kValuePlayLevel) > 0) {
    Checked = true;
    SpawnPlayer(pos);
    placed = true;
  }
  if (PlayerPrefs::GetInt(key::kValuePlayLevel) == 0) {
    Checked = false;
    CheckRandomSpawn = false;
    // BackToMenuReset acts on these two roster flags, so clearing them keeps an earlier random or
    // picked choice from being applied there.
    if (CharacterManager* roster = CharacterManager::_instance.get()) {
      roster->CheckRandom = false;
      roster->checkFace = false;
    }
    playerSpwan = TemplateRef{kCharacterZero};
    SpawnPlayer(pos);
    placed = true;
  }
  if (placed) return;
  // A selection that names no character (none chosen on a later level, or a
  // level index below 0) would leave the level running with nobody on it.
  const int playLevel = PlayerPrefs::GetInt(key::kValuePlayLevel);
  const int check = PlayerPrefs::GetInt(key::kCheck);
  Log().warn("no character to place: stored \"{}\" = {}, \"{}\" = {}; character 0 runs instead", key::kValuePlayLevel,
             playLevel, key::kCheck, check);
  // With Checked still true, SpawnPlayer would search the stored choices and could replace
  // character 0 with one of them.
  Checked = false;
  CheckRandomSpawn = false;
  playerSpwan = TemplateRef{kCharacterZero};
  SpawnPlayer(pos);
}

// Checked is a one-time request to look up the stored choice. The loop does not stop at a match,
// so if characters 0 and 1 are both marked, 1 is used; if none is marked, playerSpwan keeps
// whatever it held. With Checked false the lookup is skipped and playerSpwan is spawned as it
// stands, which is how character 0 gets through.
void UIManager::SpawnPlayer(Vector3 col) {
  if (Checked) {
    for (int i = 0; i < kLookedUpCharacters; ++i) {
      const bool chosen = PlayerPrefs::GetInt(key::Choosed(i)) == 1;
      if (PlayerPrefs::GetInt(key::kCheck) > 1 && chosen) {
        if (CharacterManager* roster = CharacterManager::_instance.get()) {
          roster->CheckRandom = true;
          roster->RandomChar();
        }
      }
      if (PlayerPrefs::GetInt(key::kCheck) == 1 && chosen) {
        TemplateRef character = CharacterTemplate(i);
        playerSpwan = character ? character : TemplateRef{};
      }
    }
    Checked = false;
  }
  Instantiate(playerSpwan, col, Quaternion::identity());
}

// The number is read from the store and not drawn here, so restarts repeat the same random
// character until another number is stored. Unlike Checked in SpawnPlayer, CheckRandomSpawn stays
// set afterwards.
void UIManager::SpawnPlayerResetButton(Vector3 col) {
  if (!CheckRandomSpawn) return;
  Checked = false;
  playerSpawnRandom = CharacterTemplate(PlayerPrefs::GetInt(key::kRandomNumber));
  Instantiate(playerSpawnRandom, col, Quaternion::identity());
}

// ---- game over ----------------------------------------------------------------

void UIManager::GameOverShow() {
  if (ScoreManager* score = ScoreManager::_instance.get()) score->GetTextDiamond();
  if (FollowCamera* follow = FollowCamera::_instance.get()) follow->isFollow = false;
  SetInteractable(ZoomBT, true);
  // This routine and ShowGameOver wait side by side, each counting its delay from this call, so
  // the restart button becomes usable independently of the panel being shown.
  StartCoroutine(SetActiveButton());
  if (ChangeColorCamera* colors = ChangeColorCamera::_instance.get()) {
    colors->isZoomIn = false;
    colors->isZoomOut = false;
  }
  StartCoroutine(ShowGameOver());
}

Routine UIManager::SetActiveButton() {
  co_await WaitSeconds{kRestartUsableDelay};
  SetInteractable(resetBt, true);
}

Routine UIManager::ShowGameOver() {
  co_await WaitSeconds{kShowGameOverDelay};
  if (ChangeColorCamera* colors = ChangeColorCamera::_instance.get()) colors->transition = true;
  // Without a panel no sound plays and this game over does not count towards the next
  // interstitial.
  if (!GameOverShownPanel) co_return;
  SoundManager* sound = soundManager();
  if (sound) PlaySound(*this, sound->_birdRedDead, kSoundVolume);
  // The counter returns to 0 on the game over that reaches kInterstitialEvery, so the same number
  // must pass again before the next request. It is reset even when there is no Demo instance to
  // ask.
  CountBigBannerShow += 1;
  if (CountBigBannerShow >= kInterstitialEvery) {
    CountBigBannerShow = 0;
    if (Demo* ads = Demo::_instance.get()) ads->showIntertitial();
  }
  if (sound) PlaySound(*this, sound->GameOverShowClip, kSoundVolume);
  SetActiveIfSet(GameOverShownPanel, true);
  if (Demo* ads = Demo::_instance.get()) ads->hideBanner();
}

// Serves both directions: isSHOW flips on each call and its old value picks the branch. From false
// the view zooms out, the buttons are hidden at once and the score image kScoreImageDelay later;
// the next call reverses this. isZoomIn and isZoomOut are written as a pair so that they are never
// both left true here.
void UIManager::ZoomMapGameOver() {
  const bool wasShown = isSHOW;
  isSHOW = !isSHOW;
  ChangeColorCamera* colors = ChangeColorCamera::_instance.get();
  SoundManager* sound = soundManager();
  Animator* panel = _animGameOver.get();
  if (!wasShown) {
    if (colors) {
      colors->SnailColor = false;
      colors->timeMapIn = 0;
    }
    if (sound) PlaySound(*this, sound->_zoomMAp, 1);
    if (colors) {
      colors->isZoomOut = true;
      colors->isZoomIn = false;
    }
    if (panel) panel->SetBool("ZoomMapBool", true);
    StartCoroutine(SetActiveScoreImg(false));
    SetButtonsActive(false);
  } else {
    if (colors) colors->timeMapout = 0;
    if (sound) PlaySound(*this, sound->_zoomMAp, 1);
    if (colors) {
      colors->isZoomIn = true;
      colors->isZoomOut = false;
    }
    if (panel) panel->SetBool("ZoomMapBool", false);
    StartCoroutine(SetActiveScoreImg(true));
    SetButtonsActive(true);
  }
}

Routine UIManager::SetActiveScoreImg(bool set) {
  co_await WaitSeconds{kScoreImageDelay};
  SetActiveIfSet(ScoreIMAGE, set);
}

// ---- restart ------------------------------------------------------------------

void UIManager::PlayerAgain() { Invoke("Reset", kRestartDelay); }

// The new character is placed at the remembered pos before the old level is destroyed, and the
// level file follows later through IsSpawn. InstanceFlag runs first, using the death place
// recorded in posSaveDiamond.
void UIManager::Reset() {
  if (Demo* ads = Demo::_instance.get()) ads->showBanner();
  InstanceFlag();
  RandomOrNoRandom();
  // The character placed just now has registered itself as the controller.
  if (PlayerController* player = PlayerController::_instance.get()) player->isClick = true;
  FollowCamera* follow = FollowCamera::_instance.get();
  if (follow) follow->isFollow = true;
  ChangeColorCamera* colors = ChangeColorCamera::_instance.get();
  if (colors) {
    if (colors->BG.size() > 0) SetActiveIfSet(colors->BG[0], true);
    if (colors->BG.size() > 1) SetActiveIfSet(colors->BG[1], false);
  }
  if (CharacterManager* roster = CharacterManager::_instance.get()) roster->UpdateSelect();
  RotationCamera* rotation = RotationCamera::_instance.get();
  Animator* cameraAnimator = rotation ? rotation->_animCam.get() : nullptr;
  if (cameraAnimator) {
    cameraAnimator->SetBool("Left", false);
    cameraAnimator->SetBool("Right", false);
  }
  SetActiveIfSet(zoomMap, true);
  // Both buttons stay unusable during the run: GameOverShow turns ZoomBT on again, and
  // SetActiveButton does the same for resetBt after its delay.
  SetInteractable(resetBt, false);
  SetInteractable(ZoomBT, false);
  if (follow) follow->isDead = true;
  if (rotation) {
    rotation->isZoomin = false;
    rotation->isZoomOut = false;
  }
  if (cameraAnimator) cameraAnimator->Play("Idle");
  StartCoroutine(IsSpawn());
  if (ScoreManager* score = ScoreManager::_instance.get()) score->ResetScore();
  if (GameManager* game = GameManager::_instance.get()) {
    // The old level goes now; the reload begun above runs after it.
    game->DesTroyer = true;
    game->DestroyerLevel();
  }
  ClosePanelForANewRun();
}

// The last steps of a restart and of a snail's start: the camera zooms back in
// and the panel plays its closing animation, hidden once it is over.
void UIManager::ClosePanelForANewRun() {
  ChangeColorCamera* colors = ChangeColorCamera::_instance.get();
  if (colors) {
    colors->transition = false;
    colors->zoomIn = true;
  }
  if (Animator* panel = _animGameOver.get()) panel->SetTrigger("GameOver");
  // The hide is timed and not tied to the animation's end, so a timerDeactiveGameOver shorter than
  // the closing animation would cut it off.
  StartCoroutine(SetActiveGameOver(timerDeactiveGameOver));
  // These are the flags of the map zoom in ZoomMapGameOver, separate from zoomIn set above;
  // clearing them stops a map zoom from carrying over into the new run.
  if (colors) {
    colors->isZoomIn = false;
    colors->isZoomOut = false;
  }
}

Routine UIManager::IsSpawn() {
  co_await WaitSeconds{kReloadDelay};
  if (GameManager* game = GameManager::_instance.get()) game->LoadLevelAgain(true);
  // A silent clip through the one sound source cuts off whatever still plays.
  if (SoundManager* sound = soundManager()) PlaySound(*this, sound->_levelUp, 0);
}

Routine UIManager::SetActiveGameOver(float time) {
  co_await WaitSeconds{time};
  SetActiveIfSet(GameOverShownPanel, false);
}

// ---- death-place flag and snail -----------------------------------------------

void UIManager::InstanceFlag() {
  // Places a flag only when the count was 0 and isInstancePosFlag is set: the position is stored,
  // the flag appears and the count becomes 1. The next call raises it to 2 and clears
  // isInstancePosFlag. The count rises even when nothing is placed, so a first call with
  // isInstancePosFlag clear also rules out a flag on later calls until the count is 0 again.
  const int32_t old = CountFlag;
  CountFlag = old + 1;
  if (old == 0 && isInstancePosFlag) {
    PlayerPrefs::SetPosition(key::kPosFlag, posSaveDiamond);
    Instantiate(FlagDead, PlayerPrefs::GetPosition(key::kPosFlag), Quaternion::identity());
  } else if (CountFlag >= 2) {
    isInstancePosFlag = false;
  }
}

// With one snail or more, spends one and starts a snail run; with 0, shows the offer; a negative
// number does nothing. The run resembles Reset, but LoadLevelAgain is called straight after
// DestroyerLevel instead of after kReloadDelay, and ResetScore is not called.
void UIManager::GetSnail() {
  const int32_t owned = PlayerPrefs::GetInt(key::kSnail);
  if (owned >= 1) {
    InstanceFlag();
    RotationCamera* rotation = RotationCamera::_instance.get();
    Animator* cameraAnimator = rotation ? rotation->_animCam.get() : nullptr;
    if (cameraAnimator) {
      cameraAnimator->SetBool("Left", false);
      cameraAnimator->SetBool("Right", false);
      cameraAnimator->Play("Idle");
    }
    if (ScrollSnapRect* scroller = ScrollSnapRect::_instance.get()) scroller->CheckScroll = false;
    // The shop's own count, not owned, is lowered and then stored, so a copy of 3 leaves 2 in the
    // store and on the label. The label is read back from the store, which is why the write comes
    // first.
    if (Shop* shop = Shop::_instance.get()) {
      shop->snailValue = SaturatingAdd(shop->snailValue, -1);
      PlayerPrefs::SetInt(key::kSnail, shop->snailValue);
      if (Text* label = shop->snailText.get()) label->text = std::to_string(PlayerPrefs::GetInt(key::kSnail));
      shop->UpdateVideoPorn();
    } else {
      // Without the shop's working copy the snail is still paid for.
      PlayerPrefs::SetInt(key::kSnail, owned - 1);
    }
    if (GameManager* game = GameManager::_instance.get()) {
      game->DesTroyer = true;
      game->DestroyerLevel();
      game->LoadLevelAgain(true);
    }
    if (ChangeColorCamera* colors = ChangeColorCamera::_instance.get()) colors->SwitchColor(kSnailTheme);
    Checked = false;
    if (CharacterManager* roster = CharacterManager::_instance.get()) roster->CheckRandom = false;
    InStanceSnail(pos);
    SetActiveIfSet(zoomMap, true);
    SetInteractable(ZoomBT, false);
    SetInteractable(resetBt, false);
    if (FollowCamera* follow = FollowCamera::_instance.get()) follow->isDead = true;
    if (rotation) {
      rotation->rayShoot = false;
      rotation->rayShootNguoc = false;
      rotation->isZoomin = false;
      rotation->isZoomOut = false;
    }
    if (cameraAnimator) cameraAnimator->Play("Idle");
    ClosePanelForANewRun();
  } else if (owned == 0) {
    SetStateActive(0, false);
    SetStateActive(1, true);
    SetStateActive(2, false);
    if (Text* caption = GameOverText.get()) caption->SetEnabled(false);
    SetActiveIfSet(ScoreIMAGE, true);
    SetActiveIfSet(zoomMap, false);
    if (Animator* panel = _animGameOver.get()) panel->SetBool("Snail", true);
    // All buttons are hidden first and the Map button is then shown again; the reverse order would
    // hide it too. Index 7 needs at least 8 entries, and with fewer no button comes back.
    SetButtonsActive(false);
    if (kMapButton < buttonArray.size()) SetActiveIfSet(buttonArray[kMapButton], true);
  }
}

// The snail has its own template field and the stored choice is left untouched, so the next Reset
// goes back to the character that choice names.
void UIManager::InStanceSnail(Vector3 col) {
  Checked = false;
  CheckRandomSpawn = false;
  playerSpawnSnail = TemplateRef{kSnailTemplate};
  Instantiate(playerSpawnSnail, col, Quaternion::identity());
}

void UIManager::BackToGameOverFromSnail() {
  if (Shop* shop = Shop::_instance.get()) shop->UpdateVideoPorn();
  SetActiveIfSet(ScoreIMAGE, true);
  if (Text* caption = GameOverText.get()) caption->SetEnabled(true);
  if (Animator* panel = _animGameOver.get()) panel->SetBool("Snail", false);
  StartCoroutine(DeactiveSnail());
  SetActiveIfSet(zoomMap, true);
  SetInteractable(ZoomBT, true);
  SetButtonsActive(true);
}

Routine UIManager::DeactiveSnail() {
  co_await NextFrame{};
  SetStateActive(1, true);
}

// ---- character choice ---------------------------------------------------------

void UIManager::SelectCharacter() {
  SetStateActive(0, true);
  SetStateActive(1, false);
  SetStateActive(2, false);
  SetActiveIfSet(ScoreIMAGE, false);
  if (Animator* panel = _animGameOver.get()) panel->SetBool("Character", true);
  SetActiveIfSet(zoomMap, false);
  // The buttons are hidden kHideButtonsDelay after the choice opens, not together with it.
  StartCoroutine(DeativeGameOVer());
}

Routine UIManager::DeativeGameOVer() {
  co_await WaitSeconds{kHideButtonsDelay};
  SetButtonsActive(false);
}

// The random choice is handled first and clears checkFace, so it wins over a picked face unless
// RandomChar sets checkFace again. A picked face cancels randomness on both sides, in
// CheckRandomSpawn here and in the roster's CheckRandom. This method spawns no character itself;
// Reset does that.
void UIManager::BackToMenuReset() {
  CharacterManager* roster = CharacterManager::_instance.get();
  if (roster && roster->CheckRandom) {
    roster->checkFace = false;
    roster->RandomChar();
  }
  if (roster && roster->checkFace) {
    CheckRandomSpawn = false;
    roster->CheckRandom = false;
    roster->CheckFace();
    roster->UpdateSelect();
  }
  SetActiveIfSet(ScoreIMAGE, true);
  if (Animator* panel = _animGameOver.get()) panel->SetBool("Character", false);
  StartCoroutine(DeactiveFace());
  SetActiveIfSet(zoomMap, true);
  SetButtonsActive(true);
}

// The choice stays active for kHideCharacterChoice after the animator is told to close it, which
// leaves time for the animation.
Routine UIManager::DeactiveFace() {
  co_await WaitSeconds{kHideCharacterChoice};
  SetStateActive(0, false);
}

void UIManager::SetButtonsActive(bool active) {
  for (const ObjectRef& button : buttonArray) SetActiveIfSet(button, active);
}

// An index past the end is ignored, so a scene may supply fewer than three entries.
void UIManager::SetStateActive(size_t index, bool active) {
  if (index < stateGameOVer.size()) SetActiveIfSet(stateGameOVer[index], active);
}

// The strings are the names used for lookup, as when PlayerAgain invokes "Reset", so renaming a
// member must not change its string by accident. Two already differ from their members:
// "levelTransform" stands for levelTransform_, and "SetActiveGameOver" for SetActiveGameOverBound,
// not for the routine of that name.
void UIManager::Reflect(TypeBuilder<UIManager>& t) {
  t.Instance(&_instance);
  ReflectSoundBase(t);
  t.Field("timerDeactiveGameOver", &UIManager::timerDeactiveGameOver);
  t.Field("GameOverShownPanel", &UIManager::GameOverShownPanel);
  t.Field("_animGameOver", &UIManager::_animGameOver);
  t.Field("isSHOW", &UIManager::isSHOW);
  t.Field("levelTransform", &UIManager::levelTransform_);
  t.Field("playerSpwan", &UIManager::playerSpwan);
  t.Field("playerSpawnRandom", &UIManager::playerSpawnRandom);
  t.Field("playerSpawnSnail", &UIManager::playerSpawnSnail);
  t.Field("levelText", &UIManager::levelText);
  t.Field("resetBt", &UIManager::resetBt);
  t.Field("ZoomBT", &UIManager::ZoomBT);
  t.Field("ScoreIMAGE", &UIManager::ScoreIMAGE);
  t.Field("zoomMap", &UIManager::zoomMap);
  t.Field("buttonArray", &UIManager::buttonArray);
  t.Field("GameOverText", &UIManager::GameOverText);
  t.Field("stateGameOVer", &UIManager::stateGameOVer);
  t.Field("FlagDead", &UIManager::FlagDead);
  t.Field("posSaveDiamond", &UIManager::posSaveDiamond);
  t.Field("isCheckGetPositionFlag", &UIManager::isCheckGetPositionFlag);
  t.Field("CountBigBannerShow", &UIManager::CountBigBannerShow);
  t.Field("pos", &UIManager::pos);
  t.Field("isInstancePosFlag", &UIManager::isInstancePosFlag);
  t.Field("Checked", &UIManager::Checked);
  t.Field("CheckRandomSpawn", &UIManager::CheckRandomSpawn);
  t.Field("CountFlag", &UIManager::CountFlag);
  t.Method("UpdateText", &UIManager::UpdateText);
  t.Method("GameOverShow", &UIManager::GameOverShow);
  t.Method("ZoomMapGameOver", &UIManager::ZoomMapGameOver);
  t.Method("PlayerAgain", &UIManager::PlayerAgain);
  t.Method("Reset", &UIManager::Reset);
  t.Method("RandomOrNoRandom", &UIManager::RandomOrNoRandom);
  t.Method("SelectCharacter", &UIManager::SelectCharacter);
  t.Method("BackToMenuReset", &UIManager::BackToMenuReset);
  t.Method("SetActiveGameOver", &UIManager::SetActiveGameOverBound);
  t.Method("InstanceFlag", &UIManager::InstanceFlag);
  t.Method("GetSnail", &UIManager::GetSnail);
  t.Method("BackToGameOverFromSnail", &UIManager::BackToGameOverFromSnail);
}

}  // namespace tp
