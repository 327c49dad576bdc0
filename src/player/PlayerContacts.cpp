// What the running character's contacts mean: death zones, diamonds, level-up
// markers, obstacles, the finish, the last stop, colour gates and direction
// markers. Entering acts 0.001 s of game time after the contact is reported;
// leaving acts at once.
#include <algorithm>
#include <string>

#include "camera/ChangeColorCamera.h"
#include "camera/FollowCamera.h"
#include "camera/RotationCamera.h"
#include "characters/CharacterManager.h"
#include "core/ColourThemes.h"
#include "core/Markers.h"
#include "core/SaturatingInt.h"
#include "core/StoreKeys.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "flow/UIManager.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "player/PlayerController.h"
#include "player/ScoreManager.h"
#include "player/SoundManager.h"

namespace tp {

namespace {

constexpr float kContactDelaySeconds = 0.001f;
// Counted from the end of the contact delay, so a gate's delayed change comes 0.011 s after the
// contact at the earliest.
constexpr float kColourChangeDelaySeconds = 0.01f;
// Speed the snail's way through a colour gate and the last stop leave behind.
constexpr float kSlowSpeed = 2.6f;
constexpr int32_t kSnailTheme = theme::kSnail;
constexpr int32_t kFinishTheme = theme::kPink;
constexpr int32_t kBlueTheme = theme::kBlue;
constexpr float kFinishedLevelLingerSeconds = 3.0f;

// Camera mode and theme a colour gate sets: after the short delay while
// CheckColor is set, and the mode it sets at once otherwise (the snail).
struct GateRule {
  // The immediate path has a mode but no theme of its own, because it switches to kSnailTheme
  // whatever the gate.
  std::string_view tag;
  int32_t delayedState;
  int32_t delayedTheme;
  int32_t immediateState;
};
using namespace cameraMode;
// Blue has no row because BlueGate handles it. The two paths differ in mode for two tags:
// kBlueBlur goes from reverse to forward turns, kPinkBlur from forward to reverse.
constexpr GateRule kGateRules[] = {
    {marker::kGreen, kTapZoom, theme::kGreen, kTapZoom},
    {marker::kOrange, kReverseTurns, theme::kOrange, kReverseTurns},
    {marker::kPink, kForwardTurns, theme::kPink, kForwardTurns},
    {marker::kViolet, kForwardTurns, theme::kViolet, kForwardTurns},
    {marker::kBlueBlur, kReverseTurns, theme::kBlueBlur, kForwardTurns},
    {marker::kCamSam, kForwardTurns, theme::kCamSam, kForwardTurns},
    {marker::kPinkBlur, kForwardTurns, theme::kPinkBlur, kReverseTurns},
};

bool IsDirectionTag(const GameObject& o) {
  return std::any_of(marker::kDirectionTags.begin(), marker::kDirectionTags.end(),
                     [&](std::string_view t) { return o.CompareTag(t); });
}

// Climbs two levels, so for Level/Group/marker it returns Level. The result is null when the
// object is a root or a direct child of one.
GameObject* Grandparent(GameObject& o) {
  Transform* parent = o.transform().parent();
  Transform* grand = parent ? parent->parent() : nullptr;
  return grand ? &grand->gameObject() : nullptr;
}

void ShowDiamondLabel(int32_t collected, int32_t total) {
  ScoreManager* score = ScoreManager::_instance.get();
  if (score && score->diamondText) score->diamondText->text = std::to_string(collected) + "/" + std::to_string(total);
}

void SetActiveIfAny(const ObjectRef& o, bool active) {
  if (GameObject* obj = o.get()) obj->SetActive(active);
}

}  // namespace

// The wait lets CharacterSnail's own contact handler clear CheckColor before the gate code reads
// it, whichever handler runs first. The collider is passed as a Ref because it may be gone when
// the wait ends.
void PlayerController::OnTriggerEnter2D(Collider2D& col) { StartCoroutine(Delay(Ref<Collider2D>(&col))); }

Routine PlayerController::Delay(Ref<Collider2D> col) {
  co_await WaitSeconds{kContactDelaySeconds};
  Collider2D* touched = col.get();
  if (!touched) co_return;
  GameObject& other = touched->gameObject();

  if (other.name == marker::kDead) {
    Death();
    co_return;
  }
  if (other.name == marker::kDiamond) {
    // Taken already: in flight the diamond probe can collect it in the same
    // frame as the contact, and it must count once.
    if (other.activeInHierarchy()) TakeDiamond(other);
    co_return;
  }
  // The level-up marker does not end the tests: an object that is also the
  // finish goes on to the finish steps.
  if (other.CompareTag(marker::kLevelUp)) LevelUpMarker(other);

  // From here on the first matching test wins, so an object gets one of these treatments even if
  // several tests would fit it.
  if (other.CompareTag(marker::kHard)) {
    RecordMarkerPosition(*touched);
    other.SetActive(false);
  } else if (other.name == marker::kVeDich) {
    Finish(*touched);
  } else if (other.CompareTag(marker::kStop)) {
    SpeedUp = kSlowSpeed;
    if (LevelManager* map = LevelManager::_instance.get()) SetActiveIfAny(map->LevelComplete, true);
    tp::Destroy(&gameObject());
  } else if (std::any_of(marker::kGateTags.begin(), marker::kGateTags.end(),
                         [&](std::string_view t) { return other.CompareTag(t); })) {
    // Blue is split off because its effect also depends on the level being played.
    if (other.CompareTag(marker::kBlue))
      BlueGate();
    else
      ColourGate(other.tag);
  } else if (IsDirectionTag(other)) {
    RecordMarkerPosition(*touched);
  }
}

// Each recorded contact overwrites the one before, so posSaveDiamond holds the latest place. Death
// clears the flag tested here and then stores that place.
void PlayerController::RecordMarkerPosition(const Collider2D& col) {
  UIManager* ui = UIManager::_instance.get();
  if (ui && ui->isCheckGetPositionFlag) ui->posSaveDiamond = col.bounds().center();
}

// The character is destroyed late in the frame, so everything here still works on a live object.
// The steps that need a manager are skipped one by one when it is absent, and the rest still run.
void PlayerController::Death() {
  CharacterManager* characters = CharacterManager::_instance.get();
  ChangeColorCamera* colours = ChangeColorCamera::_instance.get();
  RotationCamera* cam = RotationCamera::_instance.get();
  UIManager* ui = UIManager::_instance.get();

  if (PlayerPrefs::GetInt(key::kCheck) > 1 && characters) {
    characters->CheckRandom = true;
    characters->RandomChar();
  }
  if (colours) colours->SnailColor = false;
  // The label keeps its last value until the next score.
  if (ScoreManager* score = ScoreManager::_instance.get()) score->_score = 0;

  // Taken before the copy to GameManager below, which passes the same point on as deathPosition.
  posSaveLevel = transform().position();
  // Stops physics from moving the body during what is left of the frame.
  if (_rb) _rb->SetIsKinematic(true);
  CountItemsEated = 0;

  if (cam) {
    cam->isZoomin = false;
    cam->isZoomOut = false;
    cam->rayShoot = false;
    cam->rayShootNguoc = false;
    cam->state = 0;
  }
  if (GameManager* game = GameManager::_instance.get()) {
    game->isDead = true;
    game->deathPosition = posSaveLevel;
  }
  if (colours) colours->zoomIn = false;
  IsUp = IsLeft = IsRight = false;

  if (ui) ui->GameOverShow();
  if (!DeadSound.empty())
    if (SoundManager* sound = soundManager())
      sound->playPlayerSound(DeadSound[static_cast<size_t>(Random::Range(0, static_cast<int>(DeadSound.size())))], 1);
  // With recording off, later contacts leave posSaveDiamond at the last marker, the place stored
  // under kPosFlag below.
  if (ui) {
    ui->isCheckGetPositionFlag = false;
    ui->isInstancePosFlag = true;
  }

  // A missing key reads as 0 anyway, so the test below passes with or without this write; the
  // write makes the key exist from the first death on.
  if (!PlayerPrefs::HasKey(key::kFirst)) PlayerPrefs::SetInt(key::kFirst, 0);
  // Without a play screen there is no recorded marker position to keep.
  if (PlayerPrefs::GetInt(key::kFirst) == 0 && ui) PlayerPrefs::SetPosition(key::kPosFlag, ui->posSaveDiamond);

  tp::Destroy(&gameObject());
}

// Expects a diamond that is still active. Switching it off is what marks it as taken, so the
// activity test in Delay turns down a second contact with it.
void PlayerController::TakeDiamond(GameObject& diamond) {
  if (Collider2D* c = diamond.GetComponent<Collider2D>()) RecordMarkerPosition(*c);
  ++CountItemsEated;
  if (SoundManager* sound = soundManager()) sound->playPlayerSound(sound->_diamonSound, 1);
  if (ScoreManager* score = ScoreManager::_instance.get()) score->AddScore(10);
  diamond.SetActive(false);
  ShowDiamondLabel(CountItemsEated, CountItems);
}

// The names do not match one to one: the state "Rotation" is ended through the bool "Right", the
// state "Left" through "Left". A bool is cleared only while its state is the current one on layer
// 0.
void PlayerController::ClearTurnAnimations() {
  RotationCamera* cam = RotationCamera::_instance.get();
  Animator* anim = cam ? cam->_animCam.get() : nullptr;
  if (!anim) return;
  if (anim->GetCurrentAnimatorStateInfo(0).IsName("Rotation")) anim->SetBool("Right", false);
  if (anim->GetCurrentAnimatorStateInfo(0).IsName("Left")) anim->SetBool("Left", false);
}

void PlayerController::LevelUpMarker(GameObject& marker) {
  ClearTurnAnimations();

  // ValuePlayLevel counts from 0 and the stored maximum from 1: with ValuePlayLevel 4, a maximum
  // of 3 becomes 5 and a maximum of 9 stays. Replaying an early level therefore takes no progress
  // away.
  if (PlayerPrefs::GetInt(key::kValueMaxLevel) < SaturatingAdd(ValuePlayLevel, 1)) {
    PlayerPrefs::SetInt(key::kValueMaxLevel, SaturatingAdd(ValuePlayLevel, 1));
    PlayerPrefs::Save();
  }
  GameManager* game = GameManager::_instance.get();
  if (game) game->UpdateText();
  // Shown before the new level's diamonds are counted below.
  ShowDiamondLabel(PlayerPrefs::GetInt(key::ItemsCountLevel(ValuePlayLevel)), CountItems);

  // A marker less than two levels deep gives no level; levelToLoadAgain and CountItems then keep
  // their old values.
  GameObject* level = Grandparent(marker);
  if (game && level) game->levelToLoadAgain = level->name;
  if (RotationCamera* cam = RotationCamera::_instance.get())
    if (Camera* main = cam->mainCamera.get()) main->transform().SetRotation(Quaternion::identity());

  if (level) {
    GameObject* named = tp::Find(level->name);
    Transform* diamonds = named ? named->transform().Find(marker::kDiamond) : nullptr;
    if (diamonds) CountItems = diamonds->childCount();
  }

  if (CharacterManager* characters = CharacterManager::_instance.get()) {
    characters->unlock = true;
    characters->LockCharacter();
  }
}

// The order matters: the label is worked out before the level number is raised, the results are
// stored under the raised number, and the count of collected diamonds is cleared only after the
// last comparison with it.
void PlayerController::Finish(Collider2D& finishCollider) {
  LevelManager* map = LevelManager::_instance.get();
  ChangeColorCamera* colours = ChangeColorCamera::_instance.get();
  RotationCamera* cam = RotationCamera::_instance.get();

  // The level map may hold fewer entries than the stored highest level can
  // reach (or the key may be absent): such a finish hides no badge.
  if (map) {
    // Turns the one-based maximum into an index: 5 gives Level[4], and an absent key gives -1,
    // which the range test rejects.
    const int32_t entry = SaturatingAdd(PlayerPrefs::GetInt(key::kValueMaxLevel), -1);
    if (entry >= 0 && static_cast<size_t>(entry) < map->Level.size())
      if (GameObject* button = map->Level[static_cast<size_t>(entry)].get())
        if (Transform* badge = button->transform().Find(marker::kAvata)) badge->gameObject().SetActive(false);
  }
  // Reads the stored number before it is raised below. On finishing the third level the store
  // holds 2, so the label gets 4, the level that comes next.
  if (UIManager* ui = UIManager::_instance.get())
    ui->UpdateText(SaturatingAdd(PlayerPrefs::GetInt(key::kValuePlayLevel), 2));

  if (colours) {
    colours->SwitchColor(kFinishTheme);
    colours->mauTimSpeed = false;
  }
  if (cam) cam->isZoomOut = true;
  if (colours) colours->SnailColor = false;

  if (cam)
    if (Animator* camAnim = cam->_animCam.get()) camAnim->speed = 1;
  if (Animator* anim = Anim.get()) {
    anim->SetBool("Change", false);
    anim->speed = 1;
  }

  // Stays set until OnTriggerExit2D sees the character leave the finish. Its partner _boxMoveMid
  // is set at the end of this method, with no wait in between.
  isMoveCenter = true;
  if (FollowCamera* follow = FollowCamera::_instance.get()) follow->setup();
  if (CharacterManager* characters = CharacterManager::_instance.get()) characters->unlock = true;
  if (cam) {
    cam->rayShoot = false;
    cam->rayShootNguoc = false;
    // A zoom-in under way gives way to the zoom-out, so the two flags are not left set together.
    if (cam->isZoomin) {
      cam->isZoomin = false;
      cam->isZoomOut = true;
    }
    cam->state = 0;
  }

  // From the zero-based index of the level being run to its one-based number, which is also the
  // index of the next level.
  ValuePlayLevel = SaturatingAdd(ValuePlayLevel, 1);
  const int32_t n = ValuePlayLevel;  // one-based number of the level just finished
  ClearTurnAnimations();
  PlayerPrefs::SetInt(key::kValuePlayLevel, n);
  PlayerPrefs::Save();

  const std::string allKey = key::ItemsLevel(n);
  const std::string countKey = key::ItemsCountLevel(n);
  if (!PlayerPrefs::HasKey(allKey)) PlayerPrefs::SetString(allKey, "False");
  // Once every diamond was collected the result stays "True".
  if (PlayerPrefs::GetString(allKey) == "False") {
    // A level without diamonds counts as complete, since 0 equals 0.
    PlayerPrefs::SetString(allKey, CountItemsEated == CountItems ? "True" : "False");
    PlayerPrefs::Save();
  }
  // A first finish with 7 diamonds stores 7 and adds 7 to the total. The stored best then equals
  // the count, so the comparison further down adds nothing more.
  if (!PlayerPrefs::HasKey(countKey)) {
    PlayerPrefs::SetInt(countKey, CountItemsEated);
    PlayerPrefs::SetInt(key::kDiamondTotal, SaturatingAdd(PlayerPrefs::GetInt(key::kDiamondTotal), CountItemsEated));
  }

  const int32_t maxLevel = PlayerPrefs::GetInt(key::kValueMaxLevel);
  // A finish below the stored maximum is a replay and hides the cup. The second branch is reached
  // with n equal to the maximum, as LevelUpMarker leaves it for a newly reached level. With n
  // above the maximum neither branch runs and the cup stays as it was.
  if (n < maxLevel) {
    if (SoundManager* sound = soundManager()) sound->playPlayerSound(sound->_levelUp, 1);
    if (map) SetActiveIfAny(map->cupGot, false);
  } else if (maxLevel >= n) {
    if (map) SetActiveIfAny(map->cupGot, true);
    if (AudioSource* source = _audioSource.get()) {
      source->clip = FinishWin;
      source->Play();
    }
  }

  // A better result than the stored best adds the difference to the diamonds owned.
  const int32_t best = PlayerPrefs::GetInt(countKey);
  // With a best of 7, a run with 9 adds 2 to the total and a run with 5 changes nothing. The
  // difference is taken in 64 bits so that it cannot overflow before the saturating addition.
  if (best < CountItemsEated) {
    PlayerPrefs::SetInt(countKey, CountItemsEated);
    PlayerPrefs::SetInt(key::kDiamondTotal,
                        SaturatingAdd(PlayerPrefs::GetInt(key::kDiamondTotal), int64_t{CountItemsEated} - best));
  }

  CountItemsEated = 0;
  _boxMoveMid = Ref<Collider2D>(&finishCollider);
}

// A tag without a row in kGateRules is ignored. With CheckColor set the gate's own mode and theme
// follow after the delay and the speed is left alone; otherwise mode, slow speed and snail theme
// apply at once.
void PlayerController::ColourGate(std::string_view tag) {
  const GateRule* rule = nullptr;
  for (const GateRule& r : kGateRules)
    if (r.tag == tag) rule = &r;
  if (!rule) return;
  if (CheckColor) {
    StartCoroutine(ChangeColor(rule->delayedState, rule->delayedTheme));
    return;
  }
  if (RotationCamera* cam = RotationCamera::_instance.get()) cam->state = rule->immediateState;
  SpeedUp = kSlowSpeed;
  if (ChangeColorCamera* colours = ChangeColorCamera::_instance.get()) colours->SwitchColor(kSnailTheme);
}

// The blue theme is applied at once on every level. From ValuePlayLevel 3 on, the snail's path
// then replaces it with the snail theme, while the other path applies blue again together with the
// camera mode.
void PlayerController::BlueGate() {
  if (ChangeColorCamera* colours = ChangeColorCamera::_instance.get()) colours->SwitchColor(kBlueTheme);
  // On the first three levels the blue gate only changes the colours.
  if (ValuePlayLevel <= 2) return;
  if (CheckColor) {
    StartCoroutine(ChangeColor(2, kBlueTheme));
    return;
  }
  if (RotationCamera* cam = RotationCamera::_instance.get()) cam->state = 2;
  SpeedUp = kSlowSpeed;
  if (ChangeColorCamera* colours = ChangeColorCamera::_instance.get()) colours->SwitchColor(kSnailTheme);
}

// The instances are looked up after the wait, so one that went away or was replaced meanwhile is
// handled correctly.
Routine PlayerController::ChangeColor(int32_t state, int32_t swithcolor) {
  co_await WaitSeconds{kColourChangeDelaySeconds};
  if (RotationCamera* cam = RotationCamera::_instance.get()) cam->state = state;
  if (ChangeColorCamera* colours = ChangeColorCamera::_instance.get()) colours->SwitchColor(swithcolor);
}

void PlayerController::OnTriggerExit2D(Collider2D& col) {
  GameObject& other = col.gameObject();
  ChangeColorCamera* colours = ChangeColorCamera::_instance.get();
  RotationCamera* cam = RotationCamera::_instance.get();
  CharacterManager* characters = CharacterManager::_instance.get();

  // Unlike on entry, this branch returns: an object that is both finish and level-up marker gets
  // only the finish steps when left.
  if (other.name == marker::kVeDich) {
    if (characters) characters->CheckSound();
    if (colours) {
      colours->GiamToc = false;
      colours->zoomIn = false;
    }
    if (characters) characters->unlock = false;
    if (cam) cam->isZoomOut = false;
    isMoveCenter = false;
    // The delay keeps the finished level in place while the character runs on. Without a
    // grandparent nothing is destroyed.
    if (GameObject* level = Grandparent(other)) tp::Destroy(level, kFinishedLevelLingerSeconds);
    return;
  }
  if (other.CompareTag(marker::kLevelUp)) {
    // Half a unit below the marker's centre: a centre at y = 4 gives 3.5.
    if (UIManager* ui = UIManager::_instance.get()) ui->pos = col.bounds().center() - Vector3(0, 0.5f, 0);
    if (cam) cam->isZoomOut = false;
    return;
  }
  // Switched off on leaving rather than on entry, so the marker stays active for as long as the
  // character is inside it.
  if (IsDirectionTag(other)) other.SetActive(false);
}

void PlayerController::LoadScene() { SceneManager::LoadScene("Game"); }

}  // namespace tp
