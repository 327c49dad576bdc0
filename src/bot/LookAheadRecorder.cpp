/*
 * Measures, for each arrow or jump tile the character comes to, in which frames a tap would land
 * on it and be survived. AfterFrame runs after every frame of the real run; when a tile is close
 * it forks an explorer, a copy of the process that plays on without tapping. Before each of its
 * frames the explorer forks a trial, which taps at once and plays on to see whether the character
 * lives. Trials report to their explorer and explorers to the run, through pipes, so the real game
 * is never disturbed. Call Finish before Records, since results arrive only through Collect.
 */
#include "bot/LookAheadRecorder.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

#include "bot/AutoPlayer.h"
#include "bot/LookAheadView.h"
#include "bot/QuarterTurn.h"
#include "camera/RotationCamera.h"
#include "core/Markers.h"
#include "engine/settings/MemorySettingsStore.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/Time.h"
#include "player/PlayerController.h"

namespace tp::lookahead {

namespace {

// An explorer starts this many frames' travel (plus a margin) before the
// cast's start point reaches the tile, so that even the first frame in which
// the cast can touch it gets its trial. A frame holds at most two fixed steps.
constexpr float kLeadSeconds = 0.05f;
constexpr float kLeadMargin = 0.05f;
// An explorer whose character never reaches the tile (it turned away, flew
// past) gives up after this many frames; none runs longer than kMaxFrames.
constexpr int kMaxLeadFrames = 30;
constexpr int kMaxFrames = 240;

// Sent as raw bytes. It is far smaller than the size up to which a pipe write is atomic, so trials
// that finish together cannot mix their results.
struct TrialResult {
  int32_t frame;
  bool onTile;
  bool survives;
};

// Goes ahead of frameCount raw TileFrames. Sender and receiver are forks of one process, so the
// layouts agree. The key is the index into tiles_, not an ObjectKey.
struct RecordHeader {
  uint64_t key;
  int32_t firstVisible;
  uint32_t frameCount;
};

// The index fills the upper half and the generation the lower: index 2, generation 5 gives
// 0x0000000200000005.
uint64_t ObjectKey(const GameObject& o) {
  const SlotId id = o.id();
  return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

bool OnLayer(const GameObject& o, std::string_view layerName) { return o.layer() == Layers::NameToLayer(layerName); }
bool IsTapTile(const GameObject& o) { return OnLayer(o, layer::kNumber) || OnLayer(o, layer::kJump); }

Vector2 Heading(float degrees) { return NearestQuarterTurn(degrees); }

// The tile the running character's cast touches now, or null when there is no running character.
GameObject* CastTile() {
  PlayerController* player = AutoPlayer::RunningCharacter();
  return player ? player->MoveMent.gameObject() : nullptr;
}

// A pipe may take only part of the data, so the loop goes on from where the last write stopped. An
// interrupted call is repeated.
bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The end comes only once every process has closed its write end, so a reader must close its own
// copy of that end first. A read error also ends the loop, and callers therefore check the size.
std::string ReadToEnd(int fd) {
  std::string data;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    data.append(buffer, static_cast<size_t>(n));
  }
  return data;
}

// A copy of the process must leave no trace: no log lines, no writes to the
// saved progress (an in-memory store with the same values stands in; the
// file's connection is never touched again in the copy).
void BecomeCopy() {
  Log().set_level(spdlog::level::off);
  SettingsStore* current = ActiveSettingsStore();
  if (!current || dynamic_cast<MemorySettingsStore*>(current)) return;
  auto* copy = new MemorySettingsStore();  // lives until the copy's _exit
  const nlohmann::json values = current->Dump();
  // The stored kind picks the type, so that each value is loaded as the type it was saved with.
  for (const auto& [key, entry] : values.items()) {
    const std::string kind = entry.value("kind", "");
    if (kind == "int")
      copy->Load(key, entry["value"].get<int32_t>());
    else if (kind == "float")
      copy->Load(key, entry["value"].get<float>());
    else if (kind == "string")
      copy->Load(key, entry["value"].get<std::string>());
  }
  SetActiveSettingsStore(copy);
}

std::string DescribeStatus(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
}

}  // namespace

// The cores are shared between explorers and their trials: 16 cores give 4 explorers of 4 trials
// each, 2 cores give 1 explorer with 2. Both limits stay at least 1, even when the core count is
// unknown and reported as 0.
LookAheadRecorder::LookAheadRecorder(Hooks hooks) : hooks_(std::move(hooks)) {
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  maxExplorers_ = std::max<size_t>(1, cores / 4);
  maxTrials_ = std::max<size_t>(1, cores / maxExplorers_);
}

LookAheadRecorder::~LookAheadRecorder() { Finish(); }

// Returns the tile's index in tiles_, adding the tile on the first call only. The sprite seen at
// that call counts as the unlit one, so a tile should be tracked before the character lights it
// up.
size_t LookAheadRecorder::Track(GameObject& tile, int level) {
  const uint64_t key = ObjectKey(tile);
  if (auto it = byObject_.find(key); it != byObject_.end()) return it->second;
  Tracked t;
  t.tile = ObjectRef(tile);
  if (const SpriteRenderer* sprite = tile.GetComponent<SpriteRenderer>()) t.unlitSprite = sprite->sprite.name;
  t.record.level = level;
  t.record.jump = OnLayer(tile, layer::kJump);
  t.record.name = tile.name;
  t.record.centre = tile.transform().position().xy();
  tiles_.push_back(std::move(t));
  byObject_.emplace(key, tiles_.size() - 1);
  return tiles_.size() - 1;
}

// Each level root is walked once, when it first turns up. A tile added beneath it later is picked
// up by the Track calls in AfterFrame.
void LookAheadRecorder::ScanLevels(int level) {
  levelRoots_.erase(std::remove_if(levelRoots_.begin(), levelRoots_.end(), [](const ObjectRef& r) { return !r; }),
                    levelRoots_.end());
  for (GameObject* root : FindGameObjectsWithTag(marker::kLevel)) {
    if (std::find(levelRoots_.begin(), levelRoots_.end(), ObjectRef(*root)) != levelRoots_.end()) continue;
    levelRoots_.emplace_back(*root);
    std::vector<Transform*> todo{&root->transform()};
    while (!todo.empty()) {
      Transform* t = todo.back();
      todo.pop_back();
      GameObject& o = t->gameObject();
      if (IsTapTile(o) && o.GetComponent<Collider2D>()) Track(o, level);
      for (int i = 0; i < t->childCount(); ++i) todo.push_back(&t->GetChild(i));
    }
  }
}

namespace {

// The whole collider box has to be in view, which is stricter than SeePicture, where the centre is
// enough.
bool WhollyOnScreen(GameObject& tile) {
  if (!tile.activeInHierarchy()) return false;
  const Collider2D* box = tile.GetComponent<Collider2D>();
  const Camera* camera = Camera::main();
  if (!box || !camera) return false;
  // Beyond its layer's draw distance the renderer leaves it out (jump tiles
  // are drawn only near the camera).
  if (!camera->DrawsAt(tile.layer(), tile.transform().position())) return false;
  const Bounds b = box->bounds();
  return ViewRect::Of(*camera).ContainsBox(b.min().xy(), b.max().xy());
}

}  // namespace

void LookAheadRecorder::FollowTiles() {
  for (Tracked& t : tiles_) {
    // A tile is closed once it is gone or has an explorer; the explorer's header then brings the
    // first visible frame.
    if (!t.open) continue;
    GameObject* tile = t.tile.get();
    if (!tile) {
      t.open = false;
      continue;
    }
    if (t.record.firstVisible < 0 && WhollyOnScreen(*tile)) t.record.firstVisible = Time::frameCount();
  }
}

GameObject* LookAheadRecorder::TileAhead() const {
  PlayerController* player = AutoPlayer::RunningCharacter();
  if (!player || !player->startTransform) return nullptr;
  const Vector2 start = player->startTransform->transform().position().xy();
  const Vector2 facing = Heading(player->transform().eulerZ());
  // At speed 4 this is 4 * 0.05 + 0.05 = 0.25 units ahead.
  const float lead = player->SpeedUp * kLeadSeconds + kLeadMargin;
  static const LayerMask kTiles = LayerMask::GetMask({layer::kNumber, layer::kJump});
  // A cast of no length tests a single point. The nearer point goes first, but a tile there that
  // is already explored does not hide a new one at the farther point.
  for (Vector2 p : {start, start + facing * lead}) {
    GameObject* o = Physics2D::Linecast(p, p, kTiles).gameObject();
    if (!o) continue;
    auto it = byObject_.find(ObjectKey(*o));
    if (it == byObject_.end() || !tiles_[it->second].explored) return o;
  }
  return nullptr;
}

// Parts that are missing, such as a destroyed tile or a character no longer running, leave their
// fields at the defaults.
TileFrame LookAheadRecorder::Snapshot(const Tracked& t) const {
  TileFrame f;
  f.frame = Time::frameCount();
  if (GameObject* tile = t.tile.get()) {
    if (const SpriteRenderer* sprite = tile->GetComponent<SpriteRenderer>())
      f.lit = sprite->sprite.name != t.unlitSprite;
    f.visible = WhollyOnScreen(*tile);
  }
  if (PlayerController* player = AutoPlayer::RunningCharacter()) {
    f.speed = player->SpeedUp;
    f.facing = Heading(player->transform().eulerZ());
  }
  if (RotationCamera* cam = RotationCamera::_instance.get()) f.cameraMode = cam->state;
  if (const Camera* camera = Camera::main()) f.cameraDegrees = camera->transform().eulerZ();
  return f;
}

// The order matters: tiles are registered before anything looks them up, and a tap is noted before
// TileAhead, so that a tile just tapped gets no explorer that would start too late.
void LookAheadRecorder::AfterFrame(bool pressed, int level) {
  ScanLevels(level);
  FollowTiles();
  if (pressed)
    if (GameObject* tapped = CastTile(); tapped && IsTapTile(*tapped)) {
      Tracked& t = tiles_[Track(*tapped, level)];
      // Only the first tap on a tile is recorded.
      if (t.record.botTap < 0) {
        t.record.botTap = Time::frameCount();
        t.record.level = level;  // a level's tiles are found while the one before it is played
      }
      if (!t.explored) {
        // The copy that leaves it untapped had to start before this tap.
        t.explored = true;
        t.record.error = "tapped before its measurement could start";
      }
    }
  if (GameObject* ahead = TileAhead()) StartExplorer(Track(*ahead, level));
  Collect(false);
}

void LookAheadRecorder::StartExplorer(size_t key) {
  Tracked& t = tiles_[key];
  // Set before anything can fail, so a tile whose copy cannot be made is not tried again every
  // frame.
  t.explored = true;
  while (explorers_.size() >= maxExplorers_) Collect(true);
  int fds[2];
  if (::pipe(fds) != 0) {
    t.record.error = std::string("no pipe for its copy: ") + std::strerror(errno);
    return;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    t.record.error = std::string("the process could not be copied: ") + std::strerror(errno);
    ::close(fds[0]);
    ::close(fds[1]);
    return;
  }
  if (pid == 0) {
    ::close(fds[0]);
    // Ends in _exit, so the copy never returns into the run's own code.
    RunExplorer(key, fds[1]);
  }
  ::close(fds[1]);
  t.open = false;  // the explorer follows it from here
  explorers_.push_back({pid, fds[0], key});
}

// Plays on untapped from the moment of the fork, one trial a frame, until the cast has left the
// tile, the tile is gone, the character dies or a frame limit is hit. Then it joins the trials'
// results to its snapshots and sends them to the run.
void LookAheadRecorder::RunExplorer(size_t key, int writeFd) {
  BecomeCopy();
  explorers_.clear();  // the run's other explorers are not this copy's children
  Tracked& t = tiles_[key];
  GameObject* tile = t.tile.get();
  const int horizon = t.record.jump ? kJumpHorizonFrames : kArrowHorizonFrames;
  int trialFds[2];
  if (!tile || ::pipe(trialFds) != 0) ::_exit(3);

  std::vector<TileFrame> frames;
  size_t running = 0;
  bool reached = false;
  for (int i = 0; i < kMaxFrames; ++i) {
    while (running >= maxTrials_ && ::wait(nullptr) > 0) --running;
    // Forked before the step, so the trial's tap falls in the same frame that the explorer is
    // about to play without one. If the fork fails, that frame simply stays untried.
    const pid_t trial = ::fork();
    if (trial == 0) {
      ::close(trialFds[0]);
      RunTrial(*tile, horizon, trialFds[1]);
    }
    if (trial > 0) ++running;

    hooks_.step(false);
    hooks_.decide();  // keeps the player's view of the run (its speed samples) current; never taps here
    tile = t.tile.get();
    if (!tile) break;
    if (t.record.firstVisible < 0 && WhollyOnScreen(*tile)) t.record.firstVisible = Time::frameCount();
    frames.push_back(Snapshot(t));
    const bool on = CastTile() == tile;
    reached = reached || on;
    // The trial of this frame saw the cast leave; none later can touch it.
    if ((reached && !on) || (!reached && i >= kMaxLeadFrames) || hooks_.died()) break;
  }
  ::close(trialFds[1]);
  // Waiting before reading cannot block the trials: at most 240 small results fit easily into the
  // pipe.
  while (::wait(nullptr) > 0) {
  }
  const std::string results = ReadToEnd(trialFds[0]);
  for (size_t at = 0; at + sizeof(TrialResult) <= results.size(); at += sizeof(TrialResult)) {
    TrialResult r;
    std::memcpy(&r, results.data() + at, sizeof r);
    // Results arrive in the order the trials ended, so they are matched by frame number. Both
    // processes stepped once from the same state and so carry the same number.
    for (TileFrame& f : frames)
      if (f.frame == r.frame) {
        f.tried = true;
        f.tapOnTile = r.onTile;
        f.tapSurvives = r.onTile && r.survives;
      }
  }
  const RecordHeader header{key, t.record.firstVisible, static_cast<uint32_t>(frames.size())};
  const bool ok =
      WriteAll(writeFd, &header, sizeof header) && WriteAll(writeFd, frames.data(), frames.size() * sizeof(TileFrame));
  ::_exit(ok ? 0 : 4);
}

// Taps in its first frame, then lets the bot play on for horizon frames. The tile is held by
// reference because a step may destroy it.
void LookAheadRecorder::RunTrial(GameObject& tile, int horizon, int writeFd) {
  const ObjectRef target(tile);
  hooks_.step(true);
  TrialResult r{Time::frameCount(), target.get() != nullptr && CastTile() == target.get(), false};
  // A tap that missed the tile needs no further play; survives stays false.
  if (r.onTile) {
    bool dead = hooks_.died();
    for (int i = 0; i < horizon && !dead; ++i) {
      // One tap a tile, as the game scores it: the player's other taps only.
      const bool tap = hooks_.decide() && CastTile() != target.get();
      hooks_.step(tap);
      dead = hooks_.died();
    }
    r.survives = !dead;
  }
  ::_exit(WriteAll(writeFd, &r, sizeof r) ? 0 : 4);
}

void LookAheadRecorder::ReadResult(Explorer& e) {
  const std::string data = ReadToEnd(e.readFd);
  ::close(e.readFd);
  e.readFd = -1;
  TileRecord& record = tiles_[e.key].record;
  RecordHeader header{};
  // An explorer that failed before writing ends up here; an error noted earlier is kept.
  if (data.size() < sizeof header) {
    if (record.error.empty()) record.error = "its copy sent no result";
    return;
  }
  std::memcpy(&header, data.data(), sizeof header);
  // The size must match exactly, so a result cut short is refused as a whole and no half-filled
  // frame is stored.
  if (header.key != e.key || data.size() != sizeof header + header.frameCount * sizeof(TileFrame)) {
    record.error = "its copy sent a result that does not read";
    return;
  }
  record.firstVisible = header.firstVisible;
  record.frames.resize(header.frameCount);
  std::memcpy(record.frames.data(), data.data() + sizeof header, header.frameCount * sizeof(TileFrame));
}

// With wait set, blocks until the oldest explorer is done and frees that one slot. Otherwise it
// takes in all that have already ended and leaves the others running.
void LookAheadRecorder::Collect(bool wait) {
  for (auto it = explorers_.begin(); it != explorers_.end();) {
    int status = 0;
    if (wait) {
      // Read first: a copy with more to say than a pipe holds waits for it.
      ReadResult(*it);
      while (::waitpid(it->pid, &status, 0) < 0 && errno == EINTR) {
      }
    } else {
      const pid_t done = ::waitpid(it->pid, &status, WNOHANG);
      if (done == 0) {
        ++it;
        continue;
      }
      // What the copy wrote stays in the pipe after its exit, so it can still be read here.
      ReadResult(*it);
    }
    if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      TileRecord& record = tiles_[it->key].record;
      if (record.error.empty()) record.error = "its copy ended with " + DescribeStatus(status);
    }
    it = explorers_.erase(it);
    if (wait) return;  // one slot is free
  }
}

// Calling it again does nothing, so the destructor may follow an explicit call.
void LookAheadRecorder::Finish() {
  while (!explorers_.empty()) Collect(true);
}

// Tiles that were only registered, neither explored nor tapped, are left out.
std::vector<TileRecord> LookAheadRecorder::Records() const {
  std::vector<TileRecord> out;
  for (const Tracked& t : tiles_)
    if (t.explored || t.record.botTap >= 0) out.push_back(t.record);
  return out;
}

std::vector<TileRecord> LookAheadRecorder::TappedRecords() const {
  std::vector<TileRecord> out;
  for (const Tracked& t : tiles_)
    if (t.record.botTap >= 0) out.push_back(t.record);
  return out;
}

}  // namespace tp::lookahead
