// The stored death-place position ("PosFlag"): any text read back from the
// store, as a hand-edited or damaged settings file may hold it.
//
// The codec is canonical, so the properties are exact:
// - Base64 is strict: a text it accepts encodes back to the same text, and
//   any bytes encode to a text that decodes to those bytes.
// - A position text that decodes to exactly three floats encodes back to the
//   same text. One with more floats (they are ignored) is not canonical: for
//   it, and for every text, the position decoded encodes to a text that
//   decodes to the same position, bit for bit (NaN and -0 included).
// - Text that is not a float array reads as the origin, +0 in every part.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/PositionCodec.h"

namespace {

bool SameBits(tp::Vector3 a, tp::Vector3 b) {
  return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
         std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
         std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using tp::PositionCodec;
  static tp::fuzz::LogLines log;  // the codec logs nothing; Fail shows the input
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::span<const uint8_t> raw(data, size);

  // Any bytes: Base64 of them decodes back to them.
  const std::string encodedRaw = PositionCodec::EncodeBase64(raw);
  const auto rawBack = PositionCodec::DecodeBase64(encodedRaw);
  if (!rawBack || !std::equal(rawBack->begin(), rawBack->end(), raw.begin(), raw.end()))
    tp::fuzz::Fail("Base64 of the input does not decode back to the input", text, log);

  const auto bytes = PositionCodec::DecodeBase64(text);
  if (bytes && PositionCodec::EncodeBase64(*bytes) != text)
    tp::fuzz::Fail("accepted Base64 that does not encode back to the same text", text, log);

  const tp::Vector3 position = PositionCodec::Decode(text);
  const std::string again = PositionCodec::Encode(position);
  if (!SameBits(PositionCodec::Decode(again), position))
    tp::fuzz::Fail("the decoded position does not survive encode and decode", text, log);

  const std::vector<float> floats = bytes ? PositionCodec::DecodeFloatArray(*bytes) : std::vector<float>{};
  if (floats.size() == 3 && again != text)
    tp::fuzz::Fail("a three-float position text does not encode back to the same text", text, log);
  if (floats.size() >= 3 && !SameBits(position, {floats[0], floats[1], floats[2]}))
    tp::fuzz::Fail("the position is not the first three floats of the array", text, log);
  if (floats.size() < 3 && (!SameBits(position, tp::Vector3::zero())))
    tp::fuzz::Fail("text that is not a position does not read as +0, +0, +0", text, log);
  return 0;
}
