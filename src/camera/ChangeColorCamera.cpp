/*
 * Changes the look and pace of the game by theme number and animates the camera size. SwitchColor
 * applies a theme at once through the sprites gathered in Start: colours, pictures, background
 * and, for themes with level rules, speeds chosen by the stored level. Other themes raise a flag
 * (mauTimSpeed, SnailColor, GiamToc) that Update acts on in every frame while it is set. Update
 * also runs the zooms, whose flags the methods here only read or clear. Player, animators and
 * cameras are looked up when used and may be null.
 */
#include "camera/ChangeColorCamera.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <span>

#include "camera/FollowCamera.h"
#include "camera/RotationCamera.h"
#include "core/Lerp.h"
#include "core/Markers.h"
#include "core/StoreKeys.h"
#include "platform/Animation.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "player/PlayerController.h"

namespace tp {

namespace {

// ---- themes -------------------------------------------------------------------

constexpr int kThemeCount = 10;
// These numbers are both rows of kLooks and cases in ApplyTheme, so moving a row means changing
// them as well.
constexpr int kPurple = 4;
constexpr int kSlowDown = 7;
constexpr int kSnail = 8;
// ApplyTheme has to test for this separately: -1 would also pass its check against a list's size.
constexpr int kNone = -1;

// What a theme shows. Entries are indices into `color`, `daGiac` and `BG`;
// kNone leaves that part as it is.
struct ThemeLook {
  bool blockedBySnail;  // does nothing while the snail look is on
  int colour;
  int picture;
  // 0 or 1, since ApplyTheme switches only the first two entries of BG.
  int background;
};

// One row per theme; the rule lists below read best one rule a line.
// clang-format off
constexpr ThemeLook kLooks[kThemeCount] = {
    {true, 0, 0, 0},              // 0 green
    {true, 1, 1, 0},              // 1 orange
    {true, 2, 2, 0},              // 2 CamSam
    {true, 3, 3, 0},              // 3 pink blur
    {true, 4, 4, 0},              // 4 violet: the purple speed-up
    {true, 5, 5, 0},              // 5 blue blur
    {true, 6, 6, 0},              // 6 blue
    {true, kNone, kNone, kNone},  // 7 pink and finishes: the slow-down only
    {false, 8, kNone, 1},         // 8 the snail look
    {false, 9, 1, 0},             // 9 the level map
};

// Speeds a colour gate sets, by the level index L in play (counted from 0).
// Optional columns left empty keep the value they had.
struct LevelRule {
  // The ranges within one list do not overlap. A level between them matches no row and keeps its
  // speeds, as level 5 does in kGreenRules.
  int fromLevel;
  int toLevel;  // inclusive
  float speedUp;
  float characterAnimSpeed;
  std::optional<float> cameraAnimSpeed;
  std::optional<bool> change;      // the character animator's "Change"
  std::optional<float> smoothing;  // the follow camera's
};

constexpr int kAndMore = INT_MAX;
constexpr std::nullopt_t kKeep = std::nullopt;

const LevelRule kGreenRules[] = {
    {2, 2, 3.5f, 1.22f, kKeep, false, kKeep},
    {9, 15, 3.7f, 1.3f, kKeep, false, kKeep},
    {16, 22, 4.1f, 1.4f, kKeep, true, 18.0f},
    {23, kAndMore, 4.35f, 1.9f, kKeep, true, 14.0f},
};
const LevelRule kOrangeRules[] = {
    {3, 3, 3.2f, 1.14f, kKeep, false, kKeep},
    {10, 16, 3.7f, 1.3f, 1.0f, false, kKeep},
    {17, 38, 4.1f, 1.6f, 1.2f, true, kKeep},
    {39, kAndMore, 4.5f, 1.88f, 1.4f, true, kKeep},
};
// Unlike in the other lists, the first row leaves Change alone, so levels 11 to 15 keep the value
// set before.
const LevelRule kCamSamRules[] = {
    {11, 15, 3.6f, 1.32f, 0.8f, kKeep, kKeep},
    {16, 25, 4.1f, 1.5f, 1.2f, true, kKeep},
    {26, 39, 4.4f, 1.55f, 1.2f, true, kKeep},
    {40, 54, 4.5f, 1.88f, 1.2f, true, kKeep},
    {55, 99, 5.0f, 2.1f, 1.41f, true, kKeep},
    {100, kAndMore, 5.0f, 2.55f, 1.45f, true, kKeep},
};
const LevelRule kPinkBlurRules[] = {
    {4, 4, 3.5f, 1.35f, kKeep, false, kKeep},
    {12, 18, 4.0f, 1.55f, 0.9f, false, kKeep},
    {19, 39, 4.5f, 1.82f, 1.23f, true, kKeep},
    {40, 64, 5.0f, 2.0f, 1.41f, true, kKeep},
    {65, kAndMore, 5.3f, 2.11f, 1.5f, true, kKeep},
};
const LevelRule kBlueBlurRules[] = {
    {1, 1, 3.0f, 1.1f, kKeep, false, kKeep},
    {7, 7, 3.2f, 1.0f, kKeep, false, kKeep},
    {14, 20, 3.5f, 1.1f, 0.9f, false, kKeep},
    {21, 39, 4.2f, 1.5f, 1.2f, true, kKeep},
    {40, 64, 4.5f, 1.86f, 1.3f, true, kKeep},
    {65, kAndMore, 5.3f, 2.11f, 1.54f, true, kKeep},
};
const LevelRule kBlueRules[] = {
    {8, 21, 2.9f, 1.2f, 1.0f, false, kKeep},
    {22, 39, 4.5f, 1.82f, 1.18f, true, kKeep},
    {40, 64, 5.0f, 2.0f, 1.41f, true, kKeep},
    {65, kAndMore, 5.15f, 2.2f, 1.51f, true, kKeep},
};
// clang-format on

// Themes 4, 7, 8 and 9 have no level rules.
std::span<const LevelRule> RulesOf(int theme) {
  switch (theme) {
    case 0:
      return kGreenRules;
    case 1:
      return kOrangeRules;
    case 2:
      return kCamSamRules;
    case 3:
      return kPinkBlurRules;
    case 5:
      return kBlueBlurRules;
    case 6:
      return kBlueRules;
    default:
      return {};
  }
}

// ---- size effects ---------------------------------------------------------------

constexpr float kPlaySize = 4.32f;  // the zoom back returns here
constexpr float kMapOutSize = 18;
constexpr float kMapInSize = 10;
constexpr float kMapOutRate = 0.5f;  // factor per second
constexpr float kMapInSeconds = 0.3f;
constexpr Vector3 kMarkerBig{4, 4, 1};  // markers while the whole map shows
constexpr Vector3 kMarkerNormal{1, 1, 1};
constexpr float kPurpleSize = 6;
constexpr float kPurpleSizeRate = 0.22f;
constexpr float kPurpleCharacterSpeed = 2.1f;
constexpr float kPurpleCharacterRate = 1.2f;
constexpr float kPurpleTopSpeed = 4.8f;
constexpr float kPurpleSpeedRate = 0.5f;
constexpr float kPurpleStartSpeed = 2.6f;  // theme 4 drops the running speed here first
constexpr float kSnailSize = 5.5f;
constexpr float kSnailSizeRate = 0.8f;
constexpr float kSnailMarkerRate = 0.4f;
constexpr float kSlowSpeed = 2.6f;
constexpr float kSlowRate = 6;

Animator* CameraAnimator() {
  RotationCamera* rotation = RotationCamera::_instance.get();
  return rotation ? rotation->_animCam.get() : nullptr;
}

// t is the share of the remaining gap covered by this call: scale 1 toward 4 with t at 0.1 gives
// 1.3. An unset object is skipped.
void ScaleToward(const ObjectRef& object, Vector3 goal, float t) {
  if (GameObject* o = object.get()) o->transform().SetLocalScale(lerp(o->transform().localScale(), goal, t));
}

// Sprite renderers on `object` and its children, skipping inactive objects.
void CollectSprites(GameObject& object, std::vector<Ref<SpriteRenderer>>& out) {
  // An inactive object drops out with its whole branch. Start gathers only once, so a sprite
  // switched on later is not added.
  if (!object.activeInHierarchy()) return;
  for (SpriteRenderer* renderer : object.GetComponents<SpriteRenderer>()) out.emplace_back(renderer);
  Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) CollectSprites(t.GetChild(i).gameObject(), out);
}

}  // namespace

void ChangeColorCamera::Awake() {
  RegisterInstance(_instance, this);
  SnailColor = false;
}

void ChangeColorCamera::Start() {
  // The backgrounds are set before the sprites are gathered, because CollectSprites passes over
  // inactive objects.
  if (!BG.empty() && BG[0]) BG[0]->SetActive(true);
  if (BG.size() > 1 && BG[1]) BG[1]->SetActive(false);
  sprites.clear();
  CollectSprites(gameObject(), sprites);
  _camera = Ref<Camera>(GetComponent<Camera>());
  // The engine's cameras are always orthographic: nothing to switch here.
}

void ChangeColorCamera::SwitchColor(int32_t colorStr) {
  // One past the last colour wraps to the first theme: with ten colours, 10 becomes 0. The check
  // after it keeps the index inside kLooks.
  if (colorStr == static_cast<int32_t>(color.size())) colorStr = 0;
  if (colorStr < 0 || colorStr >= kThemeCount) return;
  // The whole theme is applied once per living sprite. Repeats set the same values again, but with
  // no sprite gathered the theme does nothing at all, its flags and speeds included.
  for (const Ref<SpriteRenderer>& picture : sprites)
    if (SpriteRenderer* renderer = picture.get()) ApplyTheme(colorStr, *renderer);
}

void ChangeColorCamera::ApplyTheme(int theme, SpriteRenderer& picture) {
  const ThemeLook& look = kLooks[theme];
  // While SnailColor is on, only themes 8 and 9 get past this line, and neither turns it off.
  if (look.blockedBySnail && SnailColor) return;

  // A scene with fewer colours, pictures or backgrounds than the theme asks
  // for keeps what it shows instead of reading past its lists.
  if (look.colour != kNone && look.colour < static_cast<int>(color.size())) {
    const Color c = color[look.colour];
    if (GameObject* overlay = panelColorOver.get())
      if (Image* image = overlay->GetComponent<Image>()) image->color = c;
    if (Camera* camera = _camera.get()) camera->backgroundColor = c;
  }
  if (look.picture != kNone && look.picture < static_cast<int>(daGiac.size())) picture.sprite = daGiac[look.picture];
  if (look.background != kNone) {
    for (size_t i = 0; i < BG.size() && i < 2; ++i)
      if (GameObject* background = BG[i].get()) background->SetActive(static_cast<int>(i) == look.background);
  }

  switch (theme) {
    case kPurple:
      // The low start gives Update room to climb: from 2.6 toward 4.8 at a rate of 0.5 the speed
      // is near 3.5 after one second.
      if (PlayerController* player = PlayerController::_instance.get()) player->SpeedUp = kPurpleStartSpeed;
      SnailColor = false;
      mauTimSpeed = true;
      return;
    case kSlowDown:
      // Ends the purple speed-up, which would pull SpeedUp the other way.
      mauTimSpeed = false;
      GiamToc = true;
      return;
    case kSnail:
      mauTimSpeed = false;
      SnailColor = true;
      if (Animator* cameraAnim = CameraAnimator()) cameraAnim->speed = 1;
      return;
    case 9:
      return;
    default:
      mauTimSpeed = false;
      SnailColor = false;
      ApplyLevelRules(theme);
      return;
  }
}

void ChangeColorCamera::ApplyLevelRules(int theme) {
  PlayerController* player = PlayerController::_instance.get();
  Animator* characterAnim = player ? player->Anim.get() : nullptr;
  // Without an animator even SpeedUp stays as it is, so the running speed and its animation change
  // together or not at all.
  if (!characterAnim) return;
  const int32_t level = PlayerPrefs::GetInt(key::kValuePlayLevel);
  for (const LevelRule& rule : RulesOf(theme)) {
    // Theme 2 at stored level 12 takes the row for 11 to 15: SpeedUp 3.6, character animation
    // 1.32, camera animation 0.8, the rest kept.
    if (level < rule.fromLevel || level > rule.toLevel) continue;
    player->SpeedUp = rule.speedUp;
    characterAnim->speed = rule.characterAnimSpeed;
    if (rule.cameraAnimSpeed)
      if (Animator* cameraAnim = CameraAnimator()) cameraAnim->speed = *rule.cameraAnimSpeed;
    // Tests whether the column is filled, not its value; a filled false is still written to the
    // animator.
    if (rule.change) characterAnim->SetBool("Change", *rule.change);
    if (rule.smoothing)
      if (FollowCamera* follow = FollowCamera::_instance.get()) follow->smoothing = *rule.smoothing;
    return;
  }
}

void ChangeColorCamera::Update() {
  const float dt = Time::deltaTime();
  Camera* main = Camera::main();

  if (transition) {
    // Zoom1 is read afresh in each frame while elapsed grows, so each step covers a larger share
    // of what is left, and the size is at Zoom2 once elapsed is 1. With duration 2 and a frame of
    // 0.02 s, elapsed grows by 0.01.
    if (main) Zoom1 = main->orthographicSize;
    // A zero duration means an instant transition (dividing would give a
    // factor of NaN once time stands still, and a NaN camera size).
    elapsed = duration > 0 ? elapsed + dt / duration : std::max(elapsed, 1.0f);
    if (main) main->orthographicSize = lerp(Zoom1, Zoom2, elapsed);
    // A running transition wins over a zoom back and resets its clock, so that a later one starts
    // from 0.
    timeZoomIn = 0;
    zoomIn = false;
  } else if (zoomIn) {
    // Puts the factor back near zero for the next transition; the marker scaling below uses it
    // too.
    elapsed = 0.01f;
    transition = false;
    timeZoomIn += dt;
    ZoomIn2 = kPlaySize;
    if (main) {
      ZoomIn1 = main->orthographicSize;
      main->orthographicSize = lerp(ZoomIn1, ZoomIn2, timeZoomIn);
    }
  }

  if (isZoomOut) {
    timeMapout += dt * kMapOutRate;
    if (main) main->orthographicSize = lerp(main->orthographicSize, kMapOutSize, timeMapout);
    // The markers follow elapsed, the transition's factor, not timeMapout, so they grow with the
    // transition above.
    ScaleToward(scaleObj, kMarkerBig, elapsed);
    if (GameObject* snail = scaleSnail.get()) {
      const GameObject* from = scaleObj ? scaleObj.get() : snail;
      snail->transform().SetLocalScale(lerp(from->transform().localScale(), kMarkerBig, elapsed));
    }
    Flag = ObjectRef(FindWithTag(marker::kFlag));
    ScaleToward(Flag, kMarkerBig, elapsed);
  }

  // Comes after the zoom out, so with both flags on this size is the one kept. Half of the 0.3 s
  // gives 14, midway from 18 to 10.
  if (isZoomIn) {
    timeMapIn += dt / kMapInSeconds;
    // From the whole map, whatever the size was before.
    if (main) main->orthographicSize = lerp(kMapOutSize, kMapInSize, timeMapIn);
    ScaleToward(scaleObj, kMarkerNormal, elapsed);
    Flag = ObjectRef(FindWithTag(marker::kFlag));
    ScaleToward(Flag, kMarkerNormal, elapsed);
  }

  PlayerController* player = PlayerController::_instance.get();
  Animator* characterAnim = player ? player->Anim.get() : nullptr;
  if (mauTimSpeed && characterAnim) {
    if (Camera* camera = _camera.get())
      camera->orthographicSize = lerp(camera->orthographicSize, kPurpleSize, dt * kPurpleSizeRate);
    // Worked out from 1 in every frame, so it follows the frame time.
    if (Animator* cameraAnim = CameraAnimator()) cameraAnim->speed = lerp(1.0f, 3.0f, dt + dt);
    // Starts from the current value, so each frame closes dt times the rate of the gap: at 0.02 s,
    // a speed of 1.1 moves by 0.024 toward 2.1.
    characterAnim->speed = lerp(characterAnim->speed, kPurpleCharacterSpeed, dt * kPurpleCharacterRate);
    characterAnim->SetBool("Change", true);
    player->SpeedUp = lerp(player->SpeedUp, kPurpleTopSpeed, dt * kPurpleSpeedRate);
  }

  if (SnailColor) {
    // Keeps the purple effect, which pulls the same camera toward 6, from working against the 5.5
    // here.
    mauTimSpeed = false;
    if (Camera* camera = _camera.get())
      camera->orthographicSize = lerp(camera->orthographicSize, kSnailSize, dt * kSnailSizeRate);
    if (GameObject* snail = scaleSnail.get()) {
      const GameObject* from = scaleObj ? scaleObj.get() : snail;
      snail->transform().SetLocalScale(lerp(from->transform().localScale(), kMarkerBig, dt * kSnailMarkerRate));
    }
  }

  // At 60 frames a second a rate of 6 closes a tenth of the gap per frame: 4.6 drops to 4.4.
  if (GiamToc && player) player->SpeedUp = lerp(player->SpeedUp, kSlowSpeed, dt * kSlowRate);
}

void ChangeColorCamera::Reflect(TypeBuilder<ChangeColorCamera>& t) {
  // The names are strings of their own: renaming a member does not rename what is registered here.
  t.Instance(&_instance);
  t.Field("panelColorOver", &ChangeColorCamera::panelColorOver);
  t.Field("Zoom1", &ChangeColorCamera::Zoom1);
  t.Field("Zoom2", &ChangeColorCamera::Zoom2);
  t.Field("scaleObj", &ChangeColorCamera::scaleObj);
  t.Field("scaleSnail", &ChangeColorCamera::scaleSnail);
  t.Field("ZoomIn1", &ChangeColorCamera::ZoomIn1);
  t.Field("ZoomIn2", &ChangeColorCamera::ZoomIn2);
  t.Field("duration", &ChangeColorCamera::duration);
  t.Field("elapsed", &ChangeColorCamera::elapsed);
  t.Field("timeZoomIn", &ChangeColorCamera::timeZoomIn);
  t.Field("transition", &ChangeColorCamera::transition);
  t.Field("GiamToc", &ChangeColorCamera::GiamToc);
  t.Field("zoomIn", &ChangeColorCamera::zoomIn);
  t.Field("color", &ChangeColorCamera::color);
  t.Field("_camera", &ChangeColorCamera::_camera);
  t.Field("sprites", &ChangeColorCamera::sprites);
  t.Field("isZoomOut", &ChangeColorCamera::isZoomOut);
  t.Field("isZoomIn", &ChangeColorCamera::isZoomIn);
  t.Field("daGiac", &ChangeColorCamera::daGiac);
  t.Field("timeMapout", &ChangeColorCamera::timeMapout);
  t.Field("timeMapIn", &ChangeColorCamera::timeMapIn);
  t.Field("BG", &ChangeColorCamera::BG);
  t.Field("Flag", &ChangeColorCamera::Flag);
  t.Field("mauTimSpeed", &ChangeColorCamera::mauTimSpeed);
  t.Field("SnailColor", &ChangeColorCamera::SnailColor);
  t.Method("SwitchColor", &ChangeColorCamera::SwitchColor);
}

}  // namespace tp
