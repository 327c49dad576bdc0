// Which pairs of layers give a physical response between solid colliders.
// One matrix for the whole process, like the layer table; symmetric. Read by
// the physics step on every contact, so a change applies from the next step.
#pragma once

#include <array>
#include <cstdint>

namespace tp {

class LayerCollisionMatrix {
 public:
  static void SetIgnored(int layerA, int layerB, bool ignore);
  // Layers outside 0..31 read as not ignored.
  static bool Ignored(int layerA, int layerB) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    return (rows_[layerA] >> layerB) & 1u;
  }
  static void Reset();

 private:
  static inline std::array<uint32_t, 32> rows_{};  // bit b of row a: a and b ignore each other
};

}  // namespace tp
