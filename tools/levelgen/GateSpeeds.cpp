/*
 * Looks up which running and animation speeds a gate tag sets on a level index. RowsOf picks the
 * table for the tag, and GateSpeeds searches it for the row whose range holds the index. The
 * violet and pink ramp gates have no table, so GateActsOn counts them separately.
 */
#include "GateSpeeds.h"

#include <climits>
#include <span>

#include "core/Markers.h"
#include "core/TrackGeometry.h"

namespace tp::levelgen {

namespace {

// Bounds are zero-based level indices: {9, 15} covers level numbers 10 to 16.
struct Row {
  int from;
  int to;  // inclusive
  SpeedPair speeds;
};

constexpr int kAndMore = INT_MAX;

// clang-format off
constexpr Row kGreen[] = {{2, 2, {3.5f, 1.22f}}, {9, 15, {3.7f, 1.3f}}, {16, 22, {4.1f, 1.4f}},
                          {23, kAndMore, {4.35f, 1.9f}}};
constexpr Row kOrange[] = {{3, 3, {3.2f, 1.14f}}, {10, 16, {3.7f, 1.3f}}, {17, 38, {4.1f, 1.6f}},
                           {39, kAndMore, {4.5f, 1.88f}}};
constexpr Row kCamSam[] = {{11, 15, {3.6f, 1.32f}}, {16, 25, {4.1f, 1.5f}}, {26, 39, {4.4f, 1.55f}},
                           {40, 54, {4.5f, 1.88f}}, {55, 99, {5.0f, 2.1f}}, {100, kAndMore, {5.0f, 2.55f}}};
constexpr Row kPinkBlur[] = {{4, 4, {3.5f, 1.35f}}, {12, 18, {4.0f, 1.55f}}, {19, 39, {4.5f, 1.82f}},
                             {40, 64, {5.0f, 2.0f}}, {65, kAndMore, {5.3f, 2.11f}}};
// Indices between rows have no speeds: index 8 lies between the rows for 7 and 14, so the lookup
// gives nullopt.
constexpr Row kBlueBlur[] = {{1, 1, {3.0f, 1.1f}}, {7, 7, {3.2f, 1.0f}}, {14, 20, {3.5f, 1.1f}},
                             {21, 39, {4.2f, 1.5f}}, {40, 64, {4.5f, 1.86f}}, {65, kAndMore, {5.3f, 2.11f}}};
// The blue gate changes speeds only after the first three levels.
constexpr Row kBlue[] = {{8, 21, {2.9f, 1.2f}}, {22, 39, {4.5f, 1.82f}}, {40, 64, {5.0f, 2.0f}},
                         {65, kAndMore, {5.15f, 2.2f}}};
// clang-format on

std::span<const Row> RowsOf(std::string_view tag) {
  if (tag == marker::kGreen) return kGreen;
  if (tag == marker::kOrange) return kOrange;
  if (tag == marker::kCamSam) return kCamSam;
  if (tag == marker::kPinkBlur) return kPinkBlur;
  if (tag == marker::kBlueBlur) return kBlueBlur;
  if (tag == marker::kBlue) return kBlue;
  // An empty span makes the loop in GateSpeeds run zero times, so an unknown tag ends in nullopt
  // too.
  return {};
}

}  // namespace

std::optional<SpeedPair> GateSpeeds(std::string_view tag, int levelIndex) {
  for (const Row& row : RowsOf(tag))
    if (levelIndex >= row.from && levelIndex <= row.to) return row.speeds;
  return std::nullopt;
}

bool IsRampGate(std::string_view tag) { return tag == marker::kViolet || tag == marker::kPink; }

bool GateActsOn(std::string_view tag, int levelIndex) {
  return IsRampGate(tag) || GateSpeeds(tag, levelIndex).has_value();
}

// A faster animation ends the flight sooner, so a higher speed need not fly farther: 3.5 / 1.22 is
// about 2.87, just under the 2.9 / 1.0 of the start speed.
float FlightDistance(SpeedPair speeds) { return speeds.speedUp * track::kFlightSeconds / speeds.animSpeed; }

}  // namespace tp::levelgen
