// A headless run is a function of its seed and its input script.
#include <cstdint>

#include "engine/core/WorldFixture.h"
#include "platform/Input.h"

namespace tp::coretest {
namespace {

// Spawns a tile per tap at a random place; tiles drift randomly, turn, and
// leave after a random delay; a routine adds a tile at random intervals.
class CoreDrifter : public Component {
 public:
  void Update() override {
    Vector3 p = transform().position();
    p += Vector3(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)) * Time::deltaTime();
    transform().SetPosition(p);
    transform().SetEulerZ(transform().eulerZ() + static_cast<float>(Random::Range(0, 90)));
  }
};

class CoreSpawner : public Component {
 public:
  int spawned = 0;
  void Start() override { StartCoroutine(Trickle()); }
  void Update() override {
    if (Input::GetMouseButtonDown(0)) Spawn(Input::mousePosition());
  }
  Routine Trickle() {
    for (;;) {
      co_await WaitSeconds{Random::Range(0.05f, 0.4f)};
      Spawn({Random::Range(-5.0f, 5.0f), Random::Range(-5.0f, 5.0f)});
    }
  }
  void Spawn(Vector2 at) {
    GameObject& tile = gameObject().world().CreateObject("Tile" + std::to_string(spawned++));
    tile.transform().SetPosition(Vector3(at) + Vector3(Random::Range(-0.5f, 0.5f), 0));
    tile.AddComponent<CoreDrifter>();
    Destroy(&tile, Random::Range(0.1f, 2.0f));
  }
};

uint64_t Fnv1a(std::string_view text, uint64_t hash = 1469598103934665603ull) {
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// Runs `frames` frames and hashes every object and the next random draws.
uint64_t RunAndHash(uint32_t seed, const std::vector<int>& tapFrames, int frames) {
  World w;
  w.Seed(seed);
  w.CreateObject("Spawner").AddComponent<CoreSpawner>();
  for (int frame = 1; frame <= frames; ++frame) {
    if (std::find(tapFrames.begin(), tapFrames.end(), frame) != tapFrames.end()) {
      w.SetFrameInput(FrameInput::TapAt({static_cast<float>(frame % 7), static_cast<float>(frame % 5)}));
    }
    w.Step(1.0 / 60);
  }
  uint64_t hash = Fnv1a(std::to_string(w.ObjectCount()));
  for (GameObject* root : w.Roots()) hash = Fnv1a(DumpObject(*root).dump(), hash);
  for (int i = 0; i < 4; ++i) hash = Fnv1a(std::to_string(Random::Range(0, 1 << 30)), hash);
  return hash;
}

TEST(CoreDeterminism, SameSeedAndTapsGiveTheSameStateAfterManyFrames) {
  const std::vector<int> taps = {3, 10, 11, 40, 41, 42, 90, 200, 201, 250};
  constexpr int kFrames = 300;
  const uint64_t first = RunAndHash(7, taps, kFrames);
  EXPECT_EQ(RunAndHash(7, taps, kFrames), first);
  // The hash sees what changed: another seed or another script differs.
  EXPECT_NE(RunAndHash(8, taps, kFrames), first);
  EXPECT_NE(RunAndHash(7, {3, 10, 11, 40, 41, 42, 90, 200, 201, 251}, kFrames), first);
}

}  // namespace
}  // namespace tp::coretest
