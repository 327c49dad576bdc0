// Draws the UI canvases of a world over the game area.
//
// Canvases: every enabled Canvas on an active object that is not inside
// another canvas, in ascending sortingOrder (equal orders in scene order).
// Within a canvas, its active objects depth first: a parent before its
// children, earlier siblings before later ones, so later ones are on top. A
// disabled Canvas inside a canvas hides its subtree; an enabled one lays out
// like a plain rectangle. On each object: its enabled Image (the sprite, or a
// plain rectangle without one, stretched over the object's rectangle and
// tinted by its colour, and by its Button's state when it has one), then its
// enabled Text. A ScrollRect clips everything below it to its rectangle.
// An image or label whose rectangle lies wholly outside the game area or its
// scroll view's clip is skipped before its sprite or label is looked up: the
// pages of a paging scroll view beside the one in view cost nothing. A label
// is judged by its rectangle, as a scroll view's mask judges it, so text
// overflowing a rectangle out of view does not show either.
#pragma once

#include <SDL.h>

#include <vector>

#include "desktop/render/SceneRenderer.h"
#include "engine/ui/RectLayout.h"
#include "platform/UI.h"

namespace tp::desktop {

class QuadBatch;
class SpriteAtlas;
class TextCache;

// One step of drawing the UI.
struct UiDraw {
  enum class Kind { Image, Text, BeginClip, EndClip };
  Kind kind = Kind::Image;
  const GameObject* object = nullptr;
  const Image* image = nullptr;       // Kind::Image
  const Text* text = nullptr;         // Kind::Text
  ScreenRect rect;                    // screen pixels, origin bottom-left (clips: the clip rectangle)
  bool flipX = false, flipY = false;  // a negative scale mirrors an image
  Color color;                        // Image: its colour times its Button's tint; Text: its colour
  float pixelScale = 1;               // screen pixels per reference unit, for font sizes
};

// The canvases' trees as the scene's shape has them, flattened: every
// active object in or below an outermost canvas, depth first, with the
// components drawing reads. Found again only when the shape changes.
struct UiNode {
  const GameObject* object;
  const RectTransform* rect;
  const Image* image;
  const Button* button;
  const Text* text;
  const ScrollRect* scroll;
  const Canvas* canvas;  // its own: an outermost one, or one inside that hides its subtree when disabled
  int parent;            // index of its parent's node; -1 for an outermost canvas
  int end;               // index just past its subtree
};
struct UiNodes {
  std::vector<UiNode> nodes;
  std::vector<int> roots;  // the outermost canvases' nodes, in scene order
};

class UiRenderer {
 public:
  // Unity's default button look, multiplied into the button's Image colour.
  static constexpr Color kPressedTint{0.784f, 0.784f, 0.784f, 1};
  static constexpr Color kDisabledTint{0.784f, 0.784f, 0.784f, 0.502f};

  // The tint of a button: disabled when not interactable, else pressed
  // while `pressed`, else white. A disabled Button component keeps white.
  static Color ButtonTint(const Button& button, bool pressed);

  // The UI of `world` now, in drawing order. Images and texts that would
  // show nothing (transparent colour, no text, empty rectangle) are left out.
  static void Collect(const World& world, std::vector<UiDraw>& out);
  // The same, from the outermost canvases kept since the scene's shape last
  // changed (World::structureRevision): what Draw queues.
  const std::vector<UiDraw>& Visible(const World& world);

  // Queues the UI on `batch` in pixels of `viewport`, which shows a screen
  // of Screen's size; what a scroll view clips is cut off the quads.
  void Draw(const World& world, const Viewport& viewport, SpriteAtlas& atlas, TextCache& text, QuadBatch& batch);

  // The font size in pixels and the wrap width a label is rendered with.
  static int PixelSize(const Text& text, float pixelScale, float viewportScale);

  // Whether `rect` (viewport pixels, top-left origin) lies wholly outside
  // `area`, so that Draw skips what it holds; touching an edge is not outside.
  static bool OutOfView(const SDL_FRect& rect, const SDL_Rect& area);

 private:
  static void FindTree(const World& world, UiNodes& out);
  // The draws of `tree` now: its enabled outermost canvases by sortingOrder.
  static void Walk(const World& world, const UiNodes& tree, std::vector<UiDraw>& out, std::vector<int>& order,
                   std::vector<UiSpace>& spaces);

  std::vector<UiDraw> draws_;
  UiNodes tree_;
  uint32_t treeWorld_ = 0;  // 0: none yet (serials start at 1)
  uint64_t treeRevision_ = 0;
  std::vector<int> order_;       // reused by Walk
  std::vector<UiSpace> spaces_;  // reused by Walk
  std::vector<SDL_Rect> clips_;
};

}  // namespace tp::desktop
