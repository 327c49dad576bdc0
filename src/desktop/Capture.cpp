#include "desktop/Capture.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace tp::desktop {

namespace {

struct PngBytes {
  std::vector<uint8_t> bytes;
};

extern "C" void AppendPngBytes(void* context, void* data, int size) {
  auto* out = static_cast<PngBytes*>(context);
  const auto* begin = static_cast<const uint8_t*>(data);
  out->bytes.insert(out->bytes.end(), begin, begin + size);
}

}  // namespace

std::string Capture::WritePng(const std::filesystem::path& file, int width, int height,
                              const std::vector<uint8_t>& rgb) {
  if (width <= 0 || height <= 0) return "cannot write " + file.string() + ": the image is empty";
  if (rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3)
    return "cannot write " + file.string() + ": the pixel data does not match the size";
  // Encode in memory and write with our own stream, so that a full disk or a
  // failed close is seen (the library's own file writer does not report them).
  PngBytes png;
  if (!stbi_write_png_to_func(AppendPngBytes, &png, width, height, 3, rgb.data(), width * 3))
    return "cannot write " + file.string() + ": the PNG encoder failed";
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return "cannot write " + file.string() + ": " + std::strerror(errno);
  out.write(reinterpret_cast<const char*>(png.bytes.data()), static_cast<std::streamsize>(png.bytes.size()));
  out.close();
  if (!out) return "cannot write " + file.string() + ": " + std::strerror(errno);
  return "";
}

std::string Capture::SaveRendererArea(SDL_Renderer* renderer, int x, int y, int width, int height,
                                      const std::filesystem::path& file) {
  if (width <= 0 || height <= 0) return "cannot capture " + file.string() + ": the game area is empty";
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  const SDL_Rect area{x, y, width, height};
  // The area read is clipped to the current viewport: read against the whole
  // output, whatever viewport the drawing left behind.
  SDL_RenderSetViewport(renderer, nullptr);
  if (SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_RGB24, rgb.data(), width * 3) != 0)
    return "cannot capture " + file.string() + ": reading the frame failed: " + SDL_GetError();
  return WritePng(file, width, height, rgb);
}

}  // namespace tp::desktop
