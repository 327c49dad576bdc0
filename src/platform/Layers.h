// The layer table (32 named layers) and layer masks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Reflection.h"

namespace tp {

namespace Layers {
// Index of a named layer, or -1 when no layer has that name.
int NameToLayer(std::string_view name);
// Name of layer 0..31, "" when unnamed or out of range.
std::string LayerToName(int layer);
// Replaces the table; names are given per index ("" leaves a layer unnamed).
void SetName(int layer, std::string name);
void ResetToDefaults();
}  // namespace Layers

struct LayerMask {
  uint32_t value = 0xFFFFFFFFu;  // every layer

  constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  // Mask of the named layers; unknown names are ignored.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);
  static constexpr LayerMask Everything() { return {0xFFFFFFFFu}; }
  static constexpr LayerMask Nothing() { return {0u}; }
  constexpr bool operator==(const LayerMask&) const = default;
};

// In data a mask is an int (the bits) or an array of layer names.
template <>
struct FieldCodec<LayerMask> {
  static constexpr bool kIsReference = false;
  static std::string Kind() { return "layermask"; }
  static std::string Read(const Json& j, LayerMask& out, BuildContext*);
  static Json Write(const LayerMask& v) { return v.value; }
};

}  // namespace tp
