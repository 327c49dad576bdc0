// The UI layout and hit boxes of live objects: walks the scene and applies
// RectLayout from each outermost canvas down.
#pragma once

#include <optional>
#include <vector>

#include "engine/ui/RectLayout.h"
#include "engine/ui/UiHitTest.h"

namespace tp {

class World;
class GameObject;

class UiTree {
 public:
  // The object's placement: its RectTransform, or filling its parent without
  // one, with the Transform's (x, y) local scale.
  static RectParams ParamsOf(const GameObject& object);
  // The same with the object's RectTransform (or nullptr) already found.
  static RectParams ParamsOf(const GameObject& object, const RectTransform* rect);
  // The object's layout space at the current screen size, from its outermost
  // canvas ancestor (or itself); nullopt when it is not under a canvas. Active
  // flags do not matter here.
  static std::optional<UiSpace> SpaceOf(const GameObject& object);
  // The outermost Canvas at or above the object, nullptr when none.
  static Canvas* RootCanvasOf(const GameObject& object);
  // Every element that blocks the pointer now: active objects under enabled
  // outermost canvases that carry an enabled Image or Text with
  // raycastTarget, or an enabled Button. Canvases are numbered in scene order.
  static std::vector<UiHitBox> GatherHitBoxes(const World& world);
};

}  // namespace tp
