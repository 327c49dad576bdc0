// Adding to the store's counters (diamonds owned, levels, snails, selected
// characters). The store keeps int32 values, and a value near a limit (a
// long-kept save, a hand-edited file, a script) must not wrap into a
// negative count: a sum past a limit stops at that limit.
#pragma once

#include <cstdint>
#include <limits>

namespace tp {

// `value + delta`, held to the int32 range. `delta` is an int64 so that a
// difference of two stored ints (a new best minus the old one) is passed
// exactly, whatever the two values are.
constexpr int32_t SaturatingAdd(int32_t value, int64_t delta) {
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  // Beyond twice the int32 range every sum is past a limit already; held
  // there first so that the sum below cannot overflow an int64.
  if (delta > 2 * kMax) return static_cast<int32_t>(kMax);
  if (delta < 2 * kMin) return static_cast<int32_t>(kMin);
  const int64_t sum = static_cast<int64_t>(value) + delta;
  return static_cast<int32_t>(sum < kMin ? kMin : sum > kMax ? kMax : sum);
}

}  // namespace tp
