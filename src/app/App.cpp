#include "app/App.h"

#include <CLI/CLI.hpp>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <iostream>

#include "app/ProjectSettings.h"
#include "app/Registration.h"
#include "engine/Assets.h"
#include "engine/World.h"
#include "engine/settings/SqliteSettingsStore.h"
#include "headless/ScenarioRunner.h"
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
  int frames = 600;
  std::string logLevel = "info";
};

constexpr double kFrameSeconds = 1.0 / 60.0;

// Ctrl-C and SIGTERM end the run between frames, so that the exit is orderly
// and the store is saved.
std::atomic<bool> g_stopRequested{false};
extern "C" void RequestStop(int) { g_stopRequested = true; }

int RunHeadless(World& world, const Options& options) {
  if (!world.LoadSceneNow(options.scene)) {
    std::cerr << "tumblepaw: the scene \"" << options.scene << "\" cannot be loaded (see the log above)\n";
    return 2;
  }
  int frames = 0;
  while (frames < options.frames && !g_stopRequested) {
    world.Step(kFrameSeconds);
    ++frames;
  }
  std::cout << "tumblepaw: ran " << frames << " frames of \"" << world.sceneName() << "\" ("
            << world.time() << " s of game time), " << world.ObjectCount() << " objects in the scene\n";
  return 0;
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
  cli.add_option("--scenario", options.scenario, "Run a scenario script (headless) and exit with its result")
      ->check(CLI::ExistingFile);
  cli.add_option("--scene", options.scene, "Scene to start in")->capture_default_str();
  cli.add_option("--frames", options.frames, "Frames to run headless before exiting")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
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

  Log().set_level(spdlog::level::from_str(options.logLevel));
  if (!options.headless && options.scenario.empty()) {
    std::cerr << "tumblepaw: this build has no window yet; run it with --headless (see --help)\n";
    return 2;
  }

  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  RegisterAllComponents();
  if (!options.assetsDir.empty()) Assets::SetOverrideRoot(std::filesystem::path(options.assetsDir));
  if (std::string err = LoadProjectSettings(); !err.empty()) Log().warn("project settings: {}", err);

  const std::filesystem::path dataDir = options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options.dataDir);
  std::unique_ptr<SettingsStore> store = OpenStore(dataDir);
  SetActiveSettingsStore(store.get());

  int status;
  {
    World world;
    world.Seed(options.seed);
    world.SetSceneLoader([](std::string_view name) { return Assets::LoadScene(name); });
    if (!options.scenario.empty()) {
      ScenarioRunner runner(world, *store, std::cout, std::cerr);
      status = runner.RunFile(options.scenario);
    } else {
      status = RunHeadless(world, options);
    }
  }
  // An orderly exit keeps everything written so far.
  store->Save();
  SetActiveSettingsStore(nullptr);
  return status;
}

}  // namespace tp
