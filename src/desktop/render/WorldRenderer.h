// Draws the sprites of a world through one camera.
//
// What is drawn: every enabled SpriteRenderer with a sprite on an active
// object, whose colour is not fully transparent and whose layer the camera
// draws at the object's position (Camera::DrawsAt). In what order: ascending
// sortingOrder; equal orders in scene order (top-level objects in creation
// order, each followed by its children in order). Where: a sprite is one
// world unit tall and as wide as its SVG's proportions at scale 1, centred on
// its object, turned by the object's world rotation and scaled by its lossy
// scale.
#pragma once

#include <vector>

#include "desktop/render/SceneRenderer.h"
#include "platform/Camera.h"
#include "platform/Rendering.h"

namespace tp::desktop {

class QuadBatch;
class SpriteAtlas;

// One sprite to draw, with its object's world pose read once.
struct SpriteDraw {
  const SpriteRenderer* renderer;
  Vector2 position;
  float degrees;
  Vector2 scale;
  int sortingOrder;  // the renderer's, kept here for the sort
};

class ViewTransform;

class WorldRenderer {
 public:
  // The sprites `camera` draws in `world` now, in drawing order. With
  // `screen` (a view of width x height pixels), the sprites surely off it
  // are left out before the sort: most of a level is off the screen.
  struct Screen {
    const ViewTransform& view;
    float width, height;
  };
  static void Collect(const World& world, const Camera& camera, std::vector<SpriteDraw>& out,
                      const Screen* screen = nullptr);

  // Queues the sprites on `batch`, in pixels of `viewport` (top-left
  // origin). Sprites wholly outside the viewport are left out; a camera
  // whose orthographic size is not positive shows nothing.
  void Draw(const World& world, const Camera& camera, const Viewport& viewport, SpriteAtlas& atlas, QuadBatch& batch);

 private:
  std::vector<SpriteDraw> draws_;  // reused every frame
};

}  // namespace tp::desktop
