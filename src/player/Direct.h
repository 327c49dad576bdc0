// The character's running direction as the player controller last chose it.
#pragma once

#include <cstdint>

namespace tp {

enum class Direct : int32_t {
  Up = 0,
  Left = 1,
  Right = 2,
  JumpUp = 3,
};

}  // namespace tp
