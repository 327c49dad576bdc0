// Cost of one headless frame of the game in play against the engine alone
// doing the same level, paired in one loop (Paired.h).
//
// Play side: the scene LevelGame with level <level> started in it as `play N`
// does (the scene's first frame, then a press on the level's map button, with
// the help panel already closed once): every game component of the scene, the
// level template placed by the loader, and character 0 from its template.
// Settings come from a SQLite store in a temporary folder, sounds go to the
// recording backend, as in a headless run of the game. The autoplay bot
// (bot/AutoPlayer) taps for the character for kBotFrames, so it runs, turns
// at arrows and crosses the level's markers (each a save); then the bot lets
// go and the character dies at the next arrow. Every frame from the one after
// the character is placed to the one it dies in is timed: its Start, the
// level-up marker it stands on and the save that makes, the turns, the later
// markers' saves and the death are all in. The restart (a fresh store, the
// scene loaded again, the level placed, the character placed) is not timed:
// the engine side has no scene load to set against it. Every attempt
// is the same run: same seed, same empty store, same taps.
//
// Engine side: the same level's scene and colliders stepped with the game's
// components left out rather than disabled: a disabled component still has
// its Start, its trigger messages and its routines, and those are the game's
// logic we want out of the engine's number. So: the level template without
// the game's component kinds, placed where the loader places it; the play
// scene's camera object with the engine's components only; character 0 from
// its template with its body, collider, sprite, animator and audio source but
// no PlayerController. The character's body is put, each frame, where the
// game's character was in the same frame of a trial run, with the velocity
// that takes it to the next frame's place, so it crosses the same tiles and
// its trigger contacts are the game's.
//
// Ratio: play frame over engine frame; target at most 1.3 on every level.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Paired.h"
#include "app/ProjectSettings.h"
#include "app/Registration.h"
#include "bot/AutoPlayer.h"
#include "core/StoreKeys.h"
#include "core/TrackGeometry.h"
#include "desktop/audio/ClipSynth.h"
#include "engine/Assets.h"
#include "engine/DataReader.h"
#include "engine/FrameInput.h"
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
// How long the bot plays before it lets go: long enough for turns and
// markers on every level, short of any level's end.
constexpr int kBotFrames = 6 * 60;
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
    // A trial run records where the character is in every frame until it dies.
    if (!Restart()) return;
    path_.push_back(Character()->transform().position());
    while (Character() && static_cast<int>(path_.size()) < kMaxRunFrames) {
      Frame();
      if (GameObject* c = Character()) path_.push_back(c->transform().position());
    }
    if (Character()) {
      error_ = "the character never died: the run timed would have no end";
      return;
    }
    stretchFrames_ = static_cast<int>(path_.size());
    trialTaps_ = bot_.taps();
    GameObject* levelRoot = nullptr;
    for (GameObject* o : world_.FindGameObjectsWithTag("Level")) levelRoot = o;
    if (levelRoot) levelAt_ = levelRoot->transform().position();
    Restart();
  }

  const std::string& error() const { return error_; }
  bool NeedsRestart() const { return framesLeft_ <= 0; }

  // A fresh attempt at the level, stepped until the character is placed (the
  // frame that places it is the first one timed after this). False (with
  // error() set) when it does not start.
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
    bot_ = AutoPlayer();
    tap_ = false;
    frame_ = 0;
    framesLeft_ = stretchFrames_;
    return true;
  }

  // One frame with the tap the bot decided after the frame before.
  void Frame() {
    world_.MakeCurrent();
    FrameInput input;
    input.tap = tap_;
    world_.SetFrameInput(input);
    world_.Step(kFrameSeconds);
    const bool tap = bot_.Look();
    tap_ = tap && frame_ < kBotFrames;
    ++frame_;
    --framesLeft_;
  }

  // Checked when an attempt ends: it was the trial run again (the character
  // died in the same frame, after as many taps).
  bool RanTheTrial() {
    world_.MakeCurrent();
    return !Character() && bot_.taps() == trialTaps_;
  }

  World& world() { return world_; }
  int stretchFrames() const { return stretchFrames_; }
  int taps() const { return trialTaps_; }
  const std::vector<Vector3>& path() const { return path_; }
  Vector3 levelAt() const { return levelAt_; }
  void CountLevelParts(int& colliders, int& sprites) {
    world_.MakeCurrent();
    for (GameObject* o : world_.FindGameObjectsWithTag("Level")) CountParts(*o, colliders, sprites);
  }

 private:
  Process& process_;
  int level_;
  World world_;
  std::string error_;
  AutoPlayer bot_;
  bool tap_ = false;
  int frame_ = 0;
  int trialTaps_ = 0;
  int stretchFrames_ = 0;
  int framesLeft_ = 0;
  std::vector<Vector3> path_;
  Vector3 levelAt_;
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
  EngineRun(const PlayRun& play, int level) : path_(play.path()) {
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
    if (path_.size() < 2) {
      error_ = "the play run has no path";
      return;
    }
    const Vector3 start = path_.front();
    GameObject* camera = world_.Instantiate(EngineOnly(*cameraDef, stripped),
                                            Vector3{start.x, start.y, start.z - kCameraDistance}, 0.0f, nullptr);
    GameObject* character = world_.Instantiate(EngineOnly(*characterDef, stripped), start, 0.0f, nullptr);
    body_ = character ? character->GetComponent<Rigidbody2D>() : nullptr;
    if (!camera || !body_) {
      error_ = "the camera or the character does not build for the engine alone";
      return;
    }
    runner_ = character;
    stripped_ = stripped;
    for (int i = 0; i < 2; ++i) world_.Step(kFrameSeconds);  // Starts run
    Reset();
  }

  const std::string& error() const { return error_; }
  int stripped() const { return stripped_; }
  // The character's body where the game's was in this frame, heading for
  // where it was in the next.
  void Frame() {
    world_.MakeCurrent();
    const size_t i = std::min(frame_, path_.size() - 2);
    runner_->transform().SetPosition(path_[i]);
    const Vector3 step = path_[i + 1] - path_[i];
    body_->SetVelocity({step.x / static_cast<float>(kFrameSeconds), step.y / static_cast<float>(kFrameSeconds)});
    world_.Step(kFrameSeconds);
    ++frame_;
  }
  void Reset() { frame_ = 0; }
  void CountLevelParts(int& colliders, int& sprites) {
    world_.MakeCurrent();
    for (GameObject* o : world_.FindGameObjectsWithTag("Level")) CountParts(*o, colliders, sprites);
  }

 private:
  World world_;
  std::string error_;
  std::vector<Vector3> path_;
  size_t frame_ = 0;
  GameObject* runner_ = nullptr;
  Rigidbody2D* body_ = nullptr;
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

constexpr int kRounds = 400;
constexpr int kFramesPerRound = 4;

void BM_PlayOverEngine(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  Process& process = Shared();
  Sides sides(process, level);
  bench::Row row;
  row.benchmark = "game frame / engine frame";
  row.sizes = "level " + std::to_string(level);
  if (!sides.error.empty()) {
    for (auto _ : state) {
    }
    row.note = sides.error;
    bench::Report(row);
    return;
  }
  int restarts = 0;
  std::string error;
  const bench::PairedTimes t = bench::RunPaired(
      state, bench::Clock::kCpu, kFramesPerRound, [&] { sides.play.Frame(); }, [&] { sides.engine.Frame(); },
      [&] {
        // A round may run past the death: the frames after it are the dead
        // character's screen, a few in a few hundred rounds.
        if (!sides.play.NeedsRestart()) return;
        if (!sides.play.RanTheTrial()) error = "an attempt was not the trial run again";
        if (!sides.play.Restart()) error = sides.play.error();
        sides.engine.Reset();
        ++restarts;
      });
  if (!error.empty()) state.SkipWithError(error.c_str());
  state.counters["run_frames"] = sides.play.stretchFrames();
  state.counters["taps"] = sides.play.taps();
  state.counters["restarts"] = restarts;
  state.counters["colliders"] = sides.colliders;
  row = bench::RatioRow("game frame / engine frame",
                        row.sizes + ", " + std::to_string(sides.play.taps()) + " taps, " +
                            std::to_string(sides.play.stretchFrames()) + " fr",
                        t, 1.3);
  if (!error.empty()) row.note = error;
  bench::Report(row);
}
BENCHMARK(BM_PlayOverEngine)
    ->Arg(1)
    ->Arg(30)
    ->Arg(60)
    ->Arg(100)
    ->Arg(145)
    ->Iterations(kRounds)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tp
