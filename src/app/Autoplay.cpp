/*
 * Parses a level range and drives a bot through it, either flat out with no window or frame by
 * frame in one. Both loops share a cycle: press the pointer as decided after the previous frame,
 * step the world, close the help panel, let the recorder observe, then ask the bot for the next
 * tap. With a tour, its guide has the last word on that tap. A loop ends when the recorder is done
 * or a stop is requested; a failure report, the table and an exit status follow.
 */
#include "app/Autoplay.h"

#include <charconv>
#include <chrono>
#include <memory>
#include <ostream>

#include "bot/AutoPlayer.h"
#include "bot/AutoplayReport.h"
#include "bot/AutoplayTour.h"
#include "bot/RunRecorder.h"
#include "desktop/DesktopApp.h"
#include "engine/World.h"
#include "flow/LevelManager.h"
#include "platform/UI.h"

namespace tp {

namespace {

// The step does not depend on how fast frames run: 60 of them make one second of game time.
constexpr double kFrameSeconds = 1.0 / 60.0;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The whole text must be the number: "12x" stops the parse at x and fails, as does an empty text.
bool ReadNumber(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  auto [stop, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && stop == end;
}

// What the bot saw last, for a run that did not finish: the level, the place
// and the cast are what a level author needs to find the fault.
void ReportFailure(std::ostream& err, const RunRecorder& run, const AutoPlayer& bot) {
  // The second test keeps back() off an empty list when the run ended with no level recorded.
  if (run.succeeded() || run.results().empty()) return;
  const RunRecorder::LevelResult& r = run.results().back();
  err << "autoplay: level " << r.level << ": " << r.note << " at " << autoplay::Where(r) << "\n";
  err << "autoplay:   last look: " << AutoPlayer::Describe(bot.lastSight()) << "\n";
  if (bot.lastTileSight().character)
    err << "autoplay:   last arrow or jump tile seen: " << AutoPlayer::Describe(bot.lastTileSight()) << "\n";
  // Without a tap the time is still its initial -1 and the sight is blank.
  if (bot.taps() > 0)
    err << "autoplay:   last tap (" << bot.lastTapTime() << " s): " << AutoPlayer::Describe(bot.lastTapSight()) << "\n";
}

// The close button of the help panel: the button under the panel bound to
// closing it.
Button* HelpPanelCloseButton(GameObject& object) {
  if (Button* button = object.GetComponent<Button>())
    for (const MethodBinding& call : button->onClick.bindings)
      if (call.method == "DeactiveHelpPanel") return button;
  Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i)
    if (Button* found = HelpPanelCloseButton(t.GetChild(i).gameObject())) return found;
  return nullptr;
}

// A fresh store shows the help panel at the first level start and stops the
// game until it is closed; the bot closes it as a player would.
void CloseHelpPanelIfShown() {
  LevelManager* map = LevelManager::_instance.get();
  GameObject* panel = map ? map->helpPanel().get() : nullptr;
  if (!panel || !panel->activeInHierarchy()) return;
  if (Button* close = HelpPanelCloseButton(*panel)) {
    // The reason is not read: this runs after every frame, so a panel still showing is clicked
    // again after the next one.
    std::string why;
    UiEvents::ClickObject(close->gameObject(), why);
  }
}

// Returns null without a tour, which is why both loops test the guide before using it.
std::unique_ptr<AutoplayTour> StartTour(bool tour, AutoplayRange range, RunRecorder& run, std::ostream& err) {
  if (!tour) return nullptr;
  auto guide = std::make_unique<AutoplayTour>(range.first, range.last);
  run.tour().shown = true;
  err << "autoplay: tour: a character change on the game-over panel in level " << guide->changeLevel()
      << ", the snail in level " << guide->snailLevel() << "\n";
  return guide;
}

}  // namespace

// Writes range only on success, so the caller's value survives a bad text.
std::string ParseLevelRange(std::string_view text, AutoplayRange& range) {
  const std::string expected =
      "expected A-B (or N), whole numbers with 1 <= A <= B <= " + std::to_string(LevelManager::kLevelCount) +
      ", found \"" + std::string(text) + "\"";
  AutoplayRange r;
  // Splits at the first dash: "3-7" gives 3 and 7, "-5" fails on its empty left half, and "3--5"
  // reads -5 on the right and fails the order check below.
  const size_t dash = text.find('-');
  if (dash == std::string_view::npos) {
    if (!ReadNumber(text, r.first)) return expected;
    r.last = r.first;
  } else if (!ReadNumber(text.substr(0, dash), r.first) || !ReadNumber(text.substr(dash + 1), r.last)) {
    return expected;
  }
  if (r.first < 1 || r.last > LevelManager::kLevelCount || r.first > r.last) return expected;
  range = r;
  return "";
}

int RunAutoplayHeadless(World& world, AutoplayRange range, const std::atomic<bool>& stopRequested, std::ostream& out,
                        std::ostream& err, bool errIsTerminal, bool tour) {
  AutoPlayer bot;
  RunRecorder run(range.first, range.last, range.last == LevelManager::kLevelCount);
  const std::unique_ptr<AutoplayTour> guide = StartTour(tour, range, run, err);
  const double gameStart = world.time();
  const Clock::time_point realStart = Clock::now();
  // One interval in the past, so the first pass already clears the throttle below.
  double lastProgress = -kProgressSeconds;
  int lastProgressLevels = 0;
  bool tap = false;
  bool progressShown = false;

  while (!run.done()) {
    if (stopRequested) {
      run.Abort("stopped by a signal");
      break;
    }
    // The tap was chosen from the previous frame's state, so it must be set before the step that
    // reads it.
    world.input().pointerPressed = tap;
    world.Step(kFrameSeconds);
    CloseHelpPanelIfShown();
    run.Observe();
    tap = bot.Look();
    if (guide) {
      tap = guide->FilterTap(tap, bot, run);
      guide->Step(run);
    }

    // Reading the clock every frame costs next to nothing against a frame.
    const double real = SecondsSince(realStart);
    if (real - lastProgress < kProgressSeconds) continue;
    const int done = run.levelsFinished();
    if (errIsTerminal) {
      err << "\r" << autoplay::ProgressLine(done, run.levelCount(), world.time() - gameStart, real) << std::flush;
      progressShown = true;
      lastProgress = real;
    } else if (done >= lastProgressLevels + kProgressLevels) {
      err << autoplay::ProgressLine(done, run.levelCount(), world.time() - gameStart, real) << "\n";
      // Rounding down keeps the lines due at multiples of kProgressLevels: with 23 levels done
      // this stores 20, so the next line is due at 30, not 33.
      lastProgressLevels = done - done % kProgressLevels;
      lastProgress = real;
    }
  }

  const double gameSeconds = world.time() - gameStart;
  const double realSeconds = SecondsSince(realStart);
  // Returns to the start of the live line so that the final one overwrites it.
  if (errIsTerminal && progressShown) err << "\r";
  err << autoplay::ProgressLine(run.levelsFinished(), run.levelCount(), gameSeconds, realSeconds) << "\n";
  ReportFailure(err, run, bot);
  autoplay::WriteTable(out, run, gameSeconds, realSeconds);
  return run.succeeded() ? 0 : 1;
}

int RunAutoplayWindow(World& world, desktop::DesktopApp& app, AutoplayRange range,
                      const std::atomic<bool>& stopRequested, std::ostream& out, std::ostream& err, bool tour) {
  AutoPlayer bot;
  RunRecorder run(range.first, range.last, range.last == LevelManager::kLevelCount);
  const std::unique_ptr<AutoplayTour> guide = StartTour(tour, range, run, err);
  const double gameStart = world.time();
  const Clock::time_point realStart = Clock::now();
  bool tap = false;

  app.BeginScriptedFrames(world);
  while (!run.done()) {
    if (stopRequested) {
      run.Abort("stopped by a signal");
      break;
    }
    world.input().pointerPressed = tap;
    world.Step(kFrameSeconds);
    // An empty path asks for no screenshot.
    const desktop::DesktopApp::ScriptedFrame frame = app.FinishScriptedFrame({});
    CloseHelpPanelIfShown();
    run.Observe();
    tap = bot.Look();
    if (guide) {
      tap = guide->FilterTap(tap, bot, run);
      guide->Step(run);
    }
    if (frame.closed)
      run.Abort("the window was closed");
    else if (frame.backKey)
      run.Abort("ended with the back key");
  }
  // Both ways out of the loop reach this call, which pairs with BeginScriptedFrames.
  app.EndScriptedFrames(world);

  ReportFailure(err, run, bot);
  autoplay::WriteTable(out, run, world.time() - gameStart, SecondsSince(realStart));
  return run.succeeded() ? 0 : 1;
}

}  // namespace tp
