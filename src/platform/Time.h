// Game time. Game time advances by the frame time times the time scale; a
// time scale of 0 halts fixed steps, waits and delayed calls.
#pragma once

namespace tp {

struct Time {
  static float time();       // game time since the world started, seconds
  static float deltaTime();  // this frame's scaled time; the fixed step inside FixedUpdate
  static float unscaledTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();  // 0.02
  static float timeScale();
  static void SetTimeScale(float scale);
  static int frameCount();
};

}  // namespace tp
