// tp_soak_passes: the bot plays a range of levels several times over in one
// process, each pass as `tumblepaw --headless --autoplay --levels A-B` plays
// it (the play scene, the level pressed on the map, the scripted services, a
// store of its own in a fresh data folder), and the peak resident memory of
// each pass is measured. Everything a pass makes belongs to its world and its
// store, so a later pass must not need more memory than the first: memory
// that grows from pass to pass is memory that a world or store left behind.
//
// usage: tp_soak_passes --data-dir DIR [--passes 3] [--levels 1-145]
//                       [--max-growth-percent 5] [--max-growth-mb 4]
// Prints one line a pass; exit 0 when every pass finished every level and the
// last pass's peak is within the allowed growth over the first's (the larger
// of the two allowances), 1 otherwise, 2 for bad usage.
//
// The peak of a pass is the kernel's high-water mark of resident memory
// (VmHWM), reset at the start of each pass by writing 5 to
// /proc/self/clear_refs; without that reset (an old kernel) every figure
// would be the peak so far, and the check says it cannot measure.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/ProjectSettings.h"
#include "app/Registration.h"
#include "app/RunLoop.h"
#include "desktop/audio/ClipSynth.h"
#include "engine/Assets.h"
#include "engine/World.h"
#include "engine/settings/SqliteSettingsStore.h"
#include "headless/PlayCommand.h"
#include "headless/services/ScriptedServices.h"
#include "platform/DeploymentSettings.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"

namespace {

// A figure of /proc/self/status in kB ("VmHWM", "VmRSS"); -1 when absent.
long StatusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  }
  return -1;
}

bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

double Mb(long kb) { return kb / 1024.0; }

struct Options {
  std::filesystem::path dataDir;
  int passes = 3;
  tp::AutoplayRange range;
  double maxGrowthPercent = 5;
  double maxGrowthMb = 4;
};

int Usage(const std::string& why) {
  std::cerr << "tp_soak_passes: " << why
            << "\nusage: tp_soak_passes --data-dir DIR [--passes N] [--levels A-B] [--max-growth-percent P] "
               "[--max-growth-mb M]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage(arg + " needs a value");
    const std::string value = argv[++i];
    char* end = nullptr;
    if (arg == "--data-dir") {
      options.dataDir = value;
    } else if (arg == "--passes") {
      options.passes = static_cast<int>(std::strtol(value.c_str(), &end, 10));
      if (*end != '\0' || options.passes < 2) return Usage("--passes: a whole number of at least 2");
    } else if (arg == "--levels") {
      if (std::string err = tp::ParseLevelRange(value, options.range); !err.empty()) return Usage("--levels: " + err);
    } else if (arg == "--max-growth-percent" || arg == "--max-growth-mb") {
      const double v = std::strtod(value.c_str(), &end);
      if (*end != '\0' || !(v >= 0)) return Usage(arg + ": a number of at least 0");
      (arg == "--max-growth-mb" ? options.maxGrowthMb : options.maxGrowthPercent) = v;
    } else {
      return Usage("unknown option " + arg);
    }
  }
  if (options.dataDir.empty()) return Usage("--data-dir is needed");

  // Set up once, as the game does at start-up.
  tp::Log().set_level(spdlog::level::warn);
  tp::RegisterAllComponents();
  if (std::string err = tp::LoadProjectSettings(); !err.empty()) return Usage("project settings: " + err);
  tp::desktop::ClipSynth::LoadAssets();
  tp::DeploymentSettings deployment;
  if (const auto file = tp::Assets::Locate("DeploymentSettings.json")) {
    std::vector<std::string> warnings;
    tp::ReadDeploymentSettings(*file, deployment, warnings);
  }

  std::vector<long> peaks;
  bool allFinished = true;
  bool peakReset = true;
  const std::atomic<bool> stop{false};
  for (int pass = 1; pass <= options.passes; ++pass) {
    peakReset = ResetPeak() && peakReset;
    const auto start = std::chrono::steady_clock::now();
    const std::filesystem::path dataDir = options.dataDir / ("pass" + std::to_string(pass));
    std::filesystem::remove_all(dataDir);
    int status;
    {
      std::unique_ptr<tp::SettingsStore> store = tp::OpenStore(dataDir);
      tp::SetActiveSettingsStore(store.get());
      {
        tp::World world;
        world.Seed(1);
        world.SetServices(tp::MakeScriptedServices(deployment, dataDir));
        world.SetSceneLoader([](std::string_view name) { return tp::Assets::LoadScene(name); });
        tp::RunLoop loop(world);
        if (std::string err = tp::StartLevel(world, "LevelGame", options.range.first, 1, [&] { return loop.Step({}); });
            !err.empty()) {
          std::cerr << "tp_soak_passes: pass " << pass << ": " << err << "\n";
          return 1;
        }
        std::ostringstream table;
        std::ostringstream progress;
        status = tp::RunAutoplayHeadless(loop, options.range, stop, table, progress, false);
        if (status != 0) std::cerr << table.str();
      }
      store->Save();
      tp::SetActiveSettingsStore(nullptr);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long peak = StatusKb("VmHWM");
    peaks.push_back(peak);
    allFinished = allFinished && status == 0;
    std::printf("pass %d: levels %d-%d %s in %.1f s, peak RSS %.1f MB, RSS after the pass %.1f MB\n", pass,
                options.range.first, options.range.last, status == 0 ? "all finished" : "NOT all finished", seconds,
                Mb(peak), Mb(StatusKb("VmRSS")));
    std::fflush(stdout);
  }

  if (!peakReset || peaks.front() <= 0) {
    std::printf("rss: cannot measure a peak per pass here (no VmHWM reset through /proc/self/clear_refs)\n");
    return 1;
  }
  const long first = peaks.front();
  const long last = peaks.back();
  const double allowedKb = std::max(first * options.maxGrowthPercent / 100, options.maxGrowthMb * 1024);
  const bool flat = last - first <= allowedKb;
  std::printf("rss: pass %d peak %.1f MB against pass 1 %.1f MB: %+.1f MB (%+.1f%%), at most %+.1f MB allowed: %s\n",
              options.passes, Mb(last), Mb(first), Mb(last - first), 100.0 * (last - first) / first, Mb(allowedKb),
              flat ? "flat" : "GROWS");
  if (!allFinished) std::printf("rss: a pass did not finish every level (its table is on stderr)\n");
  return flat && allFinished ? 0 : 1;
}
