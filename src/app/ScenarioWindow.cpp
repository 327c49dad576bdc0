/*
 * Joins a scenario runner to the window through two callbacks: a frame hook that returns why the
 * script must end, or "" to go on, and a screenshot command that steps one more frame.
 */
#include "app/ScenarioWindow.h"

#include <ostream>

#include "headless/ScenarioRunner.h"

namespace tp {

ScenarioWindow::ScenarioWindow(ScenarioRunner& runner, RunLoop& loop, WindowPresenter& presenter,
                               const std::atomic<bool>& stopRequested, std::ostream& out)
    : runner_(runner), presenter_(presenter), stopRequested_(stopRequested), out_(out) {
  runner_.SetFrameHook([this, &loop] { return AfterFrame(loop); });
  runner_.AddCommand("screenshot", [this](const std::vector<std::string>& args) { return Screenshot(args); });
}

// The hook captures this object and a reference to the loop, so it must not be called after either
// is gone.
ScenarioWindow::~ScenarioWindow() { runner_.SetFrameHook(nullptr); }

std::string ScenarioWindow::AfterFrame(const RunLoop& loop) {
  if (!loop.stopped().empty()) return loop.stopped() + "; the script stopped before its end";
  if (stopRequested_) return "stopped by a signal; the script did not run to its end";
  return "";
}

std::string ScenarioWindow::Screenshot(const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0].empty()) return "usage: screenshot FILE";
  // The request has to precede StepFrame, since presenting that frame is what takes the shot.
  presenter_.ShootNextFrame(args[0]);
  // A run already ended steps nothing; the runner reports why.
  if (!runner_.StepFrame()) return "";
  if (!presenter_.screenshotError().empty()) return "screenshot: " + presenter_.screenshotError();
  out_ << "screenshot: wrote " << args[0] << "\n";
  return "";
}

}  // namespace tp
