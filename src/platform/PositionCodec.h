// Text form of a position kept in the settings store.
//
// A position is stored as standard Base64 (RFC 4648, padded) of a serialized
// float array: one type byte (kFloatArrayType) followed by the x, y and z
// values as IEEE-754 float32, little-endian. (1.5, -2, 0) is
// "AAAAwD8AAADAAAAAAA==".
//
// Reading never fails and never repairs: text that is not canonical Base64,
// bytes that are not a float array, or an array of fewer than three floats
// all read as (0, 0, 0). Extra floats after the third are ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace tp {

class PositionCodec {
 public:
  static constexpr uint8_t kFloatArrayType = 0;

  static std::string Encode(Vector3 position);
  static Vector3 Decode(std::string_view text);

  // The floats of a serialized float array; empty when the bytes are not one
  // (no bytes, wrong type byte, or a length that is not 1 + 4n).
  static std::vector<float> DecodeFloatArray(std::span<const uint8_t> bytes);

  // Strict Base64: the length must be a multiple of 4, only the standard
  // alphabet, '=' only as one or two final padding characters, and unused
  // bits of the last group zero. Anything else is nullopt. "" is 0 bytes.
  static std::string EncodeBase64(std::span<const uint8_t> bytes);
  static std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view text);
};

}  // namespace tp
