// The desktop front end: an SDL window showing the running world, the frame
// loop and its clock, window input, full screen, sound and screenshots.
//
// Life cycle: Open (SDL, window, renderer, sound; sets Screen to the game
// area) -> the caller loads a scene into its World -> Run -> destroy the
// World -> destroy the DesktopApp (the World may still talk to the sound
// device while it is torn down, so the app must outlive it).
#pragma once

#include <atomic>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "desktop/FrameClock.h"
#include "desktop/InputMapper.h"
#include "desktop/Letterbox.h"
#include "engine/FrameInput.h"
#include "platform/Device.h"

struct SDL_Window;
struct SDL_Renderer;

namespace tp {
class World;
class AudioBackend;
}  // namespace tp

namespace tp::desktop {

class SceneRenderer;

// Whether the window loop holds the game: no world steps, sound paused, input
// dropped. A minimised or hidden window holds it, and so does a window from
// the moment it loses the focus to the moment it gets it back. A window that
// was never given the focus (no window manager, as under Xvfb) does not hold:
// only a loss that was reported counts. Runs with a frame count never hold,
// so that they end.
class WindowHold {
 public:
  explicit WindowHold(bool fixedFrameCount = false) : fixedFrameCount_(fixedFrameCount) {}
  void FocusLost() { focusLost_ = true; }
  void FocusGained() { focusLost_ = false; }
  bool Holds(bool minimisedOrHidden) const { return !fixedFrameCount_ && (minimisedOrHidden || focusLost_); }

 private:
  bool fixedFrameCount_;
  bool focusLost_ = false;
};

// The smallest window, in window units: the game area stays big enough to
// tap on.
inline constexpr int kMinimumWindowWidth = 90, kMinimumWindowHeight = 160;

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

// The window a size asked for becomes: each side at least the smallest
// window, and, when `usable` (the display's usable area, window units) has an
// area and the asked size does not fit in it, the largest 9:16 window that
// fits both the asked size and the usable area (never below the smallest
// window). `why` is "" when the size is as asked, else what made it change
// ("is below the smallest window 90x160").
struct WindowSizeChoice {
  WindowSize size;
  std::string why;
};
WindowSizeChoice ChooseWindowSize(WindowSize asked, WindowSize usable);

struct DesktopOptions {
  // Window size in window units (9:16 is the game's shape; any size is
  // letterboxed). Also the size full screen returns to. Open fits it with
  // ChooseWindowSize and logs a change, naming it as `sizeAsked` says
  // ("--size 1x1").
  int width = 450;
  int height = 800;
  std::string sizeAsked = "the window size 450x800";
  bool fullscreen = false;
  // Frames to run before Run returns; below 0, until the window is closed.
  // A run with a frame count steps exactly 1/60 s a frame (repeatable).
  int frames = -1;
  // Written after drawing the last of `frames` frames; empty for none.
  std::filesystem::path screenshot;
  // Frames stepped by a script (FinishScriptedFrame) are held to 1/60 s of
  // real time each, so that the script plays at the game's own speed; when
  // false they are shown as fast as they are drawn.
  bool scriptRealTime = false;
};

class DesktopApp {
 public:
  // Starts SDL video and opens the window and renderer (accelerated with
  // vsync, else software) and the sound device (none is fine: the game runs
  // silent). On failure returns nullptr, and `error` holds one line for the
  // user (with no display at all, it says how to run without one).
  static std::unique_ptr<DesktopApp> Open(const DesktopOptions& options, std::string& error);
  ~DesktopApp();
  DesktopApp(const DesktopApp&) = delete;
  DesktopApp& operator=(const DesktopApp&) = delete;

  // ---- the player's frames, stepped by the app's run loop ----------------
  // BeginPlay sets the world to draw into the window; then, for each frame,
  // NextPlayFrame reads the window's events and returns the frame's input
  // (nullopt: the window was closed, `stopRequested` is set or the frame
  // count of the options is reached), the caller gives it to the world and
  // steps it, and PresentPlayFrame shows the frame (writing the screenshot
  // at the last of a frame count) and holds the loop to 60 frames a second.
  // While WindowHold holds, NextPlayFrame waits and no frame is stepped.
  // EndPlay returns the exit status: 0, or 1 when the screenshot could not
  // be written, or was asked for and the run ended before its frame (the
  // reason is on stderr).
  void BeginPlay(World& world);
  std::optional<FrameInput> NextPlayFrame(World& world, const std::atomic<bool>& stopRequested);
  void PresentPlayFrame();
  int EndPlay(World& world);
  // For benchmarks: the quads and SDL_RenderGeometry calls of the last frame drawn.
  int lastDrawnQuads() const;
  int lastDrawCalls() const;
  // The time the last presented frame took to draw: the scene into the
  // renderer, then the present (the browser's frame figures).
  double lastDrawSeconds() const { return lastDrawSeconds_; }

  // ---- frames stepped by someone else (a scenario script) ----------------
  // From BeginScriptedFrames to EndScriptedFrames the caller steps `world`,
  // each frame is drawn into the window's back buffer by the world's render
  // callback, and FinishScriptedFrame, called after each Step, shows it.
  // Begin waits for the sound device: what the game plays is heard, and
  // recorded as the headless backend records it (expect sound works the same).
  void BeginScriptedFrames(World& world);
  void EndScriptedFrames(World& world);

  struct ScriptedFrame {
    bool closed = false;          // the window was closed: step no more frames
    std::string screenshotError;  // "" when no screenshot was asked or it was written
    bool backKey = false;         // Escape was pressed (the key itself does not reach the game)
  };
  // Writes the game area of the frame just drawn to `screenshot` as a PNG
  // (when not empty; the folder must exist), presents the frame, then reads
  // the window's events: closing, resizing (the next frame is laid out anew)
  // and F11 work as in Run; the game's own input (taps, keys) is dropped, the
  // script being the only player (Escape is only reported, in backKey). A
  // minimised window does not hold the frames.
  ScriptedFrame FinishScriptedFrame(const std::filesystem::path& screenshot);

  // The game area (no bars) of what has been drawn since the last present.
  // Valid inside a frame's end-of-frame routines: the world draws just
  // before them, and both Run and FinishScriptedFrame present only after
  // the world's step. nullopt when the area is empty or cannot be read.
  std::optional<CapturedFrame> ReadGameArea();

  // The renderer's choice, for the log: "opengl (accelerated, vsync)", ...
  const std::string& rendererDescription() const { return rendererDescription_; }

 private:
  explicit DesktopApp(const DesktopOptions& options);

  // Joins the thread that opens the sound device and installs what it opened
  // (`recording`: behind a TeeAudioBackend).
  void InstallAudio(bool recording = false);
  // Reads the output size and updates the game area and Screen when it changed.
  void UpdateLetterbox();
  // Reads the pending window events: input becomes actions_, F11 switches
  // full screen, focus changes go to hold_. Returns true when the window was
  // asked to close.
  bool PollEvents();
  // The world's render callback: DrawScene, timed.
  void Draw(World& world);
  void DrawScene(World& world);
  // Shows what was drawn; the draw time of the frame is known from here.
  void Present();
  void ToggleFullscreen();
  bool WindowHidden() const;
  void PaceFrame(double frameStartSeconds);
  static double NowSeconds();

  DesktopOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::string rendererDescription_;
  std::unique_ptr<SceneRenderer> scene_;
  std::future<std::shared_ptr<AudioBackend>> audioOpening_;
  bool audioOpen_ = false;

  Letterbox box_;
  InputMapper mapper_;
  std::vector<InputAction> actions_;
  WindowHold hold_;
  std::optional<bool> focusChange_;  // the last focus change since the frame before
  int playFrames_ = 0;
  int playStatus_ = 0;
  bool playPaused_ = false;
  double playFrameStart_ = 0;
  double scriptedFrameStart_ = 0;
  double drawSeconds_ = 0;  // of the frame being drawn, until its present
  double lastDrawSeconds_ = 0;
};

}  // namespace tp::desktop
