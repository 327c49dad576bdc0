/*
 * Turns what the world shows after each frame into one result row a level and a verdict on the
 * run. Observe first books a finish from the stored level number, then either copies the
 * character's place, score and diamonds or, in the frame it is gone, decides why. The copies
 * matter because the character can no longer be read when its end is judged. FinishCurrent and
 * FailCurrent write the rows; once done_ is set, later calls to Observe and Abort change nothing.
 */
#include "bot/RunRecorder.h"

#include <cmath>

#include "bot/AutoPlayer.h"
#include "core/Markers.h"
#include "core/StoreKeys.h"
#include "flow/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/Time.h"
#include "player/PlayerController.h"
#include "player/ScoreManager.h"

namespace tp {

namespace {

// How close to a last stop a character that vanished must have been last
// seen for the stop to have taken it (it is destroyed on touching it).
constexpr float kStopReach = 1.0f;

std::string LevelRootName(int level) { return "Level" + std::to_string(level); }

int CurrentScore() {
  const ScoreManager* score = ScoreManager::_instance.get();
  return score ? score->_score : 0;
}

// Measured per axis, so the reach is a square of 1 unit to each side: a stop at (3, 100) takes a
// character last seen at (3.8, 99.1).
bool NearStop(Vector3 where) {
  for (GameObject* stop : FindGameObjectsWithTag(marker::kStop)) {
    const Vector3 d = stop->transform().position() - where;
    if (std::abs(d.x) <= kStopReach && std::abs(d.y) <= kStopReach) return true;
  }
  return false;
}

}  // namespace

RunRecorder::RunRecorder(int first, int last, bool endsAtStop)
    : first_(first), last_(last), current_(first), endsAtStop_(endsAtStop) {}

bool RunRecorder::CountDiamonds(int level, int& collected, int& total) const {
  GameObject* root = Find(LevelRootName(level));
  Transform* group = root ? root->transform().Find(marker::kDiamond) : nullptr;
  // Both outputs are left untouched here, so the callers fall back on the character's last counts.
  if (!group) return false;
  total = group->childCount();
  collected = 0;
  for (int i = 0; i < total; ++i)
    if (!group->GetChild(i).gameObject().activeSelf()) ++collected;
  return true;
}

bool RunRecorder::LevelCell(int level, Vector3 where, int& x, int& y) const {
  GameObject* root = Find(LevelRootName(level));
  if (!root) return false;
  const Vector3 local = where - root->transform().position();
  // Rounds to the nearest cell: with the root at (0, 500), a character at (3.4, 512.25) is in cell
  // (3, 12).
  x = static_cast<int>(std::lround(local.x));
  y = static_cast<int>(std::lround(local.y));
  return true;
}

void RunRecorder::NoteCurrent(const std::string& note) {
  levelNote_ = levelNote_.empty() ? note : levelNote_ + "; " + note;
}

namespace {
std::string JoinNotes(const std::string& tourNote, const std::string& note) {
  if (tourNote.empty()) return note;
  return note.empty() ? tourNote : tourNote + "; " + note;
}
}  // namespace

void RunRecorder::FinishCurrent(double now, const std::string& note) {
  LevelResult r;
  r.level = current_;
  r.finished = true;
  if (!CountDiamonds(current_, r.diamonds, r.diamondTotal)) {
    r.diamonds = lastDiamonds_;
    r.diamondTotal = lastDiamondTotal_;
  }
  r.counted = lastDiamonds_;
  r.score = CurrentScore() - scoreAtStart_;
  r.gameSeconds = now - levelStart_;
  r.note = JoinNotes(levelNote_, note);
  levelNote_.clear();
  // An armed death must not carry over and excuse a real one in the next level.
  deathExpected_ = false;
  results_.push_back(r);
  ++finished_;
  levelStart_ = now;
  scoreAtStart_ = CurrentScore();
  if (current_ == last_ && endsAtStop_ && note.empty()) {
    // current_ stays on the last level, whose number is still the stored one; this flag keeps
    // Observe from booking that finish again in each frame. levelStart_, just reset, now times the
    // wait for the stop.
    awaitingStop_ = true;
    return;
  }
  ++current_;
  if (current_ > last_) {
    done_ = true;
    succeeded_ = true;
  }
}

void RunRecorder::FailCurrent(double now, const std::string& note) {
  LevelResult r;
  r.level = current_;
  r.where = lastPosition_;
  r.hasCell = seenCharacter_ && LevelCell(current_, lastPosition_, r.cellX, r.cellY);
  if (!CountDiamonds(current_, r.diamonds, r.diamondTotal)) {
    r.diamonds = lastDiamonds_;
    r.diamondTotal = lastDiamondTotal_;
  }
  r.counted = lastDiamonds_;
  // A death zeroes the score: the level's points are those seen last.
  r.score = lastScore_ - scoreAtStart_;
  r.gameSeconds = now - levelStart_;
  r.note = JoinNotes(levelNote_, note);
  levelNote_.clear();
  results_.push_back(r);
  done_ = true;
  succeeded_ = false;
}

void RunRecorder::Abort(const std::string& note) {
  if (!done_) FailCurrent(Time::time(), note);
}

void RunRecorder::Observe() {
  if (done_) return;
  const double now = Time::time();
  // Below zero means not started: the first call sets the clocks and the score to count from.
  if (runStart_ < 0) {
    runStart_ = now;
    levelStart_ = now;
    scoreAtStart_ = CurrentScore();
  }

  // The finish stores the number of the level just finished; a level may be
  // finished in the same frame as the character goes (a finish on the stop).
  while (!done_ && !awaitingStop_ && PlayerPrefs::GetInt(key::kValuePlayLevel) == current_) FinishCurrent(now, "");
  if (done_) return;

  PlayerController* player = AutoPlayer::RunningCharacter();
  if (player) {
    if (!characterPresent_ && !seenCharacter_) levelStart_ = now;  // the level starts when its character stands on it
    if (goneSince_ >= 0) ++swaps_;
    goneSince_ = -1;
    if (restarting_) {
      // A death zeroed the score; the level's points count from here.
      restarting_ = false;
      scoreAtStart_ = CurrentScore();
    }
    seenCharacter_ = characterPresent_ = true;
    lastPosition_ = player->transform().position();
    lastScore_ = CurrentScore();
    lastDiamonds_ = player->CountItemsEated;
    lastDiamondTotal_ = player->CountItems;
  } else if (characterPresent_) {
    characterPresent_ = false;
    const GameManager* game = GameManager::_instance.get();
    if (awaitingStop_) {
      if (game && game->isDead) {
        FailCurrent(now, "died after the finish, before the last stop");
      } else if (NearStop(lastPosition_)) {
        results_.back().note = "then the last stop";
        done_ = succeeded_ = true;
      } else {
        goneSince_ = now;
      }
    } else if (game && game->isDead && deathExpected_) {
      // Cleared at once, so a second death in the level fails the run unless it is armed again.
      deathExpected_ = false;
      restarting_ = true;
      deathTime_ = now;
      ++tour_.deathsOnPurpose;
    } else if (game && game->isDead) {
      FailCurrent(now, "died");
    } else if (NearStop(lastPosition_)) {
      FinishCurrent(now, "the last stop");
      // The note given to FinishCurrent makes it skip the wait for a stop. In a run over 1 to 10,
      // a stop in level 8 gives a finished row for 8 and a failed one for 9.
      if (!done_) FailCurrent(now, "the game ended at the last stop, before the end of the range");
    } else {
      // An unlock swaps the character: the new one comes a frame or so later.
      goneSince_ = now;
    }
    return;
  }
  // A character back in time resets goneSince_ above and counts as a swap; a gap of exactly
  // kSwapSeconds still passes.
  if (goneSince_ >= 0 && now - goneSince_ > kSwapSeconds) {
    FailCurrent(now, "the character is gone (no death zone, no stop)");
    return;
  }

  if (!seenCharacter_ && now - runStart_ > kStartTimeoutSeconds) {
    FailCurrent(now, "no character was placed");
  } else if (awaitingStop_ && now - levelStart_ > kStopTimeoutSeconds) {
    FailCurrent(now, "no last stop within " + std::to_string(static_cast<int>(kStopTimeoutSeconds)) +
                         " s of game time after the finish");
  } else if (seenCharacter_ && now - levelStart_ > kLevelTimeoutSeconds) {
    // A restart leaves levelStart_ alone, so the try before a planned death and the time on the
    // panel count toward this limit too.
    FailCurrent(now, "no finish in " + std::to_string(static_cast<int>(kLevelTimeoutSeconds)) + " s of game time");
  }
}

}  // namespace tp
