// Level load and destroy on real levels (1, 60, 145: the first, a middle one
// and the largest), CPU time per load.
//
// One round: the caches cleared (untimed), a cold load (the level file and
// its template read and checked, the copy built), the level destroyed, then
// a cached load (the parsed template kept, as every load after the first in
// a session) and the destroy again. A load is LevelLoader::InitiateLevel
// through the frame that ends it, so colliders that the engine builds at the
// next step are counted too; a destroy is Destroy of the level object
// through the frame that carries it out.
//
// Targets: level 145 loads cold in at most 1 ms of CPU time and cached in at
// most 0.3 ms. These two are times, not ratios: what is compared is the
// game's own budget for a level start, and CPU time is what the shared
// machine's noise disturbs least.
#include <benchmark/benchmark.h>

#include "Paired.h"
#include "app/ProjectSettings.h"
#include "app/Registration.h"
#include "engine/Assets.h"
#include "engine/World.h"
#include "engine/settings/SqliteSettingsStore.h"
#include "level/LevelLoader.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/SettingsStore.h"
#include "support/TempDir.h"

namespace tp {
namespace {

constexpr double kFrameSeconds = 1.0 / 60;
constexpr int kRounds = 40;

struct LevelWorld {
  LevelWorld() {
    RegisterAllComponents();
    Assets::SetOverrideRoot(std::nullopt);
    Assets::ClearCaches();
    Physics2D::ResetLayerCollisionMatrix();
    if (std::string err = LoadProjectSettings(); !err.empty()) Log().error("project settings: {}", err);
    store = OpenStore(dir.Path());
    SetActiveSettingsStore(store.get());
    world.MakeCurrent();
    loader = &world.CreateObject("loader").AddComponent<LevelLoader>();
    world.Step(kFrameSeconds);
    baseObjects = world.ObjectCount();
  }
  ~LevelWorld() { SetActiveSettingsStore(nullptr); }

  void Load(const std::string& name) {
    loader->InitiateLevel(name);
    world.Step(kFrameSeconds);
  }
  void Destroy() {
    for (GameObject* level : world.FindGameObjectsWithTag("Level")) world.Destroy(*level);
    world.Step(kFrameSeconds);
  }

  test::TempDir dir{"tp-bench-level"};
  std::unique_ptr<SettingsStore> store;
  World world;
  LevelLoader* loader = nullptr;
  size_t baseObjects = 0;
};

void BM_LevelLoad(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const std::string name = "Level" + std::to_string(level);
  LevelWorld w;
  using bench::Clock;
  std::vector<double> cold, cached, destroy;
  size_t objects = 0;
  std::string error;
  for (auto _ : state) {
    Assets::ClearCaches();
    const double t0 = bench::Now(Clock::kCpu);
    w.Load(name);
    const double t1 = bench::Now(Clock::kCpu);
    objects = w.world.ObjectCount() - w.baseObjects;
    if (objects < 2) error = "the level placed nothing";
    w.Destroy();
    const double t2 = bench::Now(Clock::kCpu);
    w.Load(name);
    const double t3 = bench::Now(Clock::kCpu);
    if (w.world.ObjectCount() - w.baseObjects != objects) error = "a cached load placed another level";
    w.Destroy();
    const double t4 = bench::Now(Clock::kCpu);
    if (w.world.ObjectCount() != w.baseObjects) error = "the destroy left objects behind";
    cold.push_back(t1 - t0);
    destroy.push_back(t2 - t1);
    cached.push_back(t3 - t2);
    destroy.push_back(t4 - t3);
  }
  if (!error.empty()) state.SkipWithError(error.c_str());
  Assets::ClearCaches();
  const double c = bench::Median(cold), k = bench::Median(cached), d = bench::Median(destroy);
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["cold_us"] = c * 1e6;
  state.counters["cached_us"] = k * 1e6;
  state.counters["destroy_us"] = d * 1e6;
  const std::string sizes = "level " + std::to_string(level) + ", " + std::to_string(objects) + " obj";
  auto row = [&](const char* what, double seconds, double limit, const char* target) {
    bench::Row r;
    r.benchmark = what;
    r.sizes = sizes;
    r.engine = seconds;
    r.limit = limit;
    r.absolute = true;
    r.target = target;
    r.met = limit > 0 && seconds <= limit;
    if (!error.empty()) r.note = error;
    if (level != 145) r.target.clear();  // the budget is set on the largest level
    bench::Report(r);
  };
  row("level load cold (CPU)", c, 1e-3, "<= 1 ms");
  row("level load cached (CPU)", k, 0.3e-3, "<= 0.3 ms");
  row("level destroy (CPU)", d, 0, "");
}
BENCHMARK(BM_LevelLoad)->Arg(1)->Arg(60)->Arg(145)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tp
