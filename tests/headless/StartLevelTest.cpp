// A level plays the same for the same taps at the same frames whether it was
// started by `--level N` (a fresh world) or by a script's `play N` after the
// script had run frames of its own.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "engine/World.h"
#include "engine/settings/MemorySettingsStore.h"
#include "headless/PlayCommand.h"
#include "headless/ScenarioRunner.h"
#include "platform/SettingsStore.h"
#include "support/ShippedGame.h"

namespace tp {
namespace {

constexpr double kFrameSeconds = 1.0 / 60;
constexpr int kLevel = 3;
constexpr uint32_t kSeed = 7;

// The character's position after each of `frames` frames, tapping in the
// frames listed (counted from the level start).
std::vector<Vector3> Play(World& world, int frames, const std::vector<int>& taps) {
  std::vector<Vector3> path;
  for (int frame = 1; frame <= frames; ++frame) {
    FrameInput input;
    for (int t : taps) input.tap = input.tap || t == frame;
    world.SetFrameInput(input);
    world.Step(kFrameSeconds);
    const std::vector<GameObject*> players = world.FindGameObjectsWithTag("Player");
    path.push_back(players.empty() ? Vector3{-1e9f, -1e9f, -1e9f} : players.front()->transform().position());
  }
  return path;
}

class StartLevelTest : public ::testing::Test {
 protected:
  void SetUp() override { test::UseShippedGame(); }
  // A fresh world and store, as the binary makes them.
  void Fresh() {
    // The old world goes first: with no world, the store is the set-up the new
    // world starts from, as the binary sets it before making its world.
    world_.reset();
    store_ = std::make_unique<MemorySettingsStore>();
    store_->SetInt("HelpPanel", 1);
    store_->SetInt("ValueMaxLevel", kLevel);
    SetActiveSettingsStore(store_.get());
    world_ = std::make_unique<World>();
    world_->Seed(kSeed);
    world_->SetSceneLoader([](std::string_view name) { return Assets::LoadScene(name); });
  }
  void TearDown() override {
    world_.reset();
    SetActiveSettingsStore(nullptr);
  }
  std::unique_ptr<MemorySettingsStore> store_;
  std::unique_ptr<World> world_;
};

TEST_F(StartLevelTest, PlayAfterOtherFramesStartsAtTheSamePhaseAsLevelOption) {
  const std::vector<int> taps = {40, 75, 110, 150, 190, 230};
  constexpr int kFrames = 420;

  // --level N: a fresh world starts the level at once.
  Fresh();
  ASSERT_EQ(StartLevel(*world_, "LevelGame", kLevel, kSeed,
                       [&] {
                         world_->Step(kFrameSeconds);
                         return true;
                       }),
            "");
  const std::vector<Vector3> byOption = Play(*world_, kFrames, taps);

  // play N, after a script ran 37 frames (a phase of fixed steps no start has)
  // and drew random numbers of its own.
  for (int before : {0, 37, 100}) {
    Fresh();
    std::ostringstream out, err;
    ScenarioRunner runner(*world_, *store_, out, err);
    AddPlayCommand(runner, *world_, kSeed);
    ASSERT_EQ(runner.RunText("scene LevelGame\nframes " + std::to_string(before) + "\nplay 3\n"), 0) << err.str();
    const std::vector<Vector3> byScript = Play(*world_, kFrames, taps);
    ASSERT_EQ(byScript.size(), byOption.size());
    for (size_t i = 0; i < byOption.size(); ++i) {
      // Bit for bit, not nearly.
      ASSERT_TRUE(byScript[i].x == byOption[i].x && byScript[i].y == byOption[i].y)
          << "after " << before << " frames first: frame " << i + 1 << " of the level: (" << byScript[i].x << ", "
          << byScript[i].y << ") against (" << byOption[i].x << ", " << byOption[i].y << ")";
    }
  }
  // The comparison saw a running character: placed, and moving.
  std::vector<Vector3> seen;
  for (const Vector3& p : byOption)
    if (p.x > -1e8f && (seen.empty() || !(seen.back() == p))) seen.push_back(p);
  EXPECT_GT(seen.size(), 100u) << "the character ran for too few frames to show anything";
}

}  // namespace
}  // namespace tp
