/*
 * Runs the level map and the change between it and play. Start opens the map's unlocked buttons
 * from the stored highest level. Selectlevel and SelectlevelMax swap the canvases and start
 * coroutines that load the level after a delay; LoadMapLevel removes the level and refreshes the
 * map through GetLevel. Progress is kept in PlayerPrefs, where the highest level counts from 1 but
 * the level in play counts from 0.
 */
#include "flow/LevelManager.h"

#include "camera/ChangeColorCamera.h"
#include "camera/RotationCamera.h"
#include "core/ActiveIfSet.h"
#include "core/Markers.h"
#include "core/SaturatingInt.h"
#include "core/StoreKeys.h"
#include "flow/GameManager.h"
#include "flow/MenuScripts.h"
#include "flow/UIManager.h"
#include "level/LevelLoader.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/Time.h"
#include "player/PlayerController.h"
#include "services/Demo.h"
#include "services/FacebookManager.h"
#include "shop/ScrollSnapRect.h"

namespace tp {

namespace {

constexpr const char* kAvatar = "Avata";
constexpr const char* kButtonFace = "ButtonLevel";
constexpr const char* kKeyBadge = "Key";

// Takes a null parent so that lookups can be nested: when the outer child is missing, the inner
// lookup gives nullptr too.
GameObject* ChildNamed(GameObject* parent, std::string_view name) {
  if (!parent) return nullptr;
  Transform* child = parent->transform().Find(name);
  return child ? &child->gameObject() : nullptr;
}

std::string LevelFileName(int level) { return "Level" + std::to_string(level); }

std::string PlayButtonText() {
  return LevelManager::kPlayButtonText + std::to_string(PlayerPrefs::GetInt(key::kValueMaxLevel));
}

}  // namespace

void LevelManager::Awake() {
  RegisterInstance(_instance, this);
  SetActiveIfSet(Canvas1, false);
  SetActiveIfSet(Canvas2, true);
  // Awake comes before Start, so on a first run this reads the store before GetLevel has put its
  // starting values there.
  GetCup();
}

void LevelManager::Start() {
  GetLevel();
  SetActiveIfSet(HelpPanel, false);
  // 1 means the panel has been closed before, and BeginHelpPanel then keeps it hidden.
  deactivePanelValue = PlayerPrefs::GetInt(key::kHelpPanel);
}

// ---- the map --------------------------------------------------------------------

void LevelManager::GetLevel() {
  // First run only: level 1 is the highest reached, and the level in play is 0, which is also
  // level 1 because that value counts from 0.
  if (!PlayerPrefs::HasKey(key::kValueMaxLevel)) {
    PlayerPrefs::SetInt(key::kValueMaxLevel, 1);
    PlayerPrefs::SetInt(key::kValuePlayLevel, 0);
  }
  if (Text* label = diamondText.get()) label->text = std::to_string(PlayerPrefs::GetInt(key::kDiamondTotal));
  ValueMaxLevel = PlayerPrefs::GetInt(key::kValueMaxLevel);
  PlayerPrefs::Save();

  // A stored value outside the map (hand-edited, or from another build) must
  // not reach past the buttons: the avatar is skipped, the covers go up to
  // the last button there is.
  const int buttons = static_cast<int>(Level.size());
  const bool onMap = ValueMaxLevel >= 1 && ValueMaxLevel <= buttons;
  if (!onMap)
    Log().warn("stored \"{}\" = {} is not a level of the map (1 to {}); the map shows what it can", key::kValueMaxLevel,
               ValueMaxLevel, buttons);
  if (onMap) {
    // onMap keeps this index in range: a stored 1 gives index 0, and a stored value equal to the
    // button count gives the last one.
    GameObject* highest = Level[ValueMaxLevel - 1].get();
    GameObject* avatar = ChildNamed(highest, kAvatar);
    const FacebookManager& account = FacebookManager::Instance();
    if (avatar && account.ProfilePic)
      if (Image* picture = avatar->GetComponent<Image>()) picture->sprite = account.ProfilePic;
    if (avatar) avatar->SetActive(true);
  }
  // With 145 buttons, a stored 3 opens indices 0 to 2, a stored 200 opens all 145, and 0 or a
  // negative value opens none.
  const int open = std::min(ValueMaxLevel, buttons);
  for (int j = 0; j < open; ++j) {
    GameObject* button = Level[j].get();
    // Covers are only taken off here, never put back, so a lower stored value does not lock a
    // button again while the scene lives.
    if (GameObject* cover = ChildNamed(button, kLockCover)) cover->SetActive(false);
    // The flag is stored as the text "True", under a key that counts levels from 1, hence j + 1.
    if (PlayerPrefs::GetString(key::ItemsLevel(j + 1)) == "True")
      if (GameObject* badge = ChildNamed(ChildNamed(button, kButtonFace), kKeyBadge)) badge->SetActive(true);
  }
}

void LevelManager::GetCup() {
  // The highest level is stored as an int; its float read gives the default,
  // as the store keeps the kinds apart.
  const float m = PlayerPrefs::GetFloat(key::kValueMaxLevel);
  const int p = PlayerPrefs::GetInt(key::kValuePlayLevel);
  // A value from p up to, but not including, p + 1 meets neither test and leaves the cup as it is.
  // The saturating add keeps the largest int from wrapping to a negative one.
  if (m >= static_cast<float>(SaturatingAdd(p, 1)))
    SetActiveIfSet(cupGot, true);
  else if (m < static_cast<float>(p))
    SetActiveIfSet(cupGot, false);
}

// ---- from the map to play ---------------------------------------------------------

void LevelManager::BeginHelpPanel() {
  // DeactiveHelpPanel sets this to 1, so the panel opens on level starts until the player has
  // closed it once.
  if (deactivePanelValue == 1)
    SetActiveIfSet(HelpPanel, false);
  else
    StartCoroutine(ActiveHelpPanel());
}

void LevelManager::Selectlevel(int levelIndex) {
  BeginHelpPanel();
  if (Demo* ads = Demo::_instance.get()) ads->showBanner();
  UIManager* ui = UIManager::_instance.get();
  if (ui) ui->UpdateText(levelIndex);
  if (ScrollSnapRect* scroller = ScrollSnapRect::_instance.get()) {
    scroller->disableALl();
    // Stays off during play; LoadMapLevel turns it on again.
    scroller->CheckScroll = false;
  }
  StartCoroutine(DeactiveCanvas2());
  SetActiveIfSet(Canvas1, true);
  _levelIndex = levelIndex;
  if (ui) SetActiveIfSet(ui->GameOverShownPanel, false);
  // loadScene waits before it calls the loader, so the play level written just below is already
  // stored when loading begins.
  StartCoroutine(loadScene(levelIndex));
  // Level 7 is stored as 6.
  PlayerPrefs::SetInt(key::kValuePlayLevel, SaturatingAdd(levelIndex, -1));
  PlayerPrefs::Save();
  // Begun after the load: both wait the same time and resume in this order,
  // so the level's first template exists when the character is placed.
  if (ui) StartCoroutine(ui->findObject());
}

// Takes the same path as Selectlevel for the stored highest level, but does not itself write the
// level in play or hide the game-over panel.
void LevelManager::SelectlevelMax() {
  ScrollSnapRect* scroller = ScrollSnapRect::_instance.get();
  if (scroller) scroller->disableALl();
  UIManager* ui = UIManager::_instance.get();
  if (ui) ui->UpdateText(PlayerPrefs::GetInt(key::kValueMaxLevel));
  BeginHelpPanel();
  if (Demo* ads = Demo::_instance.get()) ads->showBanner();
  if (scroller) scroller->CheckScroll = false;
  StartCoroutine(DeactiveCanvas2());
  SetActiveIfSet(Canvas1, true);
  _levelIndex = PlayerPrefs::GetInt(key::kValueMaxLevel);
  StartCoroutine(LoadMaxLevel());
  // Begun after LoadMaxLevel for the same reason as in Selectlevel: the character's placing must
  // resume after the load.
  if (ui) StartCoroutine(ui->findObject());
}

Routine LevelManager::DeactiveCanvas2() {
  co_await WaitSeconds{kHideMapDelay};
  // Until this delay has passed, both canvases are active.
  SetActiveIfSet(Canvas2, false);
}

Routine LevelManager::loadScene(int index) {
  co_await WaitSeconds{kLoadDelay};
  // The loader is looked up after the wait, not before it, so one that went away in the meantime
  // is not used.
  if (LevelLoader* loader = LevelLoader::_instance.get()) loader->InitiateLevel(LevelFileName(index));
}

Routine LevelManager::LoadMaxLevel() {
  co_await WaitSeconds{kLoadDelay};
  // The highest level is read again here, so a change made during the wait decides which file is
  // loaded.
  if (LevelLoader* loader = LevelLoader::_instance.get())
    loader->InitiateLevel(LevelFileName(PlayerPrefs::GetInt(key::kValueMaxLevel)));
}

Routine LevelManager::ActiveHelpPanel() {
  // This wait has to come before time is stopped; with the time scale at 0 it would not end.
  co_await WaitSeconds{kHelpPanelDelay};
  SetActiveIfSet(HelpPanel, true);
  Time::SetTimeScale(0);
  // Game time stands still while the panel is open, so this ends 0.2 s
  // after the panel was closed: the tap that closed it does not steer.
  co_await WaitSeconds{kAfterHelpPanelDelay};
  if (PlayerController* player = PlayerController::_instance.get()) player->isClick = true;
}

void LevelManager::DeactiveHelpPanel() {
  // The field covers further level starts in this scene, the stored value those after the next
  // Start. Setting the time scale back to 1 below also lets ActiveHelpPanel run to its end.
  deactivePanelValue = 1;
  PlayerPrefs::SetInt(key::kHelpPanel, 1);
  SetActiveIfSet(HelpPanel, false);
  Time::SetTimeScale(1);
}

// ---- from play back to the map -------------------------------------------------------

void LevelManager::LoadMapLevel() {
  PlayerPrefs::SetInt(key::kFirst, kFirstOnMapReturn);
  DestroyFlagOutMap();
  PlayerPrefs::SetInt(key::kCheckFlag, 1);
  ScrollSnapRect* scroller = ScrollSnapRect::_instance.get();
  if (scroller) scroller->Setpage();
  if (Demo* ads = Demo::_instance.get()) ads->hideBanner();
  UIManager* ui = UIManager::_instance.get();
  if (ui) ui->CountBigBannerShow = 0;
  // A one-time request: it is cleared even without a UIManager, in which case no position is
  // written.
  if (Saving) {
    if (ui) PlayerPrefs::SetPosition(key::kPosFlag, ui->posSaveDiamond);
    Saving = false;
  }
  if (MenuScripts* menu = MenuScripts::_instance.get())
    if (Text* label = menu->levelTextToPlay.get()) label->text = PlayButtonText();
  if (scroller) scroller->CheckScroll = true;
  // Reads the store again, so levels and key badges gained during play show on the map.
  GetLevel();
  if (Text* label = diamondText.get()) label->text = std::to_string(PlayerPrefs::GetInt(key::kDiamondTotal));
  if (ChangeColorCamera* colors = ChangeColorCamera::_instance.get()) {
    colors->SwitchColor(kMapTheme);
    colors->zoomIn = true;
  }
  if (ui) SetActiveIfSet(ui->GameOverShownPanel, false);
  if (GameManager* game = GameManager::_instance.get()) {
    // DestroyerLevel does nothing unless this is set, so it must come first. If no level object is
    // found, the request stays set for a later call.
    game->DesTroyer = true;
    game->DestroyerLevel();
  }
  SetActiveIfSet(Canvas1, false);
  SetActiveIfSet(Canvas2, true);
  DisableEverything();
}

void LevelManager::DestroyFlagOutMap() {
  Flag = ObjectRef(FindWithTag(marker::kFlag));
  if (GameObject* flag = Flag.get()) Destroy(flag);
  // The count goes back to 0 whether or not a flag was found.
  if (UIManager* ui = UIManager::_instance.get()) ui->CountFlag = 0;
}

void LevelManager::DisableEverything() {
  RotationCamera* rotation = RotationCamera::_instance.get();
  // The animator is reached through RotationCamera, so without that component this block is
  // skipped while the colour camera is still reset.
  if (Animator* camera = rotation ? rotation->_animCam.get() : nullptr) {
    // Both turn flags are cleared first, so that Idle starts with neither set.
    camera->SetBool("Left", false);
    camera->SetBool("Right", false);
    camera->Play("Idle");
  }
  if (ChangeColorCamera* colors = ChangeColorCamera::_instance.get()) {
    colors->transition = false;
    colors->zoomIn = true;
    colors->isZoomIn = false;
    colors->isZoomOut = false;
  }
  if (rotation) {
    rotation->rayShoot = false;
    rotation->rayShootNguoc = false;
    rotation->isZoomin = false;
    rotation->isZoomOut = false;
  }
  if (UIManager* ui = UIManager::_instance.get()) SetActiveIfSet(ui->GameOverShownPanel, false);
}

// A shorter way back than LoadMapLevel: it swaps the canvases and destroys the level, but does not
// call GetLevel, remove the flag or reset the cameras.
void LevelManager::LevelCompelte() {
  SetActiveIfSet(LevelComplete, false);
  SetActiveIfSet(Canvas1, false);
  SetActiveIfSet(Canvas2, true);
  if (Demo* ads = Demo::_instance.get()) ads->hideBanner();
  if (GameManager* game = GameManager::_instance.get()) {
    game->DesTroyer = true;
    game->DestroyerLevel();
  }
}

// The names are plain strings, so renaming a member does not change its registered name. The field
// "LevelComplete" and the method "LevelCompelte" are separate entries that differ only in
// spelling.
void LevelManager::Reflect(TypeBuilder<LevelManager>& t) {
  t.Instance(&_instance);
  ReflectSoundBase(t);
  t.Field("HelpPanel", &LevelManager::HelpPanel);
  t.Field("deactivePanelValue", &LevelManager::deactivePanelValue);
  t.Field("_levelIndex", &LevelManager::_levelIndex);
  t.Field("Level", &LevelManager::Level);
  t.Field("ValueMaxLevel", &LevelManager::ValueMaxLevel);
  t.Field("Canvas1", &LevelManager::Canvas1);
  t.Field("Canvas2", &LevelManager::Canvas2);
  t.Field("cupGot", &LevelManager::cupGot);
  t.Field("diamondText", &LevelManager::diamondText);
  t.Field("Flag", &LevelManager::Flag);
  t.Field("Saving", &LevelManager::Saving);
  t.Field("LevelComplete", &LevelManager::LevelComplete);
  t.Method("Selectlevel", &LevelManager::Selectlevel);
  t.Method("SelectlevelMax", &LevelManager::SelectlevelMax);
  t.Method("LoadMapLevel", &LevelManager::LoadMapLevel);
  t.Method("LevelCompelte", &LevelManager::LevelCompelte);
  t.Method("DeactiveHelpPanel", &LevelManager::DeactiveHelpPanel);
  t.Method("GetLevel", &LevelManager::GetLevel);
  t.Method("GetCup", &LevelManager::GetCup);
  t.Method("DisableEverything", &LevelManager::DisableEverything);
}

}  // namespace tp
