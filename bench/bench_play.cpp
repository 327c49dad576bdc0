// Cost of one headless frame of the game in play against the engine alone
// doing the same level.
//
// BM_PlayFrame/<level>: the scene LevelGame with level <level> started in it
// as `play N` does (the scene's first frame, then a press on the level's map
// button, with the level open and the help panel already closed once):
// every game component of the scene (the camera's FollowCamera,
// RotationCamera, ChangeColorCamera and Animator; SoundManager, ScoreManager,
// GameManager, UIManager, LevelManager, LevelLoader, CharacterManager), the
// level template placed by the loader, and character 0 from its template
// (PlayerController, Rigidbody2D, trigger CircleCollider2D, Animator,
// AudioSource, its sprite). Settings come from a SQLite store in a temporary
// folder, sounds go to the recording backend with their lengths known, as in
// a headless run of the game. One iteration is one World::Step(1/60) while the
// character runs, untouched, up the level's first straight.
//
// Nobody taps, so the character dies at the level's first arrow. The frames
// timed are those between kWarmUpFrames after the character is placed (its
// Start, the level-up marker it stands on and the progress save that marker
// makes) and kMarginFrames before the frame it would die in; the restart
// (a fresh store, the scene loaded again, the level started again) runs with
// the timer paused. Every run is the same run: same seed, same empty store.
//
// BM_EngineFrameSameLevel/<level>: the same level, camera and character with
// only the engine's own components: the level template without its LevelInfo
// and LevelString, placed where the loader places it; the play scene's camera
// object (Camera, its decoration sprites, the Animator that turns it) without
// FollowCamera, RotationCamera and ChangeColorCamera; character 0 from its
// template (Rigidbody2D, trigger CircleCollider2D, sprite, Animator in its run
// state, AudioSource) without PlayerController, moved at the character's mean
// speed over the same stretch of track. The other game objects of the scene
// (sound, score, managers) are left out. One iteration is one
// World::Step(1/60); taking the body back to the start of the stretch is not
// timed.
//
// BM_PlayOverEngine/<level>: both in each iteration, timed apart; "ratio" is
// play time over engine time. The target is a ratio of at most 1.5: the
// game's own logic adds at most half of the engine's frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/ProjectSettings.h"
#include "app/Registration.h"
#include "core/StoreKeys.h"
#include "core/TrackGeometry.h"
#include "desktop/audio/ClipSynth.h"
#include "engine/Assets.h"
#include "engine/DataReader.h"
#include "engine/World.h"
#include "engine/settings/SqliteSettingsStore.h"
#include "flow/LevelButtonPress.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Rendering.h"
#include "platform/SettingsStore.h"
#include "player/PlayerController.h"
#include "support/TempDir.h"

namespace tp {
namespace {

constexpr double kFrameSeconds = 1.0 / 60;
constexpr uint32_t kSeed = 1;  // the game's default --seed
constexpr const char* kScene = "LevelGame";
constexpr const char* kCharacterTemplate = "Prefabs/Character/0";
constexpr float kCameraDistance = 10.0f;  // the play screen puts the camera this far towards the viewer
// After the placement: the character's Start, the level-up marker it stands
// on (its contact and the save it makes) are over well within this.
constexpr int kWarmUpFrames = 15;
// Before the death frame: the character is clear of the death zone it is
// heading for (0.25 s is 0.7 units at the running speed).
constexpr int kMarginFrames = 15;
// A level is placed and its character running long before this.
constexpr int kMaxStartFrames = 120;
constexpr int kMaxRunFrames = 60 * 60;

// What every headless run of the game sets up once, as the app does.
struct Process {
  Process() {
    RegisterAllComponents();
    desktop::ClipSynth::LoadAssets();
    store = OpenStore(dir.Path());
  }
  ~Process() { SetActiveSettingsStore(nullptr); }
  // Other benchmarks in this program change the asset roots and the layers.
  void Use() {
    Assets::SetOverrideRoot(std::nullopt);
    Assets::ClearCaches();
    Physics2D::ResetLayerCollisionMatrix();
    if (std::string err = LoadProjectSettings(); !err.empty()) Log().error("project settings: {}", err);
    SetActiveSettingsStore(store.get());
  }

  test::TempDir dir{"tp-bench-play"};
  std::unique_ptr<SettingsStore> store;
};

Process& Shared() {
  static Process process;
  process.Use();
  return process;
}

GameObject* Character() {
  PlayerController* player = PlayerController::_instance.get();
  return player ? &player->gameObject() : nullptr;
}

// Colliders and sprites under `root`, inactive ones too.
void CountParts(const GameObject& root, int& colliders, int& sprites) {
  colliders += static_cast<int>(root.GetComponents<Collider2D>().size());
  sprites += static_cast<int>(root.GetComponents<SpriteRenderer>().size());
  for (int i = 0; i < root.transform().childCount(); ++i)
    CountParts(root.transform().GetChild(i).gameObject(), colliders, sprites);
}

// The game in play on one level; see the top of the file.
class PlayRun {
 public:
  PlayRun(Process& process, int level) : process_(process), level_(level) {
    world_.SetSceneLoader([](std::string_view name) { return Assets::LoadScene(name); });
    // A trial run finds how long the character runs untouched.
    if (!Restart()) return;
    start_ = Character()->transform().position();
    std::vector<Vector3> path{start_};
    while (Character() && static_cast<int>(path.size()) < kMaxRunFrames) {
      world_.Step(kFrameSeconds);
      if (GameObject* c = Character()) path.push_back(c->transform().position());
    }
    if (Character()) {
      error_ = "the character never died: the stretch timed would have no end";
      return;
    }
    // path[i] is where the character was i frames after the warm-up; it was
    // gone after frame path.size().
    stretchFrames_ = static_cast<int>(path.size()) - kMarginFrames;
    if (stretchFrames_ < 1) {
      error_ = "the character died within kMarginFrames of the warm-up";
      return;
    }
    end_ = path[static_cast<size_t>(stretchFrames_)];
    // Its mean speed over the stretch, for the engine's body.
    speed_ = (end_ - start_).Magnitude() / static_cast<float>(stretchFrames_ * kFrameSeconds);
    GameObject* levelRoot = nullptr;
    for (GameObject* o : world_.FindGameObjectsWithTag("Level")) levelRoot = o;
    if (levelRoot) levelAt_ = levelRoot->transform().position();
    Restart();
  }

  const std::string& error() const { return error_; }
  bool NeedsRestart() const { return framesLeft_ <= 0; }

  // A fresh attempt at the level, stepped until the character has run
  // kWarmUpFrames. False (with error() set) when it does not start.
  bool Restart() {
    world_.MakeCurrent();
    process_.store->DeleteAll();
    AudioBackend::Install(nullptr);
    world_.Seed(kSeed);
    if (!world_.LoadSceneNow(kScene)) {
      error_ = std::string("the scene ") + kScene + " does not load";
      return false;
    }
    PlayerPrefs::SetInt(key::kValueMaxLevel, level_);
    PlayerPrefs::SetInt(key::kHelpPanel, 1);
    world_.Step(kFrameSeconds);
    if (std::string err = PressLevelButton(level_); !err.empty()) {
      error_ = "level " + std::to_string(level_) + ": " + err;
      return false;
    }
    for (int i = 0; i < kMaxStartFrames && !Character(); ++i) world_.Step(kFrameSeconds);
    if (!Character()) {
      error_ = "level " + std::to_string(level_) + " placed no character";
      return false;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) world_.Step(kFrameSeconds);
    // Every attempt is the trial run again, so the character still runs here.
    GameObject* c = Character();
    if (!c || c->GetComponent<Rigidbody2D>()->isKinematic()) {
      error_ = "the character did not survive the warm-up";
      return false;
    }
    framesLeft_ = stretchFrames_;
    return true;
  }

  void Frame() {
    world_.Step(kFrameSeconds);
    --framesLeft_;
  }

  // Checked when a stretch ends: the character ran it all.
  bool RanTheStretch() {
    world_.MakeCurrent();
    GameObject* c = Character();
    return c && !c->GetComponent<Rigidbody2D>()->isKinematic();
  }

  World& world() { return world_; }
  int stretchFrames() const { return stretchFrames_; }
  Vector3 start() const { return start_; }
  Vector3 end() const { return end_; }
  Vector3 levelAt() const { return levelAt_; }
  float speed() const { return speed_; }
  void CountLevelParts(int& colliders, int& sprites) {
    world_.MakeCurrent();
    for (GameObject* o : world_.FindGameObjectsWithTag("Level")) CountParts(*o, colliders, sprites);
  }

 private:
  Process& process_;
  int level_;
  World world_;
  std::string error_;
  int stretchFrames_ = 0;
  int framesLeft_ = 0;
  Vector3 start_, end_, levelAt_;
  float speed_ = 0;
};

// The level's template with only the engine's own component kinds.
ObjectDef EngineOnly(ObjectDef def, int& stripped) {
  static const std::set<std::string, std::less<>> kEngineKinds = {
      "BoxCollider2D", "CircleCollider2D", "PolygonCollider2D", "SpriteRenderer", "Rigidbody2D", "Animator",
      "AudioSource",   "Camera",           "AudioListener"};
  std::erase_if(def.components, [&](const ComponentDef& c) {
    const bool game = !kEngineKinds.contains(c.type->name);
    stripped += game;
    return game;
  });
  for (ObjectDef& child : def.children) child = EngineOnly(std::move(child), stripped);
  return def;
}

// The same level for the engine alone; see the top of the file.
class EngineRun {
 public:
  EngineRun(const PlayRun& play, int level) : start_(play.start()), end_(play.end()) {
    // Handles (and so parents, singletons) resolve in the current world only;
    // every method that looks into one of the two worlds makes it current.
    world_.MakeCurrent();
    std::string reason;
    const ObjectDef* level_def = Assets::LoadTemplate("Prefabs/Level" + std::to_string(level), reason);
    if (!level_def) {
      error_ = "no level template: " + reason;
      return;
    }
    int stripped = 0;
    GameObject* root = world_.Instantiate(EngineOnly(*level_def, stripped), play.levelAt(), 0.0f, nullptr);
    if (!root) {
      error_ = "the level template does not build";
      return;
    }

    // The play scene's camera and the character, each with the engine's own
    // components only: the camera with its decoration sprites and the
    // animator that turns it, the character with its body, collider, sprite,
    // animator and audio source. The animators play as they do in the game
    // while it runs (the camera idle, the character in its run state).
    const std::optional<std::filesystem::path> sceneFile = Assets::Locate("Scenes/LevelGame.json");
    const std::optional<std::string> sceneText = sceneFile ? Assets::ReadFile(*sceneFile) : std::nullopt;
    std::optional<SceneDef> scene = sceneText ? ReadScene(*sceneText, "LevelGame", reason) : std::nullopt;
    const ObjectDef* cameraDef = nullptr;
    if (scene)
      for (const ObjectDef& o : scene->objects)
        if (o.name == "Main Camera") cameraDef = &o;
    const ObjectDef* characterDef = Assets::LoadTemplate(kCharacterTemplate, reason);
    if (!cameraDef || !characterDef) {
      error_ = "no camera in the play scene or no character template: " + reason;
      return;
    }
    GameObject* camera = world_.Instantiate(EngineOnly(*cameraDef, stripped),
                                            Vector3{start_.x, start_.y, start_.z - kCameraDistance}, 0.0f, nullptr);
    GameObject* character = world_.Instantiate(EngineOnly(*characterDef, stripped), start_, 0.0f, nullptr);
    body_ = character ? character->GetComponent<Rigidbody2D>() : nullptr;
    if (!camera || !body_) {
      error_ = "the camera or the character does not build for the engine alone";
      return;
    }
    GameObject& runner = *character;
    stripped_ = stripped;
    // The stretch the character ran, at its speed.
    const Vector3 along = end_ - start_;
    const float length = along.Magnitude();
    if (length <= 0) {
      error_ = "the character did not move";
      return;
    }
    velocity_ = {along.x / length * play.speed(), along.y / length * play.speed()};
    body_->SetVelocity(velocity_);
    runner_ = &runner;
    for (int i = 0; i < 2; ++i) world_.Step(kFrameSeconds);  // Starts run
  }

  const std::string& error() const { return error_; }
  int stripped() const { return stripped_; }
  void Frame() { world_.Step(kFrameSeconds); }
  // Past the end of the character's stretch.
  bool NeedsReset() {
    world_.MakeCurrent();
    const Vector3 p = runner_->transform().position();
    return (p - start_).Magnitude() >= (end_ - start_).Magnitude();
  }
  void Reset() {
    world_.MakeCurrent();
    runner_->transform().SetPosition(start_);
    body_->SetVelocity(velocity_);
  }
  void CountLevelParts(int& colliders, int& sprites) {
    world_.MakeCurrent();
    for (GameObject* o : world_.FindGameObjectsWithTag("Level")) CountParts(*o, colliders, sprites);
  }

 private:
  World world_;
  std::string error_;
  Vector3 start_, end_;
  GameObject* runner_ = nullptr;
  Rigidbody2D* body_ = nullptr;
  Vector2 velocity_;
  int stripped_ = 0;
};

// Both sides of one level, or the reason they cannot be compared.
struct Sides {
  Sides(Process& process, int level) : play(process, level), engine(play, level) {
    if (!play.error().empty())
      error = "play: " + play.error();
    else if (!engine.error().empty())
      error = "engine: " + engine.error();
    if (!error.empty()) return;
    int playColliders = 0, playSprites = 0, engineColliders = 0, engineSprites = 0;
    play.CountLevelParts(playColliders, playSprites);
    engine.CountLevelParts(engineColliders, engineSprites);
    if (playColliders != engineColliders || playSprites != engineSprites)
      error = "the two levels differ: " + std::to_string(playColliders) + " colliders and " +
              std::to_string(playSprites) + " sprites in play, " + std::to_string(engineColliders) + " and " +
              std::to_string(engineSprites) + " for the engine";
    colliders = playColliders;
    sprites = playSprites;
  }
  PlayRun play;
  EngineRun engine;
  std::string error;
  int colliders = 0, sprites = 0;
};

void RestartOrFail(benchmark::State& state, PlayRun& play, int& restarts) {
  if (!play.RanTheStretch()) {
    state.SkipWithError("the character did not run the whole stretch; the run is not the trial run");
    return;
  }
  if (!play.Restart()) state.SkipWithError(play.error().c_str());
  ++restarts;
}

void BM_PlayFrame(benchmark::State& state) {
  Process& process = Shared();
  PlayRun play(process, static_cast<int>(state.range(0)));
  if (!play.error().empty()) {
    state.SkipWithError(play.error().c_str());
    return;
  }
  int restarts = 0;
  for (auto _ : state) {
    play.Frame();
    if (play.NeedsRestart()) {
      state.PauseTiming();
      RestartOrFail(state, play, restarts);
      state.ResumeTiming();
    }
  }
  state.counters["stretch_frames"] = play.stretchFrames();
  state.counters["restarts"] = restarts;
  state.counters["objects"] = static_cast<double>(play.world().ObjectCount());
}
BENCHMARK(BM_PlayFrame)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_EngineFrameSameLevel(benchmark::State& state) {
  Process& process = Shared();
  Sides sides(process, static_cast<int>(state.range(0)));
  if (!sides.error.empty()) {
    state.SkipWithError(sides.error.c_str());
    return;
  }
  for (auto _ : state) {
    sides.engine.Frame();
    if (sides.engine.NeedsReset()) {
      state.PauseTiming();
      sides.engine.Reset();
      state.ResumeTiming();
    }
  }
  state.counters["colliders"] = sides.colliders;
  state.counters["sprites"] = sides.sprites;
  state.counters["stripped"] = sides.engine.stripped();
  state.counters["speed"] = sides.play.speed();
}
BENCHMARK(BM_EngineFrameSameLevel)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_PlayOverEngine(benchmark::State& state) {
  Process& process = Shared();
  Sides sides(process, static_cast<int>(state.range(0)));
  if (!sides.error.empty()) {
    state.SkipWithError(sides.error.c_str());
    return;
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration playTime{}, engineTime{};
  int restarts = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    sides.play.Frame();
    const auto t1 = Clock::now();
    sides.engine.Frame();
    const auto t2 = Clock::now();
    playTime += t1 - t0;
    engineTime += t2 - t1;
    if (sides.play.NeedsRestart() || sides.engine.NeedsReset()) {
      state.PauseTiming();
      if (sides.play.NeedsRestart()) RestartOrFail(state, sides.play, restarts);
      if (sides.engine.NeedsReset()) sides.engine.Reset();
      state.ResumeTiming();
    }
  }
  const double iterations = static_cast<double>(state.iterations());
  using Micro = std::chrono::duration<double, std::micro>;
  state.counters["play_us"] = Micro(playTime).count() / iterations;
  state.counters["engine_us"] = Micro(engineTime).count() / iterations;
  state.counters["ratio"] =
      engineTime.count() > 0 ? static_cast<double>(playTime.count()) / static_cast<double>(engineTime.count()) : 0;
  state.counters["restarts"] = restarts;
}
// Repeated, so that the median ratio is reported.
BENCHMARK(BM_PlayOverEngine)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tp
