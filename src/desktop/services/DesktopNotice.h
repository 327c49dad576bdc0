// A short notice over the game: a dark card near the bottom of the screen on
// a canvas of its own above every other, gone by itself after a few seconds
// of real time. It takes no pointer events: the game under it plays on.
#pragma once

#include <string>
#include <string_view>

#include "platform/Component.h"

namespace tp::desktop {

class DesktopNotice : public Component {
 public:
  static constexpr float kShowSeconds = 4.0f;
  static constexpr int32_t kSortingOrder = 1000;

  // Real time left before the notice goes (the game's time scale does not
  // hold it).
  float secondsLeft = kShowSeconds;

  void Update() override;

  // Builds a notice in the current scene and returns its root object.
  static GameObject& Show(const std::string& text);

  static void Reflect(TypeBuilder<DesktopNotice>& t);

 private:
  bool leaving_ = false;
};

// Breaks words longer than `maxChars` (paths, addresses) after a '/' or, if
// there is none, at `maxChars`, so that the label can wrap them.
std::string BreakLongWords(std::string_view text, size_t maxChars);

}  // namespace tp::desktop
