// Which pairs of layers give a physical response between solid colliders,
// kept in the engine context (of the current world); symmetric. Read by the
// physics step on every contact, so a change applies from the next step.
#pragma once

#include <array>
#include <cstdint>

#include "engine/EngineContext.h"

namespace tp {

class LayerCollisionMatrix {
 public:
  static void SetIgnored(EngineContext& context, int layerA, int layerB, bool ignore);
  // Layers outside 0..31 read as not ignored.
  static bool Ignored(const EngineContext& context, int layerA, int layerB) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    return (context.ignoredLayerPairs[layerA] >> layerB) & 1u;
  }
  static void Reset(EngineContext& context) { context.ignoredLayerPairs.fill(0); }
};

}  // namespace tp
