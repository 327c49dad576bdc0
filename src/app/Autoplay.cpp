/*
 * Plays levels with a program in the player's place and reports how it went: the bot runs without
 * a window or as a demo in one, and a model of a person plays many seeded tries. Both players are
 * input sources of the run loop. Before a frame the loop fetches the tap decided after the
 * previous one; after the frame the run recorder observes the world first and the player then
 * looks and decides the next tap. When the recorder says the run is done, the input source gives
 * no more frames, and the recorder's results become the tables, failure lines and exit status. The
 * text parsers for level and seed ranges return an empty string on success and otherwise the
 * message to show.
 */
#include "app/Autoplay.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <vector>

#include "app/RunLoop.h"
#include "app/WindowPresenter.h"
#include "bot/AutoPlayer.h"
#include "bot/AutoplayReport.h"
#include "bot/AutoplayTour.h"
#include "bot/HumanPlayer.h"
#include "bot/HumanPlayerReport.h"
#include "bot/LookAheadRecorder.h"
#include "bot/LookAheadReport.h"
#include "bot/RunRecorder.h"
#include "camera/RotationCamera.h"
#include "engine/DataReader.h"
#include "engine/World.h"
#include "flow/LevelManager.h"
#include "platform/Camera.h"
#include "platform/UI.h"

namespace tp {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The whole text has to be a number: "12x" is refused because parsing stops before the end, and an
// overflowing number because of its error code. A minus sign is accepted, so callers check the
// range themselves. After "12x" the value already holds 12, so use it only when this returns true.
bool ReadNumber(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  auto [stop, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && stop == end;
}

// What the bot saw last, for a run that did not finish: the level, the place
// and the cast are what a level author needs to find the fault.
void ReportFailure(std::ostream& err, const RunRecorder& run, const AutoPlayer& bot) {
  // An empty result list has no last level to describe, and back() on it would be undefined.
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
  // The search is depth first: the object's own button is tried before its children, and the first
  // one with the binding wins. nullptr means that nothing in this subtree closes the panel.
  if (Button* button = object.GetComponent<Button>())
    for (const MethodBinding& call : button->onClick.bindings)
      if (call.method == "DeactiveHelpPanel") return button;
  Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i)
    if (Button* found = HelpPanelCloseButton(t.GetChild(i).gameObject())) return found;
  return nullptr;
}

// A fresh store shows the help panel at the first level start and stops the
// game until it is closed; the bot closes it as a player would, with a click
// in the next frame's input.
void CloseHelpPanelIfShown(FrameInput& input) {
  // Without a level manager, without a panel or with the panel hidden, the input stays as it was,
  // so this can be called for every frame.
  LevelManager* map = LevelManager::_instance.get();
  GameObject* panel = map ? map->helpPanel().get() : nullptr;
  if (!panel || !panel->activeInHierarchy()) return;
  if (Button* close = HelpPanelCloseButton(*panel)) input.clicks.push_back(PathOf(close->gameObject()));
}

// A player the loop asks for each frame's input: the tap it decided after
// the frame before (and the help panel closed, as a player closes it),
// until its run is done or a stop is asked for. AfterFrame decides the next.
class DecidingInput : public InputSource {
 public:
  DecidingInput(RunRecorder& run, const std::atomic<bool>& stopRequested) : run_(run), stopRequested_(stopRequested) {}

  std::optional<FrameInput> Next(World&, int) override {
    // Done is tested before the stop request, so a signal that comes after the last level was
    // decided does not turn a finished run into an aborted one.
    if (run_.done()) return std::nullopt;
    if (stopRequested_) {
      // The reason goes into the run before the input ends, so that the report can name it.
      run_.Abort("stopped by a signal");
      return std::nullopt;
    }
    FrameInput input;
    CloseHelpPanelIfShown(input);
    input.tap = tap_;
    // AfterFrame overwrites tap_ with the next decision, so the tap this frame really gets is kept
    // apart for whoever asks about it afterwards.
    pressed_ = tap_;
    return input;
  }

 protected:
  RunRecorder& run_;
  bool tap_ = false;      // for the next frame
  bool pressed_ = false;  // given to the frame just stepped

 private:
  const std::atomic<bool>& stopRequested_;
};

// The bot as the loop's input source.
class BotInput : public DecidingInput {
 public:
  // The guide may be null, which means no tour; the bot, the run and the stop flag are held by
  // reference and must outlive this object.
  BotInput(AutoPlayer& bot, RunRecorder& run, AutoplayTour* guide, const std::atomic<bool>& stopRequested)
      : DecidingInput(run, stopRequested), bot_(bot), guide_(guide) {}

  void AfterFrame(World&, int) override {
    // The order matters: the run takes in the frame just played before the bot looks and before
    // the guide, which reads the run, may replace the bot's tap.
    run_.Observe();
    tap_ = bot_.Look();
    if (guide_) {
      tap_ = guide_->FilterTap(tap_, bot_, run_);
      guide_->Step(run_);
    }
    // The callback gets the tap of the frame just played, not tap_, which by now belongs to the
    // next frame.
    if (afterFrame_) afterFrame_(pressed_);
  }

  // Called after each frame with whether it was given a tap.
  void OnAfterFrame(std::function<void(bool pressed)> then) { afterFrame_ = std::move(then); }

 private:
  AutoPlayer& bot_;
  AutoplayTour* guide_;
  std::function<void(bool)> afterFrame_;
};

// Without a tour the result is nullptr, which BotInput takes as no guide. With one, the run is
// also marked so that its tour counts as shown, hence the run must exist before this is called.
std::unique_ptr<AutoplayTour> StartTour(bool tour, AutoplayRange range, RunRecorder& run, std::ostream& err) {
  if (!tour) return nullptr;
  auto guide = std::make_unique<AutoplayTour>(range.first, range.last);
  run.tour().shown = true;
  err << "autoplay: tour: a character change on the game-over panel in level " << guide->changeLevel()
      << ", the snail in level " << guide->snailLevel() << "\n";
  return guide;
}

}  // namespace

// The first dash splits the text: "3-7" gives 3 and 7, and "5" gives 5 to 5. "-3" fails on the
// empty text before its dash. `range` is written only on success, so a refused text leaves the
// caller's default in place.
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
  // These three tests bound both ends. They also catch a negative second number: "3--1" parses as
  // 3 and -1 and fails because 3 > -1.
  if (r.first < 1 || r.last > LevelManager::kLevelCount || r.first > r.last) return expected;
  range = r;
  return "";
}

// Plays the range to its end in one call, with progress and failures on `err` and the tables on
// `out`. The status is 0 when the run succeeded and, if look-ahead targets are asked for, each of
// them was met; otherwise it is 1.
int RunAutoplayHeadless(RunLoop& loop, AutoplayRange range, const std::atomic<bool>& stopRequested, std::ostream& out,
                        std::ostream& err, bool errIsTerminal, bool tour, AutoplayReportOptions report) {
  World& world = loop.world();
  AutoPlayer bot;
  RunRecorder run(range.first, range.last, range.last == LevelManager::kLevelCount);
  const std::unique_ptr<AutoplayTour> guide = StartTour(tour, range, run, err);
  BotInput input(bot, run, guide.get(), stopRequested);
  std::unique_ptr<lookahead::LookAheadRecorder> lookAhead;
  // The hooks let the recorder play frames on this same loop, run and bot. Its frames go through
  // loop.Step and not through BotInput::Next, so the first hook has to close the help panel and
  // observe the run itself.
  if (report.lookAhead)
    lookAhead = std::make_unique<lookahead::LookAheadRecorder>(lookahead::LookAheadRecorder::Hooks{
        [&](bool press) {
          FrameInput frame;
          CloseHelpPanelIfShown(frame);
          frame.tap = press;
          loop.Step(frame);
          run.Observe();
        },
        [&] { return bot.Look(); }, [&] { return run.done() && !run.succeeded(); }});
  const double gameStart = world.time();
  const Clock::time_point realStart = Clock::now();
  // Starting one interval in the past lets the first frame through the time test below, so a
  // terminal shows a line at once.
  double lastProgress = -kProgressSeconds;
  int lastProgressLevels = 0;
  bool progressShown = false;

  input.OnAfterFrame([&](bool pressed) {
    if (lookAhead) lookAhead->AfterFrame(pressed, run.currentLevel());
    // Reading the clock every frame costs next to nothing against a frame.
    const double real = SecondsSince(realStart);
    // The clock holds back both kinds of output. In a log a line also needs enough newly finished
    // levels, and until it is written lastProgress stays put, so the count is looked at again
    // after each frame.
    if (real - lastProgress < kProgressSeconds) return;
    const int done = run.levelsFinished();
    if (errIsTerminal) {
      // The carriage return redraws the same terminal line, and the flush is needed because no
      // newline follows.
      err << "\r" << autoplay::ProgressLine(done, run.levelCount(), world.time() - gameStart, real) << std::flush;
      progressShown = true;
      lastProgress = real;
    } else if (done >= lastProgressLevels + kProgressLevels) {
      err << autoplay::ProgressLine(done, run.levelCount(), world.time() - gameStart, real) << "\n";
      // Rounding down keeps the lines on whole steps: if the step were 10 and 23 levels were done,
      // this stores 20 and the next line is due at 30, not 33.
      lastProgressLevels = done - done % kProgressLevels;
      lastProgress = real;
    }
  });
  // The loop gets no stop flag here: the input source watches it and aborts the run with a reason.
  loop.Run(input, RunLoop::Limits{-1, nullptr, false});

  const double gameSeconds = world.time() - gameStart;
  const double realSeconds = SecondsSince(realStart);
  // Goes back to the line's start so that the final figures replace the last progress line.
  if (errIsTerminal && progressShown) err << "\r";
  err << autoplay::ProgressLine(run.levelsFinished(), run.levelCount(), gameSeconds, realSeconds) << "\n";
  ReportFailure(err, run, bot);
  autoplay::WriteTable(out, run, gameSeconds, realSeconds);
  out << autoplay::SpeedLine(gameSeconds, realSeconds, autoplay::PeakMemoryKiB()) << "\n";
  int status = run.succeeded() ? 0 : 1;
  if (lookAhead) {
    // The recorder is finished before its records are read for the report.
    lookAhead->Finish();
    out << "\n";
    const lookahead::Summary summary = lookahead::WriteLookAheadReport(out, lookAhead->TappedRecords());
    if (report.targets)
      for (const std::string& failed : summary.failedTargets) {
        // A missed target makes the status 1 even when every level was finished.
        err << "autoplay: look-ahead target not met: " << failed << "\n";
        status = 1;
      }
  }
  return status;
}

// Members are built in the order they are declared, and that order counts: StartTour writes into
// `run`, and `input` takes references to `bot`, `run` and botNeverStopped as well as the guide's
// pointer. Keep `input` after all of them.
struct AutoplayDemo::State {
  State(RunLoop& loop, WindowPresenter& window, AutoplayRange range, const std::atomic<bool>& stopRequested,
        std::ostream& out, std::ostream& err, bool tour, AutoplayWindowStop stop)
      : loop(loop),
        window(window),
        stopRequested(stopRequested),
        out(out),
        err(err),
        stop(std::move(stop)),
        run(range.first, range.last, range.last == LevelManager::kLevelCount),
        guide(StartTour(tour, range, run, err)),
        input(bot, run, guide.get(), botNeverStopped),
        gameStart(loop.world().time()),
        realStart(Clock::now()) {}

  RunLoop& loop;
  WindowPresenter& window;
  const std::atomic<bool>& stopRequested;
  std::ostream& out;
  std::ostream& err;
  const AutoplayWindowStop stop;
  AutoPlayer bot;
  RunRecorder run;
  std::unique_ptr<AutoplayTour> guide;
  // The demo is the player's to end: the loop watches for a signal, so that
  // a stop is told apart from the bot failing.
  const std::atomic<bool> botNeverStopped{false};
  BotInput input;
  const double gameStart;
  const Clock::time_point realStart;
  // RunFrame gets this by reference from each Frame call; Finish compares it with the frame limit
  // to tell whether the count ended the demo.
  int stepped = 0;
  // Why the demo was ended before the bot was done; "" when it was not.
  std::string stoppedBy;
};

// The callback keeps a reference to the State, which is on the heap and owned by this demo, so it
// stays valid for as long as `input` can call it.
AutoplayDemo::AutoplayDemo(RunLoop& loop, WindowPresenter& window, AutoplayRange range,
                           const std::atomic<bool>& stopRequested, std::ostream& out, std::ostream& err, bool tour,
                           AutoplayWindowStop stop)
    : s_(std::make_unique<State>(loop, window, range, stopRequested, out, err, tour, std::move(stop))) {
  State& s = *s_;
  s.input.OnAfterFrame([&s](bool) {
    // The back key counts only while the run is undecided, so pressing it after the last level
    // does not mark a finished run as stopped.
    if (s.window.backKey() && !s.run.done()) {
      s.stoppedBy = "stopped with the back key";
      s.run.Abort(s.stoppedBy);
    }
    // The frame before the last one sets up its picture.
    if (s.stop.frames >= 1 && s.loop.frames() == s.stop.frames - 1 && !s.stop.screenshot.empty())
      s.window.ShootNextFrame(s.stop.screenshot);
  });
  // With a single frame there is no earlier frame whose callback could ask for the picture, so it
  // is asked for before the first one.
  if (s.stop.frames == 1 && !s.stop.screenshot.empty()) s.window.ShootNextFrame(s.stop.screenshot);
}

AutoplayDemo::~AutoplayDemo() = default;

// Plays one frame and passes on the loop's answer whether to continue. Unlike the headless run,
// the loop itself gets the frame limit and the stop flag.
bool AutoplayDemo::Frame() {
  State& s = *s_;
  return s.loop.RunFrame(s.input, RunLoop::Limits{s.stop.frames, &s.stopRequested, false}, s.stepped);
}

int AutoplayDemo::Finish() {
  State& s = *s_;
  // Worked out before the Abort below, which changes the run whose done() is read here.
  const bool stoppedByCount = s.stop.frames >= 1 && s.stepped == s.stop.frames && !s.run.done();
  // A back key has already set its own reason, and a run the bot completed needs none. Otherwise
  // the loop's stop comes first, then its own reason for ending, and the frame count last, so the
  // more specific cause is reported.
  if (s.stoppedBy.empty() && !s.run.done()) {
    if (!s.loop.stopped().empty())
      s.stoppedBy = "stopped: " + s.loop.stopped();
    else if (!s.loop.endedBecause().empty())
      s.stoppedBy = s.loop.endedBecause();
    else if (stoppedByCount)
      s.stoppedBy = "stopped after " + std::to_string(s.stop.frames) + " frames (--frames)";
    if (!s.stoppedBy.empty()) s.run.Abort(s.stoppedBy);
  }

  // The last argument tells the table that the run was cut short and did not fail by itself.
  autoplay::WriteTable(s.out, s.run, s.loop.world().time() - s.gameStart, SecondsSince(s.realStart),
                       !s.stoppedBy.empty());
  if (stoppedByCount) {
    // Stopped on purpose: what counts is the picture.
    if (!s.window.screenshotError().empty()) {
      s.err << "tumblepaw: " << s.window.screenshotError() << "\n";
      return 1;
    }
    if (!s.stop.screenshot.empty()) s.err << "screenshot: wrote " << s.stop.screenshot << "\n";
    return 0;
  }
  // A player who ends the demo did nothing wrong, and neither did the bot.
  if (!s.stoppedBy.empty()) return 0;
  // What is left is a demo that no one stopped, so the bot's own result decides the status.
  ReportFailure(s.err, s.run, s.bot);
  return s.run.succeeded() ? 0 : 1;
}

// ---- the person-model bot -------------------------------------------------

namespace {

// What the person did at the last arrow or jump tile on the runner's line,
// for the row of a try that died, and the few words it is counted by.
void DescribeLastTile(const HumanPlayer& person, double now, human::TryResult& out) {
  // With no target there is no tile to read, so both texts get a fixed wording and the rest is
  // skipped.
  if (!person.hasTarget()) {
    out.lastTile = "no arrow or jump tile on the runner's line";
    out.cause = "no tile ahead";
    return;
  }
  const HumanPlayer::Tile& tile = person.target();
  const bool arrow = tile.kind == HumanPlayer::Kind::Arrow;
  char text[320];
  const char* kind = arrow ? "arrow" : "jump";
  // A sideways direction is settled by x first; y is read only when x is 0.
  const char* way = tile.points.x < 0 ? "left" : tile.points.x > 0 ? "right" : tile.points.y > 0 ? "up" : "down";
  const std::string name = arrow ? std::string("arrow pointing ") + way : std::string("jump tile");
  std::snprintf(text, sizeof text, "%s at (%.2f, %.2f)", name.c_str(), tile.centre.x, tile.centre.y);
  out.lastTile = text;
  const HumanPlayer::Tap* tap = nullptr;
  // A tile is matched by its centre and by when it was first seen, so an earlier sighting at the
  // same place is not mistaken for this one. The loop runs on after a match, so the latest tap on
  // the tile is kept.
  for (const HumanPlayer::Tap& t : person.taps())
    if (t.tile.centre == tile.centre && t.tile.seenAt == tile.seenAt) tap = &t;
  // The buffer can be reused because lastTile already holds its own copy of the first part.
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
  // The runner's way from the look to the press, less the distance it still had to the centre at
  // the look. At speed 5, with the press 0.1 s after the look and the aim 0.3 ahead, an arrow
  // gives 0.5 - 0.3 = 0.2 past the centre. For a jump tile aimed at 0.4 before its centre the same
  // tap gives -0.2, which is before it.
  const float past = tap->speed * static_cast<float>(tap->at - tap->lookedAt) - tap->beforeAim - aimBefore;
  // Both must hold: the look fell within the reaction time, and the planned moment with its error
  // had already gone by. For a tile seen at 10.0 with reaction 0.3, a look at 10.2 and a plan of
  // 10.1 with error 0.05, 10.2 < 10.3 and 10.15 < 10.2, so the reaction set the moment.
  const bool reactionBound = tap->lookedAt < tap->tile.seenAt + tap->tile.reactionSeconds &&
                             tap->plannedAt + tap->tile.errorSeconds < tap->lookedAt;
  std::snprintf(text, sizeof text, ": tapped %.2f %s its centre, %.2f s after it came on screen (reaction %.2f s%s)",
                std::fabs(past), past >= 0 ? "past" : "before", tap->at - tap->tile.seenAt, tap->tile.reactionSeconds,
                reactionBound ? ", the earliest it could" : "");
  out.lastTile += text;
  // A press bound by the reaction time is counted as that, whether it landed early or late; a tap
  // exactly at the centre counts as late.
  out.cause = std::string(kind) + (reactionBound ? " tapped as soon as seen"
                                   : past >= 0   ? " tapped late"
                                                 : " tapped early");
}

// The person model as the loop's input source.
class PersonInput : public DecidingInput {
 public:
  PersonInput(HumanPlayer& person, RunRecorder& run, const std::atomic<bool>& stopRequested)
      : DecidingInput(run, stopRequested), person_(person) {}
  void AfterFrame(World& world, int) override {
    run_.Observe();
    const Camera* camera = Camera::main();
    // Without a main camera the person does not look at all and the next frame gets no tap.
    // Otherwise it judges from the picture seen through the camera, the game time and the frame
    // length.
    tap_ = camera && person_.Look(SeePicture(world.Roots(), *camera), world.time(), kFrameSeconds);
    // The mode goes back to none at a death: keep the one the runner died in.
    if (person_.seesRunner())
      if (const RotationCamera* turns = RotationCamera::_instance.get()) cameraMode = turns->state;
  }
  // Stays 0 if the runner was never seen while a rotation camera existed.
  int cameraMode = 0;

 private:
  HumanPlayer& person_;
};

// Plays one level once on a world the caller made for this try, with its own person, recorder and
// loop. The person's seed is made from both the try's seed and the level.
human::TryResult PlayTry(World& world, int level, uint32_t seed, const std::atomic<bool>& stopRequested) {
  HumanPlayer person(HumanPlayer::TrySeed(seed, level));
  // The range is this one level, so run.succeeded() speaks for the try.
  RunRecorder run(level, level, level == LevelManager::kLevelCount);
  const double start = world.time();
  PersonInput input(person, run, stopRequested);
  RunLoop loop(world);
  loop.Run(input, RunLoop::Limits{-1, nullptr, false});
  const int cameraMode = input.cameraMode;
  human::TryResult r;
  r.level = level;
  r.seed = seed;
  r.gameSeconds = world.time() - start;
  r.finished = run.succeeded();
  // The fields below explain a failure; a finished try leaves them at their defaults.
  if (!r.finished) {
    // The run can end before it has a result, for instance when a stop is requested before the
    // first frame, so the note and place have fallback texts.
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

// Works like ParseLevelRange, with 0 allowed and the upper bound set by the type: 4294967296 does
// not fit a uint32_t and is refused while being read. `range` is written only on success.
std::string ParseSeedRange(std::string_view text, SeedRange& range) {
  const std::string expected =
      "expected A-B (or N), whole numbers with 0 <= A <= B <= 4294967295, found \"" + std::string(text) + "\"";
  // Reading into an unsigned type makes from_chars refuse a minus sign, so "1--2" fails here and
  // not in the comparison below.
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

// Plays every seed of a level before the next level and collects the tries for one table. The
// status is 2 when a world cannot be made, 1 when stopped between tries or when the target is
// missed, and 0 when it is met.
int RunHumanHeadless(const TryWorldMaker& makeWorld, AutoplayRange range, SeedRange seeds,
                     const std::atomic<bool>& stopRequested, std::ostream& out, std::ostream& err, bool errIsTerminal) {
  std::vector<human::TryResult> tries;
  const Clock::time_point realStart = Clock::now();
  double gameSeconds = 0;
  const int levelCount = range.last - range.first + 1;
  // -1 means no verdict yet. Setting it ends both loops, since a break leaves only the inner one.
  int status = -1;
  for (int level = range.first; level <= range.last && status < 0; ++level) {
    // The counter is wider than the seeds: with a last seed of 4294967295 a 32-bit counter would
    // wrap to 0 and the loop would not end.
    for (uint64_t seed = seeds.first; seed <= seeds.last && status < 0; ++seed) {
      if (stopRequested) {
        err << "autoplay: human: stopped by a signal before level " << level << ", seed " << seed << "\n";
        status = 1;
        break;
      }
      std::string why;
      // Each try gets a fresh world, destroyed at the end of this pass, so nothing in it carries
      // over to the next seed.
      std::unique_ptr<World> world = makeWorld(level, static_cast<uint32_t>(seed), why);
      if (!world) {
        err << "autoplay: human: level " << level << ", seed " << seed << ": " << why << "\n";
        status = 2;
        break;
      }
      tries.push_back(PlayTry(*world, level, static_cast<uint32_t>(seed), stopRequested));
      gameSeconds += tries.back().gameSeconds;
    }
    // Progress counts levels, not tries: in a range of 3 to 12, level 5 shows as 3 of 10.
    const std::string line =
        autoplay::ProgressLine(level - range.first + 1, levelCount, gameSeconds, SecondsSince(realStart));
    if (errIsTerminal)
      err << "\r" << line << std::flush;
    else if ((level - range.first + 1) % kProgressLevels == 0 || level == range.last)
      err << line << "\n";
  }
  // Ends the line that the carriage returns kept redrawing, before the table is written.
  if (errIsTerminal) err << "\n";
  // Written after an early end too, with the tries played until then.
  human::WriteTable(out, tries, seeds.first, seeds.last, gameSeconds, SecondsSince(realStart));
  // An early end keeps its own status; the target is judged only when the loops ran through.
  if (status >= 0) return status;
  return human::Summarise(tries).targetMet ? 0 : 1;
}

}  // namespace tp
