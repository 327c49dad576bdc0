// The score of the current run (not stored) and the three labels of the play
// screen: score, diamonds of the current level ("3/7"), diamonds owned (the
// stored "DiamondTotal"). Labels that are not set are skipped.
#pragma once

#include "core/Singleton.h"
#include "platform/Component.h"
#include "platform/UI.h"

namespace tp {

class ScoreManager : public Component {
 public:
  static inline Ref<ScoreManager> _instance;

  Ref<Text> _scoreText;
  Ref<Text> diamondText;
  Ref<Text> totalDiamondText;
  int32_t _score = 0;

  void Awake() override { RegisterInstance(_instance, this); }
  void Start() override { GetTextDiamond(); }

  // Adds `amount` to the score and shows it in plain decimal digits.
  void AddScore(int32_t amount);
  // Shows "0", zeroes the score and returns 0.
  int32_t ResetScore();
  // Shows the stored "DiamondTotal" (0 when absent).
  void GetTextDiamond();

  static void Reflect(TypeBuilder<ScoreManager>& t);

 private:
  // Buttons and scenarios can only call void operations; the result is always 0.
  void ResetScoreBound() { ResetScore(); }
};

}  // namespace tp
