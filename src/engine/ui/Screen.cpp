#include <algorithm>

#include "engine/EngineContext.h"
#include "platform/UI.h"

namespace tp {

int Screen::width() { return EngineContext::Current().screenWidth; }
int Screen::height() { return EngineContext::Current().screenHeight; }

void Screen::SetSize(int width, int height) {
  EngineContext& c = EngineContext::Current();
  c.screenWidth = std::max(width, 1);
  c.screenHeight = std::max(height, 1);
}

}  // namespace tp
