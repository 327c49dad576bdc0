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

// A sprite renderer on an active object: what is looked at every frame. The
// walk over the scene that finds them runs only when the scene's shape
// changes (World::structureRevision); a level is mostly inactive objects and
// objects without sprites.
struct SpriteSource {
  const GameObject* object;
  const SpriteRenderer* renderer;
};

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
  // Every SpriteRenderer on an active object, in scene order.
  static void FindSources(const World& world, std::vector<SpriteSource>& out);

  // What Collect gives, from the sources kept since the scene's shape last
  // changed: what Draw queues, before the viewport test on real corners.
  const std::vector<SpriteDraw>& Visible(const World& world, const Camera& camera, const Screen* screen = nullptr);

  // Queues the sprites on `batch`, in pixels of `viewport` (top-left
  // origin). Sprites wholly outside the viewport are left out; a camera
  // whose orthographic size is not positive shows nothing.
  void Draw(const World& world, const Camera& camera, const Viewport& viewport, SpriteAtlas& atlas, QuadBatch& batch);

 private:
  std::vector<SpriteDraw> draws_;  // reused every frame
  std::vector<SpriteSource> sources_;
  // The world (0: none yet; serials start at 1) and its structure revision
  // the sources were found in.
  uint32_t sourcesWorld_ = 0;
  uint64_t sourcesRevision_ = 0;
};

}  // namespace tp::desktop
