// The character roster behind the game-over panel's character choice: which
// of the twenty character buttons are locked, which characters are selected
// (a set; every run plays one of them), the random draw among several, the
// popup that announces a newly unlocked character, and the key that erases
// all progress after a confirmation.
//
// Selection lives in the store ("Check", "Choosed<i>", "RandomNumber"); the
// panel's marks, `click` and the play screen's spawn template are rebuilt
// from it by UpdateSelect. The random pool `_gameObjlist` keeps copies of
// templates: each refresh adds one more per selected character and only a
// deselection empties it, so the draw weighs characters by how many copies
// they have gathered.
//
// Sources: CharacterManager.cpp (start-up, locks, faces), CharacterSelection.cpp
// (the button handlers, refresh, random draw, erase confirmation),
// UnlockAnnouncement.cpp (the popup).
#pragma once

#include <string>
#include <vector>

#include "characters/Roster.h"
#include "core/Singleton.h"
#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Rendering.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/UI.h"

namespace tp {

// `click` is a list of flags; std::vector<bool> hands out proxies, not bool&,
// so it reads element by element here.
template <>
struct FieldCodec<std::vector<bool>> {
  static constexpr bool kIsReference = false;
  static std::string Kind() { return "list<bool>"; }
  static std::string Read(const Json& j, std::vector<bool>& out, BuildContext*) {
    if (!j.is_array()) return "expected an array, found " + DescribeJson(j);
    std::vector<bool> values;
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_boolean())
        return "element " + std::to_string(i) + ": expected true or false, found " + DescribeJson(j[i]);
      values.push_back(j[i].get<bool>());
    }
    out = std::move(values);
    return "";
  }
  static Json Write(const std::vector<bool>& v) {
    Json arr = Json::array();
    for (bool x : v) arr.push_back(x);
    return arr;
  }
};

class CharacterManager : public Component {
 public:
  static inline Ref<CharacterManager> _instance;
  // Seconds the unlock popup stays up.
  static constexpr float kUnlockPopupSeconds = 2.0f;
  static constexpr const char* kEraseKey = "A";
  static constexpr const char* kBackKey = "Escape";
  static constexpr const char* kReloadScene = "LevelGame";

  // The character buttons in roster order. Each has a Button, a child image
  // "Lock" (shown while locked) and a child image "Choose" (the selection
  // mark). An empty entry is skipped.
  std::vector<ObjectRef> characters;
  // Permission for one run of LockCharacter, which clears it.
  bool unlock = false;
  // The character last drawn at random; mirrors "RandomNumber".
  int32_t aa = 0;
  std::vector<SpriteRef> characterSprite;  // faces, roster order
  Ref<Image> thisSprite;                   // the face of the next runner
  Ref<Image> faceUnlock;                   // the unlock popup's face frames
  Ref<Image> faceUnlock2;
  std::vector<AudioClipRef> characterClip;  // voices, three per character
  Ref<AudioSource> _audioSource;
  AudioClipRef heroUnlock;
  ObjectRef FaceUnLockLevel;  // the unlock popup
  // Face mode: the face shown is the selected character's.
  bool checkFace = false;
  // Random mode: the face shown is that of the character drawn at random.
  bool CheckRandom = false;
  // The random pool; copies allowed.
  std::vector<TemplateRef> _gameObjlist;
  // "Erase all progress?" with its Erase and Cancel buttons. Without it the
  // erase key does nothing: progress is never wiped unasked.
  ObjectRef erasePanel;

  void Awake() override { RegisterInstance(_instance, this); }
  void Start() override;
  void Update() override;

  // Locks every button, then unlocks those whose level (or the social
  // login, which also stores "Unlocked18" = 1) allows. Only when `unlock`
  // is set; clears it.
  void LockCharacter();
  // In face mode: `thisSprite` shows the selected character with the
  // highest number.
  void CheckFace();
  // Hands out character 1 at level 2 when nothing did yet (bound to a control).
  void CheckUnLockedLevel();

  // The character buttons' handlers: toggle character i in or out of the
  // selection. The last selected character stays selected.
  void SelectCharacter0() { Select(0); }
  void SelectCharacter1() { Select(1); }
  void SelectCharacter2() { Select(2); }
  void SelectCharacter3() { Select(3); }
  void SelectCharacter4() { Select(4); }
  void SelectCharacter5() { Select(5); }
  void SelectCharacter6() { Select(6); }
  void SelectCharacter7() { Select(7); }
  void SelectCharacter8() { Select(8); }
  void SelectCharacter9() { Select(9); }
  void SelectCharacter10() { Select(10); }
  void SelectCharacter11() { Select(11); }
  void SelectCharacter12() { Select(12); }
  void SelectCharacter13() { Select(13); }
  void SelectCharacter14() { Select(14); }
  void SelectCharacter15() { Select(15); }
  void SelectCharacter16() { Select(16); }
  void SelectCharacter17() { Select(17); }
  void SelectCharacter18() { Select(18); }
  void SelectCharacter19() { Select(19); }
  // Rebuilds marks, `click`, the pool and the play screen's spawn template
  // from the stored selection.
  void UpdateSelect();
  // In random mode: draws the next runner from the pool, stores it as
  // "RandomNumber" and shows its face. An empty pool draws nothing.
  void RandomChar();

  // Announces a character that became available at the level just finished
  // (or by the first social login): popup, sound, and the character joins
  // the selection. Each character once.
  void CheckSound();

  // The erase confirmation: the Erase button wipes the store and reloads
  // the scene; Cancel (or the back key) only closes the panel.
  void EraseAllProgress();
  void CloseErasePanel();
  bool erasePanelOpen() const;
  // Whether the back key pressed in this frame belongs to the erase
  // confirmation (it is open, or the key closed it in this frame). The
  // scene's back-key handler asks this so one press does not also leave
  // the scene, whichever component steps first.
  bool BackKeyTaken() const;

  static void Reflect(TypeBuilder<CharacterManager>& t);

 private:
  void Select(int i);
  void SetMark(int i, bool shown);
  void SetLocked(int i, bool locked);
  void Announce(int i);
  void SetSpawnTemplate(int i);
  Routine deactiveFaceUnlock();

  std::vector<int32_t> CharacterValue = std::vector<int32_t>(roster::kCount, 0);
  // Sized from the start: the play screen may refresh before this Start runs.
  std::vector<bool> click = std::vector<bool>(roster::kCount, false);
  int32_t count = 0;
  int32_t vavlueLevel = 0;
  int backKeyFrame_ = -1;  // the frame in which the back key closed the erase panel
};

}  // namespace tp
