// The game in a web page. The browser's frame callback steps one frame at a
// time (FramedApp): a page must never block. The progress lives in a SQLite
// file on the browser's IndexedDB, mounted at /save: it is read before the
// game starts, and written back after each save the game makes and when the
// page is hidden (web/shell.html asks for that). The JavaScript side is
// web/library.js.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/Recording.h"
#include "desktop/DesktopApp.h"
#include "engine/World.h"
#include "engine/settings/SqliteSettingsStore.h"
#include "flow/LevelManager.h"
#include "platform/SettingsStore.h"

// web/library.js
extern "C" {
void tumblepaw_keep_audio_helpers();
void tumblepaw_open_save_and_start();
void tumblepaw_sync_save();
void tumblepaw_ended(int status);
}

namespace {

constexpr double kFrameMs = 1000.0 / 60;

std::unique_ptr<tp::FramedApp> g_app;
uint64_t g_syncedCommits = 0;
double g_nextFrameMs = 0;
int g_frames = 0;  // game frames stepped

// What each of the last frames took and drew, for the frame-cost benchmark:
// a ring, frame f in slot f % kFramesKept.
struct FrameSample {
  double ms = 0;
  double drawMs = 0;  // of ms, the drawing: the scene into the renderer, and the present
  int quads = 0, calls = 0;
};
constexpr int kFramesKept = 600;
std::array<FrameSample, kFramesKept> g_samples;

// The game steps 1/60 s of game time a frame; a display faster than 60 Hz
// calls back more often than that, and every other call (or so) steps
// nothing. A quarter frame of slack keeps a 60 Hz display's jitter from
// skipping frames.
bool FrameDue() {
  const double now = emscripten_get_now();
  if (g_nextFrameMs > 0 && now < g_nextFrameMs - kFrameMs / 4) return false;
  // Behind by more than a frame (the tab was in the background): start afresh.
  g_nextFrameMs = g_nextFrameMs > 0 && now - g_nextFrameMs < kFrameMs ? g_nextFrameMs + kFrameMs : now + kFrameMs;
  return true;
}

const tp::SqliteSettingsStore* SaveFile() {
  return dynamic_cast<const tp::SqliteSettingsStore*>(tp::ActiveSettingsStore());
}

void SyncWhenSaved() {
  const tp::SqliteSettingsStore* store = SaveFile();
  if (!store || store->Commits() == g_syncedCommits) return;
  g_syncedCommits = store->Commits();
  tumblepaw_sync_save();
}

void Frame() {
  if (!FrameDue()) return;
  const double start = emscripten_get_now();
  const bool goesOn = g_app->Frame();
  FrameSample& sample = g_samples[g_frames % kFramesKept];
  sample.ms = emscripten_get_now() - start;
  const tp::desktop::DesktopApp* window = g_app->window();
  sample.drawMs = window ? window->lastDrawSeconds() * 1000 : 0;
  sample.quads = window ? window->lastDrawnQuads() : 0;
  sample.calls = window ? window->lastDrawCalls() : 0;
  ++g_frames;
  SyncWhenSaved();
  if (goesOn) return;
  const int status = g_app->Finish();
  emscripten_cancel_main_loop();
  tumblepaw_sync_save();
  tumblepaw_ended(status);
}

}  // namespace

// Called by the page when it is hidden (the tab switched, the phone locked,
// the page closed): what the game holds in memory goes to the file, and the
// file to IndexedDB.
extern "C" EMSCRIPTEN_KEEPALIVE void tumblepaw_save() {
  if (tp::SettingsStore* store = tp::ActiveSettingsStore()) store->Save();
  if (const tp::SqliteSettingsStore* file = SaveFile()) g_syncedCommits = file->Commits();
  tumblepaw_sync_save();
}

// For the page's tests: game frames stepped so far, and the state a run's
// check value is made of (the store's values, the characters' positions, the
// scene, the game time) as JSON text.
extern "C" EMSCRIPTEN_KEEPALIVE int tumblepaw_frames() { return g_frames; }

// For the frame-cost benchmark (bench/web/frame_cost.mjs): over the last
// `frames` game frames (at most kFramesKept), the mean time in milliseconds
// (input, step, drawing and the present, as the browser's frame callback
// runs them; a mean, since the page's clock is coarse and a median of its
// readings would be one of a few values), the mean time of its drawing alone
// (what the bare page's frame does), and the mean quads and draw calls.
namespace {
template <class Field>
double MeanOfLast(int frames, Field field) {
  const int n = std::min({std::max(frames, 1), g_frames, kFramesKept});
  double sum = 0;
  for (int f = g_frames - n; f < g_frames; ++f) sum += field(g_samples[f % kFramesKept]);
  return n > 0 ? sum / n : 0;
}
}  // namespace
extern "C" EMSCRIPTEN_KEEPALIVE double tumblepaw_frame_ms(int frames) {
  return MeanOfLast(frames, [](const FrameSample& s) { return s.ms; });
}
extern "C" EMSCRIPTEN_KEEPALIVE double tumblepaw_draw_ms(int frames) {
  return MeanOfLast(frames, [](const FrameSample& s) { return s.drawMs; });
}
extern "C" EMSCRIPTEN_KEEPALIVE double tumblepaw_drawn_quads(int frames) {
  return MeanOfLast(frames, [](const FrameSample& s) { return s.quads; });
}
extern "C" EMSCRIPTEN_KEEPALIVE double tumblepaw_draw_calls(int frames) {
  return MeanOfLast(frames, [](const FrameSample& s) { return s.calls; });
}
extern "C" EMSCRIPTEN_KEEPALIVE const char* tumblepaw_state() {
  static std::string text;
  tp::World* world = tp::World::Current();
  tp::SettingsStore* store = tp::ActiveSettingsStore();
  text = world && store ? tp::ComputeCheckValue(*world, *store).state.dump() : "{}";
  return text.c_str();
}

// Called once IndexedDB has been read into /save. `level` (from the page's
// address, ?level=N) starts that level at once; 0 opens the level map.
// `autoplay` (?autoplay=1) lets the bot play, from `level` (or level 1) on.
extern "C" EMSCRIPTEN_KEEPALIVE void tumblepaw_start(int level, int autoplay) {
  static char program[] = "tumblepaw", dataDirFlag[] = "--data-dir", dataDir[] = "/save", levelFlag[] = "--level",
              autoplayFlag[] = "--autoplay", levelsFlag[] = "--levels";
  static std::string levelText;
  char* argv[] = {program, dataDirFlag, dataDir, nullptr, nullptr, nullptr, nullptr};
  int argc = 3;
  const bool known = level >= 1 && level <= tp::LevelManager::kLevelCount;
  if (autoplay) {
    argv[argc++] = autoplayFlag;
    levelText = std::to_string(known ? level : 1) + "-" + std::to_string(tp::LevelManager::kLevelCount);
    argv[argc++] = levelsFlag;
    argv[argc++] = levelText.data();
  } else if (known) {
    levelText = std::to_string(level);
    argv[argc++] = levelFlag;
    argv[argc++] = levelText.data();
  }
  g_app = std::make_unique<tp::FramedApp>();
  if (std::optional<int> status = g_app->Start(argc, argv)) {
    tumblepaw_ended(*status);
    return;
  }
  if (const tp::SqliteSettingsStore* store = SaveFile()) g_syncedCommits = store->Commits();
  // 0: called back at the display's rate (requestAnimationFrame); FrameDue
  // holds the game to 60 frames a second, as on the desktop.
  emscripten_set_main_loop(Frame, 0, 0);
}

int main() {
  tumblepaw_keep_audio_helpers();
  tumblepaw_open_save_and_start();  // calls tumblepaw_start once the save is read
  return 0;
}
