/*
 * Turns the live object tree into layout spaces and pointer hit boxes. GatherHitBoxes works from
 * the top: it searches the world's roots for outermost canvases and hands each parent's space down
 * to its children. SpaceOf serves one object: it climbs to the top first, then applies the same
 * ChildSpace steps back down from the outermost canvas.
 */
#include "engine/ui/UiTree.h"

#include "engine/World.h"

namespace tp {

namespace {

// A canvas is laid out on its own world's screen, whichever world is current.
UiSpace SpaceOfCanvas(const Canvas& canvas) {
  return RectLayout::CanvasSpace(Screen::SizeIn(canvas.gameObject().world()), canvas.referenceResolution,
                                 canvas.matchWidthOrHeight);
}

bool BlocksPointer(const GameObject& object) {
  if (const Image* image = object.GetComponent<Image>(); image && image->enabled() && image->raycastTarget) return true;
  if (const Text* text = object.GetComponent<Text>(); text && text->enabled() && text->raycastTarget) return true;
  if (const Button* button = object.GetComponent<Button>(); button && button->enabled()) return true;
  return false;
}

// State of one gathering pass. drawCount runs on from canvas to canvas, so no two boxes share a
// drawOrder.
struct Gatherer {
  std::vector<UiHitBox> boxes;
  int canvasCount = 0;
  int drawCount = 0;

  // Below a canvas: every active object in depth-first order.
  void VisitElement(const GameObject& object, const UiSpace& space, int sortingOrder, int canvasOrder) {
    // The parent takes its number before its children, which puts them above it. An element that
    // does not block gets no box, but its children are still visited.
    if (BlocksPointer(object))
      boxes.push_back({RectLayout::ToScreen(space), sortingOrder, canvasOrder, drawCount++, ObjectRef(object)});
    const Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i) {
      const GameObject& child = t.GetChild(i).gameObject();
      if (!child.activeSelf()) continue;
      VisitElement(child, RectLayout::ChildSpace(space, UiTree::ParamsOf(child)), sortingOrder, canvasOrder);
    }
  }

  // Above any canvas: looking for the outermost ones.
  void Search(const GameObject& object) {
    if (!object.activeSelf()) return;
    if (const Canvas* canvas = object.GetComponent<Canvas>()) {
      // A disabled canvas ends the search of its branch, so canvases nested in it give no boxes.
      // One nested in an enabled canvas is laid out as a plain element, and its own sortingOrder
      // is not used.
      if (canvas->enabled()) VisitElement(object, SpaceOfCanvas(*canvas), canvas->sortingOrder, canvasCount++);
      return;
    }
    const Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i) Search(t.GetChild(i).gameObject());
  }
};

}  // namespace

RectParams UiTree::ParamsOf(const GameObject& object) { return ParamsOf(object, object.GetComponent<RectTransform>()); }

RectParams UiTree::ParamsOf(const GameObject& object, const RectTransform* rt) {
  RectParams p = RectParams::Stretch();
  if (rt) p = {rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta, {1, 1}};
  const Vector3 s = object.transform().localScale();
  p.localScale = {s.x, s.y};
  return p;
}

Canvas* UiTree::RootCanvasOf(const GameObject& object) {
  Canvas* found = nullptr;
  // No early exit: the last canvas met on the way up is the outermost.
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (Canvas* c = t->gameObject().GetComponent<Canvas>()) found = c;
  return found;
}

std::optional<UiSpace> UiTree::SpaceOf(const GameObject& object) {
  std::vector<const GameObject*> chain;  // the object first, its top-level ancestor last
  for (const Transform* t = &object.transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
  size_t canvasAt = chain.size();
  for (size_t i = chain.size(); i-- > 0;)
    if (chain[i]->GetComponent<Canvas>()) {
      canvasAt = i;
      break;
    }
  if (canvasAt == chain.size()) return std::nullopt;
  UiSpace space = SpaceOfCanvas(*chain[canvasAt]->GetComponent<Canvas>());
  // With the canvas at index 2 this places chain[1], then chain[0]. At index 0 the object is the
  // canvas itself and no step runs.
  for (size_t i = canvasAt; i-- > 0;) space = RectLayout::ChildSpace(space, ParamsOf(*chain[i]));
  return space;
}

std::vector<UiHitBox> UiTree::GatherHitBoxes(const World& world) {
  Gatherer g;
  for (const GameObject* root : world.Roots()) g.Search(*root);
  return std::move(g.boxes);
}

}  // namespace tp
