// What the look-ahead measurement keeps about each arrow and jump tile the
// bot tapped, and the tables made of it.
//
// All times are frames of the headless run (1/60 s of real time each, which
// is what a player's eyes and finger live on), and a tap "in frame k" is a
// pointer press that the game reads in the Update of frame k.
//
// Look-ahead of a tile: from the first frame in which its whole collider box
// is inside the camera's view to the first frame in which a tap on it is
// safe. Negative when the window opens before the tile is wholly on screen.
// The speed, camera mode and screen direction of a tile are those of the
// frame its safe window opens (the bot's tap frame when it has none).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace tp::lookahead {

inline constexpr double kFrameSeconds = 1.0 / 60.0;

// One frame of the untapped run near a tile, and what a tap in it did.
// Trivially copyable: it travels through a pipe between processes.
struct TileFrame {
  int32_t frame = 0;
  bool lit = false;          // the tile's sprite was not its own (the highlight) in this frame
  bool visible = false;      // the tile was wholly inside the view
  bool tried = false;        // a tap in this frame was played out
  bool tapOnTile = false;    // ...the game read it with the forward cast on this tile
  bool tapSurvives = false;  // ...and the character lived through it
  float speed = 0;           // the character's running speed (SpeedUp), units per second
  int32_t cameraMode = 0;    // RotationCamera.state
  float cameraDegrees = 0;   // the camera's world rotation
  Vector2 facing{0, 1};      // the character's running direction in the world
};

struct TileRecord {
  int level = 0;
  bool jump = false;  // a jump tile, else an arrow
  std::string name;
  Vector2 centre;
  int32_t firstVisible = -1;      // the first frame wholly on screen; -1 none seen
  int32_t botTap = -1;            // the frame the bot tapped it in
  std::vector<TileFrame> frames;  // consecutive frames from before the cast reached it
  std::string error;              // the measurement could not be made (why)

  // Frames in which a tap is safe: first, last (-1 when none) and how many.
  int32_t SafeFirst() const;
  int32_t SafeLast() const;
  int SafeCount() const;
  // The frame the tile's figures are taken at: the safe window's opening,
  // else the bot's tap.
  const TileFrame* Reference() const;
  // Seconds from wholly on screen to the safe window's opening.
  double LookAheadSeconds() const;
};

struct Targets {
  double minLookAheadSeconds = 0.6;
  double minWindowMs = 160;
  double windowUpToSpeed = 5.3;  // the window target holds up to this speed (units/s)
};

struct Summary {
  std::vector<std::string> failedTargets;  // one line each, naming the target and the figure that misses it
  int measured = 0;                        // tiles with their frames measured
  int unmeasured = 0;                      // tiles the bot tapped whose measurement failed
  int tapsOutside = 0;                     // bot taps outside the measured safe window
  int withoutSafe = 0;                     // tiles without a single safe frame
};

// Writes the tables (look-ahead, safe window, highlight, checks, targets) for
// the tiles the bot tapped, and returns what they found.
Summary WriteLookAheadReport(std::ostream& out, const std::vector<TileRecord>& tiles, const Targets& targets = {});

}  // namespace tp::lookahead
