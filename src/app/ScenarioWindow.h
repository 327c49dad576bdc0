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
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace tp {

class ScenarioRunner;
class World;

namespace desktop {
class DesktopApp;
}

class ScenarioWindow {
 public:
  // `out` gets a line for each screenshot written.
  ScenarioWindow(ScenarioRunner& runner, desktop::DesktopApp& app, World& world, const std::atomic<bool>& stopRequested,
                 std::ostream& out);
  ~ScenarioWindow();
  ScenarioWindow(const ScenarioWindow&) = delete;
  ScenarioWindow& operator=(const ScenarioWindow&) = delete;

 private:
  std::string AfterFrame();
  std::string Screenshot(const std::vector<std::string>& args);

  ScenarioRunner& runner_;
  desktop::DesktopApp& app_;
  World& world_;
  const std::atomic<bool>& stopRequested_;
  std::ostream& out_;
  std::filesystem::path pendingShot_;  // the file for the frame being stepped; empty for none
  std::string shotError_;
};

}  // namespace tp
