#include "desktop/render/WorldRenderer.h"

#include <algorithm>
#include <cmath>

#include "desktop/render/QuadBatch.h"
#include "desktop/render/SpriteAtlas.h"
#include "desktop/render/ViewTransform.h"
#include "engine/World.h"

namespace tp::desktop {

namespace {

// True when the sprite is surely off screen, told without its atlas entry:
// most of a level is off screen, and the entry (a lookup by name) is the
// dearest part of a sprite that is not drawn. The sprite's height on screen
// does not depend on its image's aspect, so the axis of its height is a
// separating axis whose test needs no aspect: the sprite spans exactly half
// its height either side of its centre along that axis. A sprite this lets
// through is tested again with its real corners.
bool OffScreenAlongHeight(const ViewTransform& view, const SpriteDraw& d, float width, float height) {
  const QuadCorners line = view.SpriteCorners(d.position, d.degrees, d.scale, {0, 1});  // the centre line
  const float ax = line[3].x - line[0].x, ay = line[3].y - line[0].y;  // bottom-left minus top-left: the height
  const float length = std::sqrt(ax * ax + ay * ay);
  if (!(length > 0)) return false;
  const float ux = ax / length, uy = ay / length;
  const float cx = (line[0].x + line[3].x) * 0.5f, cy = (line[0].y + line[3].y) * 0.5f;
  float lo = 0, hi = 0;
  bool first = true;
  for (const SDL_FPoint p :
       {SDL_FPoint{0, 0}, SDL_FPoint{width, 0}, SDL_FPoint{0, height}, SDL_FPoint{width, height}}) {
    const float t = (p.x - cx) * ux + (p.y - cy) * uy;
    lo = first ? t : std::min(lo, t);
    hi = first ? t : std::max(hi, t);
    first = false;
  }
  return hi < -length * 0.5f || lo > length * 0.5f;
}

void FindIn(const GameObject& object, std::vector<SpriteSource>& out) {
  if (!object.activeSelf()) return;
  for (const auto& component : object.components())
    if (const SpriteRenderer* renderer = ComponentAs<SpriteRenderer>(component.get()))
      out.push_back({&object, renderer});
  const Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) FindIn(t.GetChild(i).gameObject(), out);
}

// The sources that draw now, in drawing order.
void Select(const std::vector<SpriteSource>& sources, const Camera& camera, std::vector<SpriteDraw>& out,
            const WorldRenderer::Screen* screen) {
  out.clear();
  // An object's renderers are next to each other: its pose is read once.
  const GameObject* posed = nullptr;
  Vector3 position, scale;
  float degrees = 0;
  for (const SpriteSource& source : sources) {
    const SpriteRenderer* renderer = source.renderer;
    if (!renderer->enabled() || !renderer->sprite || !(renderer->color.a > 0)) continue;
    if (posed != source.object) {
      const Transform& t = source.object->transform();
      position = t.position();
      degrees = t.eulerZ();
      scale = t.lossyScale();
      posed = source.object;
    }
    if (!camera.DrawsAt(source.object->layer(), position)) continue;
    const SpriteDraw draw{renderer, position.xy(), degrees, scale.xy(), renderer->sortingOrder};
    if (screen && OffScreenAlongHeight(screen->view, draw, screen->width, screen->height)) continue;
    out.push_back(draw);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const SpriteDraw& a, const SpriteDraw& b) { return a.sortingOrder < b.sortingOrder; });
}

// Tests the bounding box of the corners, so a turned sprite near a viewport corner may be kept
// though none of it shows; it is never dropped while visible.
bool OutsideViewport(const QuadCorners& q, float width, float height) {
  float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
  for (const SDL_FPoint& p : q) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return x1 < 0 || y1 < 0 || x0 > width || y0 > height;
}

}  // namespace

void WorldRenderer::FindSources(const World& world, std::vector<SpriteSource>& out) {
  out.clear();
  for (const GameObject* root : world.Roots()) FindIn(*root, out);
}

void WorldRenderer::Collect(const World& world, const Camera& camera, std::vector<SpriteDraw>& out,
                            const Screen* screen) {
  std::vector<SpriteSource> sources;
  FindSources(world, sources);
  Select(sources, camera, out, screen);
}

const std::vector<SpriteDraw>& WorldRenderer::Visible(const World& world, const Camera& camera, const Screen* screen) {
  if (sourcesWorld_ != world.serial() || sourcesRevision_ != world.structureRevision()) {
    FindSources(world, sources_);
    sourcesWorld_ = world.serial();
    sourcesRevision_ = world.structureRevision();
  }
  Select(sources_, camera, draws_, screen);
  return draws_;
}

void WorldRenderer::Draw(const World& world, const Camera& camera, const Viewport& viewport, SpriteAtlas& atlas,
                         QuadBatch& batch) {
  if (!(camera.orthographicSize > 0) || viewport.width <= 0 || viewport.height <= 0) return;

  const Transform& eye = camera.transform();
  const ViewTransform view(eye.position().xy(), eye.eulerZ(), camera.orthographicSize,
                           static_cast<float>(viewport.width), static_cast<float>(viewport.height));
  const float width = static_cast<float>(viewport.width), height = static_cast<float>(viewport.height);
  const Screen screen{view, width, height};
  for (const SpriteDraw& d : Visible(world, camera, &screen)) {
    const float unit = view.pixelsPerUnit();
    AtlasSprite& sprite = atlas.Acquire(d.renderer->sprite.name, d.scale.x * unit, d.scale.y * unit);
    atlas.Sharpen(sprite, sprite.aspect * d.scale.x * unit, d.scale.y * unit);
    const QuadCorners corners = view.SpriteCorners(d.position, d.degrees, d.scale, {sprite.aspect, 1});
    if (OutsideViewport(corners, width, height)) continue;
    batch.Add(sprite.texture, corners, sprite.u0, sprite.v0, sprite.u1, sprite.v1, d.renderer->flipX, d.renderer->flipY,
              QuadBatch::ToSdl(d.renderer->color));
  }
}

}  // namespace tp::desktop
