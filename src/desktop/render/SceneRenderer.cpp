#include "desktop/render/SceneRenderer.h"

#include <SDL.h>

#include <string_view>

#include "desktop/render/QuadBatch.h"
#include "desktop/render/SpriteAtlas.h"
#include "desktop/render/TextCache.h"
#include "desktop/render/UiRenderer.h"
#include "desktop/render/WorldRenderer.h"
#include "engine/World.h"
#include "platform/Camera.h"

namespace tp::desktop {

namespace {

// The renderer state Render changes, put back as it was on the way out.
class SavedState {
 public:
  explicit SavedState(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RenderGetViewport(renderer_, &viewport_);
    clipped_ = SDL_RenderIsClipEnabled(renderer_);
    SDL_RenderGetClipRect(renderer_, &clip_);
    SDL_GetRenderDrawColor(renderer_, &r_, &g_, &b_, &a_);
    SDL_GetRenderDrawBlendMode(renderer_, &blend_);
  }
  ~SavedState() {
    SDL_RenderSetViewport(renderer_, &viewport_);
    // A null rectangle turns clipping off; restoring the saved rectangle alone would leave
    // clipping enabled.
    SDL_RenderSetClipRect(renderer_, clipped_ ? &clip_ : nullptr);
    SDL_SetRenderDrawColor(renderer_, r_, g_, b_, a_);
    SDL_SetRenderDrawBlendMode(renderer_, blend_);
  }
  SavedState(const SavedState&) = delete;
  SavedState& operator=(const SavedState&) = delete;

 private:
  SDL_Renderer* renderer_;
  SDL_Rect viewport_{}, clip_{};
  SDL_bool clipped_ = SDL_FALSE;
  Uint8 r_ = 0, g_ = 0, b_ = 0, a_ = 0;
  SDL_BlendMode blend_ = SDL_BLENDMODE_NONE;
};

}  // namespace

namespace {

SceneRenderer::Background BackgroundFor(SDL_Renderer* renderer, SceneRenderer::Background asked) {
  if (asked != SceneRenderer::Background::ByRenderer) return asked;
  SDL_RendererInfo info{};
  const bool software = SDL_GetRendererInfo(renderer, &info) == 0 &&
                        ((info.flags & SDL_RENDERER_SOFTWARE) != 0 ||
                         (info.name != nullptr && std::string_view(info.name) == "software"));
  return software ? SceneRenderer::Background::Fill : SceneRenderer::Background::Quad;
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, std::filesystem::path spritesRoot, Background background)
    : renderer_(renderer),
      atlas_(std::make_unique<SpriteAtlas>(renderer, std::move(spritesRoot))),
      batch_(std::make_unique<QuadBatch>(renderer)),
      world_(std::make_unique<WorldRenderer>()),
      ui_(std::make_unique<UiRenderer>()),
      background_(BackgroundFor(renderer, background)) {
  // The labels take a band of the first sprite page: a screen's sprites and
  // labels then draw in the same calls.
  const int side = atlas_->pageSize();
  std::optional<SpriteAtlas::Area> band = atlas_->ReserveArea(side - 2 * SpriteAtlas::kPadding, side / 4);
  std::optional<TextCache::Area> labels;
  if (band) labels = TextCache::Area{band->texture, band->x, band->y, band->width, band->height, band->pageSize};
  text_ = std::make_unique<TextCache>(renderer, labels);
}

// Defined here, where the classes the header only declares are complete, as unique_ptr needs to
// delete them.
SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::Render(tp::World& world, const Viewport& viewport) {
  stats_ = {};
  if (viewport.width <= 0 || viewport.height <= 0) return;  // a minimised window: nothing to draw into
  SavedState saved(renderer_);
  // The drawn world is current while it is drawn (its handles resolve), and
  // the world that was current is again afterwards.
  World::CurrentScope drawing(world);

  const SDL_Rect area{viewport.x, viewport.y, viewport.width, viewport.height};
  SDL_RenderSetViewport(renderer_, &area);
  SDL_RenderSetClipRect(renderer_, nullptr);
  batch_->ResetStats();

  const Camera* camera = Camera::main();
  // Without a camera the game area is black, as nothing renders the world.
  const Color background = camera ? camera->backgroundColor : Color::black();
  const SDL_Color fill = QuadBatch::ToSdl({background.r, background.g, background.b, 1});
  const AtlasSprite& solid = atlas_->Solid();
  const bool backgroundQuad = background_ == Background::Quad && !solid.placeholder;
  if (backgroundQuad) {
    // The batch's first quad, opaque, from the sprites' first page: drawn in
    // the same call as they are, where a fill would be a call of its own,
    // with its own program and blending, every frame.
    const float w = static_cast<float>(viewport.width), h = static_cast<float>(viewport.height);
    batch_->Add(solid.texture, {{{0, 0}, {w, 0}, {w, h}, {0, h}}}, solid.u0, solid.v0, solid.u1, solid.v1, false, false,
                fill);
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, fill.r, fill.g, fill.b, 255);
    SDL_RenderFillRect(renderer_, nullptr);  // the whole viewport
  }

  // One batch for the background, the world and the UI: a UI quad that
  // covers no sprite of another texture joins the sprites' run.
  if (camera) world_->Draw(world, *camera, viewport, *atlas_, *batch_);
  ui_->Draw(world, viewport, *atlas_, *text_, *batch_);
  batch_->Flush();
  text_->Sweep();

  stats_ = {batch_->geometryCalls(), batch_->quads() - (backgroundQuad ? 1 : 0)};
}

}  // namespace tp::desktop
