// The batch draws a frame's quads in fewer calls than one per texture change,
// and the picture is the one drawing every quad in order gives; the clip
// that cuts UI quads shows what the renderer's clip rectangle shows.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "RenderFixture.h"
#include "desktop/render/QuadBatch.h"

namespace tp::desktop {
namespace {

constexpr int kSide = 96;

struct TestQuad {
  int texture;
  SDL_FRect rect;
  SDL_Color color;
};

// Three see-through textures with a pattern, so that both the order of
// overlapping quads and the texture coordinates show in the pixels.
class Textures {
 public:
  explicit Textures(SDL_Renderer* renderer) {
    const std::array<Uint32, 3> tints = {0x80FF2020u, 0xC020FF20u, 0x602020FFu};  // ARGB
    for (size_t t = 0; t < textures_.size(); ++t) {
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
      auto* pixels = static_cast<Uint32*>(s->pixels);
      for (int i = 0; i < 64; ++i) pixels[i] = (i / 8 + i % 8) % 3 ? tints[t] : 0xFFFFFFFFu;
      textures_[t] = SDL_CreateTextureFromSurface(renderer, s);
      SDL_SetTextureBlendMode(textures_[t], SDL_BLENDMODE_BLEND);
      SDL_FreeSurface(s);
    }
  }
  ~Textures() {
    for (SDL_Texture* t : textures_) SDL_DestroyTexture(t);
  }
  SDL_Texture* operator[](int i) const { return textures_[static_cast<size_t>(i)]; }

 private:
  std::array<SDL_Texture*, 3> textures_{};
};

QuadCorners Corners(const SDL_FRect& r) {
  return {{{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}}};
}

// Draws `quads` into a fresh picture: through the batch, or each with its own call.
std::vector<Uint8> Draw(const std::vector<TestQuad>& quads, bool batched, int* calls) {
  rendertest::Offscreen out(kSide, kSide);
  out.Fill({40, 40, 40, 255});
  Textures textures(out.renderer);
  QuadBatch batch(out.renderer);
  for (const TestQuad& q : quads) {
    batch.Add(textures[q.texture], Corners(q.rect), 0, 0, 1, 1, false, false, q.color);
    if (!batched) batch.Flush();
  }
  batch.Flush();
  SDL_RenderFlush(out.renderer);
  *calls = batch.geometryCalls();
  const auto* pixels = static_cast<const Uint8*>(out.surface->pixels);
  return {pixels, pixels + out.surface->pitch * kSide};
}

TEST(QuadBatch, RunsShowTheSamePictureAsDrawingEveryQuadInOrder) {
  const SDL_Color white{255, 255, 255, 255};
  std::vector<TestQuad> grid, stacked, random;
  // Side by side, never touching, textures taking turns: one call per texture.
  for (int i = 0; i < 16; ++i)
    grid.push_back({i % 3, {static_cast<float>(i % 4) * 24 + 1, static_cast<float>(i / 4) * 24 + 1, 20, 20}, white});
  // All in one place, textures taking turns: nothing may move.
  for (int i = 0; i < 9; ++i) stacked.push_back({i % 3, {10, 10, 60, 60}, white});
  // Overlapping at random, some rotated by their corners' order, some tinted.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> at(-10, kSide - 10), size(4, 40);
  std::uniform_int_distribution<int> texture(0, 2), tint(120, 255);
  for (int i = 0; i < 60; ++i)
    random.push_back(
        {texture(rng),
         {at(rng), at(rng), size(rng), size(rng)},
         {static_cast<Uint8>(tint(rng)), 255, static_cast<Uint8>(tint(rng)), static_cast<Uint8>(tint(rng))}});
  struct Case {
    const char* label;
    const std::vector<TestQuad>& quads;
    int wantCalls;  // -1: fewer than drawing in order, not a set number
  };
  for (const Case& c : {Case{"apart", grid, 3}, Case{"stacked", stacked, 9}, Case{"at random", random, -1}}) {
    int inOrderCalls = 0, batchedCalls = 0;
    const std::vector<Uint8> inOrder = Draw(c.quads, false, &inOrderCalls);
    const std::vector<Uint8> batched = Draw(c.quads, true, &batchedCalls);
    EXPECT_EQ(inOrderCalls, static_cast<int>(c.quads.size())) << c.label;
    if (c.wantCalls >= 0)
      EXPECT_EQ(batchedCalls, c.wantCalls) << c.label;
    else
      EXPECT_LT(batchedCalls, inOrderCalls * 3 / 4) << c.label;
    size_t differ = 0;
    for (size_t i = 0; i < inOrder.size(); ++i) differ += inOrder[i] != batched[i];
    EXPECT_EQ(differ, 0u) << c.label << ": bytes that differ from drawing in order";
  }
}

TEST(QuadBatch, QuadsThatTouchKeepTheirOrder) {
  // Edge to edge is judged as overlapping: a pair that might share a pixel stays in order.
  const SDL_Color white{255, 255, 255, 255};
  int calls = 0;
  Draw({{0, {0, 0, 20, 20}, white}, {1, {20, 0, 20, 20}, white}, {0, {41, 0, 20, 20}, white}}, true, &calls);
  EXPECT_EQ(calls, 2) << "the third quad does not touch the second: it joins the first";
  Draw({{0, {0, 0, 20, 20}, white},
        {1, {20, 0, 20, 20}, white},
        {0, {41, 0, 20, 20}, white},
        {0, {10, 20, 20, 20}, white}},
       true, &calls);
  EXPECT_EQ(calls, 3) << "the fourth touches the second's bottom edge: a run of its own after it";
}

TEST(QuadBatch, ClipCutsTheQuadAndItsTextureInProportion) {
  struct Case {
    const char* label;
    SDL_FRect rect;
    QuadUvs uvs;
    SDL_Rect clip;
    bool inside;
    SDL_FRect wantRect;
    QuadUvs wantUvs;
  };
  const std::vector<Case> cases = {
      {"wholly inside", {10, 10, 20, 20}, {0, 0, 1, 1}, {0, 0, 50, 50}, true, {10, 10, 20, 20}, {0, 0, 1, 1}},
      {"left and right cut",
       {0, 0, 100, 10},
       {0, 0, 1, 1},
       {25, 0, 50, 10},
       true,
       {25, 0, 50, 10},
       {0.25f, 0, 0.75f, 1}},
      {"mirrored, top cut",
       {0, 0, 10, 100},
       {1, 0, 0.5f, 1},
       {0, 40, 10, 60},
       true,
       {0, 40, 10, 60},
       {1, 0.4f, 0.5f, 1}},
      {"an atlas region",
       {0, 0, 40, 40},
       {0.5f, 0.25f, 0.75f, 0.5f},
       {20, 20, 40, 40},
       true,
       {20, 20, 20, 20},
       {0.625f, 0.375f, 0.75f, 0.5f}},
      {"outside", {0, 0, 10, 10}, {0, 0, 1, 1}, {20, 20, 5, 5}, false, {}, {}},
      {"edge to edge", {0, 0, 10, 10}, {0, 0, 1, 1}, {10, 0, 5, 5}, false, {}, {}},
      {"an empty clip", {0, 0, 10, 10}, {0, 0, 1, 1}, {5, 5, 0, 0}, false, {}, {}},
  };
  for (const Case& c : cases) {
    SDL_FRect rect = c.rect;
    QuadUvs uvs = c.uvs;
    ASSERT_EQ(QuadBatch::Clip(rect, uvs, c.clip), c.inside) << c.label;
    if (!c.inside) continue;
    EXPECT_FLOAT_EQ(rect.x, c.wantRect.x) << c.label;
    EXPECT_FLOAT_EQ(rect.y, c.wantRect.y) << c.label;
    EXPECT_FLOAT_EQ(rect.w, c.wantRect.w) << c.label;
    EXPECT_FLOAT_EQ(rect.h, c.wantRect.h) << c.label;
    EXPECT_FLOAT_EQ(uvs.u0, c.wantUvs.u0) << c.label;
    EXPECT_FLOAT_EQ(uvs.v0, c.wantUvs.v0) << c.label;
    EXPECT_FLOAT_EQ(uvs.u1, c.wantUvs.u1) << c.label;
    EXPECT_FLOAT_EQ(uvs.v1, c.wantUvs.v1) << c.label;
  }
}

TEST(QuadBatch, ACutQuadLooksAsTheRendererClipShowsIt) {
  // The 8x8 texture at 10 pixels a texel, cut at texel edges: the software
  // renderer takes texture coordinates in whole texels, so only there do the
  // two ways meet pixel for pixel.
  const SDL_FRect rect{5, 5, 80, 80};
  const SDL_Rect clip{25, 15, 40, 50};
  auto picture = [&](bool cut) {
    rendertest::Offscreen out(kSide, kSide);
    out.Fill({40, 40, 40, 255});
    Textures textures(out.renderer);
    QuadBatch batch(out.renderer);
    SDL_FRect r = rect;
    QuadUvs uvs{1, 0, 0, 1};  // mirrored, as a flipped image is
    if (cut) {
      EXPECT_TRUE(QuadBatch::Clip(r, uvs, clip));
    } else {
      SDL_RenderSetClipRect(out.renderer, &clip);
    }
    batch.Add(textures[2], Corners(r), uvs.u0, uvs.v0, uvs.u1, uvs.v1, false, false, {255, 255, 255, 255});
    batch.Flush();
    SDL_RenderFlush(out.renderer);
    std::vector<SDL_Color> pixels;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) pixels.push_back(out.Pixel(x, y));
    return pixels;
  };
  const std::vector<SDL_Color> clipped = picture(false), cut = picture(true);
  int differ = 0, covered = 0;
  for (size_t i = 0; i < clipped.size(); ++i) {
    differ += !rendertest::Near(clipped[i], cut[i], 0);
    covered += !rendertest::Near(cut[i], {40, 40, 40, 255}, 0);
  }
  EXPECT_EQ(covered, clip.w * clip.h);
  EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace tp::desktop
