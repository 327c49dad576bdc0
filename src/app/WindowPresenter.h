// Shows the frames of a run the loop steps (a bot's demo, a script, a
// replay) in the window: each frame is drawn, optionally written to a PNG,
// and presented; the window's own input is dropped (the run has its player),
// except closing it and Escape, which are reported.
//
// Lifetime: the window draws the world's frames from construction to
// destruction.
#pragma once

#include <filesystem>
#include <string>

#include "app/RunLoop.h"

namespace tp {

namespace desktop {
class DesktopApp;
}

class WindowPresenter : public Presenter {
 public:
  WindowPresenter(desktop::DesktopApp& app, World& world);
  ~WindowPresenter() override;
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  // The next frame presented is also written to `file` (the folder must
  // exist); screenshotError() then says whether it was.
  void ShootNextFrame(std::filesystem::path file);
  const std::string& screenshotError() const { return shotError_; }
  // Escape was pressed in the frame last presented.
  bool backKey() const { return backKey_; }

  std::string Present(World& world) override;

 private:
  desktop::DesktopApp& app_;
  World& world_;
  std::filesystem::path pendingShot_;
  std::string shotError_;
  bool backKey_ = false;
};

}  // namespace tp
