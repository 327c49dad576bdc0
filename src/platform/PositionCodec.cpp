/*
 * Turns a position into Base64 text and back. Encode lays out a type byte and three floats and
 * passes them to EncodeBase64; Decode runs the reverse path through DecodeBase64 and
 * DecodeFloatArray, and a failure at either step ends as the zero vector. The decode table is
 * derived from the same alphabet the encoder indexes, so the two directions cannot drift apart.
 */
#include "platform/PositionCodec.h"

#include <array>

#include "platform/BitCast.h"

namespace tp {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t kNotBase64 = -1;

constexpr std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> table{};
  table.fill(kNotBase64);
  for (size_t i = 0; i < kAlphabet.size(); ++i) {
    // Going through uint8_t keeps the index in 0..255 even where char is signed; the lookup in
    // DecodeBase64 does the same.
    table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
  }
  return table;
}
constexpr std::array<int8_t, 256> kDecodeTable = MakeDecodeTable();

void AppendFloat(std::vector<uint8_t>& out, float value) {
  // Byte order is fixed by the format, not by the host.
  const uint32_t bits = BitCast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(bits >> shift));
}

// Reads four bytes, lowest first, mirroring AppendFloat; the caller must guarantee that all four
// exist. Widening before the shift keeps the top byte out of a signed int's sign bit.
float ReadFloat(const uint8_t* p) {
  const uint32_t bits = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  return BitCast<float>(bits);
}

}  // namespace

std::string PositionCodec::EncodeBase64(std::span<const uint8_t> bytes) {
  std::string out;
  // Rounds up to whole groups: 13 bytes give 15 / 3 * 4 = 20 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t group = uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
    out += kAlphabet[group >> 18 & 63];
    out += kAlphabet[group >> 12 & 63];
    out += kAlphabet[group >> 6 & 63];
    out += kAlphabet[group & 63];
  }
  const size_t rest = bytes.size() - i;
  // One leftover byte becomes two characters and "==", two become three and "=". The missing bytes
  // count as zero, which DecodeBase64 insists on.
  if (rest > 0) {
    uint32_t group = uint32_t{bytes[i]} << 16;
    if (rest == 2) group |= uint32_t{bytes[i + 1]} << 8;
    out += kAlphabet[group >> 18 & 63];
    out += kAlphabet[group >> 12 & 63];
    out += rest == 2 ? kAlphabet[group >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::vector<uint8_t>> PositionCodec::DecodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool lastGroup = i + 4 == text.size();
    size_t padding = 0;
    // For "A===" this gives 2, so the '=' at index 1 is still looked up and rejected.
    if (lastGroup && text[i + 3] == '=') padding = text[i + 2] == '=' ? 2 : 1;
    uint32_t group = 0;
    for (size_t k = 0; k < 4; ++k) {
      if (k >= 4 - padding) continue;  // a checked '=' of the padding
      const int8_t sextet = kDecodeTable[static_cast<uint8_t>(text[i + k])];
      if (sextet == kNotBase64) return std::nullopt;  // also any '=' not at the very end
      group |= static_cast<uint32_t>(sextet) << (18 - 6 * k);
    }
    // Non-zero bits under the padding mean the text was not written by an
    // encoder; reject it rather than guess.
    if (padding == 2 && (group & 0xFFFF) != 0) return std::nullopt;
    // With one '=', 18 bits were read but only 16 are kept: "AAB=" leaves group at 0x40 and is
    // refused.
    if (padding == 1 && (group & 0xFF) != 0) return std::nullopt;
    out.push_back(static_cast<uint8_t>(group >> 16));
    if (padding < 2) out.push_back(static_cast<uint8_t>(group >> 8));
    if (padding < 1) out.push_back(static_cast<uint8_t>(group));
  }
  return out;
}

std::vector<float> PositionCodec::DecodeFloatArray(std::span<const uint8_t> bytes) {
  // The empty test must come first, because the later ones subtract 1 from an unsigned size and
  // read bytes[0].
  if (bytes.empty() || (bytes.size() - 1) % 4 != 0 || bytes[0] != kFloatArrayType) return {};
  std::vector<float> values;
  values.reserve((bytes.size() - 1) / 4);
  for (size_t i = 1; i < bytes.size(); i += 4) values.push_back(ReadFloat(&bytes[i]));
  return values;
}

std::string PositionCodec::Encode(Vector3 position) {
  std::vector<uint8_t> bytes;
  bytes.reserve(13);
  bytes.push_back(kFloatArrayType);
  AppendFloat(bytes, position.x);
  AppendFloat(bytes, position.y);
  AppendFloat(bytes, position.z);
  return EncodeBase64(bytes);
}

Vector3 PositionCodec::Decode(std::string_view text) {
  const std::optional<std::vector<uint8_t>> bytes = DecodeBase64(text);
  if (!bytes) return Vector3::zero();
  const std::vector<float> values = DecodeFloatArray(*bytes);
  // A lone type byte decodes to no floats and also ends here.
  if (values.size() < 3) return Vector3::zero();
  return {values[0], values[1], values[2]};
}

}  // namespace tp
