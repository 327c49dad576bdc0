/*
 * Reads and writes the screen size held by an engine context: the current one, or for SizeIn the
 * one behind a given world.
 */
#include <algorithm>

#include "engine/EngineContext.h"
#include "engine/World.h"
#include "platform/UI.h"

namespace tp {

int Screen::width() { return EngineContext::Current().screenWidth; }
int Screen::height() { return EngineContext::Current().screenHeight; }

Vector2 Screen::SizeIn(const World& world) {
  const EngineContext& c = world.context();
  return {static_cast<float>(c.screenWidth), static_cast<float>(c.screenHeight)};
}

void Screen::SetSize(int width, int height) {
  EngineContext& c = EngineContext::Current();
  // Neither side goes below 1 pixel: 0 or -5 is stored as 1.
  c.screenWidth = std::max(width, 1);
  c.screenHeight = std::max(height, 1);
}

}  // namespace tp
