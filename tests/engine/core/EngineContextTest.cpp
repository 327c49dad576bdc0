// Two worlds in one process keep their own engine state: what one sets
// through the static facades (store, layers, collision matrix, screen, sound,
// asset roots) the other never sees, and a fresh world starts clean.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/Assets.h"
#include "engine/EngineContext.h"
#include "engine/World.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/settings/MemorySettingsStore.h"
#include "platform/Audio.h"
#include "platform/Layers.h"
#include "platform/Physics.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"
#include "platform/UI.h"

namespace tp {
namespace {

// Runs `fn` with `world` current, as a frame of that world would.
void In(World& world, const std::function<void()>& fn) {
  // The static facades act on the world that is current, so the switch has to come before the
  // call. Nothing switches back afterwards: the world stays current until another one is made
  // current.
  world.MakeCurrent();
  fn();
}

TEST(EngineContext, TwoWorldsDoNotSeeEachOthersStoreValues) {
  MemorySettingsStore storeA, storeB;
  World a;
  World b;
  // Both worlds exist before either is changed, so the blocks below show two live states side by
  // side and not just a clean start for b.
  In(a, [&] {
    SetActiveSettingsStore(&storeA);
    PlayerPrefs::SetInt("Volum", 3);
    PlayerPrefs::SetString("Name", "a");
  });
  In(b, [&] {
    EXPECT_EQ(ActiveSettingsStore(), nullptr) << "b has set no store";
    // Without a store a key reads as absent, and GetInt hands back the caller's default, here -1.
    EXPECT_FALSE(PlayerPrefs::HasKey("Volum"));
    EXPECT_EQ(PlayerPrefs::GetInt("Volum", -1), -1);
    SetActiveSettingsStore(&storeB);
    // The same key gets another value, so a store shared by both worlds would show up as 7 when a
    // reads it again.
    PlayerPrefs::SetInt("Volum", 7);
  });
  In(a, [&] {
    EXPECT_EQ(ActiveSettingsStore(), &storeA);
    EXPECT_EQ(PlayerPrefs::GetInt("Volum"), 3);
    EXPECT_EQ(PlayerPrefs::GetString("Name"), "a");
  });
  In(b, [&] {
    EXPECT_EQ(PlayerPrefs::GetInt("Volum"), 7);
    EXPECT_FALSE(PlayerPrefs::HasKey("Name"));
  });
  // Reading the stores directly goes round the facades and shows that each write landed in the
  // store of the world that made it.
  EXPECT_EQ(storeA.GetInt("Volum"), 3);
  EXPECT_EQ(storeB.GetInt("Volum"), 7);
}

TEST(EngineContext, TwoWorldsDoNotSeeEachOthersLayerNamesOrCollisionMatrix) {
  World a;
  World b;
  In(a, [] {
    Layers::SetName(8, "Player");
    Layers::SetName(0, "Floor");
    Physics2D::IgnoreLayerCollision(8, 9);
  });
  In(b, [] {
    // An unknown name gives layer -1 and adds no bit to a mask, so the mask below is 0. Layer 0
    // still has its default name here although a renamed its own.
    EXPECT_EQ(Layers::NameToLayer("Player"), -1);
    EXPECT_EQ(Layers::LayerToName(0), "Default");
    EXPECT_EQ(LayerMask::GetMask({"Player"}).value, 0u);
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 9));
    // This pair is set only in b, so that the leak can be checked in the other direction too.
    Physics2D::IgnoreLayerCollision(3, 4);
  });
  In(a, [] {
    EXPECT_EQ(Layers::NameToLayer("Player"), 8);
    EXPECT_EQ(LayerMask::GetMask({"Player"}).value, 1u << 8);
    // The pair was set as (8, 9) and is read as (9, 8): the matrix has to be symmetric.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(3, 4));
  });
}

// The physics step reads its own world's matrix, whichever world is current
// for the facades: a runner passes through the wall where its world ignores
// the pair, and is stopped where the other world does not.
TEST(EngineContext, EachWorldsPhysicsStepsWithItsOwnCollisionMatrix) {
  // Each scene owns its world, and the runner pointer is good only as long as that world keeps the
  // object.
  struct Scene {
    World world;
    GameObject* runner = nullptr;
    void Build() {
      GameObject& wall = world.CreateObject("Wall");
      wall.SetLayer(9);
      wall.AddComponent<BoxCollider2D>();
      GameObject& r = world.CreateObject("Runner");
      r.SetLayer(8);
      r.transform().SetPosition(Vector2{-1.5f, 0});
      r.AddComponent<BoxCollider2D>().SetSize({0.5f, 0.5f});
      // At 3 units a second, 90 frames of 1/60 s carry an unhindered runner 4.5 units, from -1.5
      // to 3, well past the bound of 1. The box is 0.5 wide, so a centre left of -0.7 keeps its
      // right edge left of -0.45.
      r.AddComponent<Rigidbody2D>().SetVelocity({3, 0});
      runner = &r;
    }
  };
  Scene through, stopped;
  In(through.world, [&] {
    // Only this world ignores the pair. The other scene is built the same way with the matrix it
    // started with, so the matrix alone accounts for a different result.
    Physics2D::IgnoreLayerCollision(8, 9);
    through.Build();
  });
  In(stopped.world, [&] { stopped.Build(); });
  // Interleaved frames, with the other world left current in between.
  for (int frame = 0; frame < 90; ++frame) {
    through.world.Step(1.0 / 60);
    stopped.world.Step(1.0 / 60);
  }
  In(through.world, [&] { EXPECT_GT(through.runner->transform().position().x, 1.0f); });
  In(stopped.world, [&] { EXPECT_LT(stopped.runner->transform().position().x, -0.7f); });
}

TEST(EngineContext, TwoWorldsDoNotSeeEachOthersScreenSize) {
  World a;
  World b;
  In(a, [] { Screen::SetSize(450, 800); });
  In(b, [] {
    EXPECT_EQ(Screen::width(), Screen::kDefaultWidth);
    EXPECT_EQ(Screen::height(), Screen::kDefaultHeight);
    // A size of zero is raised to one pixel, which the last check reads back. It also gives b a
    // size of its own that must not reach a.
    Screen::SetSize(0, 0);
  });
  In(a, [] {
    EXPECT_EQ(Screen::width(), 450);
    EXPECT_EQ(Screen::height(), 800);
  });
  In(b, [] { EXPECT_EQ(Screen::width(), 1) << "a minimised window still counts as one pixel"; });
}

// Notes the master volume it is told of.
class VolumeBackend final : public RecordingAudioBackend {
 public:
  // Starts at full volume, so a reading of 0.25 can only come from a call to SetMasterVolume.
  float master = 1;
  void SetMasterVolume(float volume) override { master = volume; }
};

TEST(EngineContext, TwoWorldsKeepTheirOwnSoundBackendPauseVolumeAndClipLengths) {
  // The test keeps a share of the backend, so it can look at it directly whichever world is
  // current.
  auto backendA = std::make_shared<VolumeBackend>();
  World a;
  World b;
  In(a, [&] {
    AudioBackend::Install(backendA);
    AudioListener::SetPause(true);
    AudioListener::SetVolume(0.25f);
    AudioClipRef::SetLength("Win", 2.5f);
  });
  EXPECT_TRUE(backendA->paused());
  EXPECT_FLOAT_EQ(backendA->master, 0.25f);
  In(b, [&] {
    EXPECT_NE(&AudioBackend::Current(), backendA.get());
    EXPECT_NE(dynamic_cast<RecordingAudioBackend*>(&AudioBackend::Current()), nullptr)
        << "a world starts with a recording backend of its own";
    // The generation counts installs within a world: 0 in b, where nothing was installed, and 1 in
    // a after its single Install.
    EXPECT_EQ(AudioBackend::generation(), 0u);
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_FLOAT_EQ((AudioClipRef{"Win"}.length()), AudioClipRef::kDefaultLengthSeconds);
    // Unpausing in b would also unpause a's backend if the two shared a listener or a backend; the
    // check after this block would catch it.
    AudioListener::SetPause(false);
  });
  EXPECT_TRUE(backendA->paused()) << "b's listener does not reach a's backend";
  In(a, [&] {
    EXPECT_EQ(&AudioBackend::Current(), backendA.get());
    EXPECT_EQ(AudioBackend::generation(), 1u);
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_FLOAT_EQ((AudioClipRef{"Win"}.length()), 2.5f);
  });
}

TEST(EngineContext, TwoWorldsKeepTheirOwnAssetRootsAndCaches) {
  World a;
  World b;
  In(a, [] {
    Assets::SetBuiltinRoot(TP_TEST_FIXTURES "/core/context");
    EXPECT_NE(Resources::LoadTemplate("PlainTile"), nullptr);
    EXPECT_FALSE(Assets::GeneratedRoot().has_value()) << "a fixture root drops the generated levels";
  });
  In(b, [] {
    EXPECT_EQ(Assets::BuiltinRoot(), std::filesystem::path(TP_BUILTIN_ASSETS));
    EXPECT_EQ(Assets::GeneratedRoot(), AssetState::DefaultGeneratedRoot());
    // World a has already loaded this template, so a cache shared between worlds would return it
    // here even though b's root is right.
    EXPECT_EQ(Resources::LoadTemplate("PlainTile"), nullptr) << "the game's assets have no such template";
  });
}

TEST(EngineContext, AFreshWorldStartsCleanAfterAnotherChangedEverything) {
  MemorySettingsStore store;
  {
    // A new world becomes current as it is made, so the facade calls below act on it without a
    // switch. The store is declared outside the block and outlives it.
    World used;
    SetActiveSettingsStore(&store);
    Layers::SetName(8, "Player");
    Physics2D::IgnoreLayerCollision(8, 9);
    Screen::SetSize(100, 200);
    AudioListener::SetPause(true);
    AudioClipRef::SetLength("Win", 3);
    Assets::SetOverrideRoot(TP_TEST_FIXTURES "/core/context");
  }
  World fresh;
  EXPECT_EQ(ActiveSettingsStore(), nullptr);
  EXPECT_EQ(Layers::NameToLayer("Player"), -1);
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 9));
  EXPECT_EQ(Screen::width(), Screen::kDefaultWidth);
  EXPECT_FALSE(AudioListener::pause());
  EXPECT_FLOAT_EQ((AudioClipRef{"Win"}.length()), AudioClipRef::kDefaultLengthSeconds);
  // The lookup would succeed if the override root of the ended world had been carried over.
  EXPECT_FALSE(Assets::Locate("Resources/PlainTile.json").has_value());
}

// What a front end sets up before its first world (no world current) is
// where every world it makes next starts; caches are not carried over.
TEST(EngineContext, ANewWorldStartsFromTheSetUpMadeBeforeAnyWorld) {
  // With a world current, the set-up below would go into that world and not into the context that
  // new worlds start from.
  ASSERT_EQ(World::Current(), nullptr) << "this test needs no world current";
  MemorySettingsStore store;
  auto backend = std::make_shared<RecordingAudioBackend>();
  SetActiveSettingsStore(&store);
  Layers::SetName(8, "Player");
  Physics2D::IgnoreLayerCollision(8, 9);
  Screen::SetSize(450, 800);
  AudioBackend::Install(backend);
  AudioClipRef::SetLength("Win", 2);
  Assets::SetBuiltinRoot(TP_TEST_FIXTURES "/core/context");
  // The pointer is kept to compare with the world's own load: the same root must give the same
  // template name but a separate object.
  const ObjectDef* launchTile = Resources::LoadTemplate("PlainTile");
  ASSERT_NE(launchTile, nullptr);
  {
    World world;
    EXPECT_EQ(ActiveSettingsStore(), &store);
    EXPECT_EQ(Layers::NameToLayer("Player"), 8);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(8, 9));
    EXPECT_EQ(Screen::height(), 800);
    EXPECT_EQ(&AudioBackend::Current(), backend.get()) << "a backend a front end installed is shared";
    EXPECT_FLOAT_EQ((AudioClipRef{"Win"}.length()), 2.0f);
    const ObjectDef* tile = Resources::LoadTemplate("PlainTile");
    EXPECT_NE(tile, nullptr);
    EXPECT_NE(tile, launchTile) << "the world reads its own copy";
    // Changed only now, after the inherited height was checked, so the check after the block can
    // tell a copy from a shared value.
    Screen::SetSize(10, 10);
  }
  EXPECT_EQ(Screen::height(), 800) << "the world's change stays in the world";
  // Leave the launch context as the process found it.
  SetActiveSettingsStore(nullptr);
  // Whatever stayed here would be the starting point of worlds made later in this process. The
  // store pointer is cleared as well because the store is a local of this test.
  Layers::ResetToDefaults();
  Physics2D::ResetLayerCollisionMatrix();
  Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
  AudioBackend::Install(nullptr);
  AudioClipRef::ClearLengths();
  Assets::SetBuiltinRoot(TP_BUILTIN_ASSETS);
  // The template loaded from the fixture root is still cached, so putting the root back is
  // followed by dropping the caches.
  Assets::ClearCaches();
}

}  // namespace
}  // namespace tp
