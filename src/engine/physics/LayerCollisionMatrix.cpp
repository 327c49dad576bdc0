/*
 * Sets or clears an ignored layer pair, doing nothing for layers outside 0..31.
 */
#include "engine/physics/LayerCollisionMatrix.h"

namespace tp {

void LayerCollisionMatrix::SetIgnored(EngineContext& context, int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return;
  auto& rows = context.ignoredLayerPairs;
  if (ignore) {
    // Both rows change to stay symmetric: pair (3, 5) sets bit 5 of row 3 and bit 3 of row 5.
    rows[layerA] |= 1u << layerB;
    rows[layerB] |= 1u << layerA;
  } else {
    rows[layerA] &= ~(1u << layerB);
    rows[layerB] &= ~(1u << layerA);
  }
}

}  // namespace tp
