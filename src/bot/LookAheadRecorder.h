// Measures, while a run plays, how early each arrow and jump tile is wholly
// on screen, in which frames a tap on it is safe and in which it is lit.
//
// "Safe" is what the game itself does with a tap, found on copies of the
// running process (fork): shortly before the forward cast can reach a tile,
// an explorer copy goes on without tapping it, and before each of its frames
// it forks a trial copy that taps in that frame and plays on (the player's
// other taps as `decide` gives them, never this tile again) for a while: the
// tap is safe when the game read it with the cast on the tile and the
// character is still alive at the end. No constant of the bot or of the track
// is used; whatever the game's colliders, timing and animations do decides.
// The explorer also notes, frame by frame, whether the tile is lit and on
// screen as a player who has not tapped yet sees it.
//
// Copies never write the saved progress (they run on an in-memory copy of the
// store), never log, and leave with _exit. The run itself goes on while
// explorers work; at most a few run at a time.
//
// Call AfterFrame once after every frame of the run, after the player's
// decision for the next frame; Finish once at the end.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "bot/LookAheadReport.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace tp {

class GameObject;

namespace lookahead {

class LookAheadRecorder {
 public:
  struct Hooks {
    // Plays one frame of the run with the pointer pressed or not, and
    // whatever the run does after a frame besides deciding (its bookkeeping).
    std::function<void(bool press)> step;
    // The player's decision after a frame: press in the next one?
    std::function<bool()> decide;
    // The run has lost its character to a death.
    std::function<bool()> died;
  };
  // Frames a trial plays on after its tap: a turn decides at once, a jump
  // only once the flight has landed.
  static constexpr int kArrowHorizonFrames = 45;
  static constexpr int kJumpHorizonFrames = 150;

  explicit LookAheadRecorder(Hooks hooks);
  ~LookAheadRecorder();
  LookAheadRecorder(const LookAheadRecorder&) = delete;
  LookAheadRecorder& operator=(const LookAheadRecorder&) = delete;

  // `pressed`: the pointer was pressed in the frame just played. `level`:
  // the level in play (for the records).
  void AfterFrame(bool pressed, int level);
  // Waits for the explorers still at work.
  void Finish();

  // Every tile measured or tapped so far (explorers' results as they came in).
  std::vector<TileRecord> Records() const;
  // Only those the bot tapped.
  std::vector<TileRecord> TappedRecords() const;

 private:
  struct Tracked {
    ObjectRef tile;
    std::string unlitSprite;  // the sprite it had when first seen
    bool open = true;         // still followed frame by frame here
    bool explored = false;
    TileRecord record;
  };
  struct Explorer {
    pid_t pid;
    int readFd;
    size_t key;
  };

  size_t Track(GameObject& tile, int level);
  void ScanLevels(int level);
  void FollowTiles();
  GameObject* TileAhead() const;
  void StartExplorer(size_t key);
  [[noreturn]] void RunExplorer(size_t key, int writeFd);
  [[noreturn]] void RunTrial(GameObject& tile, int horizon, int writeFd);
  TileFrame Snapshot(const Tracked& t) const;
  void Collect(bool wait);
  void ReadResult(Explorer& e);

  Hooks hooks_;
  std::vector<Tracked> tiles_;
  std::unordered_map<uint64_t, size_t> byObject_;
  std::vector<ObjectRef> levelRoots_;
  std::vector<Explorer> explorers_;
  size_t maxExplorers_;
  size_t maxTrials_;
};

}  // namespace lookahead
}  // namespace tp
