/*
 * Converts points between world, viewport (0 to 1 across the view) and screen space for an
 * orthographic camera turned about z, decides what is near enough to draw, and finds a world's
 * main camera. The screen conversions go through the viewport ones, which take their scale from
 * ViewSize. MainIn tries tagged cameras before walking the whole scene.
 */
#include "platform/Camera.h"

#include <cmath>

#include "engine/World.h"
#include "platform/UI.h"

namespace tp {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Positive degrees turn x towards y: (1, 0) by 90 gives (0, 1).
Vector3 RotateZ(Vector3 v, float degrees) {
  const float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// Tests the component's own flag, not whether its object is active; FirstEnabledCameraBelow tests
// that itself.
Camera* FirstEnabledCamera(const GameObject& object) {
  for (Camera* camera : object.GetComponents<Camera>())
    if (camera->enabled()) return camera;
  return nullptr;
}

// Depth first through active objects: the object, then its children in order.
Camera* FirstEnabledCameraBelow(const GameObject& object) {
  // An inactive object hides its whole subtree, even children whose own activeSelf is true.
  if (!object.activeSelf()) return nullptr;
  if (Camera* camera = FirstEnabledCamera(object)) return camera;
  const Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i)
    if (Camera* camera = FirstEnabledCameraBelow(t.GetChild(i).gameObject())) return camera;
  return nullptr;
}
}  // namespace

float Camera::CullDistance(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(kLayerCount)) return farClipPlane;
  const float d = layerCullDistances[static_cast<size_t>(layer)];
  // Zero means "no distance of its own": with farClipPlane 100, an entry of 30 gives 30 and an
  // entry of 0 gives 100.
  return d > 0 ? d : farClipPlane;
}

bool Camera::DrawsAt(int layer, Vector3 world) const {
  const Vector3 eye = transform().position();
  // The flat distance is signed, so a point behind the eye comes out negative and passes any
  // positive limit.
  const float distance = layerCullSpherical ? (world - eye).Magnitude() : world.z - eye.z;
  return distance <= CullDistance(layer);
}

namespace {
Vector2 ScreenOf(const Camera& camera) { return Screen::SizeIn(camera.gameObject().world()); }
}  // namespace

float Camera::aspect() const {
  const Vector2 screen = ScreenOf(*this);
  return screen.x / screen.y;
}

Vector2 Camera::ViewSize() const {
  // orthographicSize is half the height: 5 on a 1600 by 900 screen gives a view 10 high and about
  // 17.8 wide.
  const float height = 2 * orthographicSize;
  return {height * aspect(), height};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Transform& t = transform();
  // The position is subtracted before turning back, since the camera turns about its own position.
  // In an unrotated view 20 wide, a point 5 to the right gives 5 / 20 + 0.5 = 0.75.
  const Vector3 view = RotateZ(world - t.position(), -t.eulerZ());
  const Vector2 size = ViewSize();
  return {view.x / size.x + 0.5f, view.y / size.y + 0.5f, view.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  const Transform& t = transform();
  const Vector2 size = ViewSize();
  // Undoes WorldToViewportPoint in reverse order: scale, turn, then move. z is a distance from the
  // camera, not a world z: 10 with the camera at z -10 lands on world z 0.
  const Vector3 view{(viewport.x - 0.5f) * size.x, (viewport.y - 0.5f) * size.y, viewport.z};
  return t.position() + RotateZ(view, t.eulerZ());
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 v = WorldToViewportPoint(world);
  const Vector2 screen = ScreenOf(*this);
  return {v.x * screen.x, v.y * screen.y, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const Vector2 size = ScreenOf(*this);
  return ViewportToWorldPoint({screen.x / size.x, screen.y / size.y, screen.z});
}

Camera* Camera::main() {
  World* world = World::Current();
  return world ? MainIn(*world) : nullptr;
}

Camera* Camera::MainIn(World& world) {
  // Several components ask every frame; scanning the scene each time costs
  // more than their own work. The last tagged camera found stands while it
  // is alive, enabled and still tagged: any tagged camera made since comes
  // after it in the scan. The world's context keeps it, so two worlds never
  // share it.
  SlotId& lastTagged = world.context().mainCameraCache;
  // Resolved in `world` itself: a handle resolves only in the current world.
  if (auto* cached = dynamic_cast<Camera*>(lastTagged.IsNull() ? nullptr : world.ResolveComponent(lastTagged));
      cached && cached->isActiveAndEnabled() && cached->gameObject().CompareTag("MainCamera"))
    return cached;
  // Cleared before the scan, so that a search without a tagged camera leaves no stale id behind.
  lastTagged = {};
  for (GameObject* tagged : world.FindGameObjectsWithTag("MainCamera"))
    if (Camera* camera = FirstEnabledCamera(*tagged)) {
      lastTagged = Ref<Camera>(camera).id();
      return camera;
    }
  // A camera found here is not remembered, so the next call looks for tagged ones again and a
  // camera tagged meanwhile takes over.
  for (GameObject* root : world.Roots())
    if (Camera* camera = FirstEnabledCameraBelow(*root)) return camera;
  return nullptr;
}

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Field("orthographicSize", &Camera::orthographicSize);
  t.Field("backgroundColor", &Camera::backgroundColor);
  t.Field("layerCullDistances", &Camera::layerCullDistances);
  t.Field("layerCullSpherical", &Camera::layerCullSpherical);
  t.Field("farClipPlane", &Camera::farClipPlane);
  t.Field("depth", &Camera::depth);
}

std::string FieldCodec<std::array<float, Camera::kLayerCount>>::Read(const Json& j,
                                                                     std::array<float, Camera::kLayerCount>& out,
                                                                     BuildContext*) {
  if (!j.is_array()) return "expected an array of up to 32 distances, found " + DescribeJson(j);
  if (j.size() > Camera::kLayerCount)
    return "expected at most 32 distances (one per layer), found " + std::to_string(j.size());
  // Layers past the end of a short array stay 0, which CullDistance reads as farClipPlane: [10,
  // 20] sets layers 0 and 1 only.
  std::array<float, Camera::kLayerCount> values{};
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return "element " + std::to_string(i) + ": expected a number, found " + DescribeJson(j[i]);
    values[i] = j[i].get<float>();
    if (values[i] < 0) return "element " + std::to_string(i) + ": a distance cannot be negative, found " + j[i].dump();
  }
  // Assigned only once every element has passed, so an error leaves the old distances whole.
  out = values;
  return "";
}

Json FieldCodec<std::array<float, Camera::kLayerCount>>::Write(const std::array<float, Camera::kLayerCount>& v) {
  Json arr = Json::array();
  for (float d : v) arr.push_back(d);
  return arr;
}

}  // namespace tp
