// The level generator plans every jump with GateSpeeds(); the game sets the
// speeds through a gate contact, the character's colour routine and
// ChangeColorCamera. These run the game's side in a world for every gate on
// every level and hold the generator's answer against what the character
// really runs with afterwards, so a jump the validator passes is one the
// character clears.
#include <gtest/gtest.h>

#include <string>

#include "camera/CameraFixture.h"
#include "core/Levels.h"
#include "core/Markers.h"
#include "core/TrackGeometry.h"
#include "levelgen/GateSpeeds.h"
#include "platform/Scene.h"

namespace tp::cameratest {
namespace {

class GateSpeedAgreementTest : public CameraFixture {
 protected:
  GateSpeedAgreementTest() {
    AddCharacter();
    // Gates change the theme through the character's delayed colour routine,
    // as in a normal run (not the snail's way).
    player->CheckColor = true;
    Step();
  }

  // Speeds no gate sets, so that "unchanged" shows.
  static constexpr float kMarkedSpeedUp = 2.0f;
  static constexpr float kMarkedAnimSpeed = 0.5f;

  // The character runs into a gate tagged `tag` on level index `levelIndex`;
  // returns once the gate's theme has been applied.
  void RunThroughGate(std::string_view tag, int32_t levelIndex) {
    colours->GiamToc = false;
    colours->mauTimSpeed = false;
    colours->SnailColor = false;
    player->SpeedUp = kMarkedSpeedUp;
    characterAnim->speed = kMarkedAnimSpeed;
    SetLevel(levelIndex);
    player->ValuePlayLevel = levelIndex;
    GameObject& gate = world.CreateObject("Gate");
    gate.tag = std::string(tag);
    BoxCollider2D& box = gate.AddComponent<BoxCollider2D>();
    box.SetIsTrigger(true);
    player->OnTriggerEnter2D(box);
    // 0.001 s until the contact acts, 0.01 s more until the theme changes.
    Step(2);
    tp::Destroy(&gate);
  }
};

TEST_F(GateSpeedAgreementTest, EveryGateOnEveryLevelLeavesTheSpeedsTheGeneratorPlansWith) {
  for (std::string_view tag : marker::kGateTags) {
    if (levelgen::IsRampGate(tag)) continue;
    for (int32_t level = 0; level < levels::kLevelCount; ++level) {
      SCOPED_TRACE(std::string(tag) + " on level index " + std::to_string(level));
      RunThroughGate(tag, level);
      const std::optional<levelgen::SpeedPair> planned = levelgen::GateSpeeds(tag, level);
      EXPECT_EQ(levelgen::GateActsOn(tag, level), planned.has_value());
      if (!planned) {
        EXPECT_EQ(player->SpeedUp, kMarkedSpeedUp);
        EXPECT_EQ(characterAnim->speed, kMarkedAnimSpeed);
        continue;
      }
      EXPECT_EQ(player->SpeedUp, planned->speedUp);
      EXPECT_EQ(characterAnim->speed, planned->animSpeed);
      // The flight the validator measures is the one these speeds give.
      EXPECT_FLOAT_EQ(levelgen::FlightDistance(*planned),
                      player->SpeedUp * track::kFlightSeconds / characterAnim->speed);
    }
  }
}

// The generator lets no jump follow a ramp gate because the speed after one
// keeps changing with time; a gate with a fixed table entry would not.
TEST_F(GateSpeedAgreementTest, AfterARampGateTheSpeedKeepsChanging) {
  for (std::string_view tag : marker::kGateTags) {
    if (!levelgen::IsRampGate(tag)) continue;
    SCOPED_TRACE(std::string(tag));
    const int32_t level = 30;
    RunThroughGate(tag, level);
    EXPECT_FALSE(levelgen::GateSpeeds(tag, level).has_value());
    EXPECT_TRUE(levelgen::GateActsOn(tag, level));
    const float soon = player->SpeedUp;
    Step(30);
    EXPECT_NE(player->SpeedUp, soon);
  }
}

}  // namespace
}  // namespace tp::cameratest
