/*
 * Turns the active canvases of a world into a flat list of draws, back to front, and feeds that
 * list to a batch as textured quads. The object hierarchy is first flattened into an array where
 * each node's `end` is the index just past its subtree, so a subtree can be skipped or its clip
 * closed by comparing indices. Walk then orders the outermost canvases, lays each node out from
 * its parent's space and emits images, texts and paired clip marks. Draw converts these to
 * viewport pixels, drops what cannot show, and only then asks the atlas and the label cache for
 * textures.
 */
#include "desktop/render/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "desktop/render/QuadBatch.h"
#include "desktop/render/SpriteAtlas.h"
#include "desktop/render/TextCache.h"
#include "engine/World.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiTree.h"

namespace tp::desktop {

namespace {

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Adds `object` and the active objects below it to the tree, depth first.
void AddNode(const GameObject& object, int parent, UiNodes& tree);

void AddChildren(const GameObject& object, int index, UiNodes& tree) {
  const Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    const GameObject& child = t.GetChild(i).gameObject();
    if (child.activeSelf()) AddNode(child, index, tree);
  }
  // All descendants have been appended by now, so the array's size is the end of the subtree: a
  // node at 3 with two childless children at 4 and 5 gets 6. The node is reached by index because
  // the appends may have reallocated the array.
  tree.nodes[static_cast<size_t>(index)].end = static_cast<int>(tree.nodes.size());
}

void AddNode(const GameObject& object, int parent, UiNodes& tree) {
  const int index = static_cast<int>(tree.nodes.size());
  // The end given here, index + 1, is a subtree of the node alone; AddChildren overwrites it once
  // the children are in.
  tree.nodes.push_back({&object, object.GetComponent<RectTransform>(), object.GetComponent<Image>(),
                        object.GetComponent<Button>(), object.GetComponent<Text>(), object.GetComponent<ScrollRect>(),
                        object.GetComponent<Canvas>(), parent, index + 1});
  AddChildren(object, index, tree);
}

// Above any canvas: looking for the outermost ones.
void FindOutermost(const GameObject& object, UiNodes& tree) {
  if (!object.activeSelf()) return;
  if (object.GetComponent<Canvas>()) {
    // What is inside it lays out from it.
    tree.roots.push_back(static_cast<int>(tree.nodes.size()));
    AddNode(object, -1, tree);
    // Stopping here makes a canvas nested in this one an ordinary node of its tree, not a second
    // root that would be drawn twice.
    return;
  }
  const Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) FindOutermost(t.GetChild(i).gameObject(), tree);
}

// One canvas's draws: its nodes in order, a parent before its children; a
// disabled canvas inside skips its subtree; a scroll view's clip ends where
// its subtree does.
struct Walker {
  std::vector<UiDraw>& out;
  const GameObject* pressedButton;
  Vector2 pointer;
  std::vector<UiSpace>& spaces;  // by node index
  std::vector<int> openClips;    // nodes whose clip is open, innermost last

  // Returns whether the node opens a clip (an enabled scroll view).
  bool DrawNode(const UiNode& node, const UiSpace& space) {
    const ScreenRect rect = RectLayout::ToScreen(space);
    const float pixelScale = std::abs(space.scale.y);
    const GameObject& object = *node.object;
    if (const Image* image = node.image; image && image->enabled()) {
      Color color = image->color;
      // The pressed look needs the pointer to be still over the button, so it goes away while a
      // press is dragged off the rectangle.
      if (const Button* button = node.button)
        color = Multiply(color, UiRenderer::ButtonTint(*button, &object == pressedButton && rect.Contains(pointer)));
      if (color.a > 0 && rect.width > 0 && rect.height > 0)
        out.push_back({UiDraw::Kind::Image, &object, image, nullptr, rect, space.scale.x < 0, space.scale.y < 0, color,
                       pixelScale});
    }
    if (const Text* text = node.text;
        text && text->enabled() && !text->text.empty() && text->color.a > 0 && text->fontSize > 0)
      out.push_back({UiDraw::Kind::Text, &object, nullptr, text, rect, false, false, text->color, pixelScale});
    if (!node.scroll || !node.scroll->enabled()) return false;
    // The node's own image and text are already in the list, so the clip cuts only what is below
    // it.
    out.push_back({UiDraw::Kind::BeginClip, &object, nullptr, nullptr, rect, false, false, {}, pixelScale});
    return true;
  }

  // Closes, innermost first, each clip whose subtree ends at or before `index`. A scroll view at 2
  // with end 5 stays open for nodes 3 and 4 and closes before 5; several nested ones may close at
  // the same step.
  void CloseClipsBefore(const std::vector<UiNode>& nodes, int index) {
    while (!openClips.empty() && nodes[static_cast<size_t>(openClips.back())].end <= index) {
      const int at = openClips.back();
      openClips.pop_back();
      const UiSpace& space = spaces[static_cast<size_t>(at)];
      out.push_back({UiDraw::Kind::EndClip,
                     nodes[static_cast<size_t>(at)].object,
                     nullptr,
                     nullptr,
                     RectLayout::ToScreen(space),
                     false,
                     false,
                     {},
                     std::abs(space.scale.y)});
    }
  }

  void DrawCanvas(const std::vector<UiNode>& nodes, int root, const UiSpace& canvasSpace) {
    const int end = nodes[static_cast<size_t>(root)].end;
    for (int i = root; i < end;) {
      const UiNode& node = nodes[static_cast<size_t>(i)];
      CloseClipsBefore(nodes, i);
      // Jumping to the end leaves old values in `spaces` for the skipped nodes. Nothing reads
      // them, since only their own descendants would and those are skipped too. The root needs no
      // test: Walk passes enabled ones only.
      if (i != root && node.canvas && !node.canvas->enabled()) {
        i = node.end;
        continue;
      }
      UiSpace& space = spaces[static_cast<size_t>(i)];
      // A parent comes before its children in the array, so its space has already been computed in
      // this walk.
      space = i == root ? canvasSpace
                        : RectLayout::ChildSpace(spaces[static_cast<size_t>(node.parent)],
                                                 UiTree::ParamsOf(*node.object, node.rect));
      if (DrawNode(node, space)) openClips.push_back(i);
      ++i;
    }
    // Clips that reach the end of the canvas have no later node to close them; without this they
    // would cut the next canvas as well.
    CloseClipsBefore(nodes, end);
  }
};

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect r{};
  if (!SDL_IntersectRect(&a, &b, &r)) return {0, 0, 0, 0};
  return r;
}

// An anchor is taken as row * 3 + column, and the column picks the line alignment: 5 is row 1,
// column 2, so Right. Draw splits it the same way to place the label.
LineAlign LineAlignOf(TextAnchor anchor) {
  switch (static_cast<int>(anchor) % 3) {
    case 1:
      return LineAlign::Center;
    case 2:
      return LineAlign::Right;
    default:
      return LineAlign::Left;
  }
}

}  // namespace

// The component's enabled state is tested first, so a disabled Button leaves its image untinted
// even when it is not interactable.
Color UiRenderer::ButtonTint(const Button& button, bool pressed) {
  if (!button.enabled()) return Color::white();
  if (!button.interactable) return kDisabledTint;
  return pressed ? kPressedTint : Color::white();
}

// Font size 14 at a pixel scale of 1.5 and a viewport scale of 2 gives 42. Rounding to whole
// pixels lets nearly equal scales share a font and a rendered label.
int UiRenderer::PixelSize(const Text& text, float pixelScale, float viewportScale) {
  const float size = static_cast<float>(text.fontSize) * pixelScale * viewportScale;
  return std::clamp(static_cast<int>(std::lround(size)), 1, TextCache::kMaxPixelSize);
}

// The comparisons are strict, so a rectangle that only touches the area's edge still counts as in
// view.
bool UiRenderer::OutOfView(const SDL_FRect& rect, const SDL_Rect& area) {
  return rect.x + rect.w < static_cast<float>(area.x) || rect.x > static_cast<float>(area.x + area.w) ||
         rect.y + rect.h < static_cast<float>(area.y) || rect.y > static_cast<float>(area.y + area.h);
}

void UiRenderer::FindTree(const World& world, UiNodes& out) {
  out.nodes.clear();
  out.roots.clear();
  for (const GameObject* root : world.Roots()) FindOutermost(*root, out);
}

// Works on locals alone, so the tree kept by Visible is neither used nor disturbed.
void UiRenderer::Collect(const World& world, std::vector<UiDraw>& out) {
  UiNodes tree;
  FindTree(world, tree);
  std::vector<int> order;
  std::vector<UiSpace> spaces;
  Walk(world, tree, out, order, spaces);
}

const std::vector<UiDraw>& UiRenderer::Visible(const World& world) {
  // The kept nodes hold raw pointers and leave out inactive objects, so the revision must change
  // whenever objects or components come, go, move or switch active. The serial tells apart two
  // worlds that happen to have the same revision. Layout, colours and enabled flags are read again
  // on each walk.
  if (treeWorld_ != world.serial() || treeRevision_ != world.structureRevision()) {
    FindTree(world, tree_);
    treeWorld_ = world.serial();
    treeRevision_ = world.structureRevision();
  }
  Walk(world, tree_, draws_, order_, spaces_);
  return draws_;
}

void UiRenderer::Walk(const World& world, const UiNodes& tree, std::vector<UiDraw>& out, std::vector<int>& order,
                      std::vector<UiSpace>& spaces) {
  out.clear();
  order.clear();
  for (int root : tree.roots)
    if (tree.nodes[static_cast<size_t>(root)].canvas->enabled()) order.push_back(root);
  // Stable, so canvases of equal sortingOrder keep their hierarchy order and do not swap from
  // frame to frame.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return tree.nodes[static_cast<size_t>(a)].canvas->sortingOrder <
           tree.nodes[static_cast<size_t>(b)].canvas->sortingOrder;
  });
  // Sized before the walk because DrawCanvas holds references into it.
  spaces.resize(tree.nodes.size());
  const UiEventSystem* events = world.FindSystem<UiEventSystem>();
  Walker walker{
      out, events ? events->pressedButton() : nullptr, events ? events->pressPointer() : Vector2{}, spaces, {}};
  const Vector2 screen = Screen::SizeIn(world);
  for (int root : order) {
    const Canvas& canvas = *tree.nodes[static_cast<size_t>(root)].canvas;
    walker.DrawCanvas(tree.nodes, root,
                      RectLayout::CanvasSpace(screen, canvas.referenceResolution, canvas.matchWidthOrHeight));
  }
}

void UiRenderer::Draw(const World& world, const Viewport& viewport, SpriteAtlas& atlas, TextCache& text,
                      QuadBatch& batch) {
  const std::vector<UiDraw>& draws = Visible(world);
  const Vector2 screen = Screen::SizeIn(world);
  const float screenHeight = screen.y;
  const float sx = static_cast<float>(viewport.width) / screen.x;
  const float sy = static_cast<float>(viewport.height) / screenHeight;
  // Screen rectangle (bottom-left origin) -> viewport pixels (top-left origin).
  auto toPixels = [&](const ScreenRect& r) {
    // With a screen 600 high and a scale of 1, a rectangle at y 100 and 50 high has its top at 600
    // - 100 - 50 = 450.
    return SDL_FRect{r.x * sx, (screenHeight - r.y - r.height) * sy, r.width * sx, r.height * sy};
  };
  // A scroll view's clip cuts the quads below it on their way into the batch
  // rather than through the renderer's clip rectangle, which would end the
  // batch's runs at every scroll view.
  auto add = [&](SDL_Texture* texture, SDL_FRect r, QuadUvs uvs, SDL_Color color) {
    if (!clips_.empty() && !QuadBatch::Clip(r, uvs, clips_.back())) return;
    const QuadCorners corners{{{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}}};
    batch.Add(texture, corners, uvs.u0, uvs.v0, uvs.u1, uvs.v1, false, false, color);
  };
  const SDL_Rect full{0, 0, viewport.width, viewport.height};
  clips_.clear();
  for (const UiDraw& d : draws) {
    const SDL_FRect r = toPixels(d.rect);
    switch (d.kind) {
      case UiDraw::Kind::BeginClip: {
        const SDL_Rect own{static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                           static_cast<int>(std::lround(r.w)), static_cast<int>(std::lround(r.h))};
        // Each entry is already cut by those outside it, so the last one alone is the effective
        // clip. It is pushed even when empty, so that the matching EndClip pops the right entry.
        clips_.push_back(Intersect(clips_.empty() ? full : clips_.back(), own));
        continue;
      }
      case UiDraw::Kind::EndClip:
        if (!clips_.empty()) clips_.pop_back();
        continue;
      default:
        break;
    }
    // Inside a clip of no area nothing shows (SDL would take an empty clip as none).
    if (!clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0)) continue;
    // Before the atlas and the label cache: a sprite rasterised or a label
    // rendered for what cannot show would be wasted, and so would its draw.
    if (OutOfView(r, clips_.empty() ? full : clips_.back())) continue;
    if (d.kind == UiDraw::Kind::Image) {
      const AtlasSprite* sprite = &atlas.Solid();
      if (d.image->sprite) {
        AtlasSprite& named = atlas.Acquire(d.image->sprite.name, r.w, r.h);
        atlas.Sharpen(named, r.w, r.h);
        sprite = &named;
      }
      // Read after Sharpen, which may have given the sprite a new raster with other coordinates,
      // perhaps on another page.
      QuadUvs uvs{sprite->u0, sprite->v0, sprite->u1, sprite->v1};
      if (d.flipX) std::swap(uvs.u0, uvs.u1);
      if (d.flipY) std::swap(uvs.v0, uvs.v1);
      add(sprite->texture, r, uvs, QuadBatch::ToSdl(d.color));
    } else {
      const Text& label = *d.text;
      // The wrap width is rounded down so that lines do not wrap wider than the rectangle; below
      // one pixel it becomes 0, which breaks at newlines only. Colour is not in the key, as it is
      // applied to the quad.
      TextKey key{label.text, PixelSize(label, d.pixelScale, sy), static_cast<int>(std::floor(r.w)),
                  LineAlignOf(label.alignment)};
      const TextCache::Label* rendered = text.Get(Ref<Text>(label).id(), key);
      if (!rendered) continue;
      const int anchor = static_cast<int>(label.alignment);
      const float w = static_cast<float>(rendered->width), h = static_cast<float>(rendered->height);
      // Whole pixels keep the glyphs as sharp as they were rendered.
      const float x = std::round(r.x + (r.w - w) * 0.5f * static_cast<float>(anchor % 3));
      // Column and row each take 0, half or all of the spare room: a 120x20 label with anchor 5 in
      // a 200x40 rectangle moves 80 right and 10 down. For a label larger than its rectangle the
      // room is negative, so a centred one spills over both sides equally.
      const float y = std::round(r.y + (r.h - h) * 0.5f * static_cast<float>(anchor / 3));
      add(rendered->texture, {x, y, w, h}, {rendered->u0, rendered->v0, rendered->u1, rendered->v1},
          QuadBatch::ToSdl(d.color));
    }
  }
  clips_.clear();
}

}  // namespace tp::desktop
