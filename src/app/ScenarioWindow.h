// Runs a scenario script in the window: every frame the script steps is
// drawn and shown, and the script gains `screenshot FILE` (write the game
// area of one more frame as a PNG; the folder must exist).
//
// Lifetime: construct after the runner's other commands are added and before
// the script runs; the window shows the world's frames until destruction.
// Closing the window, or `stopRequested` being set (Ctrl-C), ends the script
// after the frame being shown, with exit 2 and a line saying why.
#pragma once

#include <atomic>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/RunLoop.h"
#include "app/WindowPresenter.h"

namespace tp {

class ScenarioRunner;

class ScenarioWindow {
 public:
  // `out` gets a line for each screenshot written.
  // The runner's frames are stepped by `loop`, which shows them through `presenter`.
  ScenarioWindow(ScenarioRunner& runner, RunLoop& loop, WindowPresenter& presenter,
                 const std::atomic<bool>& stopRequested, std::ostream& out);
  ~ScenarioWindow();
  ScenarioWindow(const ScenarioWindow&) = delete;
  ScenarioWindow& operator=(const ScenarioWindow&) = delete;

 private:
  std::string AfterFrame(const RunLoop& loop);
  std::string Screenshot(const std::vector<std::string>& args);

  ScenarioRunner& runner_;
  WindowPresenter& presenter_;
  const std::atomic<bool>& stopRequested_;
  std::ostream& out_;
};

}  // namespace tp
