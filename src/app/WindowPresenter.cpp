/*
 * Brackets a run's frames between the window's begin and end calls and keeps what each finished
 * frame reports.
 */
#include "app/WindowPresenter.h"

#include "desktop/DesktopApp.h"

namespace tp {

WindowPresenter::WindowPresenter(desktop::DesktopApp& app, World& world) : app_(app), world_(world) {
  app_.BeginScriptedFrames(world_);
}

WindowPresenter::~WindowPresenter() { app_.EndScriptedFrames(world_); }

void WindowPresenter::ShootNextFrame(std::filesystem::path file) {
  pendingShot_ = std::move(file);
  shotError_.clear();
}

std::string WindowPresenter::Present(World&) {
  const desktop::DesktopApp::ScriptedFrame frame = app_.FinishScriptedFrame(pendingShot_);
  // A request covers one frame; later frames without one leave shotError_ as it was, so it can
  // still be read.
  if (!pendingShot_.empty()) {
    shotError_ = frame.screenshotError;
    pendingShot_.clear();
  }
  backKey_ = frame.backKey;
  return frame.closed ? "the window was closed" : "";
}

}  // namespace tp
