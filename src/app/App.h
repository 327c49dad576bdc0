// The game's entry: command line, start-up and the headless run.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>

namespace tp {

class SettingsStore;
namespace desktop {
class DesktopApp;
}

// Exit statuses: 0 success; 1 a failed scenario expectation, an autoplay run
// that did not finish every level, a replay that differs or a screenshot that
// could not be written; 2 bad usage, a script error, a level that cannot be
// started or no display; kInternalErrorStatus an error of the game itself.
inline constexpr int kInternalErrorStatus = 70;  // EX_SOFTWARE of sysexits.h

// Returns the process exit status (see above).
int RunApp(int argc, char** argv);

// Runs `run` and returns its exit status. Whatever `run` throws ends it as an
// internal error: one line on `err` ("tumblepaw: internal error: WHAT", the
// text quoted as the log quotes outside text) and kInternalErrorStatus.
// Either way `store`, when `run` has opened it by then, is saved afterwards:
// a run that fails keeps what it wrote, as an orderly exit does.
// `ended`, when given, says whether the run is over once `run` returns (a
// run that goes on, frame by frame, is saved when it ends).
int RunSavingStore(const std::function<int()>& run, const std::unique_ptr<SettingsStore>& store, std::ostream& err,
                   const std::function<bool()>& ended = nullptr);

// The game one frame per call, for a host that calls it once a frame and must
// not be held up (the browser's frame callback); RunApp drives it in a loop.
// Start reads the command line and sets everything up as RunApp does. Desktop
// play (the window, without --scenario, --autoplay or --replay) and the bot's
// demo in the window (--autoplay, not --human) are then stepped by Frame; any
// other run goes to its end inside Start.
class FramedApp {
 public:
  struct State;
  FramedApp();
  ~FramedApp();
  FramedApp(const FramedApp&) = delete;
  FramedApp& operator=(const FramedApp&) = delete;

  // nullopt: desktop play or the demo has begun (call Frame, then Finish).
  // A status: the run is over (the progress saved, the window closed).
  std::optional<int> Start(int argc, char** argv);
  // One frame; false once the run has ended (the window was closed, the game
  // quit, --frames were stepped, or an internal error: then Finish says 70).
  bool Frame();
  // Ends desktop play or the demo: saves the progress, closes the window,
  // returns the exit status.
  int Finish();
  // The window while desktop play or the demo runs (nullptr before and
  // after), for benchmarks that read its drawing figures.
  const desktop::DesktopApp* window() const;

 private:
  void Close();
  std::unique_ptr<State> state_;
};

}  // namespace tp
