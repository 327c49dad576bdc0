// Turns the camera with the track and runs the tap zoom. Lives on the main
// camera object.
//
// The turn itself is the camera animator's (`_animCam`, controller
// "Animators/MainCamera"): this component only sets its bools "Right" (turn
// into a right-hand stretch) and "Left", and clears them again when the line
// cast of the character reaches an up tile while the camera is turned.
// Which tiles do what depends on `state`, the mode the last colour gate
// chose (cameraMode in core/ColourThemes.h):
//   0 none, 1 forward turns, 2 reverse turns (the view turns the wrong way on
//   purpose), 3 a tap toggles a small zoom between 3.3 and 4.2.
// A tap in modes 1 and 2 records the rotation of the tile under the cast
// (exactly 0, 90 or 270 degrees) and starts that mode's turn driver, which
// then runs every frame until the character taps a jump tile or ground, the
// run ends or it restarts.
#pragma once

#include "core/ColourThemes.h"
#include "core/Singleton.h"
#include "platform/Animation.h"
#include "platform/Camera.h"
#include "platform/Component.h"

namespace tp {

class RotationCamera : public Component {
 public:
  static inline Ref<RotationCamera> _instance;

  // The scene's main camera: the tap zoom writes its size; the finish and the
  // play screen move it and reset its rotation through this handle.
  Ref<Camera> mainCamera;
  // Blend factor per second of the tap zoom (factor per frame = zoomTime * dt).
  float zoomTime = 5;
  // Zoom-in size (3.3 while zooming in) and zoom-out size (4.2).
  float zoom1 = 3.5f;
  float zoom2 = 4.2f;
  // Zooming in toward 3.3; else, when isZoomOut, out toward 4.2. They run
  // every frame until another component clears them.
  bool isZoomin = false;
  bool isZoomOut = false;
  // The camera's animator, with bools "Left" and "Right" and states "Idle",
  // "Rotation" (turned for a right-hand stretch) and "Left".
  Ref<Animator> _animCam;
  // The forward driver runs every frame while rayShoot is set; the reverse
  // one while rayShootNguoc is set (the reverse one first).
  bool rayShoot = false;
  bool rayShootNguoc = false;
  // What the last classified tap was on: a 270-degree tile (right), a
  // 90-degree one (left; in mode 2 a 270-degree tile sets it too) or a
  // 0-degree one (mid).
  bool right = false;
  bool left = false;
  bool mid = false;
  // Mode: cameraMode::kNone (0), kForwardTurns (1), kReverseTurns (2) or
  // kTapZoom (3). Written by the character's contacts.
  int32_t state = cameraMode::kNone;

  void Awake() override;
  void Update() override;

  static void Reflect(TypeBuilder<RotationCamera>& t);

 private:
  void XoayXuoi();
  void XoayNguoc();
  // Records which kind of arrow the cast touches at a tap.
  void ClassifyTile();
};

}  // namespace tp
