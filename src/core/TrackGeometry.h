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
// Turning. The forward cast runs from the character's centre
// (kCastStartAhead = 0) to kCastEndAhead in front of it; a cast that starts
// inside a tile hits that tile first, so an arrow tile "touches" the cast,
// and shows lit, exactly while the character's centre is over the tile: from
// half a tile before its centre to half a tile past it. A tap turns the
// character where it stands (the next fixed step moves it the new way), so
// it runs the new leg kSafeOffset or less off that leg's centre line and
// stays clear of its death zones: every tap the tile answers is safe, and a
// tap before or after is not read as a turn at all. kSafeOffset is a hair
// over half a tile for that reason. With tiles of 1 the window is one unit
// of travel: 189 ms at 5.3 units/s.
//
// Jumping. A jump tap plays a flight of kFlightSeconds of animation (shorter
// when a colour theme speeds the character's animation up) during which the
// collider is solid and passes over death zones. The flight carries the
// character between kFlightMinDistance and kFlightMaxDistance over the speed
// and animation-speed pairs the colour themes use, so a single gap cell right
// after a jump tile is cleared from any tap on the jump tile, and the path
// needs kStraightAfterGap straight cells after the gap before its next turn,
// jump or gate. The gap's death zone (Prefabs/Track/DeadGap) fills only the
// far half of the gap cell: the flight takes a frame or two to begin after
// the tap, and a tap in the last frame the cast is on the jump tile must
// still leave the ground before the zone; the shortest flight from the
// tile's near edge lands 0.25 beyond it.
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
inline constexpr float kHazardSide = 0.66f;       // death zone boxes, centred in their cells
// Box2D gives every box a skin of this much (b2_polygonRadius): a death zone
// is touched that much before its edge.
inline constexpr float kContactSkin = 0.01f;
inline constexpr float kSafeOffset =
    0.5f * kTileSize + 0.5f * (kTileSize - kHazardSide) - kCharacterRadius - kContactSkin;  // 0.51

// Child points of the character (local, in front = +y before facing turns it).
inline constexpr float kCastStartAhead = 0.0f;       // startTransform
inline constexpr float kCastEndAhead = 0.9f;         // endCast
inline constexpr float kCoinProbeStartAhead = 0.3f;  // coinProbeStart: outside the collider
inline constexpr float kCoinProbeAhead = 0.8f;       // startTransform1: the diamond probe while flying

// Safe tap window around an arrow tile's centre, along the running direction:
// the stretch in which the cast start is over the tile.
inline constexpr float kTurnEarliest = 0.5f * kTileSize + kCastStartAhead;  // before the centre (0.5)
inline constexpr float kTurnLatest = 0.5f * kTileSize - kCastStartAhead;    // past the centre (0.5)
static_assert(kTurnEarliest < kSafeOffset && kTurnLatest < kSafeOffset, "a tap the tile answers turns onto the track");

inline constexpr float kFlightSeconds = 1.25f;     // each of the four flight states at animation speed 1
inline constexpr float kFlightMinDistance = 2.4f;  // slowest speed over fastest animation of the themes
inline constexpr float kFlightMaxDistance = 4.0f;
inline constexpr int kStraightAfterGap = 4;     // cells after a gap cell before the next turn, jump or gate
inline constexpr int kStraightBeforeArrow = 2;  // cells between two arrows (a tap window each)

inline constexpr float kStartBelowMarker = 0.5f * kTileSize;  // the character at a level start
inline constexpr float kUnlockZoneLow = -0.3f;
inline constexpr float kUnlockZoneHigh = 0.0f;
inline constexpr float kUnlockSwapRoom = 0.25f;  // two fixed steps (0.02 s) at 6 a second, above any gate's speed

inline constexpr float kRunSpeed = 2.9f;  // PlayerController::SpeedUp at start

}  // namespace tp::track
