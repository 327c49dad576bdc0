/*
 * Hooks a window into a scenario run. Each stepped frame calls AfterFrame, which shows it and
 * returns a reason to stop or an empty string. Screenshot sets the pending path, steps one frame,
 * then reads the error that AfterFrame stored.
 */
#include "app/ScenarioWindow.h"

#include <ostream>

#include "desktop/DesktopApp.h"
#include "headless/ScenarioRunner.h"

namespace tp {

ScenarioWindow::ScenarioWindow(ScenarioRunner& runner, desktop::DesktopApp& app, World& world,
                               const std::atomic<bool>& stopRequested, std::ostream& out)
    : runner_(runner), app_(app), world_(world), stopRequested_(stopRequested), out_(out) {
  app_.BeginScriptedFrames(world_);
  runner_.SetFrameHook([this] { return AfterFrame(); });
  runner_.AddCommand("screenshot", [this](const std::vector<std::string>& args) { return Screenshot(args); });
}

ScenarioWindow::~ScenarioWindow() {
  // The hook captures this, so it must be cleared before the object goes.
  runner_.SetFrameHook(nullptr);
  app_.EndScriptedFrames(world_);
}

std::string ScenarioWindow::AfterFrame() {
  const desktop::DesktopApp::ScriptedFrame frame = app_.FinishScriptedFrame(pendingShot_);
  if (!pendingShot_.empty()) {
    shotError_ = frame.screenshotError;
    // Cleared after one frame, or every later frame would ask for the same file again.
    pendingShot_.clear();
  }
  if (frame.closed) return "the window was closed; the script stopped before its end";
  if (stopRequested_) return "stopped by a signal; the script did not run to its end";
  return "";
}

std::string ScenarioWindow::Screenshot(const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0].empty()) return "usage: screenshot FILE";
  pendingShot_ = args[0];
  // Drops an error left by an earlier shot, so the test below sees only this one.
  shotError_.clear();
  // A run already ended steps nothing; the runner reports why.
  if (!runner_.StepFrame()) return "";
  if (!shotError_.empty()) return "screenshot: " + shotError_;
  out_ << "screenshot: wrote " << args[0] << "\n";
  return "";
}

}  // namespace tp
