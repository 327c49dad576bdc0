// A bot that plays like a person: it sees only the picture on the screen and
// taps with a person's delays and errors. It answers "how does the game feel
// to a player", where AutoPlayer answers "can the game be played at all".
//
// Eyes (SeePicture): the sprites the renderer would draw through the camera
// (an enabled renderer with a sprite on an active object, not fully
// transparent, within its layer's draw distance) whose centre lies inside the
// view: a rectangle orthographicSize high each side of the camera's position,
// as wide as the game area's aspect says, turned with the camera. Nothing
// else: no line casts, no colliders, no hidden or off-screen objects, no
// component fields.
//
// Hand (HumanPlayer::Look), from the picture of each frame only:
//   - It recognises arrow and jump tiles by their sprites, the way they
//     looked the first time they were on screen (a tile lights up under the
//     character, an arrow may vanish once tapped), an arrow's direction from
//     its drawn rotation, and the runner as the sprite of the character.
//   - Speed and heading are what the eye gets from the runner's drawn
//     position over the last tenth of a second.
//   - The next arrow or jump tile on the runner's line gets one tap, planned
//     for the moment the runner will be at the tile's centre (for a jump a
//     little before it: one aims at the gap), from the speed seen now. An
//     arrow that points the way the runner already runs needs no tap; plain
//     track gets none.
//   - For each tile, the first time it is seen, two numbers come from the
//     person's own generator: a reaction time, uniform in
//     [kReactionMinSeconds, kReactionMaxSeconds], and a timing error,
//     uniform in [-kTimingErrorSeconds, +kTimingErrorSeconds]. The press
//     lands in the first frame that ends at or after the planned moment plus
//     the error, and never before the tile was first seen plus the reaction
//     time: a tile that shows up late gets a late tap.
// The generator is seeded at construction and used for nothing else, so a
// seed and the same pictures always give the same taps.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"

namespace tp {

class Camera;
class GameObject;

// Width over height of the game area: letterboxed to 9:16 in the window,
// 720 x 1280 headless.
inline constexpr float kGameAreaAspect = 9.0f / 16.0f;

// The part of the world the camera shows.
struct ViewRect {
  Vector2 centre;
  float degrees = 0;  // the camera's rotation
  Vector2 halfSize;   // world units, along the view's own axes

  static ViewRect Of(const Camera& camera, float aspect = kGameAreaAspect);
  bool Contains(Vector2 world) const;
};

// One sprite on the screen, as drawn this frame.
struct SeenSprite {
  ObjectRef object;     // identity only: a person tells one tile from another
  std::string sprite;   // the sprite's name as drawn now
  Vector2 position;     // world centre
  float degrees = 0;    // world rotation, [0, 360)
  bool runner = false;  // the character (its object or a parent is tagged "Player")
};

// What `camera` shows of the objects under `roots` (top-level objects in
// scene order; inactive ones are skipped with everything below them).
std::vector<SeenSprite> SeePicture(const std::vector<GameObject*>& roots, const Camera& camera,
                                   float aspect = kGameAreaAspect);

class HumanPlayer {
 public:
  static constexpr double kReactionMinSeconds = 0.2;
  static constexpr double kReactionMaxSeconds = 0.3;
  static constexpr double kTimingErrorSeconds = 0.04;
  // Where a person aims a jump tap: this far before the jump tile's centre.
  static constexpr float kJumpAimBefore = 0.15f;

  enum class Kind { Arrow, Jump };

  // A tile as the person remembers it from the first time it was on screen.
  struct Tile {
    std::string name;  // for reports
    Kind kind = Kind::Arrow;
    Vector2 centre;
    Vector2 points{0, 1};  // arrows: the drawn direction
    double seenAt = 0;     // game time of the first frame it was on screen
    double reactionSeconds = 0;
    double errorSeconds = 0;
    bool tapped = false;
  };

  // One press, as decided.
  struct Tap {
    Tile tile;
    double plannedAt = 0;  // when the runner was expected at the aim point, seen from the frame before the press
    double lookedAt = 0;   // game time of the look that decided it (the frame before the press)
    double at = 0;         // game time at the end of the frame the press is read in
    float speed = 0;       // units per second, as seen
    float beforeAim = 0;   // distance still to run to the aim point, seen from the frame before the press
  };

  explicit HumanPlayer(uint64_t seed);
  // A seed for one try: the run's seed and the level, so that a level's try
  // is the same whichever range it is played in.
  static uint64_t TrySeed(uint32_t runSeed, int level);

  // Looks at the picture of the frame that ended at game time `now`; true to
  // press in the next frame, which lasts `frameSeconds`.
  bool Look(const std::vector<SeenSprite>& picture, double now, double frameSeconds);

  const std::vector<Tap>& taps() const { return taps_; }
  // The runner was in the last picture; its speed and heading as seen.
  bool seesRunner() const { return seesRunner_; }
  float speed() const { return speed_; }
  Vector2 heading() const { return heading_; }
  Vector2 runnerPosition() const { return runnerAt_; }
  // The last arrow or jump tile that was on the runner's line (none yet:
  // `hasTarget` false), as it was then, and how far the runner was from its
  // centre along the heading the last time it was (positive: not reached).
  bool hasTarget() const { return hasTarget_; }
  const Tile& target() const { return target_; }
  float targetAhead() const { return targetAhead_; }

 private:
  struct Sample {
    double time;
    Vector2 position;
  };
  using Key = std::tuple<uint32_t, uint32_t, uint32_t>;

  double Uniform(double low, double high);
  void Remember(const SeenSprite& s, double now);
  void Observe(double now, Vector2 position, float drawnDegrees);

  std::mt19937_64 random_;
  std::map<Key, Tile> tiles_;
  std::deque<Sample> samples_;
  ObjectRef runner_;
  bool seesRunner_ = false;
  Vector2 runnerAt_;
  float speed_ = 0;
  Vector2 heading_{0, 1};
  bool hasTarget_ = false;
  Tile target_;
  float targetAhead_ = 0;
  std::vector<Tap> taps_;
};

}  // namespace tp
