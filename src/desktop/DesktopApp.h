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

struct SDL_Window;
struct SDL_Renderer;

namespace tp {
class World;
class AudioBackend;
}

namespace tp::desktop {

class SceneRenderer;

struct DesktopOptions {
  // Window size in window units (9:16 is the game's shape; any size is
  // letterboxed). Also the size full screen returns to.
  int width = 450;
  int height = 800;
  bool fullscreen = false;
  // Frames to run before Run returns; below 0, until the window is closed.
  // A run with a frame count steps exactly 1/60 s a frame (repeatable).
  int frames = -1;
  // Written after drawing the last of `frames` frames; empty for none.
  std::filesystem::path screenshot;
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

  // Plays `world` until the window is closed, `stopRequested` is set, or the
  // frame count of the options is reached. Returns the exit status: 0, or 1
  // when the screenshot could not be written (the reason is on stderr).
  int Run(World& world, const std::atomic<bool>& stopRequested);

  // The renderer's choice, for the log: "opengl (accelerated, vsync)", ...
  const std::string& rendererDescription() const { return rendererDescription_; }

 private:
  explicit DesktopApp(const DesktopOptions& options);

  // Reads the output size and updates the game area and Screen when it changed.
  // Joins the thread that opens the sound device and installs what it opened.
  void InstallAudio();
  void UpdateLetterbox();
  void Draw(World& world);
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
  FrameClock clock_;
};

}  // namespace tp::desktop
