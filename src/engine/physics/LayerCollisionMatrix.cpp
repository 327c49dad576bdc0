/*
 * Writes every pair into both rows, so that either order of layers reads the same; ignoring 3 and
 * 5 sets bit 5 of row 3 and bit 3 of row 5.
 */
#include "engine/physics/LayerCollisionMatrix.h"

namespace tp {

void LayerCollisionMatrix::SetIgnored(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return;
  if (ignore) {
    rows_[layerA] |= 1u << layerB;
    rows_[layerB] |= 1u << layerA;
  } else {
    rows_[layerA] &= ~(1u << layerB);
    rows_[layerB] &= ~(1u << layerA);
  }
}

void LayerCollisionMatrix::Reset() { rows_.fill(0); }

}  // namespace tp
