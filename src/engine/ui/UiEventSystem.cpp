#include "engine/ui/UiEventSystem.h"

#include "engine/DataReader.h"
#include "engine/ui/UiHitTest.h"
#include "engine/ui/UiTree.h"

namespace tp {

namespace {

bool HasDragHandler(const GameObject& o) {
  for (const auto& c : o.components())
    if (c->enabled() && dynamic_cast<IDragHandlers*>(c.get())) return true;
  return false;
}

// The nearest object from `hit` up that `has` accepts.
template <class Pred>
GameObject* NearestUp(GameObject* hit, Pred has) {
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
    if (has(t->gameObject())) return &t->gameObject();
  return nullptr;
}

GameObject* ButtonOf(GameObject* hit) {
  return NearestUp(hit, [](const GameObject& o) {
    const Button* b = o.GetComponent<Button>();
    return b && b->enabled();
  });
}

float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }

}  // namespace

GameObject* UiEventSystem::Raycast(Vector2 position) const {
  const std::vector<UiHitBox> boxes = UiTree::GatherHitBoxes(world_);
  const int top = UiHitTest::Topmost(boxes, position);
  return top < 0 ? nullptr : boxes[static_cast<size_t>(top)].object.get();
}

void UiEventSystem::PointerDown(Vector2 position) {
  if (pressed_) EndPress(lastPosition_, false);  // a lost release: finish the old press first
  GameObject* hit = Raycast(position);
  pressed_ = true;
  dragging_ = false;
  pressPosition_ = lastPosition_ = position;
  pressButton_ = ObjectRef(ButtonOf(hit));
  dragObject_ = ObjectRef(NearestUp(hit, HasDragHandler));
  // Touching a moving list stops it, as a finger does.
  if (GameObject* d = dragObject_.get())
    for (ScrollRect* s : d->GetComponents<ScrollRect>()) s->StopMovement();
}

void UiEventSystem::PointerMove(Vector2 position) {
  if (!pressed_) return;
  const PointerEventData data{position, position - lastPosition_, pressPosition_};
  lastPosition_ = position;
  if (!dragging_ && dragObject_ && Distance(position, pressPosition_) >= UiEvents::kDragThresholdPixels) {
    dragging_ = true;
    pressButton_.reset();  // a drag is not a click
    SendDrag(dragObject_, &IDragHandlers::OnBeginDrag, data);
  }
  if (dragging_) SendDrag(dragObject_, &IDragHandlers::OnDrag, data);
}

void UiEventSystem::PointerUp(Vector2 position) {
  if (!pressed_) return;
  if (position != lastPosition_) PointerMove(position);
  EndPress(position, true);
}

void UiEventSystem::EndPress(Vector2 position, bool releasedHere) {
  const bool wasDragging = dragging_;
  const ObjectRef button = pressButton_, drag = dragObject_;
  const PointerEventData data{position, {}, pressPosition_};
  // Clear first: a handler may press again or load a scene.
  pressed_ = dragging_ = false;
  pressButton_.reset();
  dragObject_.reset();
  if (wasDragging) {
    SendDrag(drag, &IDragHandlers::OnEndDrag, data);
  } else if (GameObject* pressed = button.get(); pressed && releasedHere && ButtonOf(Raycast(position)) == pressed) {
    pressed->GetComponent<Button>()->Click();
  }
}

void UiEventSystem::SendDrag(const ObjectRef& to, void (IDragHandlers::*event)(const PointerEventData&),
                             const PointerEventData& data) {
  GameObject* target = to.get();
  if (!target || !target->activeInHierarchy()) return;
  // Handlers may add or remove components; hold them by handle.
  std::vector<Ref<Component>> handlers;
  for (const auto& c : target->components())
    if (dynamic_cast<IDragHandlers*>(c.get())) handlers.emplace_back(c.get());
  for (const Ref<Component>& ref : handlers) {
    Component* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    (dynamic_cast<IDragHandlers*>(c)->*event)(data);
  }
}

bool UiEventSystem::ClickObject(GameObject& obj, std::string& why) {
  return CanClick(obj, why) && obj.GetComponent<Button>()->Click();
}

bool UiEventSystem::CanClick(GameObject& obj, std::string& why) const {
  const std::string path = PathOf(obj);
  if (!obj.activeInHierarchy()) {
    why = path + " is not active";
    return false;
  }
  Button* button = obj.GetComponent<Button>();
  if (!button) {
    why = path + " has no Button";
    return false;
  }
  if (!button->enabled()) {
    why = "the Button of " + path + " is disabled";
    return false;
  }
  if (!button->interactable) {
    why = path + " is not interactable";
    return false;
  }
  // A player could not reach a button with something drawn over its centre
  // (a popup, a shade); neither may a scripted click. Buttons outside any
  // enabled canvas are not laid out, so there is nothing to check.
  if (const Canvas* canvas = UiTree::RootCanvasOf(obj);
      canvas && canvas->enabled() && canvas->gameObject().activeInHierarchy())
    if (std::optional<UiSpace> space = UiTree::SpaceOf(obj)) {
      GameObject* top = Raycast(RectLayout::ToScreen(*space).center());
      if (top && ButtonOf(top) != &obj) {
        why = path + " is covered by " + PathOf(*top);
        return false;
      }
    }
  why.clear();
  return true;
}

void UiEventSystem::BeforeClear() {
  pressed_ = dragging_ = false;
  pressButton_.reset();
  dragObject_.reset();
}

}  // namespace tp
