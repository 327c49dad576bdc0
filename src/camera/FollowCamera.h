// Keeps the running character in view. Lives on the main camera object.
//
// Every fixed step the camera's position in the track plane is pulled toward
// the object tagged "Player" with a speed proportional to the remaining
// distance (times `smoothing`), then blended a quarter of the way toward that
// goal plus `offset`. Rotation and zoom of the camera belong to
// RotationCamera and ChangeColorCamera; nothing here touches them.
//
// The followed object is looked up 0.001 s of game time after setup(), so a
// character placed in the same frame is found. Following only happens while
// `isFollow` is set (the play screen and the snail set it).
#pragma once

#include "core/Singleton.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace tp {

class FollowCamera : public Component {
 public:
  static inline Ref<FollowCamera> _instance;

  // Approach speed of the last fixed step: planar distance to the target
  // times `smoothing`, world units per second.
  float interpVelocity = 0;
  // Added to the goal each step, world units. Scene content; never written
  // here. Its z is added to the camera's depth in every step, so scenes keep
  // it at 0.
  Vector3 offset;
  // Gain of the approach speed, 1/s. Scene content; the green colour theme
  // raises it on later levels.
  float smoothing = 10;
  // Once set, every step places the camera exactly on the goal (no quarter
  // blend). Set on a restart and when the snail runs; only a scene load
  // clears it.
  bool isDead = false;
  // Following on or off; off on creation.
  bool isFollow = false;
  // The followed object; empty until the lookup after setup() finds one,
  // and again once that object is destroyed.
  ObjectRef target;

  void Awake() override;
  void FixedUpdate() override;

  // Looks the "Player" object up 0.001 s later, unless a live target is
  // already held (then it does nothing, so repeated calls are harmless).
  void setup();

  static void Reflect(TypeBuilder<FollowCamera>& t);

 private:
  Routine Delay();

  // Goal of the last fixed step, before `offset` is added.
  Vector3 targetPos;
};

}  // namespace tp
