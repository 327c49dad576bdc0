/*
 * Converts a level template between its enum value, its name and its stored number. Names count
 * from 1 and values from 0, and parsed names go through the same range check as plain numbers.
 */
#include "level/GameEnum.h"

#include <charconv>

namespace tp {

std::string GameEnum::PrefabName(PrefabEnum value) {
  const auto v = static_cast<int32_t>(value);
  if (v < 0 || v >= kPrefabCount) return "";
  return "Level" + std::to_string(v + 1);
}

std::optional<PrefabEnum> GameEnum::ParsePrefab(std::string_view name) {
  constexpr std::string_view kPrefix = "Level";
  if (!name.starts_with(kPrefix)) return std::nullopt;
  const std::string_view digits = name.substr(kPrefix.size());
  // Member names carry no sign, padding or leading zeros. (from_chars takes a
  // '-', and "Level-2147483648" minus one would overflow.)
  if (digits.empty() || digits.front() < '1' || digits.front() > '9') return std::nullopt;
  int32_t number = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // Refuses a number too big for int32_t and trailing text: in "Level12a" parsing stops at the a,
  // short of the end.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return PrefabFromValue(static_cast<int64_t>(number) - 1);
}

std::optional<PrefabEnum> GameEnum::PrefabFromValue(int64_t value) {
  if (value < 0 || value >= kPrefabCount) return std::nullopt;
  return static_cast<PrefabEnum>(value);
}

}  // namespace tp
