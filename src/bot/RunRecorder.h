// Follows a run through a range of levels frame by frame and keeps one
// result a level: finished, or where the character died, with the level's
// diamonds, score and game time.
//
// What counts:
//   - Level n is finished when the stored level in play ("ValuePlayLevel",
//     zero-based) reaches n: the finish of level n stores it.
//   - The character gone while GameManager reports a death (isDead is set in
//     the frame of the death and read in the next) is a death in the level in
//     play, at the last place the character was seen.
//   - The character gone next to a last stop (tag "Stop") ends the game: it
//     finishes the level in play. A run that ends with the game's last level
//     waits for the stop after that level's finish.
//   - Gone for another reason, the character may be being swapped for one
//     just unlocked: a character back within kSwapSeconds plays on.
//   - Gone for longer, a level that takes longer than
//     kLevelTimeoutSeconds of game time, or no character within
//     kStartTimeoutSeconds: the run fails there, with a note saying so.
//   - The tour (see AutoplayTour) arms one death with ExpectDeath: that death
//     does not end the run; the level goes on once a character stands on it
//     again (a restart or the snail), and the row keeps the tour's note.
// The run is over at the first failure or once the last level of the range is
// finished; it succeeded only if every level of the range was finished.
//
// Observe reads the current world; call it once after every frame.
#pragma once

#include <string>
#include <vector>

#include "platform/Math.h"

namespace tp {

class RunRecorder {
 public:
  static constexpr double kLevelTimeoutSeconds = 600;
  static constexpr double kStartTimeoutSeconds = 10;
  static constexpr double kSwapSeconds = 0.5;
  static constexpr double kStopTimeoutSeconds = 60;

  struct LevelResult {
    int level = 0;
    bool finished = false;
    Vector3 where;         // not finished: where the character was last seen
    bool hasCell = false;  // ...and its cell relative to the level's root, if the level was found
    int cellX = 0, cellY = 0;
    int diamonds = 0;      // collected in this level
    int diamondTotal = 0;  // the level's diamonds
    // The character's own count (CountItemsEated) seen last before the level
    // ended; it can exceed `diamonds` when one diamond is counted twice.
    int counted = 0;
    int score = 0;  // points scored in this level
    double gameSeconds = 0;
    std::string note;  // why a level that was not finished ended, in a few words
  };

  // The run covers levels first..last (1-based, first <= last). With
  // `endsAtStop` (the last level of the game) the run goes on after the
  // finish of `last` until the last stop takes the character.
  RunRecorder(int first, int last, bool endsAtStop = false);

  void Observe();
  // Ends the run as a failure in the level in play (interrupted, window closed).
  void Abort(const std::string& note);

  bool done() const { return done_; }
  bool succeeded() const { return done_ && succeeded_; }
  int first() const { return first_; }
  int last() const { return last_; }
  int levelsFinished() const { return finished_; }
  // Characters that went and were replaced by another (unlocks).
  int swaps() const { return swaps_; }
  int levelCount() const { return last_ - first_ + 1; }
  // The level in play (1-based).
  int currentLevel() const { return current_; }
  const std::vector<LevelResult>& results() const { return results_; }

  // The next death in the level in play is on purpose; finishing the level
  // first disarms it.
  void ExpectDeath() { deathExpected_ = true; }
  bool deathExpected() const { return deathExpected_; }
  // A death on purpose happened and no character is back yet.
  bool waitingForRestart() const { return restarting_; }
  // Game time of the last death on purpose (-1: none yet).
  double deathTime() const { return deathTime_; }
  // Added to the row of the level in play when it ends.
  void NoteCurrent(const std::string& note);

  // What the tour did, for the summary line.
  struct TourCounts {
    bool shown = false;  // a tour run: the summary says what it did
    int deathsOnPurpose = 0;
    int characterChanges = 0;
    int snailRuns = 0;
  };
  TourCounts& tour() { return tour_; }
  const TourCounts& tour() const { return tour_; }

 private:
  void FinishCurrent(double now, const std::string& note);
  void FailCurrent(double now, const std::string& note);
  // Counts the level's collected and present diamonds from its "Diamond"
  // group (a collected diamond is deactivated); false when the level is gone.
  bool CountDiamonds(int level, int& collected, int& total) const;
  bool LevelCell(int level, Vector3 where, int& x, int& y) const;

  int first_, last_, current_;
  bool endsAtStop_;
  bool awaitingStop_ = false;  // the last level is finished; its last stop is to come
  bool done_ = false, succeeded_ = false;
  int finished_ = 0;
  bool seenCharacter_ = false;
  bool characterPresent_ = false;
  double goneSince_ = -1;  // the character went at this game time, no reason known yet
  int swaps_ = 0;
  double runStart_ = -1;
  double levelStart_ = 0;
  int scoreAtStart_ = 0;
  int lastScore_ = 0;
  int lastDiamonds_ = 0, lastDiamondTotal_ = 0;
  Vector3 lastPosition_;
  std::vector<LevelResult> results_;
  bool deathExpected_ = false;
  bool restarting_ = false;
  double deathTime_ = -1;
  std::string levelNote_;  // the tour's note for the level in play
  TourCounts tour_;
};

}  // namespace tp
