// The bot on small tracks in the physics world: the game itself reads the
// taps the bot decides, so a test sees where the turn really happened and
// whether the character lived.
#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "bot/AutoPlayer.h"
#include "player/PlayerFixture.h"

namespace tp::playertest {
namespace {

class BotOnTrack : public PlayerFixture {
 protected:
  using Cell = std::pair<int, int>;
  enum class Kind { Tile, Arrow, Jump, Gap };
  struct Piece {
    Kind kind;
    float degrees = 0;
  };

  // Lays the pieces, and a death zone in every gap cell and in every
  // neighbouring cell that holds no piece, unless it is listed as `open`.
  void Lay(const std::map<Cell, Piece>& pieces, const std::vector<Cell>& open = {}) {
    std::set<Cell> zones;
    for (const auto& [cell, piece] : pieces) {
      const Vector2 at{float(cell.first), float(cell.second)};
      switch (piece.kind) {
        case Kind::Tile:
          Tile("Tile", "Ground", at);
          break;
        case Kind::Arrow:
          Tile("Arrow", "Number", at, piece.degrees);
          break;
        case Kind::Jump:
          Tile("JumpTile", "Jump", at, piece.degrees);
          break;
        case Kind::Gap:
          zones.insert(cell);
          break;
      }
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
          const Cell n{cell.first + dx, cell.second + dy};
          if (!pieces.count(n) && std::find(open.begin(), open.end(), n) == open.end()) zones.insert(n);
        }
    }
    for (const Cell& z : zones) DeathZone({float(z.first), float(z.second)});
  }

  static void Column(std::map<Cell, Piece>& pieces, int x, int fromY, int toY) {
    for (int y = fromY; y <= toY; ++y) pieces[{x, y}] = {Kind::Tile};
  }
  static void Row(std::map<Cell, Piece>& pieces, int y, int fromX, int toX) {
    for (int x = std::min(fromX, toX); x <= std::max(fromX, toX); ++x) pieces[{x, y}] = {Kind::Tile};
  }

  // Plays up to `frames` frames with the bot pressing for the player, while
  // the character lives; `more` sees every frame after the bot looked at it
  // and says whether to go on.
  template <class Fn>
  void Play(AutoPlayer& bot, int frames, Fn&& more) {
    bool tap = false;
    for (int i = 0; i < frames && PlayerController::_instance; ++i) {
      world.SetFrameInput(FrameInput::Tap(tap));
      Step();
      tap = bot.Look();
      if (!more()) return;
    }
  }
};

TEST_F(BotOnTrack, TurnsOnceInTheMiddleOfTheWindowAtEverySpeedAndFramePhase) {
  // Up the column x = 0 to the arrow at (0, 3), which turns left into the row y = 3.
  std::map<Cell, Piece> pieces;
  Column(pieces, 0, -4, 2);
  pieces[{0, 3}] = {Kind::Arrow, 90};
  Row(pieces, 3, -1, -8);

  for (float speed : {2.6f, 2.9f, 3.7f, 4.35f, 5.5f}) {
    for (float phase : {0.0f, 0.013f, 0.029f, 0.041f}) {
      SCOPED_TRACE(testing::Message() << "speed " << speed << ", start " << phase);
      world.Clear();
      Lay(pieces);
      Score();
      PlayerController& pc = Character({0, -3 + phase});
      pc.SpeedUp = speed;
      AutoPlayer bot;
      bool turned = false;
      float turnedAt = 0;
      Play(bot, 400, [&] {
        if (!turned && pc.IsLeft) {
          turned = true;
          turnedAt = pc.transform().position().y - 3;  // where the game read the tap
        }
        return pc.transform().position().x > -5;
      });
      ASSERT_TRUE(PlayerController::_instance) << "died at " << pc.posSaveLevel.x << ", " << pc.posSaveLevel.y;
      ASSERT_TRUE(turned);
      EXPECT_EQ(bot.taps(), 1);
      // Within one fixed step of travel of the aim, which is the window's middle.
      EXPECT_NEAR(turnedAt, AutoPlayer::TurnAim(), speed * 0.02f + 0.01f);
      EXPECT_GT(turnedAt, -track::kTurnEarliest);
      EXPECT_LT(turnedAt, track::kTurnLatest);
      EXPECT_LE(pc.transform().position().x, -5);
      EXPECT_NEAR(pc.transform().position().y, 3, track::kSafeOffset);
      EXPECT_EQ(ScoreManager::_instance->_score, 40);
    }
  }
}

TEST_F(BotOnTrack, NeverTapsOnPlainTrackNorOnAnArrowWhoseTurnLeadsNowhereSafe) {
  struct Case {
    const char* label;
    std::map<Cell, Piece> pieces;
    std::vector<Cell> open;  // neighbouring cells left without a death zone
  };
  std::vector<Case> cases;
  {
    Case c{"plain track", {}, {}};
    Column(c.pieces, 0, -4, 12);
    cases.push_back(c);
  }
  {
    // The arrow turns left, but the track goes on to the right.
    Case c{"arrow turning into a death zone", {}, {}};
    Column(c.pieces, 0, -4, 2);
    c.pieces[{0, 3}] = {Kind::Arrow, 90};
    Row(c.pieces, 3, 1, 6);
    cases.push_back(c);
  }
  {
    // The arrow turns right, where there is neither track nor a death zone.
    Case c{"arrow turning off the track", {}, {{1, 3}}};
    Column(c.pieces, 0, -4, 2);
    c.pieces[{0, 3}] = {Kind::Arrow, 270};
    Column(c.pieces, 0, 4, 10);
    cases.push_back(c);
  }
  {
    Case c{"arrow pointing the way the character runs", {}, {}};
    Column(c.pieces, 0, -4, 2);
    c.pieces[{0, 3}] = {Kind::Arrow, 0};
    Column(c.pieces, 0, 4, 10);
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    world.Clear();
    Lay(c.pieces, c.open);
    Score();
    Character({0, -3});
    AutoPlayer bot;
    int pressed = 0;
    bool tap = false;
    for (int i = 0; i < 240 && PlayerController::_instance; ++i) {
      world.SetFrameInput(FrameInput::Tap(tap));
      Step();
      tap = bot.Look();
      pressed += tap;
    }
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(bot.taps(), 0);
  }
}

TEST_F(BotOnTrack, JumpsTheGapOnceAtTheThemesSpeeds) {
  // A jump tile at (0, 2), the gap (0, 3) with its death zone, and track on.
  std::map<Cell, Piece> pieces;
  Column(pieces, 0, -4, 1);
  pieces[{0, 2}] = {Kind::Jump, 0};
  pieces[{0, 3}] = {Kind::Gap};
  Column(pieces, 0, 4, 14);

  struct Case {
    float speed;
    float animationSpeed;
  };
  for (const Case& c : {Case{2.6f, 1.0f}, Case{2.9f, 1.0f}, Case{3.5f, 1.22f}, Case{4.35f, 1.9f}, Case{5.5f, 1.6f}}) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", animation " << c.animationSpeed);
    world.Clear();
    Lay(pieces);
    Score();
    PlayerController& pc = Character({0, -3});
    pc.SpeedUp = c.speed;
    pc.GetComponent<Animator>()->speed = c.animationSpeed;
    AutoPlayer bot;
    bool flew = false;
    Play(bot, 300, [&] {
      flew = flew || bot.lastSight().flying;
      return pc.transform().position().y < 10;
    });
    EXPECT_TRUE(flew);
    EXPECT_EQ(bot.taps(), 1);
    ASSERT_TRUE(PlayerController::_instance) << "died at " << pc.posSaveLevel.x << ", " << pc.posSaveLevel.y;
    EXPECT_GE(pc.transform().position().y, 10);
  }
}

TEST_F(BotOnTrack, LeavesAnArrowAloneWhileFlyingOverIt) {
  // The flight from the jump tile at (0, 2) passes over an arrow at (0, 4)
  // that would turn left onto a row: a tap there would be no tap at all for
  // the game, and the bot does not give it.
  std::map<Cell, Piece> pieces;
  Column(pieces, 0, -4, 1);
  pieces[{0, 2}] = {Kind::Jump, 0};
  pieces[{0, 3}] = {Kind::Gap};
  pieces[{0, 4}] = {Kind::Arrow, 90};
  Row(pieces, 4, -1, -4);
  Column(pieces, 0, 5, 14);
  Lay(pieces);
  Score();
  PlayerController& pc = Character({0, -3});
  AutoPlayer bot;
  int tapsWhileOverArrow = 0;
  Play(bot, 300, [&] {
    if (bot.lastSight().cast == AutoPlayer::Cast::Arrow && bot.lastSight().flying) tapsWhileOverArrow = bot.taps();
    return pc.transform().position().y < 10;
  });
  EXPECT_EQ(tapsWhileOverArrow, 1);  // the jump's tap only
  EXPECT_EQ(bot.taps(), 1);
  ASSERT_TRUE(PlayerController::_instance);
  EXPECT_GE(pc.transform().position().y, 10);
}

}  // namespace
}  // namespace tp::playertest
