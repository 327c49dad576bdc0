// The camera model: what part of the world the front end shows and how.
// Nothing is drawn here; the renderer reads the camera every frame.
//
// A camera looks along +z from its object's world position, turned by its
// object's world rotation about z (turning the camera by +90 degrees turns
// the picture by -90). The view is orthographic: orthographicSize world units
// from the centre to the top edge, the width following the screen's aspect.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Reflection.h"

namespace tp {

class Camera : public Component {
 public:
  static constexpr size_t kLayerCount = 32;

  // Half the view height in world units.
  float orthographicSize = 5;
  // What the renderer clears to before drawing this camera.
  Color backgroundColor{0.192f, 0.302f, 0.475f, 1};
  // How far objects of each layer are drawn, in world units along the view
  // direction (or from the camera when layerCullSpherical); 0 means
  // farClipPlane. Index = layer.
  std::array<float, kLayerCount> layerCullDistances{};
  bool layerCullSpherical = false;
  float farClipPlane = 1000;
  // Cameras draw in ascending depth; a higher depth draws over a lower one.
  float depth = 0;

  // The draw distance of `layer` (farClipPlane where its entry is 0, or the
  // layer is out of 0..31).
  float CullDistance(int layer) const;
  // Whether an object of `layer` at `world` is within its draw distance.
  // Nothing is culled for being close to or behind the camera: 2D content
  // often sits at the camera's own depth.
  bool DrawsAt(int layer, Vector3 world) const;

  // Screen width over height of the camera's own world (its screen as the
  // front end last set it), whichever world is current.
  float aspect() const;
  // The view's width and height in world units at the current aspect.
  Vector2 ViewSize() const;

  // Screen pixels (origin bottom-left) <-> world. A screen point's z is the
  // distance along the view direction from the camera.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // Viewport: (0, 0) bottom-left to (1, 1) top-right of the view.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;

  // The first enabled camera on an active object tagged "MainCamera" (in the
  // order the objects were created); failing that the first enabled camera on
  // an active object in scene order (top-level objects in creation order,
  // each followed by its children). nullptr when the running world has none.
  // Looked up on every call: keep the result for the frame, not longer.
  static Camera* main();
  // The same in `world`, current or not (a front end drawing it).
  static Camera* MainIn(World& world);

  static void Reflect(TypeBuilder<Camera>& t);
};

// In data: an array of at most 32 non-negative numbers, one per layer from
// layer 0; missing entries are 0 (use farClipPlane).
template <>
struct FieldCodec<std::array<float, Camera::kLayerCount>> {
  static constexpr bool kIsReference = false;
  static std::string Kind() { return "layer distances"; }
  static std::string Read(const Json& j, std::array<float, Camera::kLayerCount>& out, BuildContext*);
  static Json Write(const std::array<float, Camera::kLayerCount>& v);
};

}  // namespace tp
