#include "app/App.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <regex>

#include "app/Autoplay.h"
#include "app/ProjectSettings.h"
#include "app/Registration.h"
#include "app/RunLoop.h"
#include "app/ScenarioWindow.h"
#include "app/WindowPresenter.h"
#include "core/StoreKeys.h"
#include "desktop/DesktopApp.h"
#include "desktop/audio/ClipSynth.h"
#include "desktop/services/DesktopServices.h"
#include "engine/Assets.h"
#include "engine/World.h"
#include "engine/settings/SqliteSettingsStore.h"
#include "flow/LevelButtonPress.h"
#include "flow/LevelManager.h"
#include "headless/PlayCommand.h"
#include "headless/ScenarioRunner.h"
#include "headless/services/ScriptedServices.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"

#ifndef TP_VERSION
#define TP_VERSION "0.1.0"
#endif

namespace tp {

namespace {

struct Options {
  bool headless = false;
  std::string dataDir;
  std::string assetsDir;
  uint32_t seed = 1;
  std::string scenario;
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

// Loads the start scene and, when a level was chosen on the command line,
// presses that level's button on the map after the scene's first frame (the
// map opens the unlocked levels in it), as a player would. False, with the
// message printed, when the scene cannot be loaded or the level not pressed.
bool LoadStartScene(RunLoop& loop, const Options& options, const char* levelOption) {
  World& world = loop.world();
  if (options.level <= 0) {
    if (world.LoadSceneNow(options.scene)) return true;
    std::cerr << "tumblepaw: the scene \"" << options.scene << "\" cannot be loaded (see the log above)\n";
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

int RunHeadless(RunLoop& loop, const Options& options) {
  if (!LoadStartScene(loop, options, "--level")) return 2;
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

int RunDesktop(World& world, const Options& options, desktop::DesktopApp& app) {
  // The level's start is stepped before the window shows anything, as headless.
  RunLoop start(world);
  if (!LoadStartScene(start, options, "--level")) return 2;
  DesktopPlay play(app);
  RunLoop loop(world, &play);
  app.BeginPlay(world);
  loop.Run(play, RunLoop::Limits{});
  return app.EndPlay(world);
}

}  // namespace

int RunApp(int argc, char** argv) {
  Options options;
  CLI::App cli{"Tumblepaw: an animal runs along a track of tiles; tap to turn and to jump."};
  cli.set_version_flag("--version", std::string("tumblepaw ") + TP_VERSION);
  cli.add_flag("--headless", options.headless, "Run without a window or sound device");
  cli.add_option("--data-dir", options.dataDir, "Folder of the saved progress (default $XDG_DATA_HOME/tumblepaw)");
  cli.add_option("--assets", options.assetsDir,
                 "Folder searched before the built-in assets, same layout (Resources/..., Scenes/...)")
      ->check(CLI::ExistingDirectory);
  cli.add_option("--seed", options.seed, "Seed of the game's random numbers")->capture_default_str();
  cli.add_option("--scenario", options.scenario,
                 "Run a scenario script and exit with its result: in the window, each frame shown "
                 "(with --headless, without one)")
      ->check(CLI::ExistingFile);
  cli.add_flag("--realtime", options.realtime,
               "With --scenario in the window: show the script's frames at 60 a second "
               "(default: as fast as they are drawn)");
  cli.add_option("--scene", options.scene, "Scene to start in")->capture_default_str();
  std::string levelText;
  CLI::Option* levelOption =
      cli.add_option("--level", levelText,
                     "Start level N (1 to 145) by pressing its button on the level map; the level must be "
                     "unlocked (default: the game opens on the map)")
          ->type_name("N");
  CLI::Option* framesOption =
      cli.add_option("--frames", options.frames,
                     "Frames to run, then exit (headless: default 600; with a window: until it is closed, "
                     "and a run with --frames steps exactly 1/60 s a frame)")
          ->check(CLI::NonNegativeNumber);
  CLI::Option* windowedOption = cli.add_flag("--windowed", options.windowed, "Start in a window (the default)");
  cli.add_flag("--fullscreen", options.fullscreen, "Start in full screen (F11 switches)")->excludes(windowedOption);
  cli.add_option("--size", options.size, "Window size in window units (default 450x800)")
      ->type_name("WxH")
      ->check(CLI::Validator(
          [](std::string& text) {
            int w, h;
            return ParseSize(text, w, h)
                       ? std::string()
                       : "expected WIDTHxHEIGHT, two whole numbers from 1 to " + std::to_string(kMaxWindowSide) +
                             " (e.g. 450x800), found \"" + text + "\"";
          },
          ""));
  cli.add_option("--screenshot", options.screenshot,
                 "With --frames N: write the last frame to FILE as a PNG (the folder must exist)")
      ->type_name("FILE");
  cli.add_flag("--autoplay", options.autoplay,
               "The bot plays, from the first level of --levels on (in the window a demo; headless with a "
               "progress line and a table of levels; exit 0 only if every level was finished)");
  CLI::Option* tourOption =
      cli.add_flag("--tour", options.tour,
                   "With --autoplay: two deaths on purpose, one with a character change and a restart, one "
                   "with the snail (the data folder is given a snail)");
  CLI::Option* humanOption =
      cli.add_flag("--human", options.human,
                   "With --autoplay --headless: a bot that plays like a person (sees only the screen, reacts in "
                   "0.2-0.3 s, taps within 40 ms of its aim); each level of --levels is tried once from its start "
                   "for every seed; exit 0 only if 95% of the tries and 3 of 5 of every level's tries were finished");
  std::string seedsText;
  CLI::Option* seedsOption =
      cli.add_option("--seeds", seedsText, "With --human: the seeds A-B to try every level with (default: --seed)")
          ->type_name("A-B");
  CLI::Option* reportOption =
      cli.add_option("--report", options.report,
                     "With --autoplay --headless: look-ahead prints, after the table of levels, how early every "
                     "arrow and jump tile the bot taps is wholly on screen, its safe tap window and its highlight")
          ->check(CLI::IsMember({"look-ahead"}));
  CLI::Option* reportTargetsOption = cli.add_flag(
      "--report-targets", options.reportTargets,
      "With --report look-ahead: exit 1 when a look-ahead, tap-window or highlight target is missed (named on stderr)");
  std::string levelsText;
  CLI::Option* levelsOption =
      cli.add_option("--levels", levelsText, "With --autoplay: the levels A-B to play (default 1-145)")
          ->type_name("A-B");
  cli.add_option("--services", options.services,
                 "Online services: desktop (the game's own ad cards, a local account, desktop notifications) or "
                 "scripted (fakes a scenario drives); default desktop with a window, scripted with --headless")
      ->check(CLI::IsMember({"desktop", "scripted"}));
  cli.add_option("--deployment", options.deploymentFile,
                 "Deployment settings file (default DeploymentSettings.json in the asset folders)")
      ->type_name("FILE");
  cli.add_option("--ad-load-seconds", options.adLoadSeconds,
                 "With the desktop services: how long an ad card takes to load")
      ->check(CLI::Range(0.0f, 60.0f))
      ->capture_default_str();
  cli.add_option("--push-message", options.pushMessage,
                 "With the desktop services: deliver this push message once the game runs (\"FROM: TEXT\")")
      ->type_name("TEXT");
  cli.add_option("--log-level", options.logLevel, "trace, debug, info, warn, error or off")
      ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}))
      ->capture_default_str();
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version land here too, with exit code 0.
    const int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }

  options.framesGiven = framesOption->count() > 0;
  const bool levelGiven = levelOption->count() > 0;
  if (levelGiven && !options.scenario.empty()) {
    std::cerr << "tumblepaw: --level cannot be used with --scenario; a script starts a level with `play N`\n";
    return 2;
  }
  if (tourOption->count() > 0 && !options.autoplay) {
    std::cerr << "tumblepaw: --tour is for --autoplay\n";
    return 2;
  }
  if (humanOption->count() > 0 && !options.autoplay) {
    std::cerr << "tumblepaw: --human is for --autoplay\n";
    return 2;
  }
  if (seedsOption->count() > 0 && !options.human) {
    std::cerr << "tumblepaw: --seeds is for --autoplay --human\n";
    return 2;
  }
  if (options.human) {
    const char* clash = options.tour                                          ? "--tour"
                        : !options.headless                                   ? "a window (add --headless)"
                        : options.services == "desktop"                       ? "--services desktop"
                        : cli.count("--seed") > 0 && seedsOption->count() > 0 ? "--seed and --seeds together"
                                                                              : nullptr;
    if (clash) {
      std::cerr << "tumblepaw: --human cannot be used with " << clash << "\n";
      return 2;
    }
    options.seeds = {options.seed, options.seed};
    if (seedsOption->count() > 0)
      if (std::string err = ParseSeedRange(seedsText, options.seeds); !err.empty()) {
        std::cerr << "tumblepaw: --seeds: " << err << "\n";
        return 2;
      }
  }
  if (reportOption->count() > 0) {
    const char* clash = !options.autoplay   ? "no --autoplay"
                        : !options.headless ? "a window (add --headless)"
                        : options.tour      ? "--tour"
                        : options.human     ? "--human"
                                            : nullptr;
    if (clash) {
      std::cerr << "tumblepaw: --report is for --autoplay --headless without --tour or --human, found " << clash
                << "\n";
      return 2;
    }
  }
  if (reportTargetsOption->count() > 0 && reportOption->count() == 0) {
    std::cerr << "tumblepaw: --report-targets is for --report look-ahead\n";
    return 2;
  }
  if (levelsOption->count() > 0 && !options.autoplay) {
    std::cerr << "tumblepaw: --levels is for --autoplay\n";
    return 2;
  }
  if (options.autoplay) {
    // In the window --frames N ends the demo after N frames (and --screenshot
    // captures the last); headless the bot's range decides the length.
    const char* clash = !options.scenario.empty()                 ? "--scenario"
                        : levelGiven                              ? "--level (use --levels A-B)"
                        : options.framesGiven && options.headless ? "--frames headless"
                                                                  : nullptr;
    if (clash) {
      std::cerr << "tumblepaw: --autoplay cannot be used with " << clash << "\n";
      return 2;
    }
    if (levelsOption->count() > 0)
      if (std::string err = ParseLevelRange(levelsText, options.range); !err.empty()) {
        std::cerr << "tumblepaw: --levels: " << err << "\n";
        return 2;
      }
    if (options.tour && options.range.first == options.range.last) {
      std::cerr << "tumblepaw: --tour needs at least two levels in --levels\n";
      return 2;
    }
  }
  if (std::string err = CheckWindowOptions(options); !err.empty()) {
    std::cerr << "tumblepaw: " << err << "\n";
    return 2;
  }

  Log().set_level(spdlog::level::from_str(options.logLevel));
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);

  RegisterAllComponents();
  desktop::RegisterDesktopServiceComponents();
  if (!options.assetsDir.empty()) Assets::SetOverrideRoot(std::filesystem::path(options.assetsDir));
  if (std::string err = LoadProjectSettings(); !err.empty()) Log().warn("project settings: {}", err);

  // The level file is looked up through the asset roots set above.
  if (options.autoplay) {
    for (int level : {options.range.first, options.range.last}) {
      int checked = 0;
      if (std::string err = CheckLevelNumber(std::to_string(level), checked); !err.empty()) {
        std::cerr << "tumblepaw: --levels: " << err << "\n";
        return 2;
      }
    }
    options.level = options.range.first;
  } else if (levelGiven) {
    if (std::string err = CheckLevelNumber(levelText, options.level); !err.empty()) {
      std::cerr << "tumblepaw: --level: " << err << "\n";
      return 2;
    }
  }

  // The window opens before the store: without a display there is nothing
  // else to do. It finds its sounds and sprites through the asset roots set
  // above, and outlives the world below, whose teardown may still reach the
  // sound.
  std::unique_ptr<desktop::DesktopApp> app;
  if (!options.headless) {
    desktop::DesktopOptions window;
    window.width = kDefaultWindowWidth;
    window.height = kDefaultWindowHeight;
    if (!options.size.empty()) ParseSize(options.size, window.width, window.height);
    window.fullscreen = options.fullscreen;
    window.frames = options.framesGiven ? options.frames : -1;
    window.screenshot = options.screenshot;
    // The bot's demo plays at the game's own speed.
    window.scriptRealTime = options.realtime || options.autoplay;
    std::string err;
    app = desktop::DesktopApp::Open(window, err);
    if (!app) {
      std::cerr << "tumblepaw: " << err << "\n";
      return 2;
    }
  }

  // Without a window the clips are still made, silently, so that their lengths
  // (and so AudioSource.isPlaying) are the same headless as on the desktop.
  if (!app) desktop::ClipSynth::LoadAssets();

  const std::filesystem::path dataDir =
      options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options.dataDir);
  std::unique_ptr<SettingsStore> store = OpenStore(dataDir);
  SetActiveSettingsStore(store.get());
  // The tour spends a snail: the folder owns exactly one at the start.
  if (options.autoplay && options.tour) {
    const bool stored = store->HasKey(key::kSnail);
    const int owned = store->GetInt(key::kSnail, 0);
    store->SetInt(key::kSnail, 1);
    store->Save();
    std::cerr << "autoplay: tour: the snails owned were "
              << (stored ? std::to_string(owned) : std::string("not stored yet")) << "; set to 1 in "
              << dataDir.string() << " so that the Snail button runs the snail\n";
  }
  // The bot starts its first level from the map like a player, so that level
  // must be open there: a store that has not reached it is raised to it, and
  // saved.
  if (options.autoplay) {
    const bool stored = store->HasKey(key::kValueMaxLevel);
    const int reached = store->GetInt(key::kValueMaxLevel, 0);
    // Level 1 is open on a first run anyway (the map stores it).
    if (options.range.first > 1 && reached < options.range.first) {
      store->SetInt(key::kValueMaxLevel, options.range.first);
      store->Save();
      std::cerr << "autoplay: the highest level reached was "
                << (stored ? std::to_string(reached) : std::string("not stored yet")) << "; raised to "
                << options.range.first << " in " << dataDir.string() << " so that level " << options.range.first
                << " can be chosen on the map\n";
    }
  }

  const bool scriptedServices = options.services.empty() ? !app : options.services == "scripted";
  const DeploymentSettings deployment = LoadDeployment(options);
  ScriptedHandles fakes;
  std::shared_ptr<OutsideServices> services;
  if (scriptedServices) {
    services = MakeScriptedServices(deployment, dataDir, &fakes);
  } else {
    desktop::DesktopServiceOptions serviceOptions;
    serviceOptions.adLoadSeconds = options.adLoadSeconds;
    serviceOptions.pushMessage = options.pushMessage;
    services = desktop::MakeDesktopServices(deployment, dataDir, app.get(), serviceOptions);
  }

  // Every try of the person-model bot starts a fresh game on the level, from
  // the map, with services of its own; the store is shared, so each level is
  // opened on the map first (the store is only ever raised).
  if (options.autoplay && options.human) {
    bool raisedSaid = false;
    const TryWorldMaker makeWorld = [&](int level, uint32_t seed, std::string& why) -> std::unique_ptr<World> {
      if (store->GetInt(key::kValueMaxLevel, 0) < level && level > 1) {
        store->SetInt(key::kValueMaxLevel, level);
        store->Save();
        if (!raisedSaid)
          std::cerr << "autoplay: human: the highest level reached is raised to each level before its tries, in "
                    << dataDir.string() << ", so that the level can be chosen on the map\n";
        raisedSaid = true;
      }
      auto world = std::make_unique<World>();
      world->Seed(seed);
      world->SetServices(MakeScriptedServices(deployment, dataDir, nullptr));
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
    const int humanStatus = RunHumanHeadless(makeWorld, options.range, options.seeds, g_stopRequested, std::cout,
                                             std::cerr, isatty(fileno(stderr)) != 0);
    store->Save();
    SetActiveSettingsStore(nullptr);
    return humanStatus;
  }

  int status;
  {
    World world;
    world.Seed(options.seed);
    world.SetServices(services);
    world.SetSceneLoader([](std::string_view name) { return Assets::LoadScene(name); });
    std::unique_ptr<WindowPresenter> window;
    // Desktop play presents its own frames; every other run in the window
    // shows the frames the loop steps.
    const bool desktopPlay = app && options.scenario.empty() && !options.autoplay;
    if (app && !desktopPlay) window = std::make_unique<WindowPresenter>(*app, world);
    RunLoop loop(world, window.get());
    if (!options.scenario.empty()) {
      ScenarioRunner runner(world, *store, std::cout, std::cerr);
      runner.SetFrameStepper([&loop](const FrameInput& input) { loop.Step(input); });
      AddPlayCommand(runner, world, options.seed);
      if (scriptedServices) AddServiceCommands(runner, fakes);
      if (window) {
        ScenarioWindow scenarioWindow(runner, loop, *window, g_stopRequested, std::cout);
        status = runner.RunFile(options.scenario);
      } else {
        // Ctrl-C ends a long script between frames, as it ends a headless run.
        runner.SetFrameHook(
            [] { return g_stopRequested ? "stopped by a signal; the script did not run to its end" : ""; });
        status = runner.RunFile(options.scenario);
      }
    } else if (options.autoplay) {
      if (!LoadStartScene(loop, options, "--levels")) {
        status = 2;
      } else if (window) {
        status = RunAutoplayWindow(loop, *window, options.range, g_stopRequested, std::cout, std::cerr, options.tour,
                                   {options.framesGiven ? options.frames : -1, options.screenshot});
      } else {
        status = RunAutoplayHeadless(loop, options.range, g_stopRequested, std::cout, std::cerr,
                                     isatty(fileno(stderr)) != 0, options.tour,
                                     AutoplayReportOptions{options.report == "look-ahead", options.reportTargets});
      }
    } else if (app) {
      status = RunDesktop(world, options, *app);
    } else {
      status = RunHeadless(loop, options);
    }
  }
  // An orderly exit keeps everything written so far.
  store->Save();
  SetActiveSettingsStore(nullptr);
  app.reset();
  return status;
}

}  // namespace tp
