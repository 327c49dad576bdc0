#include "camera/FollowCamera.h"

#include "core/Lerp.h"
#include "core/Markers.h"
#include "platform/Camera.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace tp {

namespace {
// Jump tiles (scene layer 10) are drawn only this close to the camera, so the
// next jumps do not show far down the track.
constexpr int kNearOnlyLayer = 10;
constexpr float kNearOnlyDistance = 15;
// Long enough for a character placed in this frame to be found.
constexpr float kLookupDelaySeconds = 0.001f;
constexpr float kBlend = 0.25f;
}  // namespace

void FollowCamera::Awake() {
  RegisterInstance(_instance, this);
  isFollow = false;
  if (Camera* camera = GetComponent<Camera>()) {
    camera->layerCullDistances = {};
    camera->layerCullDistances[kNearOnlyLayer] = kNearOnlyDistance;
  }
}

void FollowCamera::setup() {
  if (target) return;
  StartCoroutine(Delay());
}

Routine FollowCamera::Delay() {
  co_await WaitSeconds{kLookupDelaySeconds};
  target = ObjectRef(FindWithTag(marker::kPlayer));
}

void FollowCamera::FixedUpdate() {
  if (!isFollow) return;
  GameObject* followed = target.get();
  if (!followed) return;

  Transform& self = transform();
  const Vector3 current = self.position();
  const Vector3 goal = followed->transform().position();
  // The depth of the target is taken over, so the pull stays in the track plane.
  const Vector3 toGoal = goal - Vector3(current.x, current.y, goal.z);
  const float distance = toGoal.Magnitude();
  interpVelocity = distance * smoothing;
  const Vector3 direction = distance > 0 ? toGoal / distance : Vector3::zero();
  targetPos = current + direction * (interpVelocity * Time::deltaTime());

  self.SetPosition(lerp(current, targetPos + offset, kBlend));
  if (isDead) self.SetPosition(targetPos + offset);
}

void FollowCamera::Reflect(TypeBuilder<FollowCamera>& t) {
  t.Instance(&_instance);
  t.Field("interpVelocity", &FollowCamera::interpVelocity);
  t.Field("offset", &FollowCamera::offset);
  t.Field("targetPos", &FollowCamera::targetPos);
  t.Field("smoothing", &FollowCamera::smoothing);
  t.Field("isDead", &FollowCamera::isDead);
  t.Field("isFollow", &FollowCamera::isFollow);
  t.Field("target", &FollowCamera::target);
  t.Method("setup", &FollowCamera::setup);
}

}  // namespace tp
