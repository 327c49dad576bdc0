// The running character's own steps: running, the forward cast and taps,
// jumping and flying, and the sliding step at a finish.
#include <cmath>
#include <map>

#include "camera/RotationCamera.h"
#include "engine/DataReader.h"
#include "player/PlayerFixture.h"

namespace tp::playertest {
namespace {

// Drives a running character one frame at a time and checks its movement flags, body, animator,
// score and sounds. In most tap tests Started builds the scene, Hold freezes the character,
// TileAtCast lays a tile under the forward cast, and a Step lets the cast store that tile in
// MoveMent before Tap acts on it. Without that Step the tap would meet whatever the cast held
// before. Loops over cases clear the world first, so each round starts with a new character and
// new managers.
class PlayerMovement : public PlayerFixture {
 protected:
  // A character that has started, with the score and sound it reports to.
  PlayerController& Started(Vector2 at = {}) {
    // The managers go in before the character and share its first Step, so a running character has
    // both to report to.
    score = &Score();
    sounds = &Sounds();
    PlayerController& pc = Character(at);
    Step();
    return pc;
  }
  // A tile under the cast start of `pc` as it stands now.
  GameObject& TileAtCast(PlayerController& pc, std::string_view layerName, float degrees = 0) {
    // The cast start is read once and the tile does not follow it. A character that runs on would
    // leave the tile behind, so most tests call Hold first.
    const Vector3 p = pc.startTransform->transform().position();
    return Tile("Tile", layerName, {p.x, p.y}, degrees);
  }
  // Holds the character still, so that a tile stays under its cast.
  static void Hold(PlayerController& pc) {
    // Clearing the flags alone is not enough: the body coasts on at its last velocity, so that is
    // zeroed too.
    pc.IsUp = pc.IsLeft = pc.IsRight = false;
    pc._rb->SetVelocity({});
  }

  // Both are null until Started runs, and after world.Clear() they are stale until it runs again.
  ScoreManager* score = nullptr;
  SoundManager* sounds = nullptr;
};

TEST_F(PlayerMovement, RunsUpAtTheStartSpeedLeaningByTheFixedStep) {
  PlayerController& pc = Started();
  Seconds(1);
  EXPECT_TRUE(pc.IsUp);
  EXPECT_FALSE(pc.IsLeft || pc.IsRight || pc.IsJump);
  EXPECT_EQ(pc._rb->velocity(), Vector2(0, 2.9f));
  EXPECT_EQ(pc._direct, Direct::Up);
  // About one second of running at 2.9 units per second.
  EXPECT_NEAR(pc.transform().position().y, 2.9f, 0.1f);
  // The lean does not steer. Running along a facing of about 2.29 degrees would drift x by roughly
  // 0.116 in this second.
  EXPECT_NEAR(pc.transform().position().x, 0, 1e-4f);
  // The identity facing with the fixed step added to z: 2 * atan(0.02) degrees.
  EXPECT_NEAR(pc.transform().eulerZ(), 2.0 * std::atan(0.02) * 180 / 3.14159265358979, 1e-3);
  // Start read its parts.
  EXPECT_EQ(pc._box.get(), pc.GetComponent<Collider2D>());
  // Until a finish replaces it, the slide's target is the character's own collider. The sliding
  // tests below put a finish marker's collider here.
  EXPECT_EQ(pc._boxMoveMid.get(), pc.GetComponent<Collider2D>());
  EXPECT_EQ(pc.Anim.get(), pc.GetComponent<Animator>());
  EXPECT_EQ(pc._audioSource.get(), pc.GetComponent<AudioSource>());
  EXPECT_TRUE(pc.CheckColor);
  EXPECT_FALSE(pc.isClick);
}

// The store is filled before the character exists. The values checked before Step are set on
// creation; isClick and ValuePlayLevel are checked after it, once Start has run.
TEST_F(PlayerMovement, CreationAndStartReadTheStore) {
  store().SetInt("HelpPanel", 1);
  store().SetInt("ValuePlayLevel", 7);
  PlayerController& pc = Character();
  EXPECT_EQ(pc._alpha.a, 0);
  EXPECT_EQ(pc.ClickAddScore, 40);
  EXPECT_EQ(PlayerController::_instance.get(), &pc);
  Step();
  EXPECT_TRUE(pc.isClick);
  EXPECT_EQ(pc.ValuePlayLevel, 7);
}

// The empty label shows that no score was written at all. An arrow tap worth nothing would have
// left "0" there.
TEST_F(PlayerMovement, ATapThatTouchesNothingScoresAndPlaysNothing) {
  PlayerController& pc = Started();
  audio->Clear();
  Tap();
  EXPECT_FALSE(pc.MoveMent);
  EXPECT_EQ(score->_score, 0);
  EXPECT_EQ(score->_scoreText->text, "");
  EXPECT_EQ(Heard(), Lines{});
  EXPECT_TRUE(pc.IsUp);
}

struct ArrowCase {
  float degrees;
  bool up, left, right;  // after the tap
  Direct direct;
  Vector2 velocity;  // after the next fixed step
};

// A tap sets only the flags; facing and velocity follow in the next fixed step. A tile at 180
// degrees leaves the flags as they were, so the expected result is the rightward run set up before
// the tap.
TEST_F(PlayerMovement, ArrowTapsScoreClickAndTurnAsTheTilePoints) {
  // The character runs right before each tap, so that every turn shows.
  const std::vector<ArrowCase> cases = {
      {0, true, false, false, Direct::Up, {0, 2.9f}},
      {90, false, true, false, Direct::Left, {-2.9f, 0}},
      {270, false, false, true, Direct::Right, {2.9f, 0}},
      {180, false, false, true, Direct::Right, {2.9f, 0}},  // no turn, but it scores and clicks
  };
  for (const ArrowCase& c : cases) {
    SCOPED_TRACE(c.degrees);
    world.Clear();
    PlayerController& pc = Started();
    pc.IsUp = false;
    pc.IsRight = true;
    Step(2);  // faces right now
    Hold(pc);
    pc.IsRight = true;
    GameObject& arrow = TileAtCast(pc, "Number", c.degrees);
    Step();
    ASSERT_EQ(pc.MoveMent.gameObject(), &arrow);
    EXPECT_EQ(arrow.GetComponent<SpriteRenderer>()->sprite.name, "TileArrowLit");
    // The Step above ran with IsRight set and may have put the body in motion. Stopping it again
    // means that the velocity checked at the end comes from after the tap.
    pc._rb->SetVelocity({});
    audio->Clear();
    Tap();
    EXPECT_EQ(pc.IsUp, c.up);
    EXPECT_EQ(pc.IsLeft, c.left);
    EXPECT_EQ(pc.IsRight, c.right);
    EXPECT_EQ(score->_score, 40);
    EXPECT_EQ(score->_scoreText->text, "40");
    EXPECT_EQ(Heard(), Lines{"oneshot Click 0.7"});
    EXPECT_EQ(pc.Anim->GetCurrentAnimatorStateInfo(0).name, "Tap");
    EXPECT_TRUE(pc._box->isTrigger());
    // A frame of 1/60 s is shorter than the fixed step of 0.02 s, so a single frame may hold none.
    // Two frames last 0.033 s and hold at least one.
    Step(2);  // at least one fixed step
    EXPECT_EQ(pc._direct, c.direct);
    EXPECT_EQ(pc._rb->velocity(), c.velocity);
  }
}

// Follows ClickAddScore through three taps: the ground tap sets it to 0, the next arrow tap adds
// that 0 and restores 40, and the last arrow tap scores 40.
TEST_F(PlayerMovement, AGroundTapSpoilsOnlyTheNextArrowTap) {
  PlayerController& pc = Started();
  Hold(pc);
  GameObject& ground = TileAtCast(pc, "Ground");
  Step();
  ASSERT_EQ(pc.MoveMent.gameObject(), &ground);
  EXPECT_EQ(ground.GetComponent<SpriteRenderer>()->sprite.name, "TileArrow");  // plain track is not lit
  // Hold cleared this flag. It is set again so that the check below can see the ground tap clear
  // it.
  pc.IsUp = true;
  audio->Clear();
  Tap();
  EXPECT_EQ(pc.ClickAddScore, 0);
  EXPECT_FALSE(pc.IsUp || pc.IsLeft || pc.IsRight);
  // The click at volume 0: silent.
  EXPECT_EQ(Heard(), Lines{"oneshot Click 0.0"});

  pc._rb->SetVelocity({});  // it coasts after a ground tap
  ground.SetActive(false);
  GameObject& arrow = TileAtCast(pc, "Number", 90);
  Step();
  Tap();
  EXPECT_EQ(score->_score, 0);
  // The spoiled tap still writes the label and still turns the character; only the points are
  // lost.
  EXPECT_EQ(score->_scoreText->text, "0");
  EXPECT_TRUE(pc.IsLeft);
  EXPECT_EQ(pc.ClickAddScore, 40);
  Hold(pc);
  arrow.SetActive(false);
  TileAtCast(pc, "Number", 0);
  Step();
  Tap();
  EXPECT_EQ(score->_score, 40);
}

// The limit itself belongs to the slow side: 4.0 still plays "Tap", and 4.1 plays "TapFast".
TEST_F(PlayerMovement, TheTapAnimationFollowsTheSpeed) {
  const std::vector<std::pair<float, const char*>> cases = {{2.9f, "Tap"}, {4.0f, "Tap"}, {4.1f, "TapFast"}};
  for (const auto& [speed, state] : cases) {
    SCOPED_TRACE(speed);
    world.Clear();
    PlayerController& pc = Started();
    Hold(pc);
    TileAtCast(pc, "Number", 0);
    pc.SpeedUp = speed;
    Step();
    Tap();
    EXPECT_EQ(pc.Anim->GetCurrentAnimatorStateInfo(0).name, state);
  }
}

TEST_F(PlayerMovement, AnArrowTapMakesTheTileTransparentOnlyWithIsClick) {
  for (bool isClick : {false, true}) {
    SCOPED_TRACE(isClick);
    world.Clear();
    PlayerController& pc = Started();
    Hold(pc);
    // Set after Started, because Start takes isClick from the store and would overwrite an earlier
    // value.
    pc.isClick = isClick;
    GameObject& arrow = TileAtCast(pc, "Number", 0);
    Step();
    Tap();
    EXPECT_EQ(arrow.GetComponent<SpriteRenderer>()->color, isClick ? Color::clear() : Color::white());
  }
}

// Follows one jump from the tap to the landing. The tap picks the variant and raises IsJump, a
// fixed step turns that into a trigger and a sound, and the box is solid only while the flight
// state plays.
TEST_F(PlayerMovement, AJumpTapStartsOneFlightAndTintsTheTileWhite) {
  GameObject& camObject = world.CreateObject("Main Camera");
  auto& cam = camObject.AddComponent<RotationCamera>();
  PlayerController& pc = Started();
  Hold(pc);
  GameObject& jumpTile = TileAtCast(pc, "Jump");
  jumpTile.GetComponent<SpriteRenderer>()->color = {0.2f, 0.2f, 0.2f, 0.5f};
  Step();
  // No LitJump is set here, so the jump tile falls back to the arrow's lit picture.
  EXPECT_EQ(jumpTile.GetComponent<SpriteRenderer>()->sprite.name, "TileArrowLit");
  // Both flags start raised, so that the check below shows the tap lowering them.
  cam.rayShoot = cam.rayShootNguoc = true;
  audio->Clear();
  Tap();
  EXPECT_TRUE(pc.IsJump);
  EXPECT_FALSE(pc.IsUp || pc.IsLeft || pc.IsRight);
  EXPECT_EQ(pc._direct, Direct::JumpUp);
  EXPECT_FALSE(cam.rayShoot || cam.rayShootNguoc);
  EXPECT_GE(pc._randomFly, 1);
  EXPECT_LE(pc._randomFly, 4);
  // (255, 255, 255, 255) on the 0..1 colour scale: plain white, nothing above 1.
  EXPECT_EQ(pc._alpha, Color::white());
  EXPECT_EQ(jumpTile.GetComponent<SpriteRenderer>()->color, Color::white());
  EXPECT_EQ(score->_score, 0);

  jumpTile.SetActive(false);
  const std::string variant = std::to_string(pc._randomFly);
  Seconds(0.5);  // many fixed steps
  EXPECT_FALSE(pc.IsJump);
  // Half a second holds about 25 fixed steps but only one sound, since IsJump is used up by the
  // first that sees it. Clip numbers run one below the variant: variant 3 plays "Jump2".
  EXPECT_EQ(Heard(), Lines{"oneshot Jump" + std::to_string(pc._randomFly - 1) + " 1.0"});
  EXPECT_TRUE(pc.Anim->GetCurrentAnimatorStateInfo(0).IsTag("Fly" + variant));
  EXPECT_FALSE(pc._box->isTrigger());
  Seconds(1.0);  // the flight of 1.25 s is over
  EXPECT_EQ(pc.Anim->GetCurrentAnimatorStateInfo(0).name, "Run");
  EXPECT_TRUE(pc._box->isTrigger());
}

// Even draws would give each variant about 50 of the 200 taps, so a bound of 20 leaves wide room
// for chance. Four distinct values, with 1 to 4 all present, also rule out any draw outside that
// range.
TEST_F(PlayerMovement, JumpTapsDrawEveryFlightVariant) {
  PlayerController& pc = Started();
  Hold(pc);
  TileAtCast(pc, "Jump");
  std::map<int, int> drawn;
  for (int i = 0; i < 200; ++i) {
    Tap();
    ++drawn[pc._randomFly];
  }
  ASSERT_EQ(drawn.size(), 4u);
  for (int v = 1; v <= 4; ++v) EXPECT_GT(drawn[v], 20) << "variant " << v;
}

struct FlightCase {
  int randomFly;
  const char* clip;
  const char* state;  // the state the trigger leads to
};

TEST_F(PlayerMovement, EachFlightVariantHasItsTriggerAndClip) {
  const std::vector<FlightCase> cases = {
      {1, "Jump0", "Fly1"}, {2, "Jump1", "Fly2"}, {3, "Jump2", "Fly3"}, {4, "Jump3", "Fly4"}};
  for (const FlightCase& c : cases) {
    SCOPED_TRACE(c.randomFly);
    world.Clear();
    PlayerController& pc = Started();
    // Sets by hand what a jump tap would set, so that each variant is tested without waiting for a
    // random draw.
    pc._randomFly = c.randomFly;
    pc.IsJump = true;
    audio->Clear();
    Step(3);
    EXPECT_EQ(Heard(), Lines{std::string("oneshot ") + c.clip + " 1.0"});
    const AnimatorStateInfo info = pc.Anim->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.name, c.state);
    // Flight is recognised by the tag "Fly" followed by the variant.
    EXPECT_EQ(info.tag, "Fly" + std::to_string(c.randomFly));
    EXPECT_FALSE(pc._box->isTrigger());
  }
}

// The playing state must carry the tag of the current _randomFly. "Fly2" with variant 1 counts as
// running, so the box stays a trigger; changing the variant to 2 makes the same state a flight on
// the next frame.
TEST_F(PlayerMovement, AFlightOfAnotherVariantIsNotRecognised) {
  PlayerController& pc = Started();
  pc.Anim->Play("Fly2");
  pc._randomFly = 1;
  Step(2);
  EXPECT_TRUE(pc._box->isTrigger());
  pc._randomFly = 2;
  Step();
  EXPECT_FALSE(pc._box->isTrigger());
}

TEST_F(PlayerMovement, TheDiamondProbeCountsADiamondOnce) {
  PlayerController& pc = Started();
  Hold(pc);
  pc.CountItems = 3;
  // The variant and the state must agree, or the character would not count as flying.
  pc._randomFly = 3;
  pc.Anim->Play("Fly3");
  const Vector3 probeEnd = pc.startTransform1->transform().position();
  GameObject& diamond = Marker("Diamond", "Untagged", {probeEnd.x, probeEnd.y - 0.2f});
  diamond.transform().SetLocalScale({0.3f, 0.3f, 1});
  audio->Clear();
  Step();
  EXPECT_EQ(pc._coinRay.gameObject(), &diamond);
  EXPECT_FALSE(diamond.activeSelf());
  EXPECT_EQ(pc.CountItemsEated, 1);
  EXPECT_EQ(score->_score, 10);
  EXPECT_EQ(score->diamondText->text, "1/3");
  EXPECT_EQ(Heard(), Lines{"oneshot Diamond 1.0"});
  // The first hit switched the diamond off, so ten more frames over the same spot find nothing to
  // count.
  Step(10);
  EXPECT_EQ(pc.CountItemsEated, 1);
  EXPECT_EQ(score->_score, 10);
}

TEST_F(PlayerMovement, ADiamondMetByTheProbeAndTheBodyInOneFrameCountsOnce) {
  PlayerController& pc = Started();
  Hold(pc);
  pc.CountItems = 3;
  pc._randomFly = 3;
  pc.Anim->Play("Fly3");
  // Under the character and across the probe: the contact and the probe
  // find it in the same frame.
  const Vector3 at = pc.transform().position();
  GameObject& diamond = Marker("Diamond", "Untagged", {at.x, at.y + 0.4f});
  Step(10);
  EXPECT_FALSE(diamond.activeSelf());
  // Counting both finders would give 2 diamonds, 20 points and "2/3".
  EXPECT_EQ(pc.CountItemsEated, 1);
  EXPECT_EQ(score->_score, 10);
  EXPECT_EQ(score->diamondText->text, "1/3");
}

TEST_F(PlayerMovement, TheSlidingStepChecksAfterItMoves) {
  PlayerController& pc = Started();
  Hold(pc);
  // Takes away the lean left by running, so that the slide can be measured along x.
  pc.transform().SetEulerZ(0);
  GameObject& finish = Marker("VeDich", "Untagged", {pc.transform().position().x, 5});
  pc._boxMoveMid = Ref<Collider2D>(finish.GetComponent<Collider2D>());
  pc.isMoveCenter = true;
  const float centre = finish.transform().position().x;
  // The start must be exactly on the centre, or the first move might already end inside the
  // tolerance and stop the slide.
  ASSERT_EQ(pc.transform().position().x, centre);
  Step();
  // Exactly on the centre it first moves left by 0.7 units per second.
  EXPECT_NEAR(pc.transform().position().x, centre - 0.7f / 60, 1e-5f);
  // The first move ends 0.7 / 60 = 0.0117 from the centre, just outside the 0.01 tolerance, so the
  // slide goes on. The second move comes back by the same amount and ends it.
  EXPECT_TRUE(pc.isMoveCenter);
  Step();
  EXPECT_FALSE(pc.isMoveCenter);
  EXPECT_NEAR(pc.transform().position().x, centre, 0.01f);
}

TEST_F(PlayerMovement, TheSlidingStepReachesACentreToTheRight) {
  PlayerController& pc = Started();
  Hold(pc);
  pc.transform().SetEulerZ(0);
  GameObject& finish = Marker("VeDich", "Untagged", {0.2f, 5});
  pc.isMoveCenter = true;
  pc._boxMoveMid = Ref<Collider2D>(finish.GetComponent<Collider2D>());
  // 0.2 units at 0.7 per second: the 17th frame of 1/60 s ends within 0.01.
  Step(16);
  // After 16 frames it has covered 0.187 and is still 0.013 short. The next frame reaches 0.198,
  // which is close enough.
  EXPECT_TRUE(pc.isMoveCenter);
  Step(3);
  EXPECT_FALSE(pc.isMoveCenter);
  const float x = pc.transform().position().x;
  // Five more frames of sliding would add about 0.058, so an unchanged x proves that the movement
  // has ended.
  Step(5);
  EXPECT_EQ(pc.transform().position().x, x);  // it stopped
  EXPECT_NEAR(x, 0.2f, 0.01f);
}

TEST_F(PlayerMovement, TheCastHitReadsAsPathPointAndDistanceAndOnlyClears) {
  PlayerController& pc = Started();
  Hold(pc);
  // The parent gives the tile a path of two parts, so the reading must show "Track/Arrow" and not
  // just the name.
  GameObject& group = world.CreateObject("Track");
  const Vector3 p = pc.startTransform->transform().position();
  GameObject& arrow = world.CreateObject("Arrow", &group.transform());
  arrow.SetLayer(Layer("Number"));
  // The tile's centre lies 0.8 ahead and its box reaches 0.5 back from there, which puts the lower
  // edge 0.3 from the cast start.
  arrow.transform().SetPosition({p.x, p.y + 0.8f});
  arrow.AddComponent<BoxCollider2D>().SetIsTrigger(true);
  Step();
  const FieldInfo* field = pc.type().FindField("MoveMent");
  ASSERT_NE(field, nullptr);
  const Json hit = ReadableFieldValue(field->get(pc));
  EXPECT_EQ(hit["collider"], "Track/Arrow");
  // From the cast start to the tile's lower edge: 0.3 of the cast's 0.9.
  EXPECT_NEAR(hit["distance"].get<float>(), 0.3f, 1e-3f);
  EXPECT_NEAR(hit["fraction"].get<float>(), 0.3f / (track::kCastEndAhead - track::kCastStartAhead), 1e-3f);
  EXPECT_NEAR(hit["normal"][1].get<float>(), -1, 1e-4f);
  EXPECT_NEAR(hit["point"][1].get<float>(), p.y + 0.3f, 1e-3f);

  // A set returns an error text, empty on success. A hit cannot be written from outside, even in
  // the form it reads as; null is accepted and clears it.
  EXPECT_NE(field->set(pc, Json{{"collider", "Track/Arrow"}}, nullptr), "");
  EXPECT_EQ(field->set(pc, Json(), nullptr), "");
  EXPECT_FALSE(pc.MoveMent);
  EXPECT_TRUE(ReadableFieldValue(field->get(pc))["collider"].is_null());
}

}  // namespace
}  // namespace tp::playertest
