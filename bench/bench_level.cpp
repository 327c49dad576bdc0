// Level load: InitiateLevel of a level file naming one 300-object template,
// through to the last copy. "Cached" keeps the parsed template between
// iterations (the game's case after the first load); "Cold" reads and checks
// the file every time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "app/Registration.h"
#include "engine/Assets.h"
#include "engine/World.h"
#include "level/LevelLoader.h"
#include "platform/Layers.h"

namespace tp {
namespace {

constexpr int kObjects = 300;

// Tiles with a collider and a sprite where those kinds exist in this build.
nlohmann::json Tile(int i) {
  nlohmann::json comps = nlohmann::json::array();
  if (TypeRegistry::Get().Find("BoxCollider2D")) comps.push_back({{"type", "BoxCollider2D"}, {"isTrigger", true}});
  if (TypeRegistry::Get().Find("SpriteRenderer")) comps.push_back({{"type", "SpriteRenderer"}, {"sprite", "tile"}});
  return {{"name", i % 10 == 0 ? "Diamond" : "Tile"}, {"position", {float(i % 3), float(i)}}, {"components", comps}};
}

std::filesystem::path WriteFixture() {
  RegisterAllComponents();
  const auto root = std::filesystem::temp_directory_path() / "tumblepaw-bench-level";
  std::filesystem::create_directories(root / "Resources/Prefabs");
  std::filesystem::create_directories(root / "Resources/Levels/Level1");
  nlohmann::json children = nlohmann::json::array();
  for (int i = 1; i < kObjects; ++i) children.push_back(Tile(i));
  nlohmann::json tmpl = {{"version", 1}, {"object", {{"name", "Level1"}, {"tag", "Level"}, {"children", children}}}};
  std::ofstream(root / "Resources/Prefabs/Level1.json") << tmpl.dump();
  std::ofstream(root / "Resources/Levels/Level1/Level1.json")
      << R"({"Name":"bench","ObjectsToSpawn":[{"PrefabType":"Level1","PosX":0,"PosY":0,"PosZ":0}]})";
  return root;
}

void LoadLevel(benchmark::State& state, bool cold) {
  static const auto root = WriteFixture();
  Assets::SetOverrideRoot(root);
  Assets::ClearCaches();
  World world;
  LevelLoader& loader = world.CreateObject("loader").AddComponent<LevelLoader>();
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      Assets::ClearCaches();
      state.ResumeTiming();
    }
    loader.InitiateLevel("Level1");
    // The single entry is copied before InitiateLevel returns; the frame ends the routine.
    world.Step(1.0 / 60);
    state.PauseTiming();
    if (world.ObjectCount() != kObjects + 1) state.SkipWithError("the level was not placed");
    for (GameObject* level : world.FindGameObjectsWithTag("Level")) world.Destroy(*level);
    world.Step(1.0 / 60);
    state.ResumeTiming();
  }
  Assets::SetOverrideRoot(std::nullopt);
  Assets::ClearCaches();
}

void BM_LevelLoadCached(benchmark::State& state) { LoadLevel(state, false); }
void BM_LevelLoadCold(benchmark::State& state) { LoadLevel(state, true); }

BENCHMARK(BM_LevelLoadCached)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_LevelLoadCold)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace
}  // namespace tp
