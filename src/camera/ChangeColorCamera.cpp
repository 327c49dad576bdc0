/*
 * Applies numbered colour themes to the scene and runs the size and speed effects that go with
 * them. A theme switch passes each collected sprite through a table row, which sets colours,
 * pictures and backgrounds, and then raises or clears effect flags. Update reads these flags,
 * along with those for zooms and the map, and eases camera size, marker scale and running speed a
 * little in each frame. Start has to run before a switch, since it gathers the sprites and the
 * camera. Several effects write the same camera size, so their order in Update decides which one
 * prevails.
 */
#include "camera/ChangeColorCamera.h"

#include <algorithm>

#include "camera/FollowCamera.h"
#include "camera/RotationCamera.h"
#include "core/ColourThemes.h"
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

constexpr int kNone = -1;

// What a theme shows. Entries are indices into `color`, `daGiac` and `BG`;
// kNone leaves that part as it is.
struct ThemeLook {
  bool blockedBySnail;  // does nothing while the snail look is on
  int colour;
  int picture;
  int background;
};

// One row per theme, in theme order.
// clang-format off
constexpr ThemeLook kLooks[theme::kCount] = {
    {true, 0, 0, 0},              // green
    {true, 1, 1, 0},              // orange
    {true, 2, 2, 0},              // CamSam
    {true, 3, 3, 0},              // pink blur
    {true, 4, 4, 0},              // violet: the purple speed-up
    {true, 5, 5, 0},              // blue blur
    {true, 6, 6, 0},              // blue
    {true, kNone, kNone, kNone},  // pink and finishes: the slow-down only
    {false, 8, kNone, 1},         // the snail look
    {false, 9, 1, 0},             // the level map
};
// clang-format on

// ---- size effects ---------------------------------------------------------------

constexpr float kPlaySize = 4.32f;  // the zoom back returns here
// Both the goal of the zoom out and the fixed start of the zoom in, so the two movements join
// without a jump once the zoom out is complete.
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

// Null without a RotationCamera instance or without its animator, so callers check before they set
// a speed.
Animator* CameraAnimator() {
  RotationCamera* rotation = RotationCamera::_instance.get();
  return rotation ? rotation->_animCam.get() : nullptr;
}

// Update asks for this in every frame; comparing first keeps SetActive to real changes.
void ShowIf(const ObjectRef& object, bool show) {
  if (GameObject* o = object.get(); o && o->activeSelf() != show) o->SetActive(show);
}

// Starts from the scale the object has now, so repeated calls with a small `t` each close a share
// of the distance left.
void ScaleToward(const ObjectRef& object, Vector3 goal, float t) {
  if (GameObject* o = object.get()) o->transform().SetLocalScale(lerp(o->transform().localScale(), goal, t));
}

// Sprite renderers on `object` and its children, skipping inactive objects.
void CollectSprites(GameObject& object, std::vector<Ref<SpriteRenderer>>& out) {
  // An inactive object ends the descent here, so active-flagged children below it are left out as
  // well.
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
  if (!BG.empty() && BG[0]) BG[0]->SetActive(true);
  if (BG.size() > 1 && BG[1]) BG[1]->SetActive(false);
  ShowMapMarkers();
  // The list is taken once, after the backgrounds are switched, and leaves inactive objects out. A
  // sprite that becomes active later is not in it and keeps its picture when the theme changes.
  sprites.clear();
  CollectSprites(gameObject(), sprites);
  _camera = Ref<Camera>(GetComponent<Camera>());
  // The engine's cameras are always orthographic: nothing to switch here.
}

void ChangeColorCamera::SwitchColor(int32_t colorStr) {
  // An index one past the last colour wraps round: with 10 colours, 10 becomes 0. Other numbers
  // outside the theme table are ignored below, which keeps the lookup in kLooks within its rows.
  if (colorStr == static_cast<int32_t>(color.size())) colorStr = 0;
  if (colorStr < 0 || colorStr >= theme::kCount) return;
  // The whole theme is applied once for each sprite, flags and speeds included, so whatever
  // ApplyTheme does must bear being repeated within one switch.
  for (const Ref<SpriteRenderer>& picture : sprites)
    if (SpriteRenderer* renderer = picture.get()) ApplyTheme(colorStr, *renderer);
}

void ChangeColorCamera::ApplyTheme(int themeIndex, SpriteRenderer& picture) {
  const ThemeLook& look = kLooks[themeIndex];
  // Returns before any flag changes, so while the snail look is on only the snail and map themes
  // get through.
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
    // Only the first two entries take part: background 1 turns BG[0] off and BG[1] on.
    for (size_t i = 0; i < BG.size() && i < 2; ++i)
      if (GameObject* background = BG[i].get()) background->SetActive(static_cast<int>(i) == look.background);
  }

  switch (themeIndex) {
    case theme::kViolet:
      // Update climbs from here toward 4.8 while mauTimSpeed is set: at 60 frames a second the
      // first step adds 2.2 * 0.5 / 60, about 0.018.
      if (PlayerController* player = PlayerController::_instance.get()) player->SpeedUp = kPurpleStartSpeed;
      SnailColor = false;
      mauTimSpeed = true;
      return;
    case theme::kPink:
      mauTimSpeed = false;
      GiamToc = true;
      return;
    case theme::kSnail:
      mauTimSpeed = false;
      SnailColor = true;
      // Takes back the faster camera animation that the purple effect sets in Update, about 1.07
      // at 60 frames a second; clearing mauTimSpeed alone would leave it at that speed.
      if (Animator* cameraAnim = CameraAnimator()) cameraAnim->speed = 1;
      return;
    // The effect flags stay as they are, so a speed-up or the snail look goes on while the map
    // theme shows.
    case theme::kMap:
      return;
    default:
      mauTimSpeed = false;
      SnailColor = false;
      ApplyLevelRules(themeIndex);
      return;
  }
}

// Looks up a rule by theme and stored level and copies its speeds to the player and the animators.
// Without a player, its animator or a matching rule, everything keeps its present speed.
void ChangeColorCamera::ApplyLevelRules(int themeIndex) {
  PlayerController* player = PlayerController::_instance.get();
  Animator* characterAnim = player ? player->Anim.get() : nullptr;
  if (!characterAnim) return;
  const theme::LevelRule* rule = theme::RuleFor(themeIndex, PlayerPrefs::GetInt(key::kValuePlayLevel));
  if (!rule) return;
  player->SpeedUp = rule->speedUp;
  characterAnim->speed = rule->characterAnimSpeed;
  if (rule->cameraAnimSpeed)
    if (Animator* cameraAnim = CameraAnimator()) cameraAnim->speed = *rule->cameraAnimSpeed;
  // The outer test asks whether the rule holds a value, not what it is, so a stored false is
  // passed on too.
  if (rule->change) characterAnim->SetBool("Change", *rule->change);
  if (rule->smoothing)
    if (FollowCamera* follow = FollowCamera::_instance.get()) follow->smoothing = *rule->smoothing;
}

// Start calls this as well as Update, so the markers already match the map flags before the first
// frame is updated.
void ChangeColorCamera::ShowMapMarkers() {
  const bool mapView = isZoomOut || isZoomIn;
  ShowIf(scaleObj, mapView);
  ShowIf(scaleSnail, mapView);
}

void ChangeColorCamera::Update() {
  const float dt = Time::deltaTime();
  Camera* main = Camera::main();

  if (transition) {
    // Reading the size anew makes the movement faster than an even one. From 4 to 8 with factors
    // 0.25 and then 0.5, the size goes to 5 and then 6.5, where a fixed start would give 6.
    if (main) Zoom1 = main->orthographicSize;
    // A zero duration means an instant transition (dividing would give a
    // factor of NaN once time stands still, and a NaN camera size).
    elapsed = duration > 0 ? elapsed + dt / duration : std::max(elapsed, 1.0f);
    if (main) main->orthographicSize = lerp(Zoom1, Zoom2, elapsed);
    timeZoomIn = 0;
    // A transition cancels a pending zoom back, which would otherwise start as soon as the
    // transition flag drops.
    zoomIn = false;
  } else if (zoomIn) {
    // Puts the shared factor back near its start, so that a later transition does not begin with
    // the value the last one reached. The map's marker scaling uses the same factor.
    elapsed = 0.01f;
    transition = false;
    timeZoomIn += dt;
    ZoomIn2 = kPlaySize;
    if (main) {
      ZoomIn1 = main->orthographicSize;
      main->orthographicSize = lerp(ZoomIn1, ZoomIn2, timeZoomIn);
    }
  }

  ShowMapMarkers();
  if (isZoomOut) {
    timeMapout += dt * kMapOutRate;
    if (main) main->orthographicSize = lerp(main->orthographicSize, kMapOutSize, timeMapout);
    ScaleToward(scaleObj, kMarkerBig, elapsed);
    if (GameObject* snail = scaleSnail.get()) {
      // The snail marker takes its start from the other marker, already scaled in this frame, and
      // from its own scale only when there is none.
      const GameObject* from = scaleObj ? scaleObj.get() : snail;
      snail->transform().SetLocalScale(lerp(from->transform().localScale(), kMarkerBig, elapsed));
    }
    // Looked up again in every frame, so a flag that has been replaced is not held on to.
    Flag = ObjectRef(FindWithTag(marker::kFlag));
    ScaleToward(Flag, kMarkerBig, elapsed);
  }

  // Comes after the zoom out and sets the size outright, so it prevails if both flags are up. With
  // timeMapIn counted from 0, 0.15 s gives a factor of 0.5 and a size of 14.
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
    // At 60 frames a second the factor is about 0.0037, so each frame closes that share of the
    // distance left and the size nears 6 ever more slowly.
    if (Camera* camera = _camera.get())
      camera->orthographicSize = lerp(camera->orthographicSize, kPurpleSize, dt * kPurpleSizeRate);
    // Worked out from 1 in every frame, so it follows the frame time.
    if (Animator* cameraAnim = CameraAnimator()) cameraAnim->speed = lerp(1.0f, 3.0f, dt + dt);
    characterAnim->speed = lerp(characterAnim->speed, kPurpleCharacterSpeed, dt * kPurpleCharacterRate);
    characterAnim->SetBool("Change", true);
    player->SpeedUp = lerp(player->SpeedUp, kPurpleTopSpeed, dt * kPurpleSpeedRate);
  }

  if (SnailColor) {
    // The purple effect and the snail look pull the same camera size to different goals, 6 and
    // 5.5, so the snail look switches the other off.
    mauTimSpeed = false;
    if (Camera* camera = _camera.get())
      camera->orthographicSize = lerp(camera->orthographicSize, kSnailSize, dt * kSnailSizeRate);
    if (GameObject* snail = scaleSnail.get()) {
      const GameObject* from = scaleObj ? scaleObj.get() : snail;
      snail->transform().SetLocalScale(lerp(from->transform().localScale(), kMarkerBig, dt * kSnailMarkerRate));
    }
  }

  // Placed last so that it acts on the speed the purple effect may just have written. At 60 frames
  // a second the factor is 0.1, which takes 4.8 to 4.58 in one frame.
  if (GiamToc && player) player->SpeedUp = lerp(player->SpeedUp, kSlowSpeed, dt * kSlowRate);
}

// The registered names are plain strings, separate from the C++ identifiers: renaming a member
// must leave its string alone, or a lookup by the old name no longer finds it.
void ChangeColorCamera::Reflect(TypeBuilder<ChangeColorCamera>& t) {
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
