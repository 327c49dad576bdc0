#include "app/App.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <regex>
#include <sstream>

#include "app/Autoplay.h"
#include "app/ProjectSettings.h"
#include "app/Recording.h"
#include "app/Registration.h"
#include "app/Replay.h"
#include "app/RunLoop.h"
#include "app/ScenarioWindow.h"
#include "app/WindowPresenter.h"
#include "core/Levels.h"
#include "core/StoreKeys.h"
#include "desktop/DesktopApp.h"
#include "desktop/audio/ClipSynth.h"
#include "desktop/services/DesktopServices.h"
#include "engine/Assets.h"
#include "engine/World.h"
#include "engine/settings/MemorySettingsStore.h"
#include "engine/settings/SqliteSettingsStore.h"
#include "flow/LevelButtonPress.h"
#include "flow/LevelManager.h"
#include "headless/PlayCommand.h"
#include "headless/ScenarioRunner.h"
#include "headless/services/ScriptedServices.h"
#include "level/LevelData.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"

#ifndef TP_VERSION
#define TP_VERSION "0.1.0"
#endif

namespace tp {

namespace {

struct Options {
  std::string levelText, seedsText, levelsText;  // as given, read by CheckOptions
  bool levelGiven = false;
  bool headless = false;
  std::string dataDir;
  std::string assetsDir;
  uint32_t seed = 1;
  std::string scenario;
  std::string scriptText;  // the scenario file's text, read by ReadStart
  std::string scene = "LevelGame";
  int frames = 600;  // headless; the window runs until closed unless --frames is given
  bool framesGiven = false;
  std::string logLevel = "info";
  bool windowed = false;
  bool fullscreen = false;
  std::string size;  // WxH
  std::string screenshot;
  bool realtime = false;
  // Level to start once the scene is loaded; 0 for none.
  int level = 0;
  // The bot plays levels range.first..range.last.
  bool autoplay = false;
  bool tour = false;  // with autoplay: the game-over panel tour
  // With autoplay headless: "look-ahead" measures the tiles the bot taps;
  // reportTargets makes a missed target exit 1.
  std::string report;
  bool reportTargets = false;
  bool human = false;  // with autoplay: the person-model bot, every level once per seed
  SeedRange seeds;     // with human: the seeds of the tries (default: --seed alone)
  AutoplayRange range;
  // Outside services: "desktop" (the player's) or "scripted" (the fakes a
  // script drives); "" for the default of the run mode.
  std::string services;
  std::string deploymentFile;  // "" for DeploymentSettings.json in the asset folders
  float adLoadSeconds = 1.5f;
  std::string pushMessage;
  std::string record;  // --record FILE: write the run's recording
  std::string replay;  // --replay FILE: play a recording back
  Recording replayed;  // the recording read from --replay
};

// What a run is made of besides its world: the window, the store, the
// outside services and the recording being made.
struct Session {
  std::unique_ptr<desktop::DesktopApp> app;
  std::filesystem::path dataDir;
  std::unique_ptr<SettingsStore> store;
  bool scriptedServices = true;
  Recording recording;
  DeploymentSettings deployment;
  ScriptedHandles fakes;
  std::shared_ptr<OutsideServices> services;
};

constexpr int kDefaultWindowWidth = 450, kDefaultWindowHeight = 800;
constexpr int kMaxWindowSide = 16384;

// "450x800" -> 450, 800; false unless both are whole numbers from 1 to kMaxWindowSide.
bool ParseSize(const std::string& text, int& width, int& height) {
  static const std::regex pattern("([0-9]{1,5})x([0-9]{1,5})");
  std::smatch m;
  if (!std::regex_match(text, m, pattern)) return false;
  width = std::stoi(m[1].str());
  height = std::stoi(m[2].str());
  return width >= 1 && height >= 1 && width <= kMaxWindowSide && height <= kMaxWindowSide;
}

// "600" -> 600. "" or what is wrong: the count must be a whole number from 0
// to the largest int.
std::string ParseFrameCount(const std::string& text, int& frames) {
  const char* last = text.data() + text.size();
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), last, value);
  const bool negative = !text.empty() && text[0] == '-';
  if (ec == std::errc::result_out_of_range && !negative && end == last)
    return "expected a whole number of frames, at most " + std::to_string(std::numeric_limits<int>::max()) +
           ", found " + LogQuote(text);
  if (text.empty() || ec != std::errc() || end != last || value < 0)
    return "expected a whole number of frames, 0 or more, found " + LogQuote(text);
  frames = value;
  return "";
}

// Options that only mean something with a window, checked once the command
// line is read; "" when they fit together.
std::string CheckWindowOptions(const Options& o) {
  if (!o.screenshot.empty()) {
    if (o.headless) return "--screenshot needs the window; it cannot be used with --headless";
    if (!o.scenario.empty())
      return "--screenshot cannot be used with --scenario; a script takes its own with `screenshot FILE`";
    if (!o.framesGiven) return "--screenshot needs --frames N: the frame to capture is the last of N";
    if (o.frames < 1) return "--screenshot needs --frames of at least 1";
  }
  if (o.realtime && (o.headless || o.scenario.empty()))
    return "--realtime is for a scenario script in the window (--scenario FILE without --headless)";
  if (o.headless) {
    for (const auto& [given, name] : {std::pair{o.windowed, "--windowed"}, std::pair{o.fullscreen, "--fullscreen"},
                                      std::pair{!o.size.empty(), "--size"}})
      if (given) return std::string(name) + " is for the window; it cannot be used with --headless";
  }
  return "";
}

// Ctrl-C and SIGTERM end the run between frames, so that the exit is orderly
// and the store is saved.
std::atomic<bool> g_stopRequested{false};
extern "C" void RequestStop(int) { g_stopRequested = true; }

bool LoadStartScene(RunLoop& loop, const Options& options, const char* levelOption);
int RunScript(RunLoop& loop, const Options& options, Session& s, WindowPresenter* window, const std::string& text,
              const std::string& label, bool replaying);

// --record and --replay: what they go with.
std::string CheckRecordOptions(const Options& o, const CLI::App& cli) {
  if (!o.record.empty()) {
    const char* clash = o.human                   ? "--human (every try is a world of its own)"
                        : !o.report.empty()       ? "--report"
                        : o.services == "desktop" ? "--services desktop (recorded runs use the scripted services)"
                                                  : nullptr;
    if (clash) return std::string("--record cannot be used with ") + clash;
  }
  if (!o.replay.empty()) {
    for (const char* name : {"--scenario", "--autoplay", "--level", "--levels", "--frames", "--seed", "--scene",
                             "--screenshot", "--services"})
      if (cli.count(name) > 0)
        return std::string("--replay cannot be used with ") + name + ": the recording says how the run starts and ends";
  }
  return "";
}

// After a run: --record writes its recording; a bot run that failed writes
// one into the data folder for the bug report. Returns the exit status.
int FinishRecording(InputRecorder& recorder, World& world, const Options& options, const std::filesystem::path& dataDir,
                    int status) {
  if (!recorder.attached()) return status;
  std::filesystem::path file = options.record;
  const bool failedBot = options.autoplay && status == 1 && !g_stopRequested;
  if (file.empty() && failedBot) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    file = dataDir / ("autoplay-failed-levels-" + std::to_string(options.range.first) + "-" +
                      std::to_string(options.range.last) + "-seed-" + std::to_string(options.seed) + ".json");
  }
  if (file.empty()) return status;
  recorder.Finish(world);
  if (std::string err = WriteRecording(recorder.recording(), file); !err.empty()) {
    std::cerr << "tumblepaw: --record: " << err << "\n";
    return status == 0 ? 1 : status;
  }
  std::cerr << (failedBot ? "autoplay: the failed run is recorded in " : "record: wrote ") << file.string() << " ("
            << recorder.recording().frames << " frames, check value " << recorder.recording().check << ")"
            << (failedBot ? "; replay it with --replay FILE" : "") << "\n";
  return status;
}

// Plays a recording back: a scenario's recording runs its script again, any
// other plays the recorded input from the recorded start. Either way the
// state is compared with the recorded hashes as the frames are stepped.
int RunReplay(RunLoop& loop, const Options& options, Session& s, WindowPresenter* window, InputRecorder& recorder) {
  const Recording& r = options.replayed;
  SettingsStore& store = *s.store;
  // Headless there is no window to decide the screen: it is the recording's.
  if (!window) Screen::SetSize(r.screen.width, r.screen.height);
  int frames = 0, firstDiffering = 0;
  if (r.mode == "scenario") {
    if (!options.record.empty()) recorder.Attach(loop);
    auto check = std::make_shared<HashCheck>(r, store);
    const int base = loop.frames();
    loop.AddObserver(
        [check, base](int frame, const FrameInput&, World& world) { check->AfterFrame(world, frame - base); });
    const int status = RunScript(loop, options, s, window, r.script, r.scriptName, true);
    frames = loop.frames() - base;
    firstDiffering = check->firstDiffering();
    std::cout << "replay: the script " << r.scriptName << " ended with exit status " << status << "\n";
    if (frames != r.frames)
      std::cerr << "tumblepaw: --replay: " << options.replay << ": the script stepped " << frames
                << " frames, the recording " << r.frames << "\n";
  } else {
    if (!LoadStartScene(loop, options, "--replay")) return 2;
    if (!options.record.empty()) recorder.Attach(loop);
    ReplayInput input(r, store,
                      window ? ReplayInput::ScreenMode::CarryPositions : ReplayInput::ScreenMode::FollowRecording);
    frames = loop.Run(input, RunLoop::Limits{r.frames, &g_stopRequested, false});
    firstDiffering = input.firstDiffering();
    if (frames < r.frames) {
      std::cerr << "tumblepaw: --replay: " << options.replay << ": the replay ended after " << frames << " of "
                << r.frames << " frames: " << (loop.endedBecause().empty() ? "stopped" : loop.endedBecause()) << "\n";
      return 1;
    }
  }
  const CheckValue check = ComputeCheckValue(loop.world(), store);
  std::cout << "replay: " << frames << " frames, check value " << check.hash << "\n";
  if (r.check.empty()) {
    std::cout << "replay: the recording has no check value (input only): nothing to compare\n";
    return 0;
  }
  if (check.hash == r.check && firstDiffering == 0 && frames == r.frames) {
    std::cout << "replay: the same as recorded\n";
    return 0;
  }
  std::cerr << "tumblepaw: --replay: " << options.replay << ": the run differs from the recording";
  if (firstDiffering > 0) {
    const int previous = firstDiffering - r.hashEvery;
    std::cerr << " from frame " << firstDiffering << " on (the first state hash that differs; "
              << (previous > 0 ? "frame " + std::to_string(previous) + " was the same" : "the first one checked")
              << ")";
  } else {
    std::cerr << " at its end (frame " << r.frames << ")";
  }
  std::cerr << ": check value " << check.hash << ", recorded " << r.check << "\n";
  if (check.hash != r.check)
    std::cerr << "tumblepaw: --replay: the end state now: "
              << LogQuote(check.state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), 2000) << "\n";
  return 1;
}

// Loads the start scene and, when a level was chosen on the command line,
// presses that level's button on the map after the scene's first frame (the
// map opens the unlocked levels in it), as a player would. False, with the
// message printed, when the scene cannot be loaded or the level not pressed.
bool LoadStartScene(RunLoop& loop, const Options& options, const char* levelOption) {
  World& world = loop.world();
  if (options.level <= 0) {
    if (world.LoadSceneNow(options.scene)) return true;
    std::cerr << "tumblepaw: the scene \"" << LogQuote(options.scene) << "\" cannot be loaded (see the log above)\n";
    return false;
  }
  if (std::string err =
          StartLevel(world, options.scene, options.level, options.seed, [&loop] { return loop.Step({}); });
      !err.empty()) {
    std::cerr << "tumblepaw: " << levelOption << ": " << err << "\n";
    return false;
  }
  return true;
}

// The deployment settings: the file given, or the one in the asset folders.
// A missing or bad file is one line, and the services run with their
// features off.
DeploymentSettings LoadDeployment(const Options& options) {
  DeploymentSettings settings;
  std::filesystem::path file = options.deploymentFile;
  if (file.empty()) {
    const auto found = Assets::Locate("DeploymentSettings.json");
    if (!found) {
      Log().warn("deployment settings: no DeploymentSettings.json in the asset folders; the online services are off");
      return settings;
    }
    file = *found;
  }
  std::vector<std::string> warnings;
  if (std::string err = ReadDeploymentSettings(file, settings, warnings); !err.empty()) Log().warn("{}", err);
  for (const std::string& w : warnings) Log().warn("{}", w);
  return settings;
}

int RunHeadless(RunLoop& loop, const Options& options, InputRecorder* recorder) {
  if (!LoadStartScene(loop, options, "--level")) return 2;
  if (recorder) recorder->Attach(loop);
  World& world = loop.world();
  NoInput none;
  const int frames = loop.Run(none, RunLoop::Limits{options.frames, &g_stopRequested});
  std::cout << "tumblepaw: ran " << frames << " frames of \"" << world.sceneName() << "\" (" << world.time()
            << " s of game time), " << world.ObjectCount() << " objects in the scene\n";
  return 0;
}

// The player at the window: the window is both the input source and the
// presenter of the loop.
class DesktopPlay : public InputSource, public Presenter {
 public:
  explicit DesktopPlay(desktop::DesktopApp& app) : app_(app) {}
  std::optional<FrameInput> Next(World& world, int) override { return app_.NextPlayFrame(world, g_stopRequested); }
  std::string Present(World&) override {
    app_.PresentPlayFrame();
    return "";
  }

 private:
  desktop::DesktopApp& app_;
};

// ---- parse ------------------------------------------------------------------

// The help of an option in lines of at most kHelpWidth characters, so that
// `--help` reads in a terminal; tools/readme_options.py joins them again for
// the README, whose table of options is made from this help.
class HelpFormatter : public CLI::Formatter {
 public:
  static constexpr size_t kHelpWidth = 76;
  std::string make_option_desc(const CLI::Option* opt) const override {
    std::string out, line;
    std::istringstream words(opt->get_description());
    for (std::string word; words >> word;) {
      if (!line.empty() && line.size() + 1 + word.size() > kHelpWidth) {
        out += line + "\n";
        line.clear();
      }
      line += (line.empty() ? "" : " ") + word;
    }
    return out + line;
  }
};

std::string SizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

void AddOptions(CLI::App& cli, Options& options) {
  const std::string kLevels = std::to_string(LevelManager::kLevelCount);
  cli.formatter(std::make_shared<HelpFormatter>());
  cli.footer(
      "Exit status: 0 success; 1 a failed scenario expectation, an --autoplay run that did not finish every level, "
      "a replay that did not come out as recorded or a screenshot that could not be written; 2 bad usage, a "
      "script error, a level or scene that cannot be started, or no display; " +
      std::to_string(kInternalErrorStatus) +
      " an internal error of the game (one line \"tumblepaw: internal error: ...\"; the progress is saved "
      "first).");
  cli.set_version_flag("--version", std::string("tumblepaw ") + TP_VERSION);
  cli.add_flag("--headless", options.headless, "Run without a window or sound device");
  cli.add_flag("--windowed", options.windowed, "Start in a window (the default)");
  cli.add_flag("--fullscreen", options.fullscreen, "Start in full screen (F11 switches back)")->excludes("--windowed");
  cli.add_option("--size", options.size,
                 "Window size in window units (default " + SizeText(kDefaultWindowWidth, kDefaultWindowHeight) +
                     "), two whole numbers from 1 to " + std::to_string(kMaxWindowSide) +
                     "; also the size full screen returns to. A size below the smallest window, " +
                     SizeText(desktop::kMinimumWindowWidth, desktop::kMinimumWindowHeight) +
                     ", is raised to it, and one that does not fit the display's usable area becomes the largest "
                     "9:16 window that fits (a log line names the size used)")
      ->type_name("WxH")
      ->check(CLI::Validator(
          [](std::string& text) {
            int w, h;
            return ParseSize(text, w, h)
                       ? std::string()
                       : "expected WIDTHxHEIGHT, two whole numbers from 1 to " + std::to_string(kMaxWindowSide) +
                             " (e.g. 450x800), found \"" + LogQuote(text) + "\"";
          },
          ""));
  cli.add_option("--frames", options.frames,
                 "Run N frames, then exit: headless default 600; with a window the run otherwise lasts until the "
                 "window is closed. Every run mode steps exactly 1/60 s of game time a frame (the window paces its "
                 "frames to 60 a second). Not with --scenario (a script steps its own frames) nor with --autoplay "
                 "--headless (the range of levels decides the length)")
      ->type_name("N")
      ->check(CLI::Validator(
          [](std::string& text) {
            int frames = 0;
            return ParseFrameCount(text, frames);
          },
          ""));
  cli.add_option("--screenshot", options.screenshot,
                 "With --frames N and a window (also the --autoplay demo): write the last frame's game area "
                 "(without the bars) to FILE as a PNG; the folder must exist; a write failure exits 1. Not with "
                 "--headless, nor with --scenario (a script takes its own with `screenshot FILE`)")
      ->type_name("FILE");
  cli.add_option("--scene", options.scene,
                 "Scene to start in: LevelGame (the level map, where levels are played), Menu (the menu) or "
                 "Showcase (the art, UI and sounds), or a scene of --assets. Not with --scenario (a script loads "
                 "its own scene)")
      ->type_name("NAME")
      ->capture_default_str();
  cli.add_option("--level", options.levelText,
                 "Start level N (1 to " + kLevels +
                     ") by pressing its button on the level map after the scene's first frame, "
                     "exactly as a player does (the map is paged to it first); the game otherwise opens on the map. A "
                     "level still locked on the map exits 2 naming the highest level reached (stored "
                     "\"ValueMaxLevel\"), as do a number outside 1.." +
                     kLevels +
                     ", a level without a level file and a scene "
                     "without a level map. Not with --scenario (a script uses `play N`)")
      ->type_name("N");
  cli.add_option("--scenario", options.scenario,
                 "Run a scenario script and exit with its result (see Scenario scripts in README.md): in the window, "
                 "every frame it steps shown (`screenshot FILE` captures one); with --headless, without a window")
      ->type_name("FILE")
      ->check(CLI::ExistingFile);
  cli.add_flag("--realtime", options.realtime,
               "With --scenario in the window: hold the script's frames to 60 a second so a person can watch "
               "(default: as fast as they are drawn)");
  cli.add_flag("--autoplay", options.autoplay,
               "The bot plays: it taps at arrow tiles that turn onto the track and at jump tiles, as a good player "
               "would, from the first level of --levels on (pressing its map button, as --level does) and runs on "
               "level to level. In the window it is a demo at the game's own speed: Escape, closing the window or "
               "--frames N end it with exit 0 and the table says it was stopped (--screenshot FILE keeps the last "
               "frame). Headless it prints a progress line on stderr and a table of levels (finished or died where, "
               "diamonds, score, game time) on stdout. Exit 0 only if every level of the range was finished (or "
               "the demo was stopped). Not with --scenario, --level (use --levels) or --frames headless");
  cli.add_option("--levels", options.levelsText,
                 "With --autoplay: the levels A-B to play (default 1-" + kLevels + "; a single N is level N alone)")
      ->type_name("A-B");
  cli.add_flag("--tour", options.tour,
               "With --autoplay and at least two levels: the bot also dies twice on purpose to work the game-over "
               "panel, once changing the character and restarting, once running the snail (the data folder is "
               "given one snail first); these deaths do not fail the run");
  cli.add_flag("--human", options.human,
               "With --autoplay --headless: a bot that plays like a person (sees only the picture, reacts "
               "0.2-0.3 s after a tile comes on screen, taps within 40 ms of its aim); each level of --levels is "
               "tried once from its start for every seed. Exit 0 only if at least 95% of the tries and 3 of 5 of "
               "every level's tries were finished, 1 otherwise, 2 if a level could not be started. Not with "
               "--tour or --services desktop");
  cli.add_option("--seeds", options.seedsText,
                 "With --human: the seeds A-B to try every level with (default: --seed alone, not with both); each "
                 "try seeds the game and the person with its seed")
      ->type_name("A-B");
  cli.add_option("--report", options.report,
                 "With --autoplay --headless, without --tour or --human: look-ahead measures, for every arrow and "
                 "jump tile the bot taps, how long the tile is wholly on screen before a tap is safe, the safe tap "
                 "window and when the tile is lit, and prints their tables after the table of levels")
      ->type_name("KIND")
      ->check(CLI::IsMember({"look-ahead"}));
  cli.add_flag(
      "--report-targets", options.reportTargets,
      "With --report look-ahead: exit 1 when a look-ahead, tap-window or highlight target is missed (each named on "
      "stderr)");
  cli.add_option("--data-dir", options.dataDir,
                 "Folder of the saved progress (default $XDG_DATA_HOME/tumblepaw when XDG_DATA_HOME is an "
                 "absolute path, else $HOME/.local/share/tumblepaw, else ./tumblepaw-data)")
      ->type_name("DIR");
  cli.add_option("--assets", options.assetsDir,
                 "A folder searched before the built-in assets, with the same layout (Resources/..., Scenes/...); "
                 "it must exist")
      ->type_name("DIR")
      ->check(CLI::ExistingDirectory);
  cli.add_option("--seed", options.seed, "Seed of the game's random numbers, 0 to 4294967295")
      ->type_name("N")
      ->check(CLI::Validator(
          [](std::string& text) {
            uint32_t seed = 0;
            const char* last = text.data() + text.size();
            auto [end, ec] = std::from_chars(text.data(), last, seed);
            return !text.empty() && ec == std::errc() && end == last
                       ? std::string()
                       : "expected a whole number from 0 to 4294967295, found " + LogQuote(text);
          },
          ""))
      ->capture_default_str();
  cli.add_option("--services", options.services,
                 "Online services: desktop (the game's own ad cards, a local account, desktop notifications, the "
                 "browser and clipboard) or scripted (fakes that a scenario script drives). Default: desktop with a "
                 "window, scripted with --headless and in recorded and replayed runs")
      ->type_name("S")
      ->check(CLI::IsMember({"desktop", "scripted"}));
  cli.add_option("--deployment", options.deploymentFile,
                 "The deployment settings file (default DeploymentSettings.json in the asset folders); a missing or "
                 "bad file is one log line, and the online services are off")
      ->type_name("FILE");
  cli.add_option("--ad-load-seconds", options.adLoadSeconds,
                 "With the desktop services: how long an ad card takes to load, 0 to 60 seconds")
      ->type_name("S")
      ->check(CLI::Range(0.0f, 60.0f))
      ->capture_default_str();
  cli.add_option("--push-message", options.pushMessage,
                 "With the desktop services: deliver the push message \"FROM: TEXT\" about a second after the start")
      ->type_name("TEXT");
  cli.add_option("--record", options.record,
                 "Write a recording of the run to FILE (see Recordings in README.md): with --frames (and --level), "
                 "the window's play, --autoplay headless or in the window, --scenario, or --replay (the run played "
                 "is recorded anew). A recorded run uses the scripted services, so that it replays the same in the "
                 "window and headless; not with --human, --report or --services desktop. At the end stderr says "
                 "\"record: wrote FILE (N frames, check value X)\"")
      ->type_name("FILE");
  cli.add_option("--replay", options.replay,
                 "Play the recording FILE back, headless or in the window (at 60 frames a second): the recorded "
                 "start (scene, level, seed and the store's values, in memory: the data folder is left alone), then "
                 "the recorded input frame by frame. Prints \"replay: N frames, check value X\"; exit 0 when the run "
                 "came out as recorded, 1 when it did not (stderr names the first frame whose state hash differs), "
                 "2 when the file does not read. Not with --scenario, --autoplay, --level, --levels, --frames, "
                 "--seed, --scene, --screenshot or --services: the recording says how the run starts and ends; "
                 "--assets must be what the recording was made with")
      ->type_name("FILE");
  cli.add_option("--log-level", options.logLevel, "How much the log says: trace, debug, info, warn, error or off")
      ->type_name("L")
      ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}))
      ->capture_default_str();
}

// The services of a run: the ones given, else the scripted fakes headless
// and the player's own in the window. Recorded and replayed runs use the
// scripted services, which behave the same in the window and headless.
bool UsesScriptedServices(const Options& o) {
  if (!o.services.empty()) return o.services == "scripted";
  return o.headless || !o.record.empty() || !o.replay.empty();
}

// What the options given make together; "" when they fit.
std::string CheckOptions(Options& options, const CLI::App& cli) {
  options.framesGiven = cli.count("--frames") > 0;
  options.levelGiven = cli.count("--level") > 0;
  if (options.levelGiven && !options.scenario.empty()) {
    return std::string("--level cannot be used with --scenario; a script starts a level with `play N`");
  }
  if (cli.count("--tour") > 0 && !options.autoplay) {
    return std::string("--tour is for --autoplay");
  }
  if (cli.count("--human") > 0 && !options.autoplay) {
    return std::string("--human is for --autoplay");
  }
  if (cli.count("--seeds") > 0 && !options.human) {
    return std::string("--seeds is for --autoplay --human");
  }
  if (options.human) {
    const char* clash = options.tour                                          ? "--tour"
                        : !options.headless                                   ? "a window (add --headless)"
                        : options.services == "desktop"                       ? "--services desktop"
                        : cli.count("--seed") > 0 && cli.count("--seeds") > 0 ? "--seed and --seeds together"
                                                                              : nullptr;
    if (clash) {
      return std::string("--human cannot be used with ") + clash;
    }
    options.seeds = {options.seed, options.seed};
    if (cli.count("--seeds") > 0)
      if (std::string err = ParseSeedRange(options.seedsText, options.seeds); !err.empty()) {
        return std::string("--seeds: ") + err;
      }
  }
  if (cli.count("--report") > 0) {
    const char* clash = !options.autoplay   ? "no --autoplay"
                        : !options.headless ? "a window (add --headless)"
                        : options.tour      ? "--tour"
                        : options.human     ? "--human"
                                            : nullptr;
    if (clash) {
      return std::string("--report is for --autoplay --headless without --tour or --human, found ") + clash;
    }
  }
  if (cli.count("--report-targets") > 0 && cli.count("--report") == 0) {
    return std::string("--report-targets is for --report look-ahead");
  }
  if (cli.count("--levels") > 0 && !options.autoplay) {
    return std::string("--levels is for --autoplay");
  }
  if (options.autoplay) {
    // In the window --frames N ends the demo after N frames (and --screenshot
    // captures the last); headless the bot's range decides the length.
    const char* clash = !options.scenario.empty()                 ? "--scenario"
                        : options.levelGiven                      ? "--level (use --levels A-B)"
                        : options.framesGiven && options.headless ? "--frames headless"
                                                                  : nullptr;
    if (clash) {
      return std::string("--autoplay cannot be used with ") + clash;
    }
    if (cli.count("--levels") > 0)
      if (std::string err = ParseLevelRange(options.levelsText, options.range); !err.empty()) {
        return std::string("--levels: ") + err;
      }
    if (options.tour && options.range.first == options.range.last) {
      return std::string("--tour needs at least two levels in --levels");
    }
  }
  if (std::string err = CheckRecordOptions(options, cli); !err.empty()) {
    return err;
  }
  if (std::string err = CheckWindowOptions(options); !err.empty()) {
    return err;
  }
  // A script steps its own frames and loads its own scenes: these would be
  // dropped without a word.
  if (!options.scenario.empty()) {
    if (options.framesGiven)
      return "--frames cannot be used with --scenario; a script steps its own frames (`frames N`, `wait S`)";
    if (cli.count("--scene") > 0)
      return "--scene cannot be used with --scenario; a script loads its own scene (`scene NAME`)";
  }
  // The scripted services have no ad cards and no notifications to deliver to.
  if (UsesScriptedServices(options))
    for (const char* name : {"--ad-load-seconds", "--push-message"})
      if (cli.count(name) > 0)
        return std::string(name) + " is for the desktop services; this run uses the scripted ones (" +
               (options.services == "scripted" ? "--services scripted"
                : options.headless             ? "--headless"
                                               : "a recorded or replayed run") +
               ")";
  return "";
}

// Reads the command line into `options`; the exit status when the run ends
// here (--help, --version, a command line that does not fit), else nullopt.
std::optional<int> ParseCommandLine(int argc, char** argv, Options& options) {
  CLI::App cli{"Tumblepaw: an animal runs along a track of tiles; tap to turn and to jump."};
  AddOptions(cli, options);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version land here too, with exit code 0.
    const int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }
  if (std::string err = CheckOptions(options, cli); !err.empty()) {
    std::cerr << "tumblepaw: " << err << "\n";
    return 2;
  }
  return std::nullopt;
}

// ---- compose ----------------------------------------------------------------

// The log, Ctrl-C, the component registry, the asset roots and the layers.
void SetUpEngine(const Options& options) {
  Log().set_level(spdlog::level::from_str(options.logLevel));
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);

  RegisterAllComponents();
  desktop::RegisterDesktopServiceComponents();
  if (!options.assetsDir.empty()) Assets::SetOverrideRoot(std::filesystem::path(options.assetsDir));
  if (std::string err = LoadProjectSettings(); !err.empty()) Log().warn("project settings: {}", err);
}

// A level whose file does not read places nothing: the game would log it and
// run on an empty map, so a start on it is refused. "" or what is wrong.
std::string CheckLevelFileReads(int level) {
  const std::string file = std::string(levels::kLevelFolder) + "Level" + std::to_string(level);
  const std::optional<std::string> text = Resources::LoadText(file);
  if (!text) return "level " + std::to_string(level) + " has no level file " + file;
  std::string error;
  if (!ReadLevelFile(*text, error)) return "level " + std::to_string(level) + ": " + file + " does not read: " + error;
  return "";
}

// How the run starts: a replay's recording, the level numbers (looked up
// through the asset roots). "" or what is wrong.
std::string ReadStart(Options& options) {
  if (!options.replay.empty()) {
    if (std::string err = ReadRecording(options.replay, options.replayed); !err.empty()) {
      return std::string("--replay: ") + err;
    }
    options.seed = options.replayed.seed;
    options.scene = options.replayed.scene;
    options.level = options.replayed.level;
    // A replay starts a level as the recorded run did, through the map.
    if (options.level > 0) {
      int checked = 0;
      if (std::string err = CheckLevelNumber(std::to_string(options.level), checked); !err.empty()) {
        return std::string("--replay: ") + options.replay + ": /start/level: " + err;
      }
    }
  }
  if (!options.scenario.empty()) {
    std::ifstream in(options.scenario, std::ios::binary);
    std::stringstream text;
    if (!in || !(text << in.rdbuf())) return options.scenario + ": cannot open the scenario file";
    options.scriptText = text.str();
  }
  // The level file is looked up through the asset roots set above.
  if (options.autoplay) {
    for (int level : {options.range.first, options.range.last}) {
      int checked = 0;
      if (std::string err = CheckLevelNumber(std::to_string(level), checked); !err.empty()) {
        return std::string("--levels: ") + err;
      }
    }
    if (std::string err = CheckLevelFileReads(options.range.first); !err.empty()) return "--levels: " + err;
    options.level = options.range.first;
  } else if (options.levelGiven) {
    if (std::string err = CheckLevelNumber(options.levelText, options.level); !err.empty()) {
      return std::string("--level: ") + err;
    }
    if (std::string err = CheckLevelFileReads(options.level); !err.empty()) return "--level: " + err;
  }
  return "";
}

std::string OpenWindow(const Options& options, Session& s) {
  // The window opens before the store: without a display there is nothing
  // else to do. It finds its sounds and sprites through the asset roots set
  // above, and outlives the world below, whose teardown may still reach the
  // sound.
  if (!options.headless) {
    desktop::DesktopOptions window;
    window.width = kDefaultWindowWidth;
    window.height = kDefaultWindowHeight;
    window.sizeAsked = "the window size " + std::to_string(window.width) + "x" + std::to_string(window.height);
    if (!options.size.empty()) {
      ParseSize(options.size, window.width, window.height);
      window.sizeAsked = "--size " + options.size;
    }
    window.fullscreen = options.fullscreen;
    window.frames = options.framesGiven ? options.frames : -1;
    window.screenshot = options.screenshot;
    // The bot's demo plays at the game's own speed.
    window.scriptRealTime = options.realtime || options.autoplay || !options.replay.empty();
    std::string err;
    s.app = desktop::DesktopApp::Open(window, err);
    if (!s.app) {
      return std::string(err);
    }
  }

  // Without a window the clips are still made, silently, so that their lengths
  // (and so AudioSource.isPlaying) are the same headless as on the desktop.
  if (!s.app) desktop::ClipSynth::LoadAssets();
  return "";
}

// The store (a replay's is in memory), raised for the bot's first level.
std::string OpenSessionStore(const Options& options, Session& s) {
  s.dataDir = options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options.dataDir);
  if (options.replay.empty()) {
    s.store = OpenStore(s.dataDir);
  } else {
    s.store = std::make_unique<MemorySettingsStore>();
    if (std::string err = RestoreStore(options.replayed.store, *s.store); !err.empty()) {
      return std::string("--replay: ") + options.replay + ": " + err;
    }
  }
  SetActiveSettingsStore(s.store.get());
  // The tour spends a snail: the folder owns exactly one at the start.
  if (options.autoplay && options.tour) {
    const bool stored = s.store->HasKey(key::kSnail);
    const int owned = s.store->GetInt(key::kSnail, 0);
    s.store->SetInt(key::kSnail, 1);
    s.store->Save();
    std::cerr << "autoplay: tour: the snails owned were "
              << (stored ? std::to_string(owned) : std::string("not stored yet")) << "; set to 1 in "
              << s.dataDir.string() << " so that the Snail button runs the snail\n";
  }
  // The bot starts its first level from the map like a player, so that level
  // must be open there: a store that has not reached it is raised to it, and
  // saved.
  if (options.autoplay) {
    const bool stored = s.store->HasKey(key::kValueMaxLevel);
    const int reached = s.store->GetInt(key::kValueMaxLevel, 0);
    // Level 1 is open on a first run anyway (the map stores it).
    if (options.range.first > 1 && reached < options.range.first) {
      s.store->SetInt(key::kValueMaxLevel, options.range.first);
      s.store->Save();
      std::cerr << "autoplay: the highest level reached was "
                << (stored ? std::to_string(reached) : std::string("not stored yet")) << "; raised to "
                << options.range.first << " in " << s.dataDir.string() << " so that level " << options.range.first
                << " can be chosen on the map\n";
    }
  }
  return "";
}

void ComposeServices(const Options& options, Session& s) {
  s.scriptedServices = UsesScriptedServices(options);
  // What a recording starts from: the store as the run finds it.
  if (!options.record.empty() || (options.autoplay && !options.tour && !options.human)) {
    s.recording.game = TP_VERSION;
    s.recording.seed = options.seed;
    s.recording.mode = options.autoplay ? "autoplay" : !options.scenario.empty() ? "scenario" : "play";
    // A script loads its scene and starts its levels itself.
    s.recording.scene = options.scenario.empty() ? options.scene : "";
    s.recording.level = options.level;
    if (!options.scenario.empty()) {
      s.recording.script = options.scriptText;
      s.recording.scriptName = options.scenario;
    }
    s.recording.lastLevel = options.autoplay ? options.range.last : 0;
    s.recording.store = s.store->Dump();
  }
  s.deployment = LoadDeployment(options);
  if (s.scriptedServices) {
    s.services = MakeScriptedServices(s.deployment, s.dataDir, &s.fakes);
  } else {
    desktop::DesktopServiceOptions serviceOptions;
    serviceOptions.adLoadSeconds = options.adLoadSeconds;
    serviceOptions.pushMessage = options.pushMessage;
    s.services = desktop::MakeDesktopServices(s.deployment, s.dataDir, s.app.get(), serviceOptions);
  }
}

// ---- run --------------------------------------------------------------------

int RunHumanTries(const Options& options, Session& s) {
  // Every try of the person-model bot starts a fresh game on the level, from
  // the map, with services of its own; the store is shared, so each level is
  // opened on the map first (the store is only ever raised).
  bool raisedSaid = false;
  const TryWorldMaker makeWorld = [&](int level, uint32_t seed, std::string& why) -> std::unique_ptr<World> {
    if (s.store->GetInt(key::kValueMaxLevel, 0) < level && level > 1) {
      s.store->SetInt(key::kValueMaxLevel, level);
      s.store->Save();
      if (!raisedSaid)
        std::cerr << "autoplay: human: the highest level reached is raised to each level before its tries, in "
                  << s.dataDir.string() << ", so that the level can be chosen on the map\n";
      raisedSaid = true;
    }
    auto world = std::make_unique<World>();
    world->Seed(seed);
    world->SetServices(MakeScriptedServices(s.deployment, s.dataDir, nullptr));
    world->SetSceneLoader([](std::string_view name) { return Assets::LoadScene(name); });
    Options tryOptions = options;
    tryOptions.level = level;
    tryOptions.seed = seed;
    RunLoop start(*world);
    if (!LoadStartScene(start, tryOptions, "--levels")) {
      why = "the level could not be started (see above)";
      return nullptr;
    }
    return world;
  };
  return RunHumanHeadless(makeWorld, options.range, options.seeds, g_stopRequested, std::cout, std::cerr,
                          isatty(fileno(stderr)) != 0);
}

// A scenario script, headless or in the window. A replay runs a recorded
// script the same way, except that `screenshot` steps its frame without
// writing the file again.
int RunScript(RunLoop& loop, const Options& options, Session& s, WindowPresenter* window, const std::string& text,
              const std::string& label, bool replaying) {
  World& world = loop.world();
  ScenarioRunner runner(world, *s.store, std::cout, std::cerr);
  runner.SetFrameStepper([&loop](const FrameInput& input) { loop.Step(input); });
  AddPlayCommand(runner, world, options.seed);
  if (s.scriptedServices) AddServiceCommands(runner, s.fakes);
  auto replayedScreenshot = [&runner](const std::vector<std::string>&) -> std::string {
    runner.StepFrame();
    return "";
  };
  if (window) {
    ScenarioWindow scenarioWindow(runner, loop, *window, g_stopRequested, std::cout);
    if (replaying) runner.AddCommand("screenshot", replayedScreenshot);
    return runner.RunText(text, label);
  }
  if (replaying) runner.AddCommand("screenshot", replayedScreenshot);
  // Ctrl-C ends a long script between frames, as it ends a headless run.
  runner.SetFrameHook([] { return g_stopRequested ? "stopped by a signal; the script did not run to its end" : ""; });
  return runner.RunText(text, label);
}

int RunWorld(const Options& options, Session& s) {
  int status;
  {
    World world;
    world.Seed(options.seed);
    world.SetServices(s.services);
    world.SetSceneLoader([](std::string_view name) { return Assets::LoadScene(name); });
    std::unique_ptr<WindowPresenter> window;
    // Desktop play presents its own frames; every other run in the window
    // shows the frames the loop steps.
    const bool desktopPlay = s.app && options.scenario.empty() && !options.autoplay && options.replay.empty();
    if (s.app && !desktopPlay) window = std::make_unique<WindowPresenter>(*s.app, world);
    RunLoop loop(world, window.get());
    InputRecorder recorder(s.recording, *s.store);
    if (!options.replay.empty()) {
      status = RunReplay(loop, options, s, window.get(), recorder);
      if (status == 0) status = FinishRecording(recorder, world, options, s.dataDir, status);
    } else if (!options.scenario.empty()) {
      if (!options.record.empty()) recorder.Attach(loop);
      status = RunScript(loop, options, s, window.get(), options.scriptText, options.scenario, false);
      status = FinishRecording(recorder, world, options, s.dataDir, status);
    } else if (options.autoplay) {
      if (!LoadStartScene(loop, options, "--autoplay")) {
        status = 2;
      } else {
        if (!s.recording.game.empty()) recorder.Attach(loop);
        // In the window the demo is stepped by FramedApp (BeginWindowDemo).
        status = RunAutoplayHeadless(loop, options.range, g_stopRequested, std::cout, std::cerr,
                                     isatty(fileno(stderr)) != 0, options.tour,
                                     AutoplayReportOptions{options.report == "look-ahead", options.reportTargets});
        status = FinishRecording(recorder, world, options, s.dataDir, status);
      }
    } else {
      status = RunHeadless(loop, options, options.record.empty() ? nullptr : &recorder);
      if (status != 2) status = FinishRecording(recorder, world, options, s.dataDir, status);
    }
  }
  return status;
}

// Desktop play: the player at the window, and the bot's demo in the window:
// the runs that FramedApp steps frame by frame (RunWorld runs every other
// run to its end).
bool IsDesktopPlay(const Options& options, const Session& s) {
  return s.app && options.scenario.empty() && !options.autoplay && options.replay.empty();
}
bool IsWindowDemo(const Options& options, const Session& s) {
  return s.app && options.autoplay && !options.human && options.scenario.empty() && options.replay.empty();
}

// Everything a run does, from the command line to the end of its world, but
// desktop play: that returns nullopt with the session set up, for FramedApp
// to step. The caller saves the store and closes the window.
std::optional<int> StartSession(int argc, char** argv, Options& options, Session& session) {
  if (std::optional<int> exit = ParseCommandLine(argc, argv, options)) return *exit;
  SetUpEngine(options);
  if (std::string err = ReadStart(options); !err.empty()) {
    std::cerr << "tumblepaw: " << err << "\n";
    return 2;
  }
  for (auto step : {OpenWindow, OpenSessionStore})
    if (std::string err = step(options, session); !err.empty()) {
      std::cerr << "tumblepaw: " << err << "\n";
      return 2;
    }
  ComposeServices(options, session);
  if (IsDesktopPlay(options, session) || IsWindowDemo(options, session)) return std::nullopt;
  return options.autoplay && options.human ? RunHumanTries(options, session) : RunWorld(options, session);
}

// What escaped a run, for its one line.
std::string DescribeEscaped(std::exception_ptr escaped) {
  try {
    std::rethrow_exception(escaped);
  } catch (const std::exception& e) {
    return LogQuote(e.what());
  } catch (...) {
    return "an exception that is not a std::exception";
  }
}

}  // namespace

int RunSavingStore(const std::function<int()>& run, const std::unique_ptr<SettingsStore>& store, std::ostream& err,
                   const std::function<bool()>& ended) {
  int status = kInternalErrorStatus;
  bool failed = false;
  try {
    status = run();
  } catch (...) {
    err << "tumblepaw: internal error: " << DescribeEscaped(std::current_exception()) << "\n";
    status = kInternalErrorStatus;
    failed = true;
  }
  // An orderly exit keeps everything written so far, and so does a failed one.
  if (store && (failed || !ended || ended())) {
    try {
      store->Save();
    } catch (...) {
      err << "tumblepaw: internal error: saving the progress: " << DescribeEscaped(std::current_exception()) << "\n";
      status = kInternalErrorStatus;
    }
  }
  return status;
}

// ---- one frame at a time ---------------------------------------------------------

struct FramedApp::State {
  Options options;
  Session session;
  // Desktop play or the demo, once started:
  std::unique_ptr<World> world;
  std::unique_ptr<DesktopPlay> play;        // desktop play
  std::unique_ptr<WindowPresenter> window;  // the demo
  std::unique_ptr<RunLoop> loop;
  std::unique_ptr<InputRecorder> recorder;
  std::unique_ptr<AutoplayDemo> demo;
  int stepped = 0;
  std::optional<int> failed;  // an internal error ended the run
};

FramedApp::FramedApp() : state_(std::make_unique<State>()) {}

FramedApp::~FramedApp() {
  if (state_->world) Finish();
}

// Desktop play's start: the level stepped to its start before the window
// shows anything (as headless), then the loop that steps it at the window.
// Returns 2 when the level does not start.
std::optional<int> BeginDesktopPlay(FramedApp::State& st) {
  st.world = std::make_unique<World>();
  st.world->Seed(st.options.seed);
  st.world->SetServices(st.session.services);
  st.world->SetSceneLoader([](std::string_view name) { return Assets::LoadScene(name); });
  RunLoop start(*st.world);
  if (!LoadStartScene(start, st.options, "--level")) return 2;
  st.play = std::make_unique<DesktopPlay>(*st.session.app);
  st.loop = std::make_unique<RunLoop>(*st.world, st.play.get());
  if (!st.options.record.empty()) {
    st.recorder = std::make_unique<InputRecorder>(st.session.recording, *st.session.store);
    st.recorder->Attach(*st.loop);
  }
  st.session.app->BeginPlay(*st.world);
  return std::nullopt;
}

// The demo's start, as RunWorld starts it: the level range's first level
// started, the bot the loop's input. Returns 2 when the level does not start.
std::optional<int> BeginWindowDemo(FramedApp::State& st) {
  st.world = std::make_unique<World>();
  st.world->Seed(st.options.seed);
  st.world->SetServices(st.session.services);
  st.world->SetSceneLoader([](std::string_view name) { return Assets::LoadScene(name); });
  st.window = std::make_unique<WindowPresenter>(*st.session.app, *st.world);
  st.loop = std::make_unique<RunLoop>(*st.world, st.window.get());
  st.recorder = std::make_unique<InputRecorder>(st.session.recording, *st.session.store);
  if (!LoadStartScene(*st.loop, st.options, "--autoplay")) return 2;
  if (!st.session.recording.game.empty()) st.recorder->Attach(*st.loop);
  const Options& o = st.options;
  st.demo = std::make_unique<AutoplayDemo>(*st.loop, *st.window, o.range, g_stopRequested, std::cout, std::cerr, o.tour,
                                           AutoplayWindowStop{o.framesGiven ? o.frames : -1, o.screenshot});
  return std::nullopt;
}

// What a run in a world holds goes in the reverse of the order it came in.
void DropRun(FramedApp::State& st) {
  st.demo.reset();
  st.recorder.reset();
  st.loop.reset();
  st.window.reset();
  st.play.reset();
  st.world.reset();
}

void FramedApp::Close() {
  State& st = *state_;
  DropRun(st);
  SetActiveSettingsStore(nullptr);
  st.session.app.reset();
}

std::optional<int> FramedApp::Start(int argc, char** argv) {
  State& st = *state_;
  std::optional<int> ended;  // the run is over at once, with this status
  const int status = RunSavingStore(
      [&] {
        ended = StartSession(argc, argv, st.options, st.session);
        if (!ended) ended = st.options.autoplay ? BeginWindowDemo(st) : BeginDesktopPlay(st);
        return ended.value_or(0);
      },
      st.session.store, std::cerr, [&] { return ended.has_value(); });
  if (!ended && status == 0) return std::nullopt;  // playing: Frame, then Finish
  Close();
  return status;
}

const desktop::DesktopApp* FramedApp::window() const { return state_->world ? state_->session.app.get() : nullptr; }

bool FramedApp::Frame() {
  State& st = *state_;
  if (!st.loop || st.failed) return false;
  try {
    if (st.demo) return st.demo->Frame();
    return st.loop->RunFrame(*st.play, RunLoop::Limits{}, st.stepped);
  } catch (...) {
    std::cerr << "tumblepaw: internal error: " << DescribeEscaped(std::current_exception()) << "\n";
    st.failed = kInternalErrorStatus;
    return false;
  }
}

int FramedApp::Finish() {
  State& st = *state_;
  if (!st.world) return st.failed.value_or(0);
  const int status = RunSavingStore(
      [&] {
        int result = st.demo ? st.demo->Finish() : st.session.app->EndPlay(*st.world);
        if (st.recorder) result = FinishRecording(*st.recorder, *st.world, st.options, st.session.dataDir, result);
        // The world goes before the store is saved, as at the end of any run.
        DropRun(st);
        return st.failed.value_or(result);
      },
      st.session.store, std::cerr);
  Close();
  return status;
}

int RunApp(int argc, char** argv) {
  FramedApp app;
  if (std::optional<int> status = app.Start(argc, argv)) return *status;
  while (app.Frame()) {
  }
  return app.Finish();
}

}  // namespace tp
