// Sits on the snail, the special character that runs one level in its own
// look. On creation it turns the camera's following on and points it at the
// snail (the camera looks the character up 0.001 s later). On entering:
//  - the finish ("VeDich"): marks how the ordinary character comes back
//    (UIManager::Checked when the stored "Check" is 1, CharacterManager's
//    CheckRandom when it is more), puts UIManager::pos at the snail, asks
//    GameManager to place the ordinary character again (isInstance; it steps
//    "ValuePlayLevel" back by one) and destroys the snail late in the frame;
//  - a colour gate or level-up marker: clears PlayerController::CheckColor, so
//    that the controller's contact routine, which acts 0.001 s later, takes
//    the snail's path (camera mode of the gate, speed 2.6, the snail theme).
// A call on a single instance that is absent is skipped.
#pragma once

#include <array>
#include <string_view>

#include "core/Markers.h"
#include "core/Singleton.h"
#include "platform/Component.h"
#include "platform/Physics.h"

namespace tp {

class CharacterSnail : public Component {
 public:
  static inline Ref<CharacterSnail> _instance;

  // Tags whose contact makes the controller treat the gate the snail's way.
  static constexpr std::array<std::string_view, 9> kSnailWayTags = {
      marker::kLevelUp,  marker::kGreen,  marker::kOrange, marker::kPink,    marker::kViolet,
      marker::kBlueBlur, marker::kCamSam, marker::kBlue,   marker::kPinkBlur};

  void Awake() override;
  void OnTriggerEnter2D(Collider2D& other) override;

  static void Reflect(TypeBuilder<CharacterSnail>& t);
};

}  // namespace tp
