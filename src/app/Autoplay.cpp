#include "app/Autoplay.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <vector>

#include "bot/AutoPlayer.h"
#include "bot/AutoplayReport.h"
#include "bot/AutoplayTour.h"
#include "bot/HumanPlayer.h"
#include "bot/HumanPlayerReport.h"
#include "bot/LookAheadRecorder.h"
#include "bot/LookAheadReport.h"
#include "bot/RunRecorder.h"
#include "camera/RotationCamera.h"
#include "desktop/DesktopApp.h"
#include "engine/World.h"
#include "flow/LevelManager.h"
#include "platform/Camera.h"
#include "platform/UI.h"

namespace tp {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

bool ReadNumber(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  auto [stop, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && stop == end;
}

// What the bot saw last, for a run that did not finish: the level, the place
// and the cast are what a level author needs to find the fault.
void ReportFailure(std::ostream& err, const RunRecorder& run, const AutoPlayer& bot) {
  if (run.succeeded() || run.results().empty()) return;
  const RunRecorder::LevelResult& r = run.results().back();
  err << "autoplay: level " << r.level << ": " << r.note << " at " << autoplay::Where(r) << "\n";
  err << "autoplay:   last look: " << AutoPlayer::Describe(bot.lastSight()) << "\n";
  if (bot.lastTileSight().character)
    err << "autoplay:   last arrow or jump tile seen: " << AutoPlayer::Describe(bot.lastTileSight()) << "\n";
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
    std::string why;
    UiEvents::ClickObject(close->gameObject(), why);
  }
}

std::unique_ptr<AutoplayTour> StartTour(bool tour, AutoplayRange range, RunRecorder& run, std::ostream& err) {
  if (!tour) return nullptr;
  auto guide = std::make_unique<AutoplayTour>(range.first, range.last);
  run.tour().shown = true;
  err << "autoplay: tour: a character change on the game-over panel in level " << guide->changeLevel()
      << ", the snail in level " << guide->snailLevel() << "\n";
  return guide;
}

}  // namespace

std::string ParseLevelRange(std::string_view text, AutoplayRange& range) {
  const std::string expected =
      "expected A-B (or N), whole numbers with 1 <= A <= B <= " + std::to_string(LevelManager::kLevelCount) +
      ", found \"" + std::string(text) + "\"";
  AutoplayRange r;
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
                        std::ostream& err, bool errIsTerminal, bool tour, AutoplayReportOptions report) {
  AutoPlayer bot;
  RunRecorder run(range.first, range.last, range.last == LevelManager::kLevelCount);
  const std::unique_ptr<AutoplayTour> guide = StartTour(tour, range, run, err);
  std::unique_ptr<lookahead::LookAheadRecorder> lookAhead;
  if (report.lookAhead)
    lookAhead = std::make_unique<lookahead::LookAheadRecorder>(lookahead::LookAheadRecorder::Hooks{
        [&](bool press) {
          world.input().pointerPressed = press;
          world.Step(kFrameSeconds);
          CloseHelpPanelIfShown();
          run.Observe();
        },
        [&] { return bot.Look(); }, [&] { return run.done() && !run.succeeded(); }});
  const double gameStart = world.time();
  const Clock::time_point realStart = Clock::now();
  double lastProgress = -kProgressSeconds;
  int lastProgressLevels = 0;
  bool tap = false;
  bool progressShown = false;

  while (!run.done()) {
    if (stopRequested) {
      run.Abort("stopped by a signal");
      break;
    }
    world.input().pointerPressed = tap;
    const bool pressed = tap;
    world.Step(kFrameSeconds);
    CloseHelpPanelIfShown();
    run.Observe();
    tap = bot.Look();
    if (guide) {
      tap = guide->FilterTap(tap, bot, run);
      guide->Step(run);
    }
    if (lookAhead) lookAhead->AfterFrame(pressed, run.currentLevel());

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
      lastProgressLevels = done - done % kProgressLevels;
      lastProgress = real;
    }
  }

  const double gameSeconds = world.time() - gameStart;
  const double realSeconds = SecondsSince(realStart);
  if (errIsTerminal && progressShown) err << "\r";
  err << autoplay::ProgressLine(run.levelsFinished(), run.levelCount(), gameSeconds, realSeconds) << "\n";
  ReportFailure(err, run, bot);
  autoplay::WriteTable(out, run, gameSeconds, realSeconds);
  int status = run.succeeded() ? 0 : 1;
  if (lookAhead) {
    lookAhead->Finish();
    out << "\n";
    const lookahead::Summary summary = lookahead::WriteLookAheadReport(out, lookAhead->TappedRecords());
    if (report.targets)
      for (const std::string& failed : summary.failedTargets) {
        err << "autoplay: look-ahead target not met: " << failed << "\n";
        status = 1;
      }
  }
  return status;
}

int RunAutoplayWindow(World& world, desktop::DesktopApp& app, AutoplayRange range,
                      const std::atomic<bool>& stopRequested, std::ostream& out, std::ostream& err, bool tour,
                      const AutoplayWindowStop& stop) {
  AutoPlayer bot;
  RunRecorder run(range.first, range.last, range.last == LevelManager::kLevelCount);
  const std::unique_ptr<AutoplayTour> guide = StartTour(tour, range, run, err);
  const double gameStart = world.time();
  const Clock::time_point realStart = Clock::now();
  bool tap = false;

  std::string screenshotError;
  app.BeginScriptedFrames(world);
  for (int frameCount = 1; !run.done(); ++frameCount) {
    if (stopRequested) {
      run.Abort("stopped by a signal");
      break;
    }
    const bool last = frameCount == stop.frames;
    world.input().pointerPressed = tap;
    world.Step(kFrameSeconds);
    const desktop::DesktopApp::ScriptedFrame frame =
        app.FinishScriptedFrame(last ? std::filesystem::path(stop.screenshot) : std::filesystem::path());
    if (last) {
      screenshotError = frame.screenshotError;
      run.Abort("stopped after " + std::to_string(stop.frames) + " frames (--frames)");
      break;
    }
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
  app.EndScriptedFrames(world);

  autoplay::WriteTable(out, run, world.time() - gameStart, SecondsSince(realStart));
  if (stop.frames >= 1 && !run.succeeded()) {
    // Stopped on purpose: what counts is the picture.
    if (!screenshotError.empty()) {
      err << "tumblepaw: " << screenshotError << "\n";
      return 1;
    }
    if (!stop.screenshot.empty()) err << "screenshot: wrote " << stop.screenshot << "\n";
    return 0;
  }
  ReportFailure(err, run, bot);
  return run.succeeded() ? 0 : 1;
}

// ---- the person-model bot -------------------------------------------------

namespace {

// What the person did at the last arrow or jump tile on the runner's line,
// for the row of a try that died, and the few words it is counted by.
void DescribeLastTile(const HumanPlayer& person, double now, human::TryResult& out) {
  if (!person.hasTarget()) {
    out.lastTile = "no arrow or jump tile on the runner's line";
    out.cause = "no tile ahead";
    return;
  }
  const HumanPlayer::Tile& tile = person.target();
  const bool arrow = tile.kind == HumanPlayer::Kind::Arrow;
  char text[320];
  const char* kind = arrow ? "arrow" : "jump";
  const char* way = tile.points.x < 0 ? "left" : tile.points.x > 0 ? "right" : tile.points.y > 0 ? "up" : "down";
  const std::string name = arrow ? std::string("arrow pointing ") + way : std::string("jump tile");
  std::snprintf(text, sizeof text, "%s at (%.2f, %.2f)", name.c_str(), tile.centre.x, tile.centre.y);
  out.lastTile = text;
  const HumanPlayer::Tap* tap = nullptr;
  for (const HumanPlayer::Tap& t : person.taps())
    if (t.tile.centre == tile.centre && t.tile.seenAt == tile.seenAt) tap = &t;
  if (!tap) {
    std::snprintf(text, sizeof text,
                  ": not tapped, on screen for %.2f s (reaction %.2f s), runner %.2f before its centre",
                  now - tile.seenAt, tile.reactionSeconds, person.targetAhead());
    out.lastTile += text;
    out.cause = std::string(kind) + " not tapped";
    return;
  }
  // Where the runner was when the press was read, past the tile's centre;
  // the reaction time held the press back when the planned moment had
  // already come at the look before.
  const float aimBefore = arrow ? 0.0f : HumanPlayer::kJumpAimBefore;
  const float past = tap->speed * static_cast<float>(tap->at - tap->lookedAt) - tap->beforeAim - aimBefore;
  const bool reactionBound = tap->lookedAt < tap->tile.seenAt + tap->tile.reactionSeconds &&
                             tap->plannedAt + tap->tile.errorSeconds < tap->lookedAt;
  std::snprintf(text, sizeof text, ": tapped %.2f %s its centre, %.2f s after it came on screen (reaction %.2f s%s)",
                std::fabs(past), past >= 0 ? "past" : "before", tap->at - tap->tile.seenAt, tap->tile.reactionSeconds,
                reactionBound ? ", the earliest it could" : "");
  out.lastTile += text;
  out.cause = std::string(kind) + (reactionBound ? " tapped as soon as seen"
                                   : past >= 0   ? " tapped late"
                                                 : " tapped early");
}

human::TryResult PlayTry(World& world, int level, uint32_t seed, const std::atomic<bool>& stopRequested) {
  HumanPlayer person(HumanPlayer::TrySeed(seed, level));
  RunRecorder run(level, level, level == LevelManager::kLevelCount);
  const double start = world.time();
  int cameraMode = 0;
  bool tap = false;
  while (!run.done()) {
    if (stopRequested) {
      run.Abort("stopped by a signal");
      break;
    }
    world.input().pointerPressed = tap;
    world.Step(kFrameSeconds);
    CloseHelpPanelIfShown();
    run.Observe();
    const Camera* camera = Camera::main();
    tap = camera && person.Look(SeePicture(world.Roots(), *camera), world.time(), kFrameSeconds);
    // The mode goes back to none at a death: keep the one the runner died in.
    if (person.seesRunner())
      if (const RotationCamera* turns = RotationCamera::_instance.get()) cameraMode = turns->state;
  }
  human::TryResult r;
  r.level = level;
  r.seed = seed;
  r.gameSeconds = world.time() - start;
  r.finished = run.succeeded();
  if (!r.finished) {
    const RunRecorder::LevelResult* last = run.results().empty() ? nullptr : &run.results().back();
    r.note = last ? last->note : "not started";
    r.where = last ? autoplay::Where(*last) : "the start";
    r.speed = person.speed();
    r.cameraMode = human::CameraModeName(cameraMode);
    DescribeLastTile(person, world.time(), r);
  }
  return r;
}

}  // namespace

std::string ParseSeedRange(std::string_view text, SeedRange& range) {
  const std::string expected =
      "expected A-B (or N), whole numbers with 0 <= A <= B <= 4294967295, found \"" + std::string(text) + "\"";
  auto read = [](std::string_view t, uint32_t& v) {
    const char* end = t.data() + t.size();
    auto [stop, ec] = std::from_chars(t.data(), end, v);
    return !t.empty() && ec == std::errc() && stop == end;
  };
  SeedRange r;
  const size_t dash = text.find('-');
  if (dash == std::string_view::npos) {
    if (!read(text, r.first)) return expected;
    r.last = r.first;
  } else if (!read(text.substr(0, dash), r.first) || !read(text.substr(dash + 1), r.last)) {
    return expected;
  }
  if (r.first > r.last) return expected;
  range = r;
  return "";
}

int RunHumanHeadless(const TryWorldMaker& makeWorld, AutoplayRange range, SeedRange seeds,
                     const std::atomic<bool>& stopRequested, std::ostream& out, std::ostream& err, bool errIsTerminal) {
  std::vector<human::TryResult> tries;
  const Clock::time_point realStart = Clock::now();
  double gameSeconds = 0;
  const int levelCount = range.last - range.first + 1;
  int status = -1;
  for (int level = range.first; level <= range.last && status < 0; ++level) {
    for (uint64_t seed = seeds.first; seed <= seeds.last && status < 0; ++seed) {
      if (stopRequested) {
        err << "autoplay: human: stopped by a signal before level " << level << ", seed " << seed << "\n";
        status = 1;
        break;
      }
      std::string why;
      std::unique_ptr<World> world = makeWorld(level, static_cast<uint32_t>(seed), why);
      if (!world) {
        err << "autoplay: human: level " << level << ", seed " << seed << ": " << why << "\n";
        status = 2;
        break;
      }
      tries.push_back(PlayTry(*world, level, static_cast<uint32_t>(seed), stopRequested));
      gameSeconds += tries.back().gameSeconds;
    }
    const std::string line =
        autoplay::ProgressLine(level - range.first + 1, levelCount, gameSeconds, SecondsSince(realStart));
    if (errIsTerminal)
      err << "\r" << line << std::flush;
    else if ((level - range.first + 1) % kProgressLevels == 0 || level == range.last)
      err << line << "\n";
  }
  if (errIsTerminal) err << "\n";
  human::WriteTable(out, tries, seeds.first, seeds.last, gameSeconds, SecondsSince(realStart));
  if (status >= 0) return status;
  return human::Summarise(tries).targetMet ? 0 : 1;
}

}  // namespace tp
