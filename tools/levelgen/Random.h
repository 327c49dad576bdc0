// The generator's random numbers: std::mt19937 (its sequence is fixed by the
// standard) with our own range mapping, because the standard distributions
// may differ between library versions and the levels must not.
#pragma once

#include <cstdint>
#include <random>

namespace tp::levelgen {

class Random {
 public:
  explicit Random(uint32_t seed) : engine_(seed) {}
  // A whole number in [lo, hi]; lo when hi < lo.
  int Range(int lo, int hi) {
    if (hi <= lo) return lo;
    return lo + static_cast<int>(engine_() % static_cast<uint32_t>(hi - lo + 1));
  }
  // True with probability `p` (0..1), in steps of 1/1000.
  bool Chance(double p) { return static_cast<double>(engine_() % 1000u) < p * 1000.0; }

 private:
  std::mt19937 engine_;
};

}  // namespace tp::levelgen
