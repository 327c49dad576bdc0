/*
 * Encodes a captured RGB frame as PNG bytes in memory, with stb handing its output to a callback
 * that appends it to a vector.
 */
#include "platform/ImageConversion.h"

#include <stb_image_write.h>

namespace tp {

namespace {

extern "C" void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* begin = static_cast<const uint8_t*>(data);
  out->insert(out->end(), begin, begin + size);
}

}  // namespace

std::optional<std::vector<uint8_t>> EncodeToPNG(const CapturedFrame& frame) {
  if (frame.width <= 0 || frame.height <= 0) return std::nullopt;
  // The encoder gets a bare pointer and trusts the dimensions, so a short buffer would be read
  // past its end. A 4 by 2 frame needs exactly 24 bytes.
  if (frame.rgb.size() != static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 3) return std::nullopt;
  std::vector<uint8_t> png;
  if (!stbi_write_png_to_func(AppendBytes, &png, frame.width, frame.height, 3, frame.rgb.data(), frame.width * 3))
    return std::nullopt;
  return png;
}

}  // namespace tp
