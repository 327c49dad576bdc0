/*
 * Pins the text form in which a position is stored: a zero type byte followed by little-endian
 * 32-bit floats, written as Base64. The tests go in both directions, from a Vector3 to text and
 * back, and also call the inner steps (text to bytes, bytes to a float array) on their own, which
 * tells the layers apart. Text that does not decode to at least three floats has to read as the
 * origin instead of failing. Values that must keep their exact bits are compared through
 * ExpectSameBits, not by float equality.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "platform/PositionCodec.h"

namespace tp {
namespace {

// Bit-for-bit comparison: a stored position must come back exactly, -0 and
// NaN included.
void ExpectSameBits(Vector3 expected, Vector3 actual) {
  EXPECT_EQ(std::bit_cast<uint32_t>(expected.x), std::bit_cast<uint32_t>(actual.x));
  EXPECT_EQ(std::bit_cast<uint32_t>(expected.y), std::bit_cast<uint32_t>(actual.y));
  EXPECT_EQ(std::bit_cast<uint32_t>(expected.z), std::bit_cast<uint32_t>(actual.z));
}

// 1.5f is 0x3FC00000 and is stored as 00 00 C0 3F, -2.0f as 00 00 00 C0. With the type byte in
// front that makes 13 bytes. A literal text, unlike a round trip, also catches a change made to
// both directions at once.
TEST(PositionCodec, EncodesTheKnownExample) {
  EXPECT_EQ(PositionCodec::Encode({1.5f, -2.0f, 0.0f}), "AAAAwD8AAADAAAAAAA==");
  ExpectSameBits({1.5f, -2.0f, 0.0f}, PositionCodec::Decode("AAAAwD8AAADAAAAAAA=="));
}

TEST(PositionCodec, TwoFloatsReadAsOrigin) {
  // Type byte and two floats: a float array, but too short to be a position.
  const auto bytes = PositionCodec::DecodeBase64("AAAAwD8AAADA");
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(bytes->size(), 9u);
  EXPECT_EQ(PositionCodec::DecodeFloatArray(*bytes), (std::vector<float>{1.5f, -2.0f}));
  ExpectSameBits({0, 0, 0}, PositionCodec::Decode("AAAAwD8AAADA"));
}

TEST(PositionCodec, RoundTripsEveryFloatExactly) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Vector3 cases[] = {
      {0.0f, 0.0f, 0.0f},
      {-0.0f, 3.0e-42f, -1.0f},  // negative zero and a denormal
      {123456.789f, -0.001f, 7.25f},
      {std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(), std::numeric_limits<float>::infinity()},
      {nan, 1.0f, 2.0f},
  };
  for (const Vector3& position : cases) {
    const std::string text = PositionCodec::Encode(position);
    // 13 bytes fill four groups of three and leave one over: five groups of four characters,
    // whatever the floats are.
    EXPECT_EQ(text.size(), 20u) << text;
    ExpectSameBits(position, PositionCodec::Decode(text));
  }
}

TEST(PositionCodec, ExtraFloatsAfterTheThirdAreIgnored) {
  // Seventeen bytes: the type byte, then 1, 2, 3 and 4 as floats. The length still fits 1 + 4n, so
  // the fourth float is dropped instead of making the text malformed.
  const uint8_t bytes[] = {0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40, 0, 0, 0x80, 0x40};
  ExpectSameBits({1.0f, 2.0f, 3.0f}, PositionCodec::Decode(PositionCodec::EncodeBase64(bytes)));
}

TEST(PositionCodec, MalformedTextReadsAsOrigin) {
  struct Case {
    const char* why;
    std::string text;
  };
  const std::string good = "AAAAwD8AAADAAAAAAA==";
  const Case cases[] = {
      {"empty", ""},
      {"length not a multiple of 4", good.substr(0, 19)},
      {"character outside the alphabet", "AAAAwD8AAADAAAAAA*=="},
      {"URL-safe alphabet", "AAAAwD8AAA-AAAAAAA=="},
      {"whitespace inside", "AAAA wD8AAADAAAAAA=="},
      {"padding in the middle", "AAAA=D8AAADAAAAAAA=="},
      {"three padding characters", "AAAAwD8AAADAAAAAA==="},
      {"padding before data in the last group", "AAAAwD8AAADAAAAA=A=="},
      {"non-zero bits under the padding", "AAAAwD8AAADAAAAAAB=="},
      {"wrong type byte",
       PositionCodec::EncodeBase64(std::vector<uint8_t>{1, 0, 0, 0xC0, 0x3F, 0, 0, 0, 0xC0, 0, 0, 0, 0})},
      {"length not 1 + 4n",
       PositionCodec::EncodeBase64(std::vector<uint8_t>{0, 0, 0, 0xC0, 0x3F, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0})},
      {"type byte only", PositionCodec::EncodeBase64(std::vector<uint8_t>{0})},
      {"one float", PositionCodec::EncodeBase64(std::vector<uint8_t>{0, 0, 0, 0xC0, 0x3F})},
      {"not a position at all", "hello"},
  };
  for (const Case& c : cases) {
    const Vector3 decoded = PositionCodec::Decode(c.text);
    EXPECT_EQ(decoded, Vector3::zero()) << c.why << ": '" << c.text << "'";
    // Float equality treats -0 and +0 alike, so the sign is checked apart.
    EXPECT_FALSE(std::signbit(decoded.x)) << c.why;
  }
}

TEST(PositionCodec, StrictBase64DecodesOnlyCanonicalText) {
  struct Case {
    const char* text;
    // nullopt means rejected; an empty vector is the valid result for empty text, and the two must
    // not be mixed up.
    std::optional<std::vector<uint8_t>> bytes;
  };
  const Case cases[] = {
      {"", std::vector<uint8_t>{}},
      {"AA==", std::vector<uint8_t>{0}},
      {"AAE=", std::vector<uint8_t>{0, 1}},
      {"/+8A", std::vector<uint8_t>{0xFF, 0xEF, 0}},
      {"AQ==", std::vector<uint8_t>{1}},
      {"AR==", std::nullopt},  // the low bits of R are set
      {"AAF=", std::nullopt},
      {"A===", std::nullopt},
      {"====", std::nullopt},
      {"AA", std::nullopt},
      {"AA==AA==", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PositionCodec::DecodeBase64(c.text), c.bytes) << "'" << c.text << "'";
  }
  const std::vector<uint8_t> all = [] {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<uint8_t>(i));
    return bytes;
  }();
  // Lengths 0 to 6 cover each remainder modulo 3 at least twice, and so no padding, one sign and
  // two. The slice ends before index 250, which gives high byte values: length 6 takes 244 to 249.
  for (size_t length = 0; length <= 6; ++length) {
    const std::span<const uint8_t> part(all.data() + 250 - length, length);
    EXPECT_EQ(PositionCodec::DecodeBase64(PositionCodec::EncodeBase64(part)),
              std::vector<uint8_t>(part.begin(), part.end()));
  }
  EXPECT_EQ(PositionCodec::DecodeBase64(PositionCodec::EncodeBase64(all)), all);
}

}  // namespace
}  // namespace tp
