// What a run of the person-model bot prints: one row a level (tries
// finished of tries, and for every try that was not, where and how the
// character died), then the overall figure and the levels that fall short.
//
// The bar a fair game is held to: at least kTargetShare of all tries
// finished, and no level with fewer than kLevelMinShare of its tries (3 of
// 5). `targetMet` says whether a run reached it; the front end turns it into
// the exit status.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace tp::human {

inline constexpr double kTargetShare = 0.95;
inline constexpr int kLevelMinOf5 = 3;

struct TryResult {
  int level = 0;
  uint32_t seed = 0;
  bool finished = false;
  double gameSeconds = 0;
  // Not finished: what ended it ("died", a time-out, ...) and where, the
  // speed the person saw, the camera's mode then and what the person did at
  // the last arrow or jump tile on the runner's line.
  std::string note;
  std::string where;
  float speed = 0;
  std::string cameraMode;
  std::string lastTile;
  std::string cause;  // a few words to count deaths by ("arrow tapped late", ...)
};

struct Summary {
  int tries = 0;
  int finished = 0;
  int levels = 0;
  std::vector<int> shortLevels;  // levels below the per-level bar, ascending
  bool targetMet = false;
};

// Levels in the order of their first try.
Summary Summarise(const std::vector<TryResult>& tries);

// Whether `finished` of `tries` tries of one level clears the per-level bar.
bool LevelClearsBar(int finished, int tries);

// "3 reverse turns" style name of a camera mode number.
std::string CameraModeName(int mode);

void WriteTable(std::ostream& out, const std::vector<TryResult>& tries, uint32_t firstSeed, uint32_t lastSeed,
                double gameSeconds, double realSeconds);

}  // namespace tp::human
