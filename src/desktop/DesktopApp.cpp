#include "desktop/DesktopApp.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <iostream>

#include "desktop/Capture.h"
#include "desktop/audio/MixerAudioBackend.h"
#include "desktop/audio/TeeAudioBackend.h"
#include "desktop/render/SceneRenderer.h"
#include "engine/World.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/UI.h"

namespace tp::desktop {

namespace {

constexpr const char* kTitle = "Tumblepaw";

#ifdef __EMSCRIPTEN__
// A page is held by the browser itself: a hidden tab gets no frames, and the
// frame callback must never wait.
constexpr bool kHoldsInTheLoop = false;
#else
constexpr bool kHoldsInTheLoop = true;

bool HasDisplayVariable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

bool ExplicitVideoDriver() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return driver && *driver;
}

std::string NoDisplayLine(const std::string& why) {
  return "no display (" + why + "): run with --headless, or under xvfb-run for a virtual one";
}
#endif

// The OpenGL driver behind an "opengl" renderer: on a machine without a GPU
// (Xvfb) it is Mesa's llvmpipe, which draws on the CPU though SDL calls it
// accelerated.
std::string GlRendererName() {
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

std::string Describe(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return "unknown";
  const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  const std::string name = info.name ? info.name : "unknown";
  std::string text = name + " (";
  if (name.rfind("opengl", 0) == 0) {
    const std::string gl = GlRendererName();
    if (!gl.empty()) text += gl + ", ";
  }
  if (name != "software") text += (info.flags & SDL_RENDERER_ACCELERATED) ? "accelerated, " : "not accelerated, ";
  text += vsync ? "vsync)" : "no vsync)";
  return text;
}

long long RealtimeNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

WindowSizeChoice ChooseWindowSize(WindowSize asked, WindowSize usable) {
  const auto text = [](int w, int h) { return std::to_string(w) + "x" + std::to_string(h); };
  WindowSizeChoice choice{{std::max(asked.width, kMinimumWindowWidth), std::max(asked.height, kMinimumWindowHeight)},
                          ""};
  if (choice.size != asked)
    choice.why = "is below the smallest window " + text(kMinimumWindowWidth, kMinimumWindowHeight);
  const bool fits = choice.size.width <= usable.width && choice.size.height <= usable.height;
  if (usable.width <= 0 || usable.height <= 0 || fits) return choice;
  // The game's own shape, as large as both the asked size and the display
  // allow.
  const int64_t boundW = std::min(choice.size.width, usable.width);
  const int64_t boundH = std::min(choice.size.height, usable.height);
  const int64_t height = std::min(boundH, boundW * 16 / 9);
  choice.size = {std::max(static_cast<int>(height * 9 / 16), kMinimumWindowWidth),
                 std::max(static_cast<int>(height), kMinimumWindowHeight)};
  choice.why = "does not fit the usable display area " + text(usable.width, usable.height);
  return choice;
}

DesktopApp::DesktopApp(const DesktopOptions& options) : options_(options), hold_(options.frames >= 0) {}

std::unique_ptr<DesktopApp> DesktopApp::Open(const DesktopOptions& options, std::string& error) {
#ifdef __EMSCRIPTEN__
  // In a browser the window is the page's canvas, always there.
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("the page's canvas does not open: ") + SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
#else
  // Without a display variable SDL may still find a console video device and
  // take over the screen; a user who wants that names the driver.
  if (!HasDisplayVariable() && !ExplicitVideoDriver()) {
    error = NoDisplayLine("neither DISPLAY nor WAYLAND_DISPLAY is set");
    return nullptr;
  }
  // With only an X display named, ask for X alone: if it does not answer, SDL
  // would go on to try Wayland (which complains on stderr) and then draw
  // offscreen.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!ExplicitVideoDriver() && !(wayland && *wayland)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = NoDisplayLine(SDL_GetError());
    SDL_Quit();
    return nullptr;
  }
  // When DISPLAY names no server SDL quietly falls back to its offscreen
  // driver, and the game would run with no window anyone can see.
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string videoDriver = driver ? driver : "";
  if (!ExplicitVideoDriver() && (videoDriver == "offscreen" || videoDriver == "dummy")) {
    const char* display = std::getenv("DISPLAY");
    error = NoDisplayLine(std::string("no display server answers at DISPLAY=") + (display ? display : ""));
    SDL_Quit();
    return nullptr;
  }
#endif
  std::unique_ptr<DesktopApp> app(new DesktopApp(options));
  // Synthesising the clips and probing the sound device take as long as the
  // window and its renderer, so they happen on a thread of their own. The
  // scene needs the clip lengths before it loads; the device joins when it is
  // open, a few frames in if need be (a playing loop carries over). Only that
  // thread touches SDL audio and the mixer until InstallAudio joins it.
  std::promise<void> lengths;
  std::future<void> lengthsKnown = lengths.get_future();
#ifdef __EMSCRIPTEN__
  // A page has no threads: the clips are made and the device opened here
  // (the browser lets it sound from the first touch on).
  std::promise<std::shared_ptr<AudioBackend>> opened;
  opened.set_value(OpenMixerBackend([&lengths] { lengths.set_value(); }));
  app->audioOpening_ = opened.get_future();
#else
  app->audioOpening_ = std::async(std::launch::async, [lengths = std::move(lengths)]() mutable {
    return OpenMixerBackend([&lengths] { lengths.set_value(); });
  });
#endif
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // The window opens centred on the first display; the desktop's panels take
  // part of it. A size that is not the one asked is said, never changed
  // quietly.
  WindowSize usable;
  SDL_Rect bounds{};
  if (SDL_GetDisplayUsableBounds(0, &bounds) == 0)
    usable = {bounds.w, bounds.h};
  else
    Log().debug("the display's usable area is unknown ({}); the window is not fitted to it", SDL_GetError());
  const WindowSizeChoice size = ChooseWindowSize({options.width, options.height}, usable);
  if (!size.why.empty())
    Log().warn("{} {}; using {}x{}", options.sizeAsked, size.why, size.size.width, size.size.height);
  app->window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.size.width,
                                  size.size.height, flags);
  if (!app->window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(app->window_, kMinimumWindowWidth, kMinimumWindowHeight);
  app->renderer_ = SDL_CreateRenderer(app->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!app->renderer_) {
    Log().debug("no accelerated renderer ({}); drawing in software", SDL_GetError());
    app->renderer_ = SDL_CreateRenderer(app->window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!app->renderer_) {
    error = std::string("cannot create a renderer: ") + SDL_GetError();
    return nullptr;
  }
  app->rendererDescription_ = Describe(app->renderer_);
  app->UpdateLetterbox();
  int windowW = 0, windowH = 0;
  SDL_GetWindowSize(app->window_, &windowW, &windowH);
  Log().info("window {}x{}, game area {}x{} pixels, renderer {}", windowW, windowH, app->box_.width(),
             app->box_.height(), app->rendererDescription_);

  // Sprites are found through the asset roots (the --assets override first).
  app->scene_ = std::make_unique<SceneRenderer>(app->renderer_, std::filesystem::path());
  lengthsKnown.wait();
  return app;
}

void DesktopApp::InstallAudio(bool recording) {
  if (!audioOpening_.valid()) return;
  // No sound device is fine: the game runs silent (the backend said why).
  if (std::shared_ptr<AudioBackend> audio = audioOpening_.get()) {
    if (recording) audio = std::make_shared<TeeAudioBackend>(std::move(audio));
    AudioBackend::Install(std::move(audio));
    audioOpen_ = true;
  }
}

DesktopApp::~DesktopApp() {
  InstallAudio();  // a failed Open may leave the device still opening
  // The sound backend goes before SDL does; a fresh recording backend takes
  // its place for anything that still plays.
  if (audioOpen_) AudioBackend::Install(nullptr);
  scene_.reset();  // its textures belong to the renderer
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

double DesktopApp::NowSeconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void DesktopApp::UpdateLetterbox() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return;
  const Letterbox box = Letterbox::Fit(w, h);
  if (box == box_) return;
  box_ = box;
  // A minimised window has no area; Screen keeps the last real size.
  if (!box_.empty()) Screen::SetSize(box_.width(), box_.height());
}

bool DesktopApp::WindowHidden() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

void DesktopApp::ToggleFullscreen() {
  const bool isFull = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window_, isFull ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    Log().warn("cannot switch full screen: {}", SDL_GetError());
  else
    Log().debug(isFull ? "full screen off" : "full screen on");
}

int DesktopApp::lastDrawnQuads() const { return scene_ ? scene_->lastStats().quads : 0; }
int DesktopApp::lastDrawCalls() const { return scene_ ? scene_->lastStats().geometryCalls : 0; }

void DesktopApp::Draw(World& world) {
  const double start = NowSeconds();
  DrawScene(world);
  drawSeconds_ += NowSeconds() - start;
}

void DesktopApp::Present() {
  const double start = NowSeconds();
  SDL_RenderPresent(renderer_);
  lastDrawSeconds_ = drawSeconds_ + (NowSeconds() - start);
  drawSeconds_ = 0;
}

void DesktopApp::DrawScene(World& world) {
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);  // the bars
  SDL_RenderClear(renderer_);
  if (box_.empty()) return;
  scene_->Render(world, Viewport{box_.x(), box_.y(), box_.width(), box_.height()});
}

std::optional<CapturedFrame> DesktopApp::ReadGameArea() {
  if (box_.empty()) return std::nullopt;
  CapturedFrame frame;
  frame.width = box_.width();
  frame.height = box_.height();
  frame.rgb.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 3);
  const SDL_Rect area{box_.x(), box_.y(), frame.width, frame.height};
  // The read is clipped to the current viewport: read against the whole
  // output, whatever viewport the drawing left behind.
  SDL_RenderSetViewport(renderer_, nullptr);
  if (SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_RGB24, frame.rgb.data(), frame.width * 3) != 0) {
    Log().warn("cannot read the frame: {}", SDL_GetError());
    return std::nullopt;
  }
  return frame;
}

void DesktopApp::PaceFrame(double frameStartSeconds) {
  // Vsync paces a 60 Hz display by itself; this holds the game to 60 frames
  // a second where there is no vsync (software drawing) or the display is
  // faster.
#ifdef __EMSCRIPTEN__
  // The browser's frame callback paces the page; a wait here would only spin.
  (void)frameStartSeconds;
#else
  const double remaining = FrameClock::kNominalFrameSeconds - (NowSeconds() - frameStartSeconds);
  if (remaining > 0.001) SDL_Delay(static_cast<Uint32>(remaining * 1000));
#endif
}

bool DesktopApp::PollEvents() {
  int windowW = 1, windowH = 1;
  SDL_GetWindowSize(window_, &windowW, &windowH);
  int outputW = 0, outputH = 0;
  SDL_GetRendererOutputSize(renderer_, &outputW, &outputH);
  // Mouse positions come in window units, finer output pixels on a
  // high-density display.
  const Vector2 scale{windowW > 0 ? static_cast<float>(outputW) / static_cast<float>(windowW) : 1.0f,
                      windowH > 0 ? static_cast<float>(outputH) / static_cast<float>(windowH) : 1.0f};
  const Vector2 outputSize{static_cast<float>(outputW), static_cast<float>(outputH)};

  bool quit = false, toggleFullscreen = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) {
      quit = true;
    } else if (event.type == SDL_WINDOWEVENT) {
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        mapper_.ForgetPress();
        hold_.FocusLost();
        focusChange_ = false;
      }
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        hold_.FocusGained();
        focusChange_ = true;
      }
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateLetterbox();
    } else if (std::optional<RawInput> raw = InputMapper::FromSdl(event, scale, outputSize)) {
      mapper_.Map(*raw, box_, actions_);
    }
  }
  for (const InputAction& a : actions_)
    if (a.kind == InputAction::Kind::ToggleFullscreen) toggleFullscreen = !toggleFullscreen;
  if (toggleFullscreen) ToggleFullscreen();
  return quit;
}

void DesktopApp::BeginScriptedFrames(World& world) {
  // At once rather than a few frames in: a backend installed mid-script would
  // lose the sounds recorded so far, and `expect sound` would differ from a
  // headless run.
  InstallAudio(true);
  UpdateLetterbox();
  world.SetRenderCallback([this, &world] { Draw(world); });
  scriptedFrameStart_ = NowSeconds();
}

void DesktopApp::EndScriptedFrames(World& world) { world.SetRenderCallback(nullptr); }

DesktopApp::ScriptedFrame DesktopApp::FinishScriptedFrame(const std::filesystem::path& screenshot) {
  ScriptedFrame frame;
  if (!screenshot.empty())
    frame.screenshotError =
        Capture::SaveRendererArea(renderer_, box_.x(), box_.y(), box_.width(), box_.height(), screenshot);
  Present();
  frame.closed = PollEvents();
  for (const InputAction& a : actions_)
    if (a.kind == InputAction::Kind::Key && a.key == "Escape") frame.backKey = true;
  actions_.clear();
  UpdateLetterbox();
  if (options_.scriptRealTime) PaceFrame(scriptedFrameStart_);
  scriptedFrameStart_ = NowSeconds();
  return frame;
}

void DesktopApp::BeginPlay(World& world) {
  world.SetRenderCallback([this, &world] { Draw(world); });
  playFrames_ = 0;
  playStatus_ = 0;
  playPaused_ = false;
}

std::optional<FrameInput> DesktopApp::NextPlayFrame(World& world, const std::atomic<bool>& stopRequested) {
  const bool scripted = options_.frames >= 0;
  if (scripted && playFrames_ >= options_.frames) return std::nullopt;
  while (!stopRequested) {
    playFrameStart_ = NowSeconds();
    UpdateLetterbox();
    if (PollEvents()) return std::nullopt;

    // A minimised or hidden window, or one that lost the focus, holds the
    // game (and its sound), as a phone holds an app in the background.
    if (kHoldsInTheLoop && hold_.Holds(WindowHidden())) {
      if (!playPaused_) {
        playPaused_ = true;
        AudioBackend::Current().SetPaused(true);
        Log().debug("the window is minimised, hidden or lost the focus: the game holds");
      }
      actions_.clear();  // nothing pressed while away reaches the game
      SDL_WaitEventTimeout(nullptr, 100);
      continue;
    }
    if (playPaused_) {
      playPaused_ = false;
      AudioBackend::Current().SetPaused(AudioListener::pause());
      Log().debug("the window is back: the game goes on at {:.2f} s", world.time());
    }
    UpdateLetterbox();
    FrameInput mapped = InputMapper::ToFrameInput(actions_);
    actions_.clear();
    mapped.focus = focusChange_;
    focusChange_.reset();
    if (audioOpening_.valid() && audioOpening_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
      InstallAudio();
    return mapped;
  }
  return std::nullopt;
}

void DesktopApp::PresentPlayFrame() {
  const bool scripted = options_.frames >= 0;
  ++playFrames_;
  if (scripted && playFrames_ == options_.frames && !options_.screenshot.empty()) {
    const std::string err =
        Capture::SaveRendererArea(renderer_, box_.x(), box_.y(), box_.width(), box_.height(), options_.screenshot);
    if (!err.empty()) {
      std::cerr << "tumblepaw: " << err << "\n";
      playStatus_ = 1;
    } else {
      std::cout << "tumblepaw: wrote " << options_.screenshot.string() << " (" << box_.width() << "x" << box_.height()
                << ")\n";
    }
  }
  Present();
  // On the wall clock, so that the start-up benchmark can set it against
  // the moment it launched the game.
  if (playFrames_ == 1) Log().debug("first frame presented at {} ns of the realtime clock", RealtimeNanoseconds());
  if (!scripted) PaceFrame(playFrameStart_);
}

int DesktopApp::EndPlay(World& world) {
  const bool scripted = options_.frames >= 0;
  world.SetRenderCallback(nullptr);
  if (world.quitRequested()) Log().debug("the game asked to quit after {} frames", playFrames_);
  if (scripted) {
    if (playFrames_ < options_.frames && !options_.screenshot.empty()) {
      std::cerr << "tumblepaw: the run ended after " << playFrames_ << " of " << options_.frames
                << " frames; no screenshot was written\n";
      playStatus_ = 1;
    }
    std::cout << "tumblepaw: ran " << playFrames_ << " frames of \"" << world.sceneName() << "\" (" << world.time()
              << " s of game time), " << world.ObjectCount() << " objects in the scene\n";
  }
  return playStatus_;
}

}  // namespace tp::desktop
