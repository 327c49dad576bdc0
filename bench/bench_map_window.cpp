// Cost of the play scene's frames in a real window: the level map, a drag of
// its pages, the game-over panel, each set against a frame of level 1 in play
// or against a bare SDL program, in the same run. The window is set up as in
// bench_render_window.cpp (720x1280, an accelerated renderer or the software
// one, no vsync) and every frame on either side ends the same way:
//   /0  SDL_RenderReadPixels of one pixel: the driver finishes every draw first
//   /1  SDL_RenderPresent (on llvmpipe this also copies the frame to the X server)
//
// The scene is LevelGame on an in-memory store holding "ValueMaxLevel" 30
// (levels 1 to 30 open, the map opens on page 2) and "HelpPanel" 1 (the help
// panel was closed once, so a level starts without it). All 145 level
// buttons are in the scene; the scroller shows only the current page.
//
// BM_WindowMapOverBare: SceneRenderer::Render of the map after its first
// frame against one SDL_RenderGeometry of as many quads as Render drew, each
// where its counterpart is on screen (world sprites by their corners, images
// by their rectangles, labels by their rendered size, cut to the scroll
// view's clip), all from one atlas texture, untinted, over the same
// background fill; the vertex array is made once, ahead. What the ratio sets
// against that is what the bare side leaves out: label textures and atlas
// pages (texture switches), clip changes and the draw calls they cost, and
// the walk over the scene. "ui_objects" counts every object under a canvas
// (inactive ones too), "ui_active" those active, "ui_drawn" those Render drew
// a quad for. Target: a ratio of at most 1.5.
//
// BM_WindowMapOffscreenPages: the same map frame with only the current page
// object active (as the scroller leaves it) against the map with all 12 page
// objects active, the content still on page 2, so that 11 pages lie outside
// the scroll view; two worlds drawn by one SceneRenderer. "ratio" is the
// time with every page active over the time with one.
//
// BM_WindowMapDragFrame: a frame while the player drags the pages (the
// pointer held on the scroll view and moved 6 pixels a frame, back and forth
// over 240 pixels, through UiEvents), the world stepped and drawn from its
// render callback as the game does. BM_WindowGameOverFrame: a frame with the
// game-over panel up after level 1 ended (nobody taps; stepped until the
// panel is shown). Each is timed in the same loop as frames of level 1 in
// play on the same store, stepped and drawn the same way: the one world goes
// through the phases in turn (drag or game over, then play, or the other
// way), each phase as many frames as the character runs untouched up the
// level's first straight between a warm-up and a margin before its death;
// loading the scene, starting the level and waiting for the panel are not
// timed. These report microseconds, not a target: "drag_us" or "gameover_us",
// "play_us", and "ratio", the first over the play frame.
//
// Without a display these report an error and skip.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BenchWindow.h"
#include "app/ProjectSettings.h"
#include "app/Registration.h"
#include "core/StoreKeys.h"
#include "desktop/audio/ClipSynth.h"
#include "desktop/render/QuadBatch.h"
#include "desktop/render/SceneRenderer.h"
#include "desktop/render/SpriteAtlas.h"
#include "desktop/render/TextCache.h"
#include "desktop/render/UiRenderer.h"
#include "desktop/render/ViewTransform.h"
#include "desktop/render/WorldRenderer.h"
#include "engine/Assets.h"
#include "engine/World.h"
#include "engine/settings/MemorySettingsStore.h"
#include "flow/LevelButtonPress.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/SettingsStore.h"
#include "platform/UI.h"
#include "player/PlayerController.h"

namespace {

using namespace tp;
using namespace tp::desktop;
using tp::bench::AddQuad;
using tp::bench::AddWorldSpriteQuads;
using tp::bench::Corners;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 720, kHeight = 1280;
constexpr Viewport kArea{0, 0, kWidth, kHeight};
constexpr double kFrameSeconds = 1.0 / 60;
constexpr uint32_t kSeed = 1;  // the game's default --seed
constexpr const char* kScene = "LevelGame";
constexpr int kMapMaxLevel = 30;
constexpr int kLevel = 1;
constexpr const char* kBareSprite = "White";  // a sprite of the map's own atlas for the bare quads
constexpr const char* kScrollPath = "Canvas2/Scroll";
constexpr const char* kContentPath = "Canvas2/Scroll/Content";
constexpr const char* kGameOverPath = "Canvas1/GameOver";
constexpr int kPages = 12;
// As in bench_play.cpp: the character's start and the level-up marker it
// stands on are over after the warm-up; the margin keeps it clear of the
// death zone it runs into.
constexpr int kWarmUpFrames = 15;
constexpr int kMarginFrames = 15;
constexpr int kMaxStartFrames = 120;
constexpr int kMaxRunFrames = 60 * 60;
constexpr int kMaxPanelFrames = 5 * 60;
// The drag: past the threshold that makes a press a drag, then back and forth.
constexpr float kDragStepPixels = 6;
constexpr float kDragSwingPixels = 120;
constexpr int kDragWarmUpFrames = 5;  // the labels of a freshly loaded map are rendered in these

// The window with its renderer; the scenes and their renderers belong to each benchmark.
struct Window {
  Window() {
    error = tp::bench::OpenBenchWindow(kWidth, kHeight, window, renderer, description);
    if (!error.empty()) return;
  }
  ~Window() {
    // The other window benchmarks end SDL with SDL_Quit at exit, which takes
    // this window and its renderer with it: then there is nothing left to free.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Ends a frame on either side: `present` presents, else one pixel is read back.
  void Finish(bool present) {
    if (present) {
      SDL_RenderPresent(renderer);
      return;
    }
    const SDL_Rect one{0, 0, 1, 1};
    Uint32 pixel = 0;
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, sizeof pixel);
    benchmark::DoNotOptimize(pixel);
  }

  std::string error, description;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
};

// What every run of the game sets up once, and again before each benchmark
// here: the other benchmarks of this program change the asset roots, the
// layers, the screen size and the store.
struct Process {
  Process() {
    if (!TypeRegistry::Get().Find("LevelLoader")) RegisterAllComponents();
    ClipSynth::LoadAssets();  // sound lengths, so that sources stop playing as in the game
  }
  ~Process() {
    if (ActiveSettingsStore() == &store) SetActiveSettingsStore(nullptr);
  }
  // "" or why the scene cannot run.
  std::string Use() {
    Screen::SetSize(kWidth, kHeight);
    Assets::SetOverrideRoot(std::nullopt);
    Assets::ClearCaches();
    Physics2D::ResetLayerCollisionMatrix();
    SetActiveSettingsStore(&store);
    if (std::string why = LoadProjectSettings(); !why.empty()) return "project settings: " + why;
    return "";
  }

  MemorySettingsStore store;
};

// The window and the process, or why the benchmarks cannot run.
struct Shared {
  Window window;
  Process process;
  std::string error;
};

Shared& Setup() {
  static Shared shared;
  shared.error = shared.window.error;
  if (shared.error.empty()) shared.error = shared.process.Use();
  return shared;
}

GameObject* Character() {
  PlayerController* player = PlayerController::_instance.get();
  return player ? &player->gameObject() : nullptr;
}

// A fresh store as the benchmarks' player has it, the scene loaded in
// `world` and its first frame run. "" or what went wrong.
std::string OpenMap(Process& process, World& world) {
  world.MakeCurrent();
  process.store.DeleteAll();
  PlayerPrefs::SetInt(key::kValueMaxLevel, kMapMaxLevel);
  PlayerPrefs::SetInt(key::kHelpPanel, 1);
  AudioBackend::Install(nullptr);  // a fresh recording backend: the old one's records are let go
  world.Seed(kSeed);
  world.SetSceneLoader([](std::string_view name) { return Assets::LoadScene(name); });
  if (!world.LoadSceneNow(kScene)) return std::string("the scene ") + kScene + " does not load";
  world.Step(kFrameSeconds);
  return "";
}

std::vector<GameObject*> Pages(World& world) {
  std::vector<GameObject*> out;
  world.MakeCurrent();
  GameObject* content = world.Find(kContentPath);
  if (!content) return out;
  for (int i = 0; i < content->transform().childCount(); ++i)
    out.push_back(&content->transform().GetChild(i).gameObject());
  return out;
}

int ActivePages(World& world) {
  int active = 0;
  for (GameObject* page : Pages(world)) active += page->activeSelf();
  return active;
}

// ---- the bare map --------------------------------------------------------------

struct UiCount {
  int objects = 0, active = 0;
};

void CountUi(const GameObject& object, bool activeAbove, UiCount& count) {
  const bool active = activeAbove && object.activeSelf();
  ++count.objects;
  count.active += active;
  const Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) CountUi(t.GetChild(i).gameObject(), active, count);
}

// Every object under a canvas, and those of them active.
UiCount CountUi(World& world) {
  UiCount count;
  std::vector<const GameObject*> todo;
  for (const GameObject* root : world.Roots()) todo.push_back(root);
  while (!todo.empty()) {
    const GameObject* o = todo.back();
    todo.pop_back();
    if (o->GetComponent<Canvas>()) {
      CountUi(*o, o->activeSelf(), count);
      continue;
    }
    for (int i = 0; i < o->transform().childCount(); ++i) todo.push_back(&o->transform().GetChild(i).gameObject());
  }
  return count;
}

SDL_Rect Cut(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect r{};
  if (!SDL_IntersectRect(&a, &b, &r)) return {0, 0, 0, 0};
  return r;
}

// The quads Render draws for `world` now (its viewport the whole window), at
// the places it draws them, each with `look`'s texture coordinates; `drawn`
// gets the UI objects they belong to.
std::vector<SDL_Vertex> BareQuads(World& world, SceneRenderer& scene, const AtlasSprite& look,
                                  std::set<const GameObject*>& drawn) {
  std::vector<SDL_Vertex> out;
  world.MakeCurrent();  // for Camera::main()
  AddWorldSpriteQuads(world, scene.atlas(), look, kWidth, kHeight, out);
  std::vector<UiDraw> ui;
  UiRenderer::Collect(world, ui);  // Screen is the window's size: UI units are pixels
  const SDL_Rect full{0, 0, kWidth, kHeight};
  std::vector<SDL_Rect> clips;  // whole pixels, as Render sets them
  for (const UiDraw& d : ui) {
    SDL_FRect r{d.rect.x, kHeight - d.rect.y - d.rect.height, d.rect.width, d.rect.height};  // y down
    if (d.kind == UiDraw::Kind::BeginClip) {
      const SDL_Rect own{static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                         static_cast<int>(std::lround(r.w)), static_cast<int>(std::lround(r.h))};
      clips.push_back(Cut(clips.empty() ? full : clips.back(), own));
      continue;
    }
    if (d.kind == UiDraw::Kind::EndClip) {
      if (!clips.empty()) clips.pop_back();
      continue;
    }
    const SDL_Rect& area = clips.empty() ? full : clips.back();
    if (area.w <= 0 || area.h <= 0) continue;  // Render skips these too
    if (UiRenderer::OutOfView(r, area)) continue;
    if (d.kind == UiDraw::Kind::Text) {
      // The label Render drew, looked up by the same key (a different key would render it again).
      const int anchor = static_cast<int>(d.text->alignment);
      const TextKey key{d.text->text, UiRenderer::PixelSize(*d.text, d.pixelScale, 1),
                        static_cast<int>(std::floor(r.w)), static_cast<LineAlign>(anchor % 3)};
      const TextCache::Label* label = scene.labels().Get(Ref<Text>(*d.text).id(), key);
      if (!label) continue;
      const float w = static_cast<float>(label->width), h = static_cast<float>(label->height);
      r = {std::round(r.x + (r.w - w) * 0.5f * static_cast<float>(anchor % 3)),
           std::round(r.y + (r.h - h) * 0.5f * static_cast<float>(anchor / 3)), w, h};
    }
    // Cut to the clip, so that both sides fill the same pixels; a quad cut
    // away entirely still counts: Render draws it with no area.
    const SDL_FRect clip{static_cast<float>(area.x), static_cast<float>(area.y), static_cast<float>(area.w),
                         static_cast<float>(area.h)};
    if (const SDL_FRect whole = r; !SDL_IntersectFRect(&clip, &whole, &r)) r.w = r.h = 0;
    AddQuad(out, Corners(r), look);
    drawn.insert(d.object);
  }
  return out;
}

// Times `drawA` and `drawB`, each with its Finish, in every iteration, in
// alternating order; returns their times per frame in microseconds.
template <class DrawA, class DrawB>
std::pair<double, double> Paired(benchmark::State& state, Window& w, DrawA drawA, DrawB drawB) {
  const bool present = state.range(0) == 1;
  Clock::duration aTime{}, bTime{};
  auto timed = [&](auto& draw, Clock::duration& total) {
    const auto t0 = Clock::now();
    draw();
    w.Finish(present);
    total += Clock::now() - t0;
  };
  bool aFirst = true;
  for (auto _ : state) {
    if (aFirst) {
      timed(drawA, aTime);
      timed(drawB, bTime);
    } else {
      timed(drawB, bTime);
      timed(drawA, aTime);
    }
    aFirst = !aFirst;
  }
  const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  const auto micros = [&](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count() / frames; };
  state.SetLabel(w.description + (present ? ", present" : ", read one pixel"));
  return {micros(aTime), micros(bTime)};
}

void BM_WindowMapOverBare(benchmark::State& state) {
  Shared& s = Setup();
  if (!s.error.empty()) return state.SkipWithError(s.error.c_str());
  World map;
  if (std::string why = OpenMap(s.process, map); !why.empty()) return state.SkipWithError(why.c_str());
  if (ActivePages(map) != 1) return state.SkipWithError("the map does not show exactly one page after its first frame");
  SceneRenderer scene(s.window.renderer, std::filesystem::path());
  scene.Render(map, kArea);  // rasterises the sprites and renders the labels, as the map's first frame does
  map.MakeCurrent();
  const Camera* camera = Camera::main();
  const SDL_Color background = QuadBatch::ToSdl(camera ? camera->backgroundColor : Color::black());
  const int renders = scene.labels().renders();
  std::set<const GameObject*> drawn;
  const std::vector<SDL_Vertex> bare = BareQuads(map, scene, scene.atlas().Acquire(kBareSprite), drawn);
  std::vector<int> indices;
  for (int q = 0; q < static_cast<int>(bare.size() / 4); ++q)
    for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(q * 4 + k);
  scene.Render(map, kArea);
  const SceneRenderer::Stats stats = scene.lastStats();
  if (stats.quads != static_cast<int>(bare.size() / 4) || scene.labels().renders() != renders) {
    const std::string why = "the bare map quads do not match Render's: " + std::to_string(bare.size() / 4) +
                            " against " + std::to_string(stats.quads) + " quads, " +
                            std::to_string(scene.labels().renders() - renders) + " labels rendered again";
    return state.SkipWithError(why.c_str());
  }
  SDL_Renderer* renderer = s.window.renderer;
  SDL_Texture* texture = scene.atlas().Acquire(kBareSprite).texture;
  const auto [sceneUs, bareUs] = Paired(
      state, s.window, [&] { scene.Render(map, kArea); },
      [&] {
        SDL_SetRenderDrawColor(renderer, background.r, background.g, background.b, 255);
        SDL_RenderFillRect(renderer, nullptr);
        SDL_RenderGeometry(renderer, texture, bare.data(), static_cast<int>(bare.size()), indices.data(),
                           static_cast<int>(indices.size()));
      });
  const UiCount ui = CountUi(map);
  state.counters["ratio"] = bareUs > 0 ? sceneUs / bareUs : 0;
  state.counters["scene_us"] = sceneUs;
  state.counters["bare_us"] = bareUs;
  state.counters["quads"] = scene.lastStats().quads;
  state.counters["calls"] = scene.lastStats().geometryCalls;
  state.counters["ui_objects"] = ui.objects;
  state.counters["ui_active"] = ui.active;
  state.counters["ui_drawn"] = static_cast<double>(drawn.size());
}
BENCHMARK(BM_WindowMapOverBare)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_WindowMapOffscreenPages(benchmark::State& state) {
  Shared& s = Setup();
  if (!s.error.empty()) return state.SkipWithError(s.error.c_str());
  World one, all;
  if (std::string why = OpenMap(s.process, one); !why.empty()) return state.SkipWithError(why.c_str());
  if (std::string why = OpenMap(s.process, all); !why.empty()) return state.SkipWithError(why.c_str());
  for (GameObject* page : Pages(all)) page->SetActive(true);
  if (ActivePages(one) != 1 || ActivePages(all) != kPages)
    return state.SkipWithError("the two maps do not show 1 and 12 page objects");
  SceneRenderer scene(s.window.renderer, std::filesystem::path());
  scene.Render(one, kArea);
  const SceneRenderer::Stats oneStats = scene.lastStats();
  scene.Render(all, kArea);
  const SceneRenderer::Stats allStats = scene.lastStats();
  const auto [oneUs, allUs] = Paired(
      state, s.window, [&] { scene.Render(one, kArea); }, [&] { scene.Render(all, kArea); });
  state.counters["ratio"] = oneUs > 0 ? allUs / oneUs : 0;
  state.counters["one_page_us"] = oneUs;
  state.counters["all_pages_us"] = allUs;
  state.counters["quads_one"] = oneStats.quads;
  state.counters["quads_all"] = allStats.quads;
  state.counters["calls_one"] = oneStats.geometryCalls;
  state.counters["calls_all"] = allStats.geometryCalls;
}
BENCHMARK(BM_WindowMapOffscreenPages)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- frames of the game in play -------------------------------------------------

// The play scene in one world, drawn into the window from the world's render
// callback (as the game draws it), every frame ended as the benchmark ends
// its frames, timed or not.
class PlayScene {
 public:
  PlayScene(Shared& shared, bool present)
      : process_(shared.process),
        window_(shared.window),
        present_(present),
        scene_(shared.window.renderer, std::filesystem::path()) {
    world_.SetRenderCallback([this] { scene_.Render(world_, kArea); });
    // A trial run finds how long the character runs untouched, and that the
    // panel comes up after it.
    if (!OpenMap() || !StartLevel()) return;
    int frames = 0;
    while (Character() && frames < kMaxRunFrames) {
      Frame();
      ++frames;
    }
    if (Character()) {
      error_ = "the character never died: the stretch timed would have no end";
      return;
    }
    stretchFrames_ = frames - kMarginFrames;
    if (stretchFrames_ < 1) error_ = "the character died within kMarginFrames of the warm-up";
    if (error_.empty()) WaitForPanel();
  }
  ~PlayScene() { world_.SetRenderCallback(nullptr); }
  PlayScene(const PlayScene&) = delete;
  PlayScene& operator=(const PlayScene&) = delete;

  const std::string& error() const { return error_; }
  int stretchFrames() const { return stretchFrames_; }

  void Frame() {
    world_.Step(kFrameSeconds);
    window_.Finish(present_);
  }

  // Records why the run cannot go on; returns false.
  bool Fail(const std::string& why) { return Check(why.empty() ? "failed" : why); }

  // The map of a fresh store in view, after its first frame.
  bool OpenMap() { return Check(::OpenMap(process_, world_)); }

  // Level 1 pressed on the map and stepped until its character has run kWarmUpFrames.
  bool StartLevel() {
    if (!Check(PressLevelButton(kLevel))) return false;
    for (int i = 0; i < kMaxStartFrames && !Character(); ++i) Frame();
    if (!Character()) return Check("level 1 placed no character");
    for (int i = 0; i < kWarmUpFrames; ++i) Frame();
    return Check(Running() ? "" : "the character did not survive the warm-up");
  }
  // The character is there and runs (it stops at its death).
  bool Running() {
    world_.MakeCurrent();
    const GameObject* c = Character();
    const Rigidbody2D* body = c ? c->GetComponent<Rigidbody2D>() : nullptr;
    return body && !body->isKinematic();
  }

  // Stepped until the game-over panel is up.
  bool WaitForPanel() {
    for (int i = 0; i < kMaxPanelFrames && !PanelShown(); ++i) Frame();
    return Check(PanelShown() ? "" : "the game-over panel did not come up within 5 s of the death");
  }
  bool PanelShown() {
    world_.MakeCurrent();
    const GameObject* panel = world_.Find(kGameOverPath);
    return panel && panel->activeInHierarchy();
  }

  // Presses on the middle of the scroll view and moves until the press is a
  // drag, then steps kDragWarmUpFrames of the drag.
  bool BeginDrag() {
    world_.MakeCurrent();
    const GameObject* scroll = world_.Find(kScrollPath);
    const RectTransform* rect = scroll ? scroll->GetComponent<RectTransform>() : nullptr;
    scrollView_ = Ref<ScrollRect>(scroll ? scroll->GetComponent<ScrollRect>() : nullptr);
    const std::optional<ScreenRect> area = rect ? rect->GetScreenRect() : std::nullopt;
    if (!area || !scrollView_) return Check("no scroll view at Canvas2/Scroll");
    pressAt_ = area->center();
    offset_ = 0;
    direction_ = 1;
    UiEvents::PointerDown(pressAt_);
    for (int i = 0; i < kDragWarmUpFrames; ++i) DragFrame();
    return Check(Dragging() ? "" : "the press on the scroll view did not become a drag");
  }
  void DragFrame() {
    offset_ += direction_ * kDragStepPixels;
    if (std::abs(offset_) >= kDragSwingPixels) direction_ = -direction_;
    world_.MakeCurrent();
    UiEvents::PointerMove({pressAt_.x + offset_, pressAt_.y});
    Frame();
  }
  bool Dragging() {
    world_.MakeCurrent();
    const ScrollRect* view = scrollView_.get();
    return view && view->dragging();
  }
  void EndDrag() {
    world_.MakeCurrent();
    UiEvents::PointerUp({pressAt_.x + offset_, pressAt_.y});
    Frame();
  }

 private:
  bool Check(const std::string& why) {
    if (!why.empty()) error_ = why;
    return why.empty();
  }

  Process& process_;
  Window& window_;
  bool present_;
  SceneRenderer scene_;
  World world_;
  std::string error_;
  int stretchFrames_ = 0;
  Ref<ScrollRect> scrollView_;
  Vector2 pressAt_;
  float offset_ = 0, direction_ = 1;
};

// One phase of frames of one kind: its time and count.
struct Phase {
  Clock::duration time{};
  double frames = 0;
  double Micros() const { return frames > 0 ? std::chrono::duration<double, std::micro>(time).count() / frames : 0; }
};

// Runs the two phases in turn, stretchFrames() frames each: `frameA` or
// `frameB` is one iteration, timed into its phase; `toB` and `toA` pass
// from one to the other untimed and return false (error set) when they fail.
template <class FrameA, class ToB, class FrameB, class ToA>
void Alternate(benchmark::State& state, PlayScene& run, Phase& a, Phase& b, FrameA frameA, ToB toB, FrameB frameB,
               ToA toA) {
  bool inA = true;
  int left = run.stretchFrames();
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (inA)
      frameA();
    else
      frameB();
    Phase& phase = inA ? a : b;
    phase.time += Clock::now() - t0;
    ++phase.frames;
    if (--left > 0) continue;
    state.PauseTiming();
    if (!(inA ? toB() : toA())) {
      state.SkipWithError(run.error().c_str());
      state.ResumeTiming();
      break;
    }
    inA = !inA;
    left = run.stretchFrames();
    state.ResumeTiming();
  }
}

void BM_WindowMapDragFrame(benchmark::State& state) {
  Shared& s = Setup();
  if (!s.error.empty()) return state.SkipWithError(s.error.c_str());
  PlayScene run(s, state.range(0) == 1);
  if (run.error().empty() && run.OpenMap()) run.BeginDrag();
  if (!run.error().empty()) return state.SkipWithError(run.error().c_str());
  Phase drag, play;
  Alternate(
      state, run, drag, play, [&] { run.DragFrame(); },
      [&] {
        if (!run.Dragging()) return run.Fail("the drag ended before its phase did");
        run.EndDrag();
        return run.StartLevel();
      },
      [&] { run.Frame(); },
      [&] {
        if (!run.Running()) return run.Fail("the character did not run the whole stretch");
        return run.OpenMap() && run.BeginDrag();
      });
  if (state.error_occurred()) return;
  state.counters["drag_us"] = drag.Micros();
  state.counters["play_us"] = play.Micros();
  state.counters["ratio"] = play.Micros() > 0 ? drag.Micros() / play.Micros() : 0;
  state.counters["phase_frames"] = run.stretchFrames();
  state.SetLabel(s.window.description + (state.range(0) == 1 ? ", present" : ", read one pixel"));
}
BENCHMARK(BM_WindowMapDragFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_WindowGameOverFrame(benchmark::State& state) {
  Shared& s = Setup();
  if (!s.error.empty()) return state.SkipWithError(s.error.c_str());
  PlayScene run(s, state.range(0) == 1);
  if (run.error().empty() && run.OpenMap()) run.StartLevel();
  if (!run.error().empty()) return state.SkipWithError(run.error().c_str());
  Phase play, over;
  Alternate(
      state, run, play, over, [&] { run.Frame(); },
      [&] {
        if (!run.Running()) return run.Fail("the character did not run the whole stretch");
        return run.WaitForPanel();
      },
      [&] { run.Frame(); },
      [&] {
        if (!run.PanelShown()) return run.Fail("the game-over panel went away before its phase ended");
        return run.OpenMap() && run.StartLevel();
      });
  if (state.error_occurred()) return;
  state.counters["gameover_us"] = over.Micros();
  state.counters["play_us"] = play.Micros();
  state.counters["ratio"] = play.Micros() > 0 ? over.Micros() / play.Micros() : 0;
  state.counters["phase_frames"] = run.stretchFrames();
  state.SetLabel(s.window.description + (state.range(0) == 1 ? ", present" : ", read one pixel"));
}
BENCHMARK(BM_WindowGameOverFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
