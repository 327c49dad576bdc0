/*
 * Converts text alignments to and from their names, reads them from JSON, and registers the fields
 * of Text. Both directions use one table, indexed by the enum's value.
 */
#include <array>

#include "platform/UI.h"

namespace tp {

namespace {
// The order must match TextAnchor, because the index is cast to the enum and back: "MiddleCenter"
// is value 4.
constexpr std::array<std::string_view, 9> kAnchorNames = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                          "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                          "LowerLeft",  "LowerCenter",  "LowerRight"};
}  // namespace

std::string_view TextAnchorName(TextAnchor anchor) {
  const auto i = static_cast<size_t>(anchor);
  // A value outside the table falls back to the first name.
  return i < kAnchorNames.size() ? kAnchorNames[i] : std::string_view("UpperLeft");
}

std::optional<TextAnchor> TextAnchorFromName(std::string_view name) {
  for (size_t i = 0; i < kAnchorNames.size(); ++i)
    if (kAnchorNames[i] == name) return static_cast<TextAnchor>(i);
  return std::nullopt;
}

std::string FieldCodec<TextAnchor>::Read(const Json& j, TextAnchor& out, BuildContext*) {
  if (j.is_string())
    if (std::optional<TextAnchor> a = TextAnchorFromName(j.get<std::string>())) {
      out = *a;
      return "";
    }
  // Reached for non-strings and unknown names alike; `out` keeps its value.
  return "expected an alignment such as \"MiddleCenter\" (Upper|Middle|Lower + Left|Center|Right), found " +
         DescribeJson(j);
}

void Text::Reflect(TypeBuilder<Text>& t) {
  t.Field("text", &Text::text);
  t.Field("fontSize", &Text::fontSize);
  t.Field("color", &Text::color);
  t.Field("alignment", &Text::alignment);
  t.Field("raycastTarget", &Text::raycastTarget);
}

}  // namespace tp
