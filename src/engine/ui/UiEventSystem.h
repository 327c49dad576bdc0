// The per-world state of the pointer over the UI: what was pressed, whether
// the press became a drag. UiEvents (platform/UI.h) forwards to the current
// world's instance; see there for the rules.
#pragma once

#include <string>

#include "engine/World.h"
#include "platform/UI.h"

namespace tp {

class UiEventSystem : public EngineSystem {
 public:
  explicit UiEventSystem(World& world) : world_(world) {}

  void PointerDown(Vector2 position);
  void PointerMove(Vector2 position);
  void PointerUp(Vector2 position);
  bool ClickObject(GameObject& obj, std::string& why);
  // What ClickObject checks before it clicks; "" in `why` when it may.
  bool CanClick(GameObject& obj, std::string& why) const;

  // The element that would take a press at `position` now, nullptr for none.
  GameObject* Raycast(Vector2 position) const;
  bool pressed() const { return pressed_; }
  bool dragging() const { return dragging_; }
  // The object whose Button the current press would click if released over
  // it (nullptr when no press, once it became a drag, or the object is gone),
  // and the pointer's last position during the press. The renderer shows
  // that button pressed while the pointer stays on it.
  // Resolved in this system's world, current or not (a front end drawing it).
  GameObject* pressedButton() const { return world_.ResolveObject(pressButton_.id()); }
  Vector2 pressPointer() const { return lastPosition_; }

  // A scene change ends the press without telling anyone.
  void BeforeClear() override;

 private:
  void EndPress(Vector2 position, bool releasedHere);
  void SendDrag(const ObjectRef& to, void (IDragHandlers::*event)(const PointerEventData&),
                const PointerEventData& data);

  World& world_;
  bool pressed_ = false;
  bool dragging_ = false;
  ObjectRef pressButton_;  // the Button the press may click; empty once it cannot
  ObjectRef dragObject_;   // where a drag of this press would go
  Vector2 pressPosition_;
  Vector2 lastPosition_;
};

}  // namespace tp
