#include "desktop/Letterbox.h"

#include <cstdint>

namespace tp::desktop {

Letterbox Letterbox::Fit(int outputWidth, int outputHeight) {
  Letterbox box;
  if (outputWidth <= 0 || outputHeight <= 0) return box;
  // Integer arithmetic on the cross products keeps an exact 9:16 window free
  // of a one-pixel bar that float rounding would add.
  const int64_t w = outputWidth, h = outputHeight;
  if (w * kAspectHeight > h * kAspectWidth) {
    // Wider than 9:16: full height, bars left and right.
    box.height_ = outputHeight;
    box.width_ = static_cast<int>((h * kAspectWidth * 2 + kAspectHeight) / (2 * kAspectHeight));  // rounded
  } else {
    // Taller (or exact): full width, bars above and below.
    box.width_ = outputWidth;
    box.height_ = static_cast<int>((w * kAspectHeight * 2 + kAspectWidth) / (2 * kAspectWidth));
  }
  if (box.width_ < 1) box.width_ = 1;
  if (box.height_ < 1) box.height_ = 1;
  if (box.width_ > outputWidth) box.width_ = outputWidth;
  if (box.height_ > outputHeight) box.height_ = outputHeight;
  box.x_ = (outputWidth - box.width_) / 2;
  box.y_ = (outputHeight - box.height_) / 2;
  box.scale_ = static_cast<float>(box.height_) / kReferenceHeight;
  return box;
}

bool Letterbox::Contains(Vector2 output) const {
  return !empty() && output.x >= x_ && output.x < x_ + width_ && output.y >= y_ && output.y < y_ + height_;
}

Vector2 Letterbox::OutputToGame(Vector2 output) const {
  return {output.x - static_cast<float>(x_), static_cast<float>(y_ + height_) - output.y};
}

Vector2 Letterbox::GameToOutput(Vector2 game) const {
  return {game.x + static_cast<float>(x_), static_cast<float>(y_ + height_) - game.y};
}

}  // namespace tp::desktop
