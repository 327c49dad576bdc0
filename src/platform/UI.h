// The UI model: canvases, rectangles, images, labels, buttons, scroll views
// and the pointer events that reach them. No drawing happens here; the front
// end reads these components to draw them, and feeds pointer input through
// UiEvents.
//
// Sections: Screen · ScreenRect · Canvas · RectTransform · Image · Text ·
// pointer events and IDragHandlers · ClickEvent and Button · ScrollRect ·
// UiEvents.
//
// Coordinates: screen positions are pixels with the origin at the bottom-left
// corner. Rectangle fields (anchoredPosition, sizeDelta) are in the canvas's
// reference units; a canvas scales them to pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Reflection.h"
#include "platform/Rendering.h"

namespace tp {

class World;

// ---- Screen -----------------------------------------------------------------

// Size of the area the game is drawn in, in pixels, for the current world; the
// front end sets it when the window size changes, headless keeps the default. A new
// size applies to every layout and hit test from the next call on.
struct Screen {
  static constexpr int kDefaultWidth = 720;
  static constexpr int kDefaultHeight = 1280;
  static int width();
  static int height();
  // The size of `world`'s screen, current or not (a front end drawing a
  // world asks for that world's size).
  static Vector2 SizeIn(const World& world);
  // Sizes below 1 pixel are taken as 1 (a minimised window reports 0).
  static void SetSize(int width, int height);
};

// ---- ScreenRect -------------------------------------------------------------

// An axis-aligned rectangle in screen pixels, origin bottom-left.
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Vector2 min() const { return {x, y}; }
  constexpr Vector2 max() const { return {x + width, y + height}; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // The left and bottom edges belong to the rectangle, the right and top ones
  // do not, so two rectangles that share an edge never both hold a point.
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  constexpr bool operator==(const ScreenRect&) const = default;
};

// ---- Canvas -----------------------------------------------------------------

// The root of a UI tree. It covers the whole screen and scales its
// rectangles from the reference resolution to the screen size, blending the
// width and height ratios on a log2 scale: matchWidthOrHeight 0 follows the
// width, 1 the height. Canvases draw and take pointer events in sortingOrder
// (higher on top; equal orders: the later canvas in the scene on top). A
// canvas inside another canvas lays out like a plain rectangle of the outer
// one. A disabled Canvas shows nothing and takes no pointer events.
class Canvas : public Component {
 public:
  Vector2 referenceResolution{720, 1280};
  int32_t sortingOrder = 0;
  float matchWidthOrHeight = 0.5f;  // clamped to 0..1 when used

  // Screen pixels per reference unit at the current screen size.
  float scaleFactor() const;

  static void Reflect(TypeBuilder<Canvas>& t);
};

// ---- RectTransform ----------------------------------------------------------

// The rectangle of a UI object, next to its Transform. The anchors are
// fractions of the parent's rectangle; the pivot is a fraction of this one;
// anchoredPosition places the pivot relative to the anchors' reference point
// and sizeDelta is the size beyond the anchors' span. The Transform's local
// scale (x, y) scales the rectangle and its children about the pivot; its
// rotation is not applied to UI rectangles. An object under a canvas without a
// RectTransform fills its parent's rectangle.
class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100, 100};

  // The rectangle on the screen now, from the parent chain up to the
  // outermost canvas; nullopt when the object is not under a canvas.
  std::optional<ScreenRect> GetScreenRect() const;

  static void Reflect(TypeBuilder<RectTransform>& t);
};

// ---- Image ------------------------------------------------------------------

// A sprite drawn over the object's rectangle, tinted by `color`. While the
// component is enabled and raycastTarget is set, it blocks pointer events
// to what lies below it (even when fully transparent).
class Image : public Component {
 public:
  SpriteRef sprite;
  Color color = Color::white();
  bool raycastTarget = true;

  static void Reflect(TypeBuilder<Image>& t);
};

// ---- Text -------------------------------------------------------------------

// Where a label's text sits in its rectangle. In data: the name ("MiddleCenter").
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

std::string_view TextAnchorName(TextAnchor anchor);
std::optional<TextAnchor> TextAnchorFromName(std::string_view name);

template <>
struct FieldCodec<TextAnchor> {
  static constexpr bool kIsReference = false;
  static std::string Kind() { return "alignment"; }
  static std::string Read(const Json& j, TextAnchor& out, BuildContext*);
  static Json Write(const TextAnchor& v) { return std::string(TextAnchorName(v)); }
};

// A text label. Game code sets `label->text = "..."`; the front end draws the
// new text from the next frame on. Blocks pointer events like an Image.
class Text : public Component {
 public:
  std::string text;
  int32_t fontSize = 14;
  Color color{0.196f, 0.196f, 0.196f, 1};
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool raycastTarget = true;

  static void Reflect(TypeBuilder<Text>& t);
};

// ---- pointer events ---------------------------------------------------------

// What a drag handler is told. Positions are screen pixels.
struct PointerEventData {
  Vector2 position;       // the pointer now
  Vector2 delta;          // movement since the previous event of this press
  Vector2 pressPosition;  // where the press began
};

// Implemented by components that follow drags on their object (the scroll
// view, a paging scroller next to it). A press that moves far enough from
// where it began becomes a drag of the nearest object, from the pressed
// element up, that has an enabled component implementing these; every such
// enabled component of that object is told, in component order: OnBeginDrag,
// then OnDrag for each move (the first right after OnBeginDrag), then
// OnEndDrag when the pointer is released. The data is transient: do not keep
// a reference to it.
class IDragHandlers {
 public:
  virtual ~IDragHandlers() = default;
  virtual void OnBeginDrag(const PointerEventData& /*data*/) {}
  virtual void OnDrag(const PointerEventData& /*data*/) {}
  virtual void OnEndDrag(const PointerEventData& /*data*/) {}
};

// ---- ClickEvent and Button --------------------------------------------------

// One call a click makes, as set in scene data:
//   {"target": "Canvas/Menu", "component": "MenuController", "method": "OnPlay", "arg": 2}
// "target" is an object path in the same file. "component" names the kind
// whose bound method is called; without it, the first component of the target
// whose kind has the method. "arg" (int, float, string or bool) is passed to a
// method that takes one. Methods are the kind's bound methods (Reflection.h),
// called whether or not that component is enabled.
struct MethodBinding {
  ObjectRef target;
  std::string component;
  std::string method;
  Json arg;  // null: no argument
};

// What a button does when clicked: the bindings from data, in order, then the
// listeners added by code, in the order they were added. The calls of one
// Invoke are fixed when it starts: a call that adds or removes listeners
// changes the next click, not this one. A binding that cannot be carried out
// (its target is gone, no component has the method, a bad argument) is logged
// and skipped.
class ClickEvent {
 public:
  std::vector<MethodBinding> bindings;  // copied with the object

  // Returns an id for RemoveListener. Listeners added by code are not copied
  // when the object is instantiated.
  int AddListener(std::function<void()> listener);
  void RemoveListener(int id);
  void RemoveAllListeners();
  size_t listenerCount() const { return listeners_.size(); }
  void Invoke() const;

 private:
  struct Listener {
    int id;
    std::function<void()> call;
  };
  std::vector<Listener> listeners_;
  int nextId_ = 1;
};

// In data, onClick is a list of bindings (or null for none). The targets are
// references, resolved once the file's object tree exists.
template <>
struct FieldCodec<ClickEvent> {
  static constexpr bool kIsReference = true;
  static std::string Kind() { return "list<binding>"; }
  static std::string Read(const Json& j, ClickEvent& out, BuildContext* ctx);
  static Json Write(const ClickEvent& v);
};

// A clickable element. A press and a release on the same button click it
// when it is interactable, enabled and on an active object; a button that is
// not interactable still blocks the pointer but does nothing.
class Button : public Component {
 public:
  bool interactable = true;
  ClickEvent onClick;

  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  // Clicks as a tap would: runs onClick at once when interactable, else
  // nothing. Returns whether it ran.
  bool Click();

  static void Reflect(TypeBuilder<Button>& t);
};

// ---- ScrollRect -------------------------------------------------------------

// A scroll view: drags on it move its `content` (the content's
// anchoredPosition, along the allowed axes) by the pointer's movement since
// the drag began, converted to the content's units (the few pixels that
// turned the press into a drag do not make the content jump). After a drag with inertia the content
// keeps moving at `velocity` (content units per second), which shrinks by the
// factor decelerationRate each second and stops below 1 unit per second.
// Content movement is not bounded. Movement runs in LateUpdate on real
// (unscaled) time. A press on the scroll view stops its movement.
class ScrollRect : public Component, public IDragHandlers {
 public:
  Ref<RectTransform> content;
  bool horizontal = true;
  bool vertical = true;
  Vector2 velocity;
  bool inertia = true;
  float decelerationRate = 0.135f;

  bool dragging() const { return dragging_; }
  void StopMovement() { velocity = {}; }

  void OnBeginDrag(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;
  void OnEndDrag(const PointerEventData& data) override;
  void LateUpdate() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<ScrollRect>& t);

 private:
  bool dragging_ = false;
  Vector2 pointerStart_;      // screen pixels
  Vector2 contentStart_;      // content anchoredPosition at the drag's start
  Vector2 previousPosition_;  // content anchoredPosition at the last LateUpdate
  bool hasPrevious_ = false;
};

// ---- UiEvents ---------------------------------------------------------------

// Pointer input for the UI of the current world, in screen pixels. The front
// end calls these before stepping the frame; handlers run at once, inside the
// call. Every press also counts as the game's pointer press of this frame
// (Input::GetMouseButtonDown), whatever it hits.
//
// A press goes to the topmost element under the pointer that blocks (an
// enabled Image or Text with raycastTarget, or an enabled Button) on an
// active object under an enabled canvas. The element's nearest Button (itself
// or an ancestor) is pressed; releasing over the same Button clicks it. A
// press that moves kDragThresholdPixels or more before release becomes a drag
// (see IDragHandlers) when there is something to drag; the press then clicks
// nothing.
struct UiEvents {
  static constexpr float kDragThresholdPixels = 10;

  static void PointerDown(Vector2 screenPosition);
  static void PointerMove(Vector2 screenPosition);
  static void PointerUp(Vector2 screenPosition);

  // Clicks the Button on `obj` as the scenario runner's "click" does. False,
  // with the reason in `why`, when the object is not active, has no Button,
  // its Button is disabled or not interactable, or (on an enabled canvas)
  // another element lies over the button's centre, where a tap would land.
  // It does not count as a pointer press; the caller decides that.
  static bool ClickObject(GameObject& obj, std::string& why);
  // Whether ClickObject would click `obj` now (why not, in `why`), without clicking.
  static bool CanClick(GameObject& obj, std::string& why);
  // ClickObject on the object at `path` ("Canvas1/GameOver/Restart"), given to
  // the current world as input, as a script or a bot gives a click: a
  // recording of the run keeps it.
  static bool ClickPath(const std::string& path, std::string& why);
};

}  // namespace tp
