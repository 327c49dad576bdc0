#include "camera/RotationCamera.h"

#include <optional>
#include <string_view>

#include "camera/ChangeColorCamera.h"
#include "core/ColourThemes.h"
#include "core/Lerp.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Time.h"
#include "player/PlayerController.h"

namespace tp {

namespace {

constexpr float kZoomInSize = 3.3f;
constexpr float kZoomOutSize = 4.2f;
// Tap zoom thresholds, compared in double precision: a size of exactly
// 4.1f reads as just below 4.1 and zooms out.
constexpr double kZoomInFrom = 4.1;
constexpr double kZoomOutFrom = 3.1;

// Arrow tiles are laid at exactly these angles (degrees about the depth axis).
constexpr float kUpTile = 0;
constexpr float kLeftTile = 90;
constexpr float kRightTile = 270;

constexpr int kModeForward = cameraMode::kForwardTurns;
constexpr int kModeReverse = cameraMode::kReverseTurns;
constexpr int kModeZoom = cameraMode::kTapZoom;

// The rotation of the tile the character's line cast touches now; none when
// there is no character or the cast touches nothing.
std::optional<float> TouchedTileRotation() {
  PlayerController* player = PlayerController::_instance.get();
  if (!player) return std::nullopt;
  Collider2D* tile = player->MoveMent.collider.get();
  if (!tile) return std::nullopt;
  return tile->gameObject().transform().eulerZ();
}

// One frame of a turn driver. `at270` and `at90` are the bools a right- and a
// left-pointing arrow start; at an up arrow the turned state is left again.
void Drive(const RotationCamera& cam, std::string_view at270, std::string_view at90) {
  const std::optional<float> r = TouchedTileRotation();
  if (!r) return;
  Animator* animator = cam._animCam.get();
  if (!animator) return;
  if (*r == kRightTile && cam.right) {
    animator->SetBool(at270, true);
    return;
  }
  if (*r == kUpTile && cam.mid) {
    const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    if (info.IsName("Rotation")) animator->SetBool("Right", false);
    if (info.IsName("Left")) animator->SetBool("Left", false);
    return;
  }
  if (*r == kLeftTile && cam.left) animator->SetBool(at90, true);
}

}  // namespace

void RotationCamera::Awake() {
  zoom1 = 3.5f;
  zoom2 = kZoomOutSize;
  // The engine's cameras are always orthographic: nothing to switch here.
  RegisterInstance(_instance, this);
}

void RotationCamera::Update() {
  const float dt = Time::deltaTime();
  Camera* camera = mainCamera.get();
  if (isZoomin) {
    zoom1 = kZoomInSize;
    if (camera) camera->orthographicSize = lerp(camera->orthographicSize, zoom1, zoomTime * dt);
  } else if (isZoomOut) {
    zoom2 = kZoomOutSize;
    if (camera) camera->orthographicSize = lerp(camera->orthographicSize, zoom2, zoomTime * dt);
  }

  if (rayShootNguoc) XoayNguoc();
  if (rayShoot) XoayXuoi();

  if (!Input::GetMouseButtonDown(0)) return;
  // A tap ends the end-of-run zooms of the colour themes.
  if (ChangeColorCamera* colours = ChangeColorCamera::_instance.get()) {
    colours->zoomIn = false;
    colours->transition = false;
  }
  switch (state) {
    case kModeZoom: {
      if (!camera) return;
      const double size = camera->orthographicSize;
      if (size >= kZoomInFrom) {
        isZoomin = true;
        isZoomOut = false;
      }
      if (size >= kZoomOutFrom && size < kZoomInFrom) {
        isZoomin = false;
        isZoomOut = true;
      }
      return;
    }
    case kModeReverse:
      rayShootNguoc = true;
      ClassifyTile();
      return;
    case kModeForward:
      rayShoot = true;
      ClassifyTile();
      return;
    default:
      return;
  }
}

void RotationCamera::ClassifyTile() {
  const std::optional<float> r = TouchedTileRotation();
  if (!r) return;
  if (*r == kRightTile) {
    mid = false;
    right = true;
    // Reverse turns remember a right-hand arrow as a left one too.
    left = state == kModeReverse;
  } else if (*r == kUpTile) {
    mid = true;
    right = false;
    left = false;
  } else if (*r == kLeftTile) {
    mid = false;
    right = false;
    left = true;
  }
}

void RotationCamera::XoayXuoi() { Drive(*this, "Right", "Left"); }

void RotationCamera::XoayNguoc() { Drive(*this, "Left", "Right"); }

void RotationCamera::Reflect(TypeBuilder<RotationCamera>& t) {
  t.Instance(&_instance);
  t.Field("mainCamera", &RotationCamera::mainCamera);
  t.Field("zoomTime", &RotationCamera::zoomTime);
  t.Field("zoom1", &RotationCamera::zoom1);
  t.Field("zoom2", &RotationCamera::zoom2);
  t.Field("isZoomin", &RotationCamera::isZoomin);
  t.Field("isZoomOut", &RotationCamera::isZoomOut);
  t.Field("_animCam", &RotationCamera::_animCam);
  t.Field("rayShoot", &RotationCamera::rayShoot);
  t.Field("rayShootNguoc", &RotationCamera::rayShootNguoc);
  t.Field("right", &RotationCamera::right);
  t.Field("left", &RotationCamera::left);
  t.Field("mid", &RotationCamera::mid);
  t.Field("state", &RotationCamera::state);
}

}  // namespace tp
