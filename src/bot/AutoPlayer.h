// The autoplay bot's eyes and finger: after every frame it looks at what a
// player sees (the running character, where it is and which way it faces, the
// tile the forward cast touches and the track around that tile) and says
// whether the pointer is to be pressed in the next frame. It never moves the
// character or changes its speed; the front end presses for it.
//
// How it plays, the way a good player does:
//   - An arrow tile in the cast whose turn leads onto track (the cell beyond
//     the arrow in the turned direction holds a track tile and no death zone)
//     gets one tap, timed so that the turn (which happens at the next fixed
//     step after the frame that reads the tap) falls in the middle of the safe
//     window [-kTurnEarliest, +kTurnLatest] around the arrow's centre.
//   - A jump tile in the cast gets one tap, timed near the tile's centre, a
//     little before it, so that the flight starts before the gap's death zone.
//   - Plain track, a turn into a death zone or off the track, an arrow that
//     points the way the character already runs, and anything while the
//     character flies: no tap (a ground tap clears the running direction and
//     the next arrow's score).
//
// The speed is what the player sees: the distance the character covered over
// the last tenth of a second or so of game time. The tap is read in the next
// frame, after that frame's fixed steps moved the character; the bot expects
// the next frame to last as long as the one just played.
#pragma once

#include <deque>
#include <string>

#include "platform/Handle.h"
#include "platform/Math.h"

namespace tp {

class PlayerController;

class AutoPlayer {
 public:
  // What the cast touched, as the bot understood it.
  enum class Cast { None, Ground, Arrow, Jump, Other };

  // One look at the screen, kept for the report of a death.
  struct Sight {
    bool character = false;  // a running character exists
    bool flying = false;
    Vector2 position;           // the character's centre
    Vector2 facing{0, 1};       // unit vector up, left or right
    float speed = 0;            // units per second, as observed
    float nextFrameTravel = 0;  // expected travel until the tap is read
    Cast cast = Cast::None;
    std::string tileName;  // the touched tile's object name
    Vector2 tileCentre;
    float tileDegrees = 0;
    float offset = 0;            // character centre past the tile centre, along facing
    Vector2 turnTo{0, 0};        // arrows: where a tap turns the character (0, 0: no turn)
    bool turnOntoTrack = false;  // arrows: the cell beyond the arrow that way is track, free of death zones
  };

  // Where the bot aims the turn: the middle of the safe window.
  static float TurnAim();
  // Where the bot aims a jump tap, relative to the jump tile's centre.
  static constexpr float kJumpAim = -0.15f;

  // The character on screen: the registered one, else the first object
  // tagged "Player" that runs (a character placed while the one it replaces
  // was still there is not registered). nullptr when there is none.
  static PlayerController* RunningCharacter();

  // Looks at the current world after a frame; true to press the pointer in
  // the next frame. Call once per frame, after World::Step.
  bool Look();

  // The last look that saw a character (it outlives a death, for the
  // report), and the last tap the bot decided (with the look that led to it).
  const Sight& lastSight() const { return sight_; }
  // The last look whose cast touched an arrow or a jump tile, tapped or not.
  const Sight& lastTileSight() const { return tileSight_; }
  const Sight& lastTapSight() const { return tapSight_; }
  double lastTapTime() const { return tapTime_; }
  int taps() const { return taps_; }

  // Forgets the speed samples and the tapped tile (a new character).
  void Reset();

  // Plain text of a look, for logs and the death report.
  static std::string Describe(const Sight& sight);

 private:
  struct Sample {
    double time;
    Vector2 position;
  };
  void Observe(double now, Vector2 position);
  float ObservedSpeed() const;

  std::deque<Sample> samples_;
  ObjectRef character_;   // the samples belong to this one
  ObjectRef tappedTile_;  // a tile is tapped at most once
  Sight sight_;
  Sight tileSight_;
  Sight tapSight_;
  double tapTime_ = -1;
  int taps_ = 0;
};

}  // namespace tp
