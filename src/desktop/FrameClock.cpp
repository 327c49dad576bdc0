#include "desktop/FrameClock.h"

#include <algorithm>

namespace tp::desktop {

double FrameClock::Tick(double nowSeconds) {
  if (fixedStep_ > 0) return fixedStep_;
  if (!started_) {
    started_ = true;
    last_ = nowSeconds;
    return kNominalFrameSeconds;
  }
  const double elapsed = nowSeconds - last_;
  last_ = nowSeconds;
  // A clock that went backwards (it should not; be safe) steps nothing.
  return std::clamp(elapsed, 0.0, kMaxFrameSeconds);
}

void FrameClock::Resume(double nowSeconds) {
  started_ = true;
  last_ = nowSeconds;
}

}  // namespace tp::desktop
