/*
 * Translates between layer names, layer numbers and bit masks, using the name table of the current
 * context, so the same name can give different numbers in different worlds. GetMask skips names it
 * cannot find, while the JSON reader reports them as errors.
 */
#include "platform/Layers.h"

#include <array>

#include "engine/EngineContext.h"

namespace tp {

namespace {
std::array<std::string, 32>& Table() { return EngineContext::Current().layerNames; }
}  // namespace

namespace Layers {
int NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  const auto& t = Table();
  for (int i = 0; i < 32; ++i)
    if (t[i] == name) return i;
  return -1;
}

std::string LayerToName(int layer) { return (layer >= 0 && layer < 32) ? Table()[layer] : std::string(); }

void SetName(int layer, std::string name) {
  if (layer >= 0 && layer < 32) Table()[layer] = std::move(name);
}

void ResetToDefaults() { EngineContext::Current().ResetLayerNames(); }
}  // namespace Layers

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  LayerMask mask{0};
  for (std::string_view n : names)
    if (int l = Layers::NameToLayer(n); l >= 0) mask.value |= 1u << l;
  return mask;
}

std::string FieldCodec<LayerMask>::Read(const Json& j, LayerMask& out, BuildContext*) {
  if (j.is_number_integer()) {
    // Negative masks wrap to their bit pattern: -1 sets all 32 layers.
    out.value = static_cast<uint32_t>(j.get<int64_t>());
    return "";
  }
  if (j.is_array()) {
    // Built aside so that a bad name leaves `out` untouched. With the default names, ["Default",
    // "UI"] gives 1 | 32 = 33.
    LayerMask mask{0};
    for (const Json& n : j) {
      if (!n.is_string()) return "expected layer names, found " + DescribeJson(n);
      const int l = Layers::NameToLayer(n.get<std::string>());
      if (l < 0) return "no layer is named \"" + n.get<std::string>() + "\"";
      mask.value |= 1u << l;
    }
    out = mask;
    return "";
  }
  return "expected a layer mask (an int or an array of layer names), found " + DescribeJson(j);
}

}  // namespace tp
