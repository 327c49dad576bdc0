// Encoding a frame read from the screen as an image file's bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Device.h"

namespace tp {

// The frame as an 8-bit RGB PNG; nullopt when the frame is empty or its
// pixels do not match its size.
std::optional<std::vector<uint8_t>> EncodeToPNG(const CapturedFrame& frame);

}  // namespace tp
