// The play harness for the player's components, with the game's layer table
// and collision matrix, a settings store in a temporary folder, and builders
// for the running character, track tiles and the singletons the character
// talks to.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/ProjectSettings.h"
#include "app/Registration.h"
#include "core/TrackGeometry.h"
#include "engine/Assets.h"
#include "engine/World.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/settings/MemorySettingsStore.h"
#include "engine/settings/SqliteSettingsStore.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Layers.h"
#include "platform/Physics.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/UI.h"
#include "player/PlayerController.h"
#include "player/ScoreManager.h"
#include "player/SoundManager.h"
#include "support/GameHarness.h"
#include "support/TempDir.h"

namespace tp::playertest {

using Lines = std::vector<std::string>;

// Copies what the character looked like in the LateUpdate of each frame, so a
// test can still read it after a contact destroyed the character late in that
// frame.
class LastLook : public Component {
 public:
  Ref<PlayerController> player;
  bool seen = false;
  Vector3 posSaveLevel;
  bool kinematic = false;
  bool isUp = true, isLeft = true, isRight = true;
  int32_t countItemsEated = -1;
  float speedUp = 0;

  void LateUpdate() override {
    PlayerController* p = player.get();
    if (!p) return;
    seen = true;
    posSaveLevel = p->posSaveLevel;
    kinematic = p->_rb && p->_rb->isKinematic();
    isUp = p->IsUp;
    isLeft = p->IsLeft;
    isRight = p->IsRight;
    countItemsEated = p->CountItemsEated;
    speedUp = p->SpeedUp;
  }
};

// A store in memory that notes, at every Save(), which keys were written
// since the save before: what each save point makes durable.
class SaveLogStore final : public SettingsStore {
 public:
  std::vector<std::vector<std::string>> saves;
  MemorySettingsStore inner;

  int32_t GetInt(std::string_view k, int32_t d = 0) override { return inner.GetInt(k, d); }
  float GetFloat(std::string_view k, float d = 0) override { return inner.GetFloat(k, d); }
  std::string GetString(std::string_view k, std::string_view d = "") override { return inner.GetString(k, d); }
  void SetInt(std::string_view k, int32_t v) override { inner.SetInt(k, v); }
  void SetFloat(std::string_view k, float v) override { inner.SetFloat(k, v); }
  void SetString(std::string_view k, std::string_view v) override { inner.SetString(k, v); }
  bool HasKey(std::string_view k) override { return inner.HasKey(k); }
  void Save() override {
    std::vector<std::string> keys;
    inner.ForEachPending([&](std::string_view k, const MemorySettingsStore::Value&) { keys.emplace_back(k); });
    std::sort(keys.begin(), keys.end());
    saves.push_back(std::move(keys));
    inner.Save();
  }
  void DeleteAll() override { inner.DeleteAll(); }
  nlohmann::json Dump() override { return inner.Dump(); }
};

class PlayerFixture : public test::GameHarness {
 protected:
  PlayerFixture() {
    RegisterComponent<LastLook>();
    // The game's own layer table and collision matrix, from its content; then
    // the animators and levels of the player tests.
    UseProjectSettings();
    UseAssets(TP_TEST_FIXTURES "/../player/fixtures");
    store_ = OpenStore(dir_.Path());
    UseStore(*store_);
    world.Seed(20240611u);
  }

  SettingsStore& store() { return *ActiveSettingsStore(); }
  // Runs on a store that records its save points instead of the file store.
  SaveLogStore& UseSaveLogStore() {
    saveLog_ = std::make_unique<SaveLogStore>();
    SetActiveSettingsStore(saveLog_.get());
    return *saveLog_;
  }

  static int Layer(std::string_view name) { return Layers::NameToLayer(name); }

  // The running character as the character template builds it, its centre at
  // `at`. Its Start (run up, find its parts) runs in the next frame.
  PlayerController& Character(Vector2 at = {}) {
    GameObject& o = world.CreateObject("0");
    o.tag = "Player";
    o.SetLayer(Layer("Player"));
    o.transform().SetPosition(at);
    auto& rb = o.AddComponent<Rigidbody2D>();
    auto& circle = o.AddComponent<CircleCollider2D>();
    circle.SetRadius(track::kCharacterRadius);
    circle.SetIsTrigger(true);
    auto point = [&](const char* name, float ahead) {
      GameObject& p = world.CreateObject(name, &o.transform());
      p.transform().SetLocalPosition({0, ahead, 0});
      return ObjectRef(p);
    };
    ObjectRef start = point("startTransform", track::kCastStartAhead);
    ObjectRef probeStart = point("coinProbeStart", track::kCoinProbeStartAhead);
    ObjectRef probe = point("startTransform1", track::kCoinProbeAhead);
    ObjectRef end = point("endCast", track::kCastEndAhead);
    auto& anim = o.AddComponent<Animator>();
    anim.SetController("Runner");
    o.AddComponent<AudioSource>();
    auto& pc = o.AddComponent<PlayerController>();
    pc._rb = Ref<Rigidbody2D>(&rb);
    pc.startTransform = start;
    pc.startTransform1 = probe;
    pc.coinProbeStart = probeStart;
    pc.endCast = end;
    pc.LayerMask = tp::LayerMask::GetMask({"Ground", "Number", "Jump"});
    pc.GreenArrow = {"TileArrowLit"};
    pc.animStateStr = "Tap";
    pc._animState2 = "TapFast";
    pc.jump = {{"Jump0"}, {"Jump1"}, {"Jump2"}, {"Jump3"}};
    pc.DeadSound = {{"Dead0"}, {"Dead1"}};
    pc.FinishWin = {"Win"};
    return pc;
  }

  // A 1 x 1 trigger tile of the track on `layerName`, turned `degrees`.
  GameObject& Tile(std::string name, std::string_view layerName, Vector2 at, float degrees = 0) {
    GameObject& o = world.CreateObject(std::move(name));
    o.SetLayer(Layer(layerName));
    o.transform().SetPosition(at);
    o.transform().SetEulerZ(degrees);
    o.AddComponent<SpriteRenderer>().sprite = {"TileArrow"};
    auto& box = o.AddComponent<BoxCollider2D>();
    box.SetIsTrigger(true);
    return o;
  }

  // A death zone: solid, on the hazard layer, centred in its cell.
  GameObject& DeathZone(Vector2 cell) {
    GameObject& o = world.CreateObject("Dead");
    o.SetLayer(Layer("Hazard"));
    o.transform().SetPosition(cell);
    o.AddComponent<BoxCollider2D>().SetSize({track::kHazardSide, track::kHazardSide});
    return o;
  }

  // A trigger object with a name and a tag, for contacts.
  GameObject& Marker(std::string name, std::string tag, Vector2 at = {}, Transform* parent = nullptr) {
    GameObject& o = world.CreateObject(std::move(name), parent);
    o.tag = std::move(tag);
    o.transform().SetPosition(at);
    o.AddComponent<BoxCollider2D>().SetIsTrigger(true);
    return o;
  }

  SoundManager& Sounds() {
    GameObject& o = world.CreateObject("SoundManager");
    o.AddComponent<AudioSource>();
    auto& s = o.AddComponent<SoundManager>();
    s.touchClick = {"Click"};
    s.jumpBirdRed1 = {"Bird1"};
    s.jumpBirdRed2 = {"Bird2"};
    s.jumpBirdRed3 = {"Bird3"};
    s._diamonSound = {"Diamond"};
    s._buttonClick = {"Button"};
    s._birdRedDead = {"BirdDead"};
    s.GameOverShowClip = {"GameOver"};
    s._levelUp = {"LevelUp"};
    s._zoomMAp = {"ZoomMap"};
    s.helpDialog = {"Help"};
    s.Snail = {{"Snail0"}, {"Snail1"}, {"Snail2"}, {"Snail3"}, {"SnailGot"}};
    return s;
  }

  ScoreManager& Score() {
    GameObject& o = world.CreateObject("Score");
    auto label = [&](const char* name) {
      return Ref<Text>(&world.CreateObject(name, &o.transform()).AddComponent<Text>());
    };
    auto& s = o.AddComponent<ScoreManager>();
    s._scoreText = label("ScoreText");
    s.diamondText = label("DiamondText");
    s.totalDiamondText = label("TotalText");
    return s;
  }

 private:
  test::TempDir dir_{"tp-player"};
  std::unique_ptr<SettingsStore> store_;
  std::unique_ptr<SaveLogStore> saveLog_;
};

}  // namespace tp::playertest
