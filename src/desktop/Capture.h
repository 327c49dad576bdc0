// Screenshots: the pixels of the frame just drawn, written as a PNG file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct SDL_Renderer;

namespace tp::desktop {

class Capture {
 public:
  // Reads the area (output pixels, origin top-left) of what the renderer has
  // drawn since the last present, and writes it to `file` as an 8-bit RGB
  // PNG. Call after drawing and before SDL_RenderPresent, which leaves the
  // back buffer undefined. Returns "" on success, else the reason.
  static std::string SaveRendererArea(SDL_Renderer* renderer, int x, int y, int width, int height,
                                      const std::filesystem::path& file);

  // Writes `rgb` (rows top to bottom, 3 bytes a pixel, no padding between
  // rows) to `file` as a PNG, replacing it. Creates no folder and no other
  // file. Returns "" on success, else the reason (the file and the error).
  static std::string WritePng(const std::filesystem::path& file, int width, int height,
                              const std::vector<uint8_t>& rgb);
};

}  // namespace tp::desktop
