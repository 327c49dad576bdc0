// Runs the real game binary and collects what it printed and how it exited.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace tp::test {

struct GameRun {
  int status = -1;     // exit status, -1 when it did not exit normally
  std::string output;  // stdout and stderr together
};

// Runs the game under `env ENVIRONMENT` (unset or set variables, e.g.
// "-u DISPLAY DISPLAY=:9").
inline GameRun RunGameWithEnvironment(const std::string& environment, const std::string& args) {
  const std::string command = "env " + environment + " " + std::string(TP_GAME_BINARY) + " " + args + " 2>&1";
  GameRun r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.output.append(buffer.data(), n);
  const int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

// Every run is windowless: the display is taken away whatever the machine has,
// so a run without --headless must say how to go headless instead of opening a window.
inline GameRun RunGameWithoutDisplay(const std::string& args) {
  return RunGameWithEnvironment("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", args);
}

}  // namespace tp::test
