// The track's geometry: the one place that fixes how big things are, so that
// hand-made levels, the level generator, the character template and the
// autoplay bot agree. Units are scene units (one tile = 1); the character
// template and the track piece templates under assets/Resources/Prefabs use
// exactly these numbers.
//
// The grid. A level is a path of 1 x 1 tiles on integer cells relative to the
// level root. It runs up, left or right, never down, so it cannot cross
// itself, and each level begins where the one before ended. The character
// starts half a unit below the centre of the level-up marker (the first cell)
// and runs up.
//
// Death zones. Every cell next to the path (diagonals too) that is not on the
// path holds a death zone ("Dead", layer Hazard) of kHazardSide, centred in the
// cell: a running character whose centre strays more than kSafeOffset from the
// centre line of the row or column it runs along touches one. A gap cell (the
// one cell a jump tile carries the character over) holds a death zone too.
//
// Turning. The forward cast runs from kCastStartAhead to kCastEndAhead in
// front of the character's centre; a cast that starts inside a tile hits that
// tile first, so an arrow tile "touches" the cast while the cast start is over
// it: from kCastStartAhead + 0.5 before the tile's centre to 0.5 -
// kCastStartAhead past it. A tap turns at the next fixed step, so the character
// stays on track after the turn when it taps between kTurnEarliest before the
// arrow tile's centre and kTurnLatest past it; an earlier tap turns it into the
// death zone beside the arrow, a missing one runs it into the zone beyond.
//
// Jumping. A jump tap plays a flight of kFlightSeconds of animation (shorter
// when a colour theme speeds the character's animation up) during which the
// collider is solid and passes over death zones. The flight carries the
// character between kFlightMinDistance and kFlightMaxDistance over the speed
// and animation-speed pairs the colour themes use, so a single gap cell right
// after a jump tile is cleared from any tap on the jump tile, and the path
// needs kStraightAfterGap straight cells after the gap before its next turn,
// jump or gate.
//
// Unlocking. The character leaving an unlock zone is swapped for the new
// character, placed where the old one was; the new one counts the level's
// diamonds only if it is placed inside the level-up marker's trigger, whose
// enter it then gets. So the zone stands on the level-up cell and spans
// kUnlockZoneLow to kUnlockZoneHigh from the marker's centre along the running
// way (up): above a character placed at the level start (kStartBelowMarker
// below the centre), which runs into it well after the marker's handling has
// raised the stored highest level the swap compares with, and low enough that
// the character leaving it (its lower edge at kUnlockZoneHigh then) is deep
// inside the marker's box, with kUnlockSwapRoom for the run before the new
// character's first contact check.
#pragma once

namespace tp::track {

inline constexpr float kTileSize = 1.0f;
inline constexpr float kCharacterRadius = 0.15f;  // the character's circle collider
inline constexpr float kHazardSide = 0.8f;        // death zone boxes, centred in their cells
inline constexpr float kSafeOffset = 0.5f * kTileSize + 0.5f * (kTileSize - kHazardSide) - kCharacterRadius;  // 0.45

// Child points of the character (local, in front = +y before facing turns it).
inline constexpr float kCastStartAhead = 0.3f;   // startTransform
inline constexpr float kCastEndAhead = 0.9f;     // endCast
inline constexpr float kCoinProbeAhead = 0.8f;   // startTransform1: the diamond probe while flying

// Safe tap window around an arrow tile's centre, along the running direction.
inline constexpr float kTurnEarliest = kSafeOffset;                         // before the centre
inline constexpr float kTurnLatest = 0.5f * kTileSize - kCastStartAhead;   // past the centre (0.2)

inline constexpr float kFlightSeconds = 1.25f;    // each of the four flight states at animation speed 1
inline constexpr float kFlightMinDistance = 2.4f; // slowest speed over fastest animation of the themes
inline constexpr float kFlightMaxDistance = 4.0f;
inline constexpr int kStraightAfterGap = 4;       // cells after a gap cell before the next turn, jump or gate
inline constexpr int kStraightBeforeArrow = 2;    // cells between two arrows (a tap window each)

inline constexpr float kStartBelowMarker = 0.5f * kTileSize;  // the character at a level start
inline constexpr float kUnlockZoneLow = -0.3f;
inline constexpr float kUnlockZoneHigh = 0.0f;
inline constexpr float kUnlockSwapRoom = 0.25f;  // two fixed steps (0.02 s) at 6 a second, above any gate's speed

inline constexpr float kRunSpeed = 2.9f;          // PlayerController::SpeedUp at start

}  // namespace tp::track
