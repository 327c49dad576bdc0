/*
 * Turns pointer calls and path clicks into input frames of one entry for the current world, while
 * clicks and checks on an object go straight to the UiEventSystem of that object's own world.
 */
#include "engine/ui/UiEventSystem.h"
#include "platform/UI.h"

namespace tp {

namespace {

// Through the world's one input method, so that a press is the game's tap too.
void Send(PointerEvent::Kind kind, Vector2 position) {
  FrameInput frame;
  frame.pointer.push_back({kind, position});
  // Without a current world the event is dropped.
  if (World* w = World::Current()) w->SetFrameInput(frame);
}

}  // namespace

void UiEvents::PointerDown(Vector2 screenPosition) { Send(PointerEvent::Kind::Down, screenPosition); }
void UiEvents::PointerMove(Vector2 screenPosition) { Send(PointerEvent::Kind::Move, screenPosition); }
void UiEvents::PointerUp(Vector2 screenPosition) { Send(PointerEvent::Kind::Up, screenPosition); }

bool UiEvents::ClickObject(GameObject& obj, std::string& why) {
  return obj.world().System<UiEventSystem>().ClickObject(obj, why);
}

bool UiEvents::ClickPath(const std::string& path, std::string& why) {
  World* world = World::Current();
  if (!world) {
    why = "no world";
    return false;
  }
  FrameInput click;
  click.clicks.push_back(path);
  // The text returned is the reason for a refusal; an empty one counts as a click that went
  // through.
  why = world->SetFrameInput(click);
  return why.empty();
}

bool UiEvents::CanClick(GameObject& obj, std::string& why) {
  return obj.world().System<UiEventSystem>().CanClick(obj, why);
}

}  // namespace tp
